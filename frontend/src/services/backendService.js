import { DEFAULT_DATE_BUFFERS } from '../utils/dateBuffers';
import { invoke } from './invoke';

// Settings stored as JSON text and read back as objects.
const JSON_KEYS = ['display_configuration', 'date_buffers'];
// Settings stored as decimal text and read back as numbers.
const NUMBER_KEYS = ['logo_width', 'logo_height'];

// What a setting falls back to when its stored value counts as false; `undefined` keeps the
// value as read.
const CONFIG_DEFAULTS = [
  ['active_projects_folder', undefined],
  ['theme', 'light'],
  ['company_logo', undefined],
  ['logo_width', 200],
  ['logo_height', 80],
  ['company_name', ''],
  ['company_address', ''],
  ['company_phone', ''],
  ['company_email', ''],
  ['company_website', ''],
  ['username', ''],
  ['display_configuration', {}],
  ['date_buffers', DEFAULT_DATE_BUFFERS],
];

function encodeSetting(value) {
  if (value !== null && typeof value === 'object') return JSON.stringify(value);
  if (typeof value === 'number') return String(value);
  return value;
}

function decodeSetting(key, value) {
  const nonEmptyText = typeof value === 'string' && value !== '';
  if (nonEmptyText && JSON_KEYS.includes(key)) {
    try {
      return JSON.parse(value);
    } catch (error) {
      console.warn(`Could not parse ${key} as JSON:`, error);
      return value;
    }
  }
  if (nonEmptyText && NUMBER_KEYS.includes(key)) {
    const number = parseInt(value, 10);
    return Number.isNaN(number) ? value : number;
  }
  if (value === null && key === 'display_configuration') return {};
  return value;
}

// A method argument that is not given stays `undefined`, which the JSON text of the call leaves
// out, so the command sees it as absent.
export class BackendService {
  // Calls one command; on failure logs `failureText` with the error and passes the error on.
  async #call(cmd, args, failureText) {
    try {
      return await invoke(cmd, args);
    } catch (error) {
      console.error(failureText, error);
      throw error;
    }
  }

  async getProjects() {
    return (await this.#call('get_projects', {}, 'Error fetching projects:')) ?? [];
  }

  createProject(projectData) {
    return this.#call('create_project', { projectData }, 'Error creating project:');
  }

  updateProject(projectId, projectData) {
    return this.#call('update_project', { projectId, projectData }, 'Error updating project:');
  }

  deleteProject(projectId) {
    return this.#call('delete_project', { projectId }, 'Error deleting project:');
  }

  bulkDeleteProjects(projectIds) {
    return this.#call('bulk_delete_projects', { projectIds }, 'Error bulk deleting projects:');
  }

  async getClients() {
    return (await this.#call('get_clients', {}, 'Error fetching clients:')) ?? [];
  }

  createClient(clientData) {
    return this.#call('create_client', { client: clientData }, 'Error creating client:');
  }

  updateClient(clientId, clientData) {
    return this.#call('update_client', { clientId, client: clientData }, 'Error updating client:');
  }

  deleteClient(clientId) {
    return this.#call('delete_client', { clientId }, 'Error deleting client:');
  }

  getCvjFiles(directory) {
    return this.#call('get_files_by_extension', { directory, extension: 'cvj' }, 'Error fetching CVJ files:');
  }

  getOrdxFiles(directory) {
    return this.#call('get_files_by_extension', { directory, extension: 'ordx' }, 'Error fetching ORDX files:');
  }

  getWhitelistedFiles(directory) {
    return this.#call('get_whitelisted_files', { directory }, 'Error fetching whitelisted files:');
  }

  launchCvjFile(filePath) {
    return this.#call('open_file', { path: filePath }, 'Error launching CVJ file:');
  }

  launchOrdxFile(filePath) {
    return this.#call('open_file', { path: filePath }, 'Error launching ORDX file:');
  }

  openFile(path) {
    return this.#call('open_file', { path }, 'Error opening file:');
  }

  openUrl(url) {
    return this.#call('open_url', { url }, 'Error opening URL:');
  }

  browseFolder() {
    return this.#call('browse_folder', {}, 'Error browsing folder:');
  }

  browseJobFolder(startDir) {
    return this.#call('browse_job_folder', { startDir }, 'Error browsing job folder:');
  }

  browseHubLinkFile(startDir) {
    return this.#call('browse_hub_link_file', { startDir }, 'Error browsing hub link file:');
  }

  browseHubLinkFolder(startDir) {
    return this.#call('browse_hub_link_folder', { startDir }, 'Error browsing hub link folder:');
  }

  checkFolderExists(folderPath) {
    return this.#call('check_folder_exists', { folderPath }, 'Error checking folder existence:');
  }

  checkFileExists(filePath) {
    return this.#call('check_file_exists', { filePath }, 'Error checking file existence:');
  }

  checkPathExists(pathString) {
    return this.#call('check_path_exists', { pathString }, 'Error checking path existence:');
  }

  // Never rejects: a failed read falls back to what an absent setting reads as.
  async getConfig(key) {
    try {
      return decodeSetting(key, await invoke('get_config', { key }));
    } catch (error) {
      console.error(`Error fetching config ${key}:`, error);
      return key === 'display_configuration' ? {} : null;
    }
  }

  saveConfig(key, value) {
    return this.#call('save_config', { key, value: encodeSetting(value) }, `Error saving config ${key}:`);
  }

  // The reads run one after another, in the order of the settings object it builds.
  async loadAllConfig() {
    const config = {};
    for (const [key, fallback] of CONFIG_DEFAULTS) {
      const value = await this.getConfig(key);
      config[key] = !value && fallback !== undefined ? fallback : value;
    }
    return config;
  }

  runTests() {
    return this.#call('run_tests', {}, 'Error running tests:');
  }

  focusWindow() {
    return this.#call('focus_window', {}, 'Error focusing window:');
  }
}

export const backendService = new BackendService();
export default backendService;
