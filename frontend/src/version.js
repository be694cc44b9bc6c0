import { version } from '../package.json';

// The front end is released together with the program, whose build reads its version from this
// same package file, so the package version is the application's version.
export const APP_VERSION = version;
