import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '../../store/useStore';
import { fakeInvoke } from '../../test/utils';
import SettingsTab from './SettingsTab';

const DISPLAY_LABELS = [
  'Job Name',
  'Job Ticket #',
  'Client Name',
  'Assigned User',
  'Status',
  'Priority',
  'CVJ Filename',
  'Start Date',
  'Due Date',
  'Production Date',
  'Install Date',
  'Job Tags',
  'Notes',
];

const config = () => useStore.getState().config;
const saves = (host) => host.calls.filter((call) => call.cmd === 'save_config').map((call) => call.args);
const slider = (label) => screen.getByLabelText(label);
const move = (element, value) => fireEvent.change(element, { target: { value: String(value) } });

// A host whose `save_config` answers, or refuses the keys in `failing`.
function fakeSettingsHost(failing = []) {
  return fakeInvoke({
    save_config: ({ key }) => {
      if (failing.includes(key)) throw 'Failed to save config: disk I/O error';
      return 'Config saved';
    },
  });
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(window, 'alert').mockImplementation(() => {});
});
afterEach(() => {
  document.documentElement.removeAttribute('data-bs-theme');
});

describe('start values', () => {
  it('shows the defaults of a fresh profile', () => {
    render(<SettingsTab />);
    expect(screen.getByLabelText('Light')).toBeChecked();
    expect(slider('Logo Width: 200px')).toHaveValue('200');
    expect(slider('Logo Height: 80px')).toHaveValue('80');
    expect(slider('Start Date Buffer: 0 days from today')).toHaveValue('0');
    expect(slider('Due Date Buffer: 14 days from start')).toHaveValue('14');
    expect(slider('Production Buffer: 7 days before due')).toHaveValue('7');
    expect(slider('Install Buffer: 2 days after production')).toHaveValue('2');
    for (const label of DISPLAY_LABELS) expect(screen.getByLabelText(label)).toBeChecked();
    expect(screen.getByLabelText('Show confirmation dialogs when deleting jobs')).toBeChecked();
    for (const label of ['Username', 'Company Name', 'Phone', 'Email', 'Website', 'Address']) {
      expect(screen.getByLabelText(label)).toHaveValue('');
    }
    expect(screen.queryByAltText('Company Logo')).not.toBeInTheDocument();
    expect(screen.getByText('Vellora v1.2.0')).toBeInTheDocument();
    expect(screen.getByText('Linux Desktop (WebKitGTK)')).toBeInTheDocument();
  });

  it('follows later changes of the stored settings, with its own defaults for empty values', () => {
    render(<SettingsTab />);
    act(() =>
      useStore.getState().setConfig({
        username: 'Ann',
        theme: 'dark',
        logo_width: 0,
        display_configuration: { notes: false },
        company_logo: 'data:image/png;base64,AAAA',
        logo_height: 120,
      }),
    );
    expect(screen.getByLabelText('Username')).toHaveValue('Ann');
    expect(screen.getByLabelText('Dark')).toBeChecked();
    expect(slider('Logo Width: 200px')).toHaveValue('200');
    expect(screen.getByLabelText('Notes')).not.toBeChecked();
    expect(screen.getByAltText('Company Logo')).toHaveStyle({ maxHeight: '120px', maxWidth: '200px' });
  });
});

describe('saving', () => {
  it.each([
    ['Username', 'username', ' Ann  Lee '],
    ['Address', 'company_address', ' 1 Main St{Enter}Springfield '],
    ['Website', 'company_website', 'example.test'],
  ])('saves %s when it loses focus, also when unchanged, untrimmed', async (label, key, typed) => {
    const text = typed.replace('{Enter}', '\n');
    const host = fakeSettingsHost();
    render(<SettingsTab />);
    const input = screen.getByLabelText(label);
    const savesOfKey = () => saves(host).filter((args) => args.key === key);
    await userEvent.click(input);
    await userEvent.tab();
    expect(savesOfKey()).toEqual([{ key, value: '' }]);

    await userEvent.type(input, typed);
    expect(savesOfKey()).toHaveLength(1);
    await userEvent.tab();
    expect(savesOfKey()[1]).toEqual({ key, value: text });
    expect(config()[key]).toBe(text);
  });

  it('keeps the store and logs when a save fails, while the field keeps the text', async () => {
    fakeSettingsHost(['company_name']);
    render(<SettingsTab />);
    await userEvent.type(screen.getByLabelText('Company Name'), 'Orlenka');
    await userEvent.tab();
    expect(console.error).toHaveBeenCalledWith(
      'Error saving company_name:',
      'Failed to save config: disk I/O error',
    );
    expect(config().company_name).toBe('');
    expect(screen.getByLabelText('Company Name')).toHaveValue('Orlenka');
    expect(window.alert).not.toHaveBeenCalled();
  });

  it('saves a logo slider position as decimal text and a whole number in the store', async () => {
    const host = fakeSettingsHost();
    useStore.getState().setConfig({ company_logo: 'data:image/png;base64,AAAA' });
    render(<SettingsTab />);
    move(slider('Logo Width: 200px'), 400);
    await vi.waitFor(() => expect(config().logo_width).toBe(400));
    expect(saves(host)).toEqual([{ key: 'logo_width', value: '400' }]);
    expect(slider('Logo Width: 400px')).toBeInTheDocument();
    expect(screen.getByAltText('Company Logo')).toHaveStyle({ maxWidth: '400px' });
  });

  it('saves the whole buffer object on every movement of a buffer slider', async () => {
    const host = fakeSettingsHost();
    render(<SettingsTab />);
    move(slider('Due Date Buffer: 14 days from start'), 30);
    move(slider('Install Buffer: 2 days after production'), 0);
    await vi.waitFor(() => expect(saves(host)).toHaveLength(2));
    expect(saves(host)).toEqual([
      {
        key: 'date_buffers',
        value: '{"start_date_buffer":0,"due_date_buffer":30,"production_buffer":7,"install_buffer":2}',
      },
      {
        key: 'date_buffers',
        value: '{"start_date_buffer":0,"due_date_buffer":30,"production_buffer":7,"install_buffer":0}',
      },
    ]);
    await vi.waitFor(() =>
      expect(config().date_buffers).toEqual({
        start_date_buffer: 0,
        due_date_buffer: 30,
        production_buffer: 7,
        install_buffer: 0,
      }),
    );
    // The slider follows the stored value one render later, after the screen's effect has run.
    expect(await screen.findByLabelText('Install Buffer: 0 days after production')).toHaveValue('0');
  });

  it('stores the last slider position even when an earlier save answers slower', async () => {
    // Each save takes effect when it ends, as a statement does; the first one is the slow one.
    const stored = {};
    let calls = 0;
    fakeInvoke({
      save_config: async ({ key, value }) => {
        const delay = calls++ === 0 ? 50 : 0;
        await new Promise((resolve) => setTimeout(resolve, delay));
        stored[key] = value;
        return 'Config saved';
      },
    });
    render(<SettingsTab />);
    move(slider('Logo Height: 80px'), 100);
    move(slider('Logo Height: 100px'), 120);
    await vi.waitFor(() => expect(calls).toBe(2));
    await vi.waitFor(() => expect(stored.logo_height).toBe('120'));
    await new Promise((resolve) => setTimeout(resolve, 60));
    expect(stored.logo_height).toBe('120');
    expect(config().logo_height).toBe(120);
  });

  it('reads a logo file as a data URL and saves it; "Remove" saves no value', async () => {
    const host = fakeSettingsHost();
    render(<SettingsTab />);
    const file = new File(['PNGDATA'], 'logo.png', { type: 'image/png' });
    await userEvent.upload(screen.getByLabelText('Company Logo'), file);
    const dataUrl = `data:image/png;base64,${btoa('PNGDATA')}`;
    expect(await screen.findByAltText('Company Logo')).toHaveAttribute('src', dataUrl);
    expect(saves(host)).toEqual([{ key: 'company_logo', value: dataUrl }]);

    await userEvent.click(screen.getByRole('button', { name: 'Remove' }));
    expect(saves(host)[1]).toEqual({ key: 'company_logo', value: null });
    expect(config().company_logo).toBeNull();
    expect(screen.queryByAltText('Company Logo')).not.toBeInTheDocument();
  });
});

describe('display configuration', () => {
  const saveButton = () => screen.getByRole('button', { name: 'Save Display Configuration' });

  it('saves the ticks only on the button and confirms with an alert', async () => {
    const host = fakeSettingsHost();
    render(<SettingsTab />);
    await userEvent.click(screen.getByLabelText('Notes'));
    await userEvent.click(screen.getByLabelText('Job Ticket #'));
    await userEvent.click(screen.getByLabelText('Job Ticket #'));
    expect(saves(host)).toEqual([]);
    await userEvent.click(saveButton());
    expect(saves(host)).toEqual([
      { key: 'display_configuration', value: '{"notes":false,"job_ticket":true}' },
    ]);
    expect(config().display_configuration).toEqual({ notes: false, job_ticket: true });
    expect(window.alert).toHaveBeenCalledWith('Display configuration saved successfully!');
  });

  it('loses unsaved ticks when another setting is saved first', async () => {
    const host = fakeSettingsHost();
    render(<SettingsTab />);
    await userEvent.click(screen.getByLabelText('Notes'));
    expect(screen.getByLabelText('Notes')).not.toBeChecked();
    move(slider('Start Date Buffer: 0 days from today'), 3);
    await vi.waitFor(() => expect(screen.getByLabelText('Notes')).toBeChecked());
    expect(saves(host).map((args) => args.key)).toEqual(['date_buffers']);
  });

  it('shows no confirmation when the save fails', async () => {
    fakeSettingsHost(['display_configuration']);
    render(<SettingsTab />);
    await userEvent.click(screen.getByLabelText('Notes'));
    await userEvent.click(saveButton());
    expect(console.error).toHaveBeenCalledWith(
      'Error saving display_configuration:',
      'Failed to save config: disk I/O error',
    );
    expect(window.alert).not.toHaveBeenCalled();
    expect(config().display_configuration).toEqual({});
  });
});

describe('delete-confirmation preference', () => {
  it.each([
    [null, true, 'true'],
    ['false', true, 'true'],
    ['true', false, 'false'],
  ])('stored %s: ticked %s, a click stores %s and flips the tick', async (stored, ticked, after) => {
    if (stored !== null) localStorage.setItem('skipDeleteConfirm', stored);
    render(<SettingsTab />);
    const box = screen.getByLabelText('Show confirmation dialogs when deleting jobs');
    expect(box.checked).toBe(ticked);
    await userEvent.click(box);
    expect(localStorage.getItem('skipDeleteConfirm')).toBe(after);
    expect(box.checked).toBe(!ticked);
  });
});

describe('theme', () => {
  it.each([
    ['Dark', 'dark', false, 'dark'],
    ['Light', 'light', true, ''],
    ['Auto (Follow System)', 'auto', true, 'dark'],
    ['Auto (Follow System)', 'auto', false, ''],
  ])('"%s" applies at once and is stored', async (label, theme, systemDark, attribute) => {
    vi.stubGlobal('matchMedia', (query) => ({ matches: systemDark && query === '(prefers-color-scheme: dark)' }));
    if (theme === 'light') useStore.getState().setConfig({ theme: 'dark' });
    const host = fakeSettingsHost();
    render(<SettingsTab />);
    await userEvent.click(screen.getByLabelText(label));
    expect(document.documentElement.getAttribute('data-bs-theme')).toBe(attribute);
    expect(saves(host)).toEqual([{ key: 'theme', value: theme }]);
    expect(config().theme).toBe(theme);
    expect(screen.getByLabelText(label)).toBeChecked();
  });
});
