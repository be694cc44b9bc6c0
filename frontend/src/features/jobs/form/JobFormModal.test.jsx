import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import JobFormModal from './JobFormModal';
import { recordsById, useStore } from '../../../store/useStore';
import { fakeInvoke } from '../../../test/utils';

const CLIENTS = [
  { id: 'c-ann', full_name: 'Ann Smith' },
  { id: 'c-bob', full_name: 'Bob Jones' },
];

const STORED_JOB = {
  id: 'job-1',
  cvj_filename: 'plan.pdf',
  job_name: 'Smith Kitchen',
  job_ticket: '1042',
  clientId: null,
  client_name: 'Bob Jones',
  assigned_user: 'dana',
  status: 'In Progress',
  priority: 'Medium',
  start_date: '2025-03-01',
  due_date: '2025-03-15',
  production_date: '2025-03-08',
  install_date: '2025-03-10',
  job_tags: 'kitchen',
  notes: 'Measure twice',
  description: null,
  job_folder: '/jobs/smith',
  vl_hub_links: '[{"url":"https://example.com","label":"Site"}]',
  created_date: '2025-02-20',
};

function setup({ mode = 'add', job, host = {} } = {}) {
  useStore.getState().setClients(recordsById(CLIENTS));
  const fake = fakeInvoke({
    check_folder_exists: true,
    get_whitelisted_files: ['kitchen_remodel-v2.cvj', 'plan.pdf'],
    ...host,
  });
  const onClose = vi.fn();
  render(<JobFormModal isOpen mode={mode} job={job} onClose={onClose} />);
  return { host: fake, onClose, user: userEvent.setup() };
}

const field = (label) => screen.getByLabelText(label);
const sent = (host, cmd) => host.calls.filter((call) => call.cmd === cmd);

describe('starting values', () => {
  it('renders nothing while closed', () => {
    const { container } = render(<JobFormModal isOpen={false} onClose={vi.fn()} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('proposes the user and the planning dates for a new job', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2025-03-01T12:00:00Z'));
    try {
      useStore.getState().setConfig({ username: 'dana' });
      setup();
    } finally {
      vi.useRealTimers();
    }
    expect(screen.getByRole('heading', { name: 'Add New Job' })).toBeInTheDocument();
    expect(field('Assigned User')).toHaveValue('dana');
    expect(field('Status')).toHaveValue('Not Started');
    expect(field('Priority')).toHaveValue('Normal');
    expect(field('Client')).toHaveValue('');
    expect(
      ['Start Date', 'Due Date', 'Production Date', 'Install Date'].map((label) => field(label).value),
    ).toEqual(['2025-03-01', '2025-03-15', '2025-03-08', '2025-03-10']);
    expect(field('Project File')).toBeDisabled();
    expect(screen.getByRole('option', { name: 'Select job folder first...' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Browse\.\.\./ })).toHaveFocus();
  });

  it.each([
    ['its client_id', { client_id: 'c-ann', client_name: 'Bob Jones' }, 'c-ann'],
    ['its clientId', { clientId: 'c-ann', client_name: 'Bob Jones' }, 'c-ann'],
    ['the client of its name', { client_name: 'Bob Jones' }, 'c-bob'],
    ['nothing for an unknown name', { client_name: 'Carl' }, ''],
    ['nothing without a name', { client_name: '' }, ''],
  ])('preselects from %s', (_, fields, expected) => {
    setup({ mode: 'edit', job: { ...STORED_JOB, ...fields } });
    expect(field('Client')).toHaveValue(expected);
  });

  it('starts an edit from the record and lists its folder', async () => {
    const { host } = setup({ mode: 'edit', job: STORED_JOB });
    expect(screen.getByRole('heading', { name: 'Edit Job' })).toBeInTheDocument();
    expect(field('Job Name *')).toHaveValue('Smith Kitchen');
    expect(field('Job Folder (optional)')).toHaveValue('/jobs/smith');
    expect(screen.getByPlaceholderText('URL or Path (https://... or /path/file.pdf)')).toHaveValue(
      'https://example.com',
    );
    await waitFor(() => expect(field('Project File')).toHaveValue('plan.pdf'));
    expect(sent(host, 'get_whitelisted_files')).toEqual([
      { cmd: 'get_whitelisted_files', args: { directory: '/jobs/smith' } },
    ]);
  });
});

describe('job folder and project file', () => {
  it('picks a folder from the last one used, lists its files and proposes a name from one', async () => {
    localStorage.setItem('lastUsedJobFolder', '/jobs');
    const { host, user } = setup({ host: { browse_job_folder: '/jobs/smith' } });
    await user.click(screen.getByRole('button', { name: /Browse\.\.\./ }));
    expect(sent(host, 'browse_job_folder')[0].args).toEqual({ startDir: '/jobs' });
    expect(localStorage.getItem('lastUsedJobFolder')).toBe('/jobs/smith');
    expect(field('Job Folder (optional)')).toHaveValue('/jobs/smith');

    await screen.findByRole('option', { name: 'kitchen_remodel-v2.cvj' });
    expect(screen.getByRole('option', { name: 'Select file...' })).toBeInTheDocument();
    await user.selectOptions(field('Project File'), 'kitchen_remodel-v2.cvj');
    expect(field('Job Name *')).toHaveValue('Kitchen Remodel V2');

    // A name that is there is never replaced.
    await user.selectOptions(field('Project File'), 'plan.pdf');
    expect(field('Job Name *')).toHaveValue('Kitchen Remodel V2');
  });

  it('empties the chosen file when the folder changes or is cleared', async () => {
    const { host, user } = setup({ mode: 'edit', job: STORED_JOB, host: { browse_job_folder: '/jobs/other' } });
    await waitFor(() => expect(field('Project File')).toHaveValue('plan.pdf'));
    await user.click(screen.getByRole('button', { name: /Browse\.\.\./ }));
    expect(sent(host, 'browse_job_folder')[0].args).toEqual({});
    expect(field('Project File')).toHaveValue('');

    await user.click(screen.getByRole('button', { name: 'Clear job folder' }));
    expect(field('Job Folder (optional)')).toHaveValue('');
    expect(field('Project File')).toBeDisabled();
  });

  it.each([
    ['a folder that is gone', { check_folder_exists: false }],
    ['a listing that fails', { get_whitelisted_files: () => Promise.reject('Permission denied') }],
    ['a folder without allowed files', { get_whitelisted_files: [] }],
  ])('offers no files for %s', async (_, host) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    setup({ mode: 'edit', job: STORED_JOB, host });
    expect(await screen.findByRole('option', { name: 'No safe files found in folder...' })).toBeInTheDocument();
  });

  it('keeps the folder when the picker is cancelled or fails', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let answer = null;
    const { user } = setup({
      host: {
        browse_job_folder: () => {
          if (answer) throw answer;
          return null;
        },
      },
    });
    await user.click(screen.getByRole('button', { name: /Browse\.\.\./ }));
    expect(field('Job Folder (optional)')).toHaveValue('');
    expect(localStorage.getItem('lastUsedJobFolder')).toBeNull();
    answer = 'Picker unavailable';
    await user.click(screen.getByRole('button', { name: /Browse\.\.\./ }));
    expect(alert).toHaveBeenCalledWith('Error selecting folder: Picker unavailable');
  });
});

describe('Integration Hub links', () => {
  it('fills a link from the pickers, starting in the job folder', async () => {
    localStorage.setItem('lastUsedJobFolder', '/jobs');
    const { host, user } = setup({
      mode: 'edit',
      job: { ...STORED_JOB, vl_hub_links: '[]' },
      host: { browse_hub_link_file: '/jobs/smith/quote.pdf', browse_hub_link_folder: '/jobs/smith/photos/' },
    });
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    const [fileButton, folderButton] = [
      screen.getAllByTitle('Browse for file...')[0],
      screen.getAllByTitle('Browse for folder...')[1],
    ];
    await user.click(fileButton);
    await user.click(folderButton);
    expect(sent(host, 'browse_hub_link_file')[0].args).toEqual({ startDir: '/jobs/smith' });
    expect(sent(host, 'browse_hub_link_folder')[0].args).toEqual({ startDir: '/jobs/smith' });
    expect(screen.getAllByPlaceholderText('Label').map((input) => input.value)).toEqual(['quote.pdf', 'Folder']);
    expect(localStorage.getItem('lastUsedJobFolder')).toBe('/jobs');
  });

  it('starts the link pickers in the last used folder without a job folder, and reports a time-out', async () => {
    localStorage.setItem('lastUsedJobFolder', '/jobs');
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { host, user } = setup({
      host: {
        browse_hub_link_file: () => {
          throw 'Dialog timed out';
        },
      },
    });
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    await user.type(screen.getByPlaceholderText('Label'), 'Quote');
    await user.click(screen.getByTitle('Browse for file...'));
    expect(sent(host, 'browse_hub_link_file')[0].args).toEqual({ startDir: '/jobs' });
    expect(alert).toHaveBeenCalledWith('Error selecting file: Dialog timed out');
    expect(screen.getByPlaceholderText('Label')).toHaveValue('Quote');
  });

  it('marks a refused address while it is typed and removes a link', async () => {
    const { user } = setup();
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    const url = screen.getByPlaceholderText('URL or Path (https://... or /path/file.pdf)');
    await user.type(url, '/jobs/photo.psd');
    expect(url).toHaveClass('is-invalid');
    expect(screen.getByText(/File type '\.psd' is not supported/)).toBeInTheDocument();
    await user.clear(url);
    await user.type(url, '/jobs/photo.png');
    expect(url).not.toHaveClass('is-invalid');
    await user.click(screen.getByTitle('Remove link'));
    expect(screen.queryByPlaceholderText('Label')).not.toBeInTheDocument();
  });
});

describe('saving', () => {
  it('lists every problem in order, sends nothing, and clears the list once the name changes', async () => {
    const { host, user } = setup();
    await user.type(field('Job Name *'), '   ');
    fireEvent.change(field('Start Date'), { target: { value: '2025-03-10' } });
    fireEvent.change(field('Production Date'), { target: { value: '2025-03-09' } });
    fireEvent.change(field('Due Date'), { target: { value: '2025-03-20' } });
    fireEvent.change(field('Install Date'), { target: { value: '2025-03-12' } });
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    const urls = screen.getAllByPlaceholderText('URL or Path (https://... or /path/file.pdf)');
    await user.type(urls[0], 'https://example.com');
    await user.type(urls[1], '/jobs/setup.exe');
    await user.type(urls[2], '   ');
    await user.click(screen.getByRole('button', { name: 'Create Job' }));

    expect(screen.getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      'Job name is required',
      'Production date should be after start date',
      "Integration Hub Link 2: File type '.exe' is blocked for security reasons. Executable files and scripts cannot be linked.",
    ]);
    expect(sent(host, 'create_project')).toEqual([]);

    await user.type(field('Job Name *'), 'x');
    expect(screen.queryByRole('listitem')).not.toBeInTheDocument();
  });

  it('creates the job with its links and puts it into the store', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2025-03-01T12:00:00Z'));
    let view;
    try {
      view = setup({ host: { create_project: 'new-id' } });
    } finally {
      vi.useRealTimers();
    }
    const { host, user, onClose } = view;
    await user.type(field('Job Name *'), ' Smith Kitchen ');
    await user.selectOptions(field('Client'), 'c-bob');
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    await user.click(screen.getByRole('button', { name: 'Add Link' }));
    await user.type(screen.getAllByPlaceholderText('URL or Path (https://... or /path/file.pdf)')[0], '/jobs/a.pdf');
    await user.click(screen.getByRole('button', { name: 'Create Job' }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const projectData = {
      job_name: ' Smith Kitchen ',
      job_ticket: '',
      client_id: 'c-bob',
      client_name: 'Bob Jones',
      assigned_user: '',
      status: 'Not Started',
      priority: 'Normal',
      start_date: '2025-03-01',
      due_date: '2025-03-15',
      production_date: '2025-03-08',
      install_date: '2025-03-10',
      job_tags: '',
      notes: '',
      description: '',
      cvj_filename: '',
      vl_hub_links: '[{"label":"","url":"/jobs/a.pdf"}]',
      job_folder: '',
    };
    expect(sent(host, 'create_project')).toEqual([{ cmd: 'create_project', args: { projectData } }]);
    expect(useStore.getState().projects.get('new-id')).toEqual({ ...projectData, id: 'new-id' });
  });

  it('updates the job with every key of the record and merges it into the store', async () => {
    useStore.getState().setProjects(recordsById([STORED_JOB]));
    const { host, user, onClose } = setup({ mode: 'edit', job: STORED_JOB, host: { update_project: 'ok' } });
    await user.click(screen.getByTitle('Remove link'));
    await user.selectOptions(field('Client'), '');
    await user.click(screen.getByRole('button', { name: 'Update Job' }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const projectData = { ...STORED_JOB, client_id: '', client_name: '', vl_hub_links: '[]' };
    expect(sent(host, 'update_project')).toEqual([
      { cmd: 'update_project', args: { projectId: 'job-1', projectData } },
    ]);
    expect(useStore.getState().projects.get('job-1')).toEqual(projectData);
  });

  it.each([
    ['add', 'create_project', 'Create Job', 'Error creating project: Failed to create project: disk full'],
    ['edit', 'update_project', 'Update Job', 'Error updating project: Failed to create project: disk full'],
  ])('keeps the %s form open when the process refuses', async (mode, cmd, button, message) => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user, onClose } = setup({
      mode,
      job: mode === 'edit' ? STORED_JOB : undefined,
      host: { [cmd]: () => Promise.reject('Failed to create project: disk full') },
    });
    if (mode === 'add') await user.type(field('Job Name *'), 'New');
    await user.click(screen.getByRole('button', { name: button }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith(message));
    expect(onClose).not.toHaveBeenCalled();
    expect(useStore.getState().projects.size).toBe(0);
  });
});
