import { describe, expect, it, vi } from 'vitest';
import { backendService } from './backendService';
import { fakeInvoke } from '../test/utils';

// A host whose `config` table is a plain object; `save_config` refuses what the real command
// refuses (a value that is neither text nor null).
function configHost(stored = {}) {
  const host = fakeInvoke({
    get_config: ({ key }) => (Object.hasOwn(stored, key) ? stored[key] : null),
    save_config: ({ key, value }) => {
      if (value !== undefined && value !== null && typeof value !== 'string') {
        throw `invalid args \`value\` for command \`save_config\`: invalid type: boolean, expected a string`;
      }
      stored[key] = value ?? '';
      return 'Config saved';
    },
  });
  return { host, stored };
}

describe('saveConfig', () => {
  it.each([
    ['date_buffers', { due_date_buffer: 10, install_buffer: 0 }, '{"due_date_buffer":10,"install_buffer":0}'],
    ['display_configuration', { notes: false, job_name: true }, '{"notes":false,"job_name":true}'],
    ['logo_width', 150, '150'],
    ['logo_height', 82.5, '82.5'],
    ['company_name', 'Acme {Joinery}', 'Acme {Joinery}'],
  ])('stores %s as its text form', async (key, value, text) => {
    const { host, stored } = configHost();
    await expect(backendService.saveConfig(key, value)).resolves.toBe('Config saved');
    expect(stored[key]).toBe(text);
    expect(host.calls).toEqual([{ cmd: 'save_config', args: { key, value: text } }]);
  });

  it('sends null as null and a missing value not at all', async () => {
    const { host } = configHost();
    await expect(backendService.saveConfig('company_logo', null)).resolves.toBe('Config saved');
    await backendService.saveConfig('company_logo');
    expect(host.calls.map((call) => call.args)).toEqual([{ key: 'company_logo', value: null }, { key: 'company_logo' }]);
  });

  it('passes on the refusal of a boolean after logging it', async () => {
    configHost();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(backendService.saveConfig('theme', true)).rejects.toMatch(/invalid type: boolean/);
    expect(error).toHaveBeenCalledWith('Error saving config theme:', expect.stringMatching(/invalid type/));
  });
});

describe('getConfig', () => {
  it.each([
    ['logo_width', '150px', 150],
    ['logo_width', '  -12', -12],
    ['logo_height', 'wide', 'wide'],
    ['logo_height', '', ''],
    ['date_buffers', '{"due_date_buffer":3}', { due_date_buffer: 3 }],
    ['display_configuration', null, {}],
    ['theme', null, null],
    ['theme', 'dark', 'dark'],
    ['company_name', '42', '42'],
  ])('decodes %s stored as %j', async (key, text, value) => {
    configHost({ [key]: text });
    await expect(backendService.getConfig(key)).resolves.toEqual(value);
  });

  it('returns the raw text of a JSON setting that does not parse, with a warning', async () => {
    configHost({ date_buffers: '{broken' });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(backendService.getConfig('date_buffers')).resolves.toBe('{broken');
    expect(warn).toHaveBeenCalledWith('Could not parse date_buffers as JSON:', expect.any(SyntaxError));
  });

  it('never rejects: a failed read gives an empty object or null', async () => {
    fakeInvoke({
      get_config: () => {
        throw 'Failed to get config: disk I/O error';
      },
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(backendService.getConfig('display_configuration')).resolves.toEqual({});
    await expect(backendService.getConfig('theme')).resolves.toBeNull();
    expect(error).toHaveBeenCalledWith('Error fetching config theme:', 'Failed to get config: disk I/O error');
  });
});

describe('loadAllConfig', () => {
  const DEFAULTS = {
    active_projects_folder: null,
    theme: 'light',
    company_logo: null,
    logo_width: 200,
    logo_height: 80,
    company_name: '',
    company_address: '',
    company_phone: '',
    company_email: '',
    company_website: '',
    username: '',
    display_configuration: {},
    date_buffers: { start_date_buffer: 0, due_date_buffer: 14, production_buffer: 7, install_buffer: 2 },
  };

  it('falls back to every default when the host cannot be reached', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const config = await backendService.loadAllConfig();
    expect(config).toEqual(DEFAULTS);
    expect(Object.keys(config)).toEqual(Object.keys(DEFAULTS));
    expect(error).toHaveBeenCalledTimes(13);
  });

  it('reads the keys one after another and replaces values that count as false', async () => {
    let inFlight = 0;
    const order = [];
    const stored = { theme: '', logo_width: '0', logo_height: '120', active_projects_folder: '', username: 'ann' };
    fakeInvoke({
      get_config: async ({ key }) => {
        expect(inFlight).toBe(0);
        inFlight += 1;
        order.push(key);
        await new Promise((resolve) => setTimeout(resolve, 1));
        inFlight -= 1;
        return stored[key] ?? null;
      },
    });
    const config = await backendService.loadAllConfig();
    expect(order).toEqual(Object.keys(DEFAULTS));
    expect(config).toEqual({ ...DEFAULTS, active_projects_folder: '', logo_height: 120, username: 'ann' });
  });
});

describe('commands', () => {
  it('sends each argument object under its command name', async () => {
    const host = fakeInvoke({
      create_client: 'new-id',
      update_client: null,
      get_files_by_extension: ['a.cvj'],
      open_file: 'ok',
      browse_job_folder: null,
      check_path_exists: 'folder',
    });
    await backendService.createClient({ full_name: 'Ann' });
    await backendService.updateClient('c1', { full_name: 'Bo' });
    await backendService.getOrdxFiles('/jobs');
    await backendService.launchCvjFile('/jobs/a.cvj');
    await expect(backendService.browseJobFolder()).resolves.toBeNull();
    await backendService.browseJobFolder(null);
    await expect(backendService.checkPathExists('/jobs')).resolves.toBe('folder');
    expect(host.calls).toEqual([
      { cmd: 'create_client', args: { client: { full_name: 'Ann' } } },
      { cmd: 'update_client', args: { clientId: 'c1', client: { full_name: 'Bo' } } },
      { cmd: 'get_files_by_extension', args: { directory: '/jobs', extension: 'ordx' } },
      { cmd: 'open_file', args: { path: '/jobs/a.cvj' } },
      { cmd: 'browse_job_folder', args: {} },
      { cmd: 'browse_job_folder', args: { startDir: null } },
      { cmd: 'check_path_exists', args: { pathString: '/jobs' } },
    ]);
  });

  it('turns a null list into an empty one', async () => {
    fakeInvoke({ get_projects: null, get_clients: null });
    await expect(backendService.getProjects()).resolves.toEqual([]);
    await expect(backendService.getClients()).resolves.toEqual([]);
  });

  it('logs a failure with its text and rejects with the same value', async () => {
    fakeInvoke({
      delete_project: () => {
        throw 'No project was deleted';
      },
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(backendService.deleteProject('p1')).rejects.toBe('No project was deleted');
    expect(error).toHaveBeenCalledWith('Error deleting project:', 'No project was deleted');
  });
});
