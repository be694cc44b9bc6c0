import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { removeFakeHost, resetStore } from './utils';

afterEach(() => {
  cleanup();
  localStorage.clear();
  removeFakeHost();
  resetStore();
});
