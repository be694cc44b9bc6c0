import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '../../store/useStore';
import { fakeInvoke } from '../../test/utils';
import SettingsModal from './SettingsModal';

const config = () => useStore.getState().config;

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(window, 'alert').mockImplementation(() => {});
});
afterEach(() => document.documentElement.removeAttribute('data-bs-theme'));

describe('settings dialog', () => {
  it('draws nothing while closed', () => {
    const { container } = render(<SettingsModal isOpen={false} onClose={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('saves the picked folder and the theme together, then closes', async () => {
    useStore.getState().setConfig({ active_projects_folder: '/old' });
    const host = fakeInvoke({ browse_folder: '/home/ann/jobs', save_config: 'Config saved' });
    const onClose = vi.fn();
    render(<SettingsModal isOpen onClose={onClose} />);
    expect(screen.getByLabelText('Active Projects Folder')).toHaveValue('/old');
    await userEvent.click(screen.getByRole('button', { name: 'Browse' }));
    expect(screen.getByLabelText('Active Projects Folder')).toHaveValue('/home/ann/jobs');
    await userEvent.click(screen.getByRole('button', { name: 'Appearance' }));
    await userEvent.click(screen.getByLabelText('Dark'));
    expect(document.documentElement.getAttribute('data-bs-theme')).toBe('dark');
    expect(host.calls.some((call) => call.cmd === 'save_config')).toBe(false);

    await userEvent.click(screen.getByRole('button', { name: 'Save Settings' }));
    expect(host.calls.slice(1)).toEqual([
      { cmd: 'save_config', args: { key: 'active_projects_folder', value: '/home/ann/jobs' } },
      { cmd: 'save_config', args: { key: 'theme', value: 'dark' } },
    ]);
    expect(config()).toMatchObject({ active_projects_folder: '/home/ann/jobs', theme: 'dark' });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('alerts a failed save, stays open and leaves the store', async () => {
    fakeInvoke({
      save_config: ({ key }) => {
        if (key === 'theme') throw 'Failed to save config: disk I/O error';
        return 'Config saved';
      },
    });
    const onClose = vi.fn();
    render(<SettingsModal isOpen onClose={onClose} />);
    await userEvent.type(screen.getByLabelText('Active Projects Folder'), '/jobs');
    await userEvent.click(screen.getByRole('button', { name: 'Save Settings' }));
    expect(window.alert).toHaveBeenCalledWith('Error saving settings: Failed to save config: disk I/O error');
    expect(config().active_projects_folder).toBe('');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('flips the delete-confirmation preference and says which way', async () => {
    render(<SettingsModal isOpen onClose={() => {}} />);
    const box = screen.getByLabelText('Show confirmation dialog when deleting jobs');
    await userEvent.click(box);
    expect(localStorage.getItem('skipDeleteConfirm')).toBe('true');
    expect(window.alert).toHaveBeenLastCalledWith('Delete confirmations disabled');
    expect(box).not.toBeChecked();
    await userEvent.click(box);
    expect(localStorage.getItem('skipDeleteConfirm')).toBe('false');
    expect(window.alert).toHaveBeenLastCalledWith('Delete confirmations enabled');
  });
});
