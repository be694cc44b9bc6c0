import { afterEach, describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import JobCard from './JobCard';
import { useStore } from '../../store/useStore';
import { fakeInvoke } from '../../test/utils';

const job = (fields = {}) => ({
  id: 'job-1',
  job_name: 'Smith Kitchen',
  job_ticket: '1042',
  client_name: 'Ann Smith',
  assigned_user: 'dana',
  status: 'In Progress',
  priority: 'High',
  notes: '',
  job_tags: '',
  cvj_filename: '',
  job_folder: null,
  vl_hub_links: null,
  start_date: null,
  due_date: null,
  production_date: null,
  install_date: null,
  ...fields,
});

function renderCard(project, { onEdit = vi.fn(), onDelete = vi.fn() } = {}) {
  const view = render(<JobCard project={project} onEdit={onEdit} onDelete={onDelete} />);
  return { ...view, onEdit, onDelete };
}

const setConfig = (settings) => useStore.getState().setConfig(settings);
const alerts = () => vi.spyOn(window, 'alert').mockImplementation(() => {});

describe('what the card shows', () => {
  it('shows the fields the display settings allow', () => {
    setConfig({ display_configuration: { job_name: false, assigned_user: false, status: true } });
    const { container } = renderCard(job({ notes: 'Measure twice' }));
    expect(screen.queryByText('Smith Kitchen')).not.toBeInTheDocument();
    expect(screen.queryByText('#1042')).not.toBeInTheDocument();
    expect(screen.queryByText('dana')).not.toBeInTheDocument();
    expect(screen.getByText('Ann Smith')).toBeInTheDocument();
    expect(screen.getByText('Measure twice')).toBeInTheDocument();
    expect(container.querySelectorAll('.badge')).toHaveLength(2);
    expect(screen.getByRole('button', { name: 'Edit' })).toBeInTheDocument();
  });

  it('names a missing client, heads with the ticket and splits tags at every comma', () => {
    const { container } = renderCard(job({ client_name: '', job_tags: 'a, b,,c' }));
    expect(screen.getByRole('heading')).toHaveTextContent('Smith Kitchen#1042');
    expect(screen.getByText('No client assigned')).toBeInTheDocument();
    expect([...container.querySelectorAll('.badge.bg-info')].map((tag) => tag.textContent)).toEqual([
      'a',
      'b',
      '',
      'c',
    ]);
  });

  it.each([
    ['Not Started', 'Low', 'status-not-started', 'priority-low'],
    ['In Progress', 'Normal', 'status-in-progress', 'priority-normal'],
    ['Completed', 'High', 'status-completed', 'priority-high'],
    ['On Hold', 'Urgent', 'status-on-hold', 'priority-urgent'],
    ['Cancelled', 'Medium', 'status-cancelled', 'bg-secondary'],
    ['Archived', '', 'bg-secondary', 'bg-secondary'],
    // Names of inherited object properties are unknown values like any other.
    ['toString', 'constructor', 'bg-secondary', 'bg-secondary'],
    ['__proto__', 'hasOwnProperty', 'bg-secondary', 'bg-secondary'],
  ])('badges of %s / %s', (status, priority, statusClass, priorityClass) => {
    const { container } = renderCard(job({ status, priority }));
    const [statusBadge, priorityBadge] = container.querySelectorAll('.badge');
    expect(statusBadge.className).toBe(`badge ${statusClass}`);
    expect(statusBadge).toHaveTextContent(status);
    expect(priorityBadge.className).toBe(`badge ${priorityClass}`);
    expect(priorityBadge).toHaveTextContent(priority);
  });

  it.each([
    ['In Progress', '2000-01-10', ['text-danger', 'fw-bold']],
    ['Not Started', '2000-01-10', ['text-danger', 'fw-bold']],
    ['Completed', '2000-01-10', ['text-decoration-line-through']],
    ['Cancelled', '2000-01-10', []],
    ['In Progress', '2999-01-10', []],
    ['Completed', '2999-01-10', []],
  ])('a %s job marks the due date %s with %j', (status, due_date, classes) => {
    renderCard(job({ status, due_date }));
    const day = screen.getByText(due_date === '2000-01-10' ? '1/10/2000' : '1/10/2999');
    expect([...day.classList].sort()).toEqual([...classes].sort());
  });

  describe.each(['America/New_York', 'Asia/Tokyo'])('in time zone %s', (zone) => {
    const saved = process.env.TZ;
    afterEach(() => {
      process.env.TZ = saved;
    });

    it('shows the stored calendar day and marks it from midnight UTC', () => {
      process.env.TZ = zone;
      vi.useFakeTimers({ toFake: ['Date'] });
      vi.setSystemTime(new Date('2025-03-10T00:30:00Z'));
      try {
        renderCard(job({ start_date: '2025-03-10', due_date: '2025-03-11' }));
        expect(screen.getByText('3/10/2025')).toHaveClass('text-danger');
        expect(screen.getByText('3/11/2025')).not.toHaveClass('text-danger');
      } finally {
        vi.useRealTimers();
      }
    });
  });

  it.each([
    ['/home/dana/Jobs/Smith Bath', 'Smith Bath'],
    ['C:\\Jobs\\Smith', 'Smith'],
    ['/home/dana/Jobs/', '/home/dana/Jobs/'],
  ])('names the folder %s as %s and warns once it is gone', async (path, name) => {
    fakeInvoke({ check_folder_exists: false });
    renderCard(job({ job_folder: path }));
    const label = screen.getByText(name);
    expect(label).toHaveAttribute('title', path);
    await waitFor(() => expect(label).toHaveAttribute('title', `${path} (Folder not found)`));
    expect(screen.getByTitle('Folder not found')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Open Folder' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Open Folder' })).toHaveAttribute('title', 'Job folder not found');
  });

  it('counts a failed folder check as missing', async () => {
    fakeInvoke({ check_folder_exists: () => Promise.reject('Permission denied') });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderCard(job({ job_folder: '/jobs/a' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Open Folder' })).toBeDisabled());
  });
});

describe('opening the project file and the folder', () => {
  it.each([
    ['plan.pdf', 'Open PDF'],
    ['README', 'Open README'],
    ['drawing.', 'Open File'],
  ])('labels the button of %s "%s"', (cvj_filename, label) => {
    renderCard(job({ cvj_filename }));
    expect(screen.getByRole('button', { name: label })).toHaveAttribute('title', `Open ${cvj_filename}`);
  });

  it.each([
    ['/jobs/smith', '', '/jobs/smith/plan.pdf'],
    [null, '/active', '/active/plan.pdf'],
  ])('opens the file from folder %s (projects folder %s)', async (job_folder, active, path) => {
    const host = fakeInvoke({ check_folder_exists: true, open_file: 'ok' });
    setConfig({ active_projects_folder: active });
    renderCard(job({ job_folder, cvj_filename: 'plan.pdf' }));
    await userEvent.click(screen.getByRole('button', { name: 'Open PDF' }));
    expect(host.calls).toContainEqual({ cmd: 'open_file', args: { path } });
  });

  it('alerts instead of opening without any folder, and shows a refusal', async () => {
    const alert = alerts();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const host = fakeInvoke({
      check_folder_exists: true,
      open_file: () => {
        throw 'File type not allowed: .exe';
      },
    });
    setConfig({ active_projects_folder: null });
    const { rerender } = renderCard(job({ cvj_filename: 'plan.pdf' }));
    await userEvent.click(screen.getByRole('button', { name: 'Open PDF' }));
    expect(alert).toHaveBeenLastCalledWith('No folder configured for this job');
    expect(host.calls.some((call) => call.cmd === 'open_file')).toBe(false);

    rerender(<JobCard project={job({ cvj_filename: 'tool.exe', job_folder: '/jobs' })} onEdit={vi.fn()} onDelete={vi.fn()} />);
    await userEvent.click(screen.getByRole('button', { name: 'Open EXE' }));
    expect(alert).toHaveBeenLastCalledWith('Error opening file: File type not allowed: .exe');
  });

  it('checks the folder again before opening it', async () => {
    const alert = alerts();
    let exists = true;
    const host = fakeInvoke({ check_folder_exists: () => exists, open_file: 'ok' });
    renderCard(job({ job_folder: '/jobs/smith' }));
    const button = screen.getByRole('button', { name: 'Open Folder' });
    expect(button).toHaveAttribute('title', 'Open job folder in file manager');

    await userEvent.click(button);
    expect(host.calls).toContainEqual({ cmd: 'open_file', args: { path: '/jobs/smith' } });

    exists = false;
    host.calls.length = 0;
    await userEvent.click(button);
    expect(alert).toHaveBeenCalledWith('Job folder no longer exists: /jobs/smith');
    expect(host.calls.some((call) => call.cmd === 'open_file')).toBe(false);
  });

  it('reports a folder that fails to open', async () => {
    const alert = alerts();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fakeInvoke({ check_folder_exists: true, open_file: () => Promise.reject('No handler') });
    renderCard(job({ job_folder: '/jobs/smith' }));
    await userEvent.click(screen.getByRole('button', { name: 'Open Folder' }));
    expect(alert).toHaveBeenCalledWith('Error opening job folder: No handler');
  });
});

describe('Integration Hub links', () => {
  const links = [
    { label: 'Site', url: 'https://example.com/a' },
    { label: '', url: '/jobs/plan.pdf' },
    { label: 'Drawings', url: '/jobs/drawings' },
    { label: 'Gone', url: '/jobs/old.pdf' },
    { label: 'Share', url: 'smb-share' },
    { label: 'Broken', url: '/jobs/locked.pdf' },
  ];
  const answers = {
    '/jobs/plan.pdf': 'file',
    '/jobs/drawings': 'folder',
    '/jobs/old.pdf': 'not_found',
    'smb-share': 'unknown',
  };

  function renderLinks() {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const host = fakeInvoke({
      check_path_exists: ({ pathString }) => {
        if (pathString in answers) return answers[pathString];
        throw 'Permission denied';
      },
      open_url: 'ok',
      open_file: 'ok',
    });
    renderCard(job({ vl_hub_links: JSON.stringify(links) }));
    return host;
  }

  it('asks the process about every non-web link, in order, and marks what it answers', async () => {
    const host = renderLinks();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Broken' })).toBeDisabled());
    const broken = screen.getByRole('button', { name: 'Broken' });
    expect(broken.parentElement).toHaveAttribute('title', '/jobs/locked.pdf (Not found)');
    expect(host.calls.filter((call) => call.cmd === 'check_path_exists').map((call) => call.args.pathString)).toEqual([
      '/jobs/plan.pdf',
      '/jobs/drawings',
      '/jobs/old.pdf',
      'smb-share',
      '/jobs/locked.pdf',
    ]);

    const expected = [
      ['Site', 'bi-globe', true],
      ['Link 2', 'bi-file-earmark', true],
      ['Drawings', 'bi-folder', true],
      ['Gone', 'bi-file-earmark', false],
      ['Share', 'bi-folder', true],
    ];
    for (const [name, icon, exists] of expected) {
      const button = screen.getByRole('button', { name });
      expect(button.querySelector('i')).toHaveClass(icon);
      expect(button).toHaveClass(exists ? 'btn-outline-info' : 'btn-outline-warning');
      if (exists) expect(button).toBeEnabled();
      else expect(button).toBeDisabled();
    }
  });

  it('opens web addresses and paths through their own commands', async () => {
    const host = renderLinks();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Broken' })).toBeDisabled());
    await userEvent.click(screen.getByRole('button', { name: 'Site' }));
    await userEvent.click(screen.getByRole('button', { name: 'Link 2' }));
    expect(host.calls).toContainEqual({ cmd: 'open_url', args: { url: 'https://example.com/a' } });
    expect(host.calls).toContainEqual({ cmd: 'open_file', args: { path: '/jobs/plan.pdf' } });
  });

  it('refuses a blocked link before asking the process, and reports a failed opening', async () => {
    const alert = alerts();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const host = fakeInvoke({ check_path_exists: 'file', open_url: () => Promise.reject('No browser') });
    renderCard(
      job({
        vl_hub_links: JSON.stringify([
          { label: 'Tool', url: '/jobs/setup.exe' },
          { label: 'Web', url: 'http://example.com' },
        ]),
      }),
    );
    await waitFor(() => expect(host.calls.filter((call) => call.cmd === 'check_path_exists')).toHaveLength(1));
    await userEvent.click(screen.getByRole('button', { name: 'Tool' }));
    expect(alert).toHaveBeenLastCalledWith(
      "Security Error: File type '.exe' is blocked for security reasons. Executable files and scripts cannot be linked.",
    );
    expect(host.calls.some((call) => call.cmd === 'open_file')).toBe(false);

    await userEvent.click(screen.getByRole('button', { name: 'Web' }));
    expect(alert).toHaveBeenLastCalledWith('Error opening link: No browser');
  });

  it.each(['not json', '{"label":"x"}', ''])('shows no links for the text %j', (vl_hub_links) => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    renderCard(job({ vl_hub_links }));
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['Edit', 'Delete']);
  });
});

describe('selection and callbacks', () => {
  it('ticks the job in the store and hands its id to Edit and Delete', async () => {
    const { onEdit, onDelete, container } = renderCard(job());
    await userEvent.click(screen.getByRole('checkbox'));
    expect(useStore.getState().selectedJobs.has('job-1')).toBe(true);
    expect(container.firstChild).toHaveClass('file-item', 'selected-job');
    await userEvent.click(within(container).getByRole('button', { name: 'Edit' }));
    await userEvent.click(within(container).getByRole('button', { name: 'Delete' }));
    expect(onEdit).toHaveBeenCalledWith('job-1');
    expect(onDelete).toHaveBeenCalledWith('job-1');
  });
});
