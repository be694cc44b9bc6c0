import { describe, expect, it, vi } from 'vitest';
import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import JobList from './JobList';
import JobsTab from './JobsTab';
import Toolbar from './Toolbar';
import { recordsById, useStore } from '../../store/useStore';
import { fakeInvoke, layOutWindow } from '../../test/utils';

const JOBS = [
  { id: 'a', job_name: 'Attic', status: 'Not Started', priority: 'Low', created_date: '2025-01-01' },
  { id: 'b', job_name: 'Basement', status: 'In Progress', priority: 'High', created_date: '2025-01-02' },
  { id: 'c', job_name: 'Cellar', status: 'Completed', priority: 'Normal', created_date: '2025-01-03' },
];

function setup({ jobs = JOBS, host = {}, selected = [], search = '' } = {}) {
  const store = useStore.getState();
  store.setProjects(recordsById(jobs));
  selected.forEach(store.toggleJobSelection);
  store.setSearchQuery(search);
  const fake = fakeInvoke(host);
  render(<JobList />);
  return { host: fake, user: userEvent.setup() };
}

const cardOf = (name) => screen.getByRole('heading', { name }).closest('.file-item');
const listedNames = () => screen.queryAllByRole('heading').map((heading) => heading.textContent);
const storedIds = () => [...useStore.getState().projects.keys()];
const selectedIds = () => [...useStore.getState().selectedJobs];
const confirmAnswering = (answer) => vi.spyOn(window, 'confirm').mockResolvedValue(answer);

describe('the list', () => {
  it('lists the filtered jobs in sort order, newest first', () => {
    setup();
    expect(listedNames()).toEqual(['Cellar', 'Basement', 'Attic']);
  });

  it.each([
    ['no jobs at all', [], ''],
    ['a search that matches nothing', JOBS, 'zzz'],
  ])('shows the empty state for %s', (_, jobs, search) => {
    setup({ jobs, search, selected: jobs.length ? ['a'] : [] });
    expect(screen.getByRole('heading', { name: 'No Jobs Found' })).toBeInTheDocument();
    expect(screen.getByText('Create your first job to get started')).toBeInTheDocument();
    expect(screen.queryByText(/selected/)).not.toBeInTheDocument();
  });

  it('opens the edit form of a card and removes it on close', async () => {
    const { user } = setup();
    await user.click(within(cardOf('Basement')).getByRole('button', { name: 'Edit' }));
    expect(screen.getByRole('heading', { name: 'Edit Job' })).toBeInTheDocument();
    expect(screen.getByLabelText('Job Name *')).toHaveValue('Basement');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('heading', { name: 'Edit Job' })).not.toBeInTheDocument();
  });
});

describe('a long list', () => {
  // 100 jobs of 100 pixels in a window of 600: job 0 is the newest, so it is listed first.
  const MANY = Array.from({ length: 100 }, (_, i) => ({
    id: `j${i}`,
    job_name: `Job ${String(i).padStart(3, '0')}`,
    status: 'Not Started',
    job_folder: `/jobs/${i}`,
    created_date: `2025-01-01T${String(99 - i).padStart(5, '0')}`,
  }));
  const drawnNames = () => listedNames().filter((name) => name.startsWith('Job '));
  const folderChecks = (host) =>
    host.calls.filter((call) => call.cmd === 'check_folder_exists').map((call) => call.args.folderPath);

  function setupLong(host = {}) {
    const view = layOutWindow({ height: 600, rowHeight: 100 });
    const store = useStore.getState();
    store.setProjects(recordsById(MANY));
    const fake = fakeInvoke({ check_folder_exists: true, ...host });
    render(
      <>
        <Toolbar />
        <JobList />
      </>,
    );
    return { view, host: fake, user: userEvent.setup() };
  }

  it('draws only the cards in and near the view, in list order, and the next ones as the page scrolls', async () => {
    const { view, host } = setupLong();
    const first = drawnNames();
    expect(first[0]).toBe('Job 000');
    expect(first).toEqual(MANY.slice(0, first.length).map((job) => job.job_name));
    expect(first.length).toBeGreaterThanOrEqual(6);
    expect(first.length).toBeLessThanOrEqual(20);
    // Each drawn card checks its folder; the others have asked nothing yet.
    await waitFor(() => expect(folderChecks(host)).toEqual(MANY.slice(0, first.length).map((job) => job.job_folder)));

    // Down the page a few wheel turns at a time.
    for (let y = 900; y < 5000; y += 900) await view.scrollTo(y);
    await view.scrollTo(5000);
    const middle = drawnNames();
    expect(middle).toContain('Job 050');
    expect(middle).not.toContain('Job 000');
    expect(middle.length).toBeLessThanOrEqual(20);
    await waitFor(() => expect(folderChecks(host)).toContain('/jobs/50'));
    expect(folderChecks(host)).not.toContain('/jobs/99');

    for (let y = 5900; y < 100 * 100 - 600; y += 900) await view.scrollTo(y);
    await view.scrollTo(100 * 100 - 600);
    expect(drawnNames().at(-1)).toBe('Job 099');
    expect(drawnNames()).not.toContain('Job 050');
  });

  it('leaves the page where the user scrolled it when the cards drawn there turn out taller than guessed', async () => {
    const view = layOutWindow({ height: 600, rowHeight: 300 });
    useStore.getState().setProjects(recordsById(MANY));
    fakeInvoke({ check_folder_exists: true });
    render(<JobList />);
    for (const y of [5000, 4000, 12000]) {
      await view.scrollTo(y);
      expect(window.scrollY).toBe(y);
    }
    expect(drawnNames().length).toBeLessThanOrEqual(10);
  });

  it('counts every listed job in the selection bar and the toolbar, drawn or not', async () => {
    const { user } = setupLong();
    expect(screen.getByText('100 total jobs')).toBeInTheDocument();
    await user.click(within(cardOf('Job 000')).getByRole('checkbox'));
    await user.click(screen.getByRole('button', { name: 'Select All' }));
    expect(screen.getByText('100 jobs selected')).toBeInTheDocument();
    expect(screen.getByText('100 selected')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Deselect All' })).toBeInTheDocument();
    expect(selectedIds()).toEqual(MANY.map((job) => job.id));

    await user.click(screen.getByRole('button', { name: 'Deselect All' }));
    // Ten jobs listed, fewer of them drawn: the bar still takes and counts all ten.
    await user.type(screen.getByPlaceholderText('Search jobs...'), 'Job 09');
    const drawn = drawnNames();
    expect(drawn.length).toBeLessThan(10);
    expect(drawn).toEqual(MANY.slice(90, 90 + drawn.length).map((job) => job.job_name));
    await user.click(within(cardOf('Job 090')).getByRole('checkbox'));
    await user.click(screen.getByRole('button', { name: 'Select All' }));
    expect(screen.getByText('10 jobs selected')).toBeInTheDocument();
    expect(screen.getByText('10 selected')).toBeInTheDocument();
    expect(screen.getByText('100 total jobs')).toBeInTheDocument();
  });

  it('keeps the other cards as they are when a job leaves the list: none of them is drawn again', async () => {
    const { host } = setupLong();
    const drawn = drawnNames();
    await waitFor(() => expect(folderChecks(host)).toHaveLength(drawn.length));
    act(() => useStore.getState().deleteProject('j1'));
    expect(drawnNames()).toEqual(MANY.filter((job) => job.id !== 'j1').slice(0, drawn.length).map((job) => job.job_name));
    // Only the card that moved up into the window is new.
    await waitFor(() => expect(folderChecks(host)).toHaveLength(drawn.length + 1));
    expect(folderChecks(host).at(-1)).toBe(`/jobs/${drawn.length}`);
  });
});

describe('links stored in an unexpected shape', () => {
  const linkRows = () =>
    screen.queryAllByPlaceholderText('Label').map((label) => [label.value, label.nextElementSibling.value]);

  it.each([
    ['a label that is an object', '[{"label":{"x":1},"url":"http://a"}]', ['Link 1'], [['', 'http://a']]],
    ['a url that is a number', '[{"label":"a","url":5}]', ['a'], [['a', '']]],
    ['an entry that is null', '[null]', [], []],
    [
      'entries of every kind',
      '[1,"x",[],{"url":"https://b","label":"B","extra":true},{"label":["L"],"url":null}]',
      ['B', 'Link 2'],
      [
        ['B', 'https://b'],
        ['', ''],
      ],
    ],
  ])('%s: the card draws what remains and the form opens with it', async (_, vl_hub_links, buttons, rows) => {
    const { user } = setup({
      jobs: [{ ...JOBS[0], vl_hub_links }],
      host: { check_path_exists: 'not_found', update_project: 'Project updated successfully' },
    });
    const card = cardOf('Attic');
    expect(within(card).getAllByRole('button').map((button) => button.textContent)).toEqual(['Edit', ...buttons, 'Delete']);
    await user.click(within(card).getByRole('button', { name: 'Edit' }));
    expect(screen.getByRole('heading', { name: 'Edit Job' })).toBeInTheDocument();
    expect(linkRows()).toEqual(rows);
  });

  it('writes back the entries it could read, with their other keys as found', async () => {
    const { host, user } = setup({
      jobs: [{ ...JOBS[0], vl_hub_links: '[null,{"url":"https://b","label":{},"extra":true},{"label":"no url"}]' }],
      host: { check_path_exists: 'not_found', update_project: 'Project updated successfully' },
    });
    await user.click(within(cardOf('Attic')).getByRole('button', { name: 'Edit' }));
    await user.click(screen.getByRole('button', { name: 'Update Job' }));
    await waitFor(() => expect(screen.queryByRole('heading', { name: 'Edit Job' })).not.toBeInTheDocument());
    const update = host.calls.find((call) => call.cmd === 'update_project');
    expect(update.args.projectData.vl_hub_links).toBe('[{"url":"https://b","extra":true}]');
  });
});

describe('deleting one job', () => {
  const QUESTION = 'Are you sure you want to delete this job? This action cannot be undone.';

  it.each([
    ['declined', null, false, false],
    ['confirmed', null, true, true],
    ['confirmed with skipDeleteConfirm "false"', 'false', true, true],
    ['not asked with skipDeleteConfirm "true"', 'true', undefined, true],
  ])('%s', async (_, skip, answer, deleted) => {
    if (skip !== null) localStorage.setItem('skipDeleteConfirm', skip);
    const confirm = confirmAnswering(answer);
    let loadingDuringCall;
    const { host, user } = setup({
      selected: ['b'],
      host: {
        delete_project: () => {
          loadingDuringCall = useStore.getState().isLoading;
          return 'Project deleted successfully';
        },
      },
    });
    await user.click(within(cardOf('Basement')).getByRole('button', { name: 'Delete' }));

    if (answer === undefined) expect(confirm).not.toHaveBeenCalled();
    else expect(confirm).toHaveBeenCalledWith(QUESTION);
    await waitFor(() => expect(storedIds()).toEqual(deleted ? ['a', 'c'] : ['a', 'b', 'c']));
    expect(selectedIds()).toEqual(deleted ? [] : ['b']);
    expect(host.calls).toEqual(deleted ? [{ cmd: 'delete_project', args: { projectId: 'b' } }] : []);
    expect(loadingDuringCall).toBe(deleted ? true : undefined);
    expect(useStore.getState().isLoading).toBe(false);
  });

  it('keeps the job and tells why when the process refuses', async () => {
    confirmAnswering(true);
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user } = setup({ host: { delete_project: () => Promise.reject('No project was deleted') } });
    await user.click(within(cardOf('Attic')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Error deleting project: No project was deleted'));
    expect(storedIds()).toEqual(['a', 'b', 'c']);
    expect(useStore.getState().isLoading).toBe(false);
  });
});

describe('the selection bar', () => {
  it.each([
    [['b'], '1 job selected', 'Are you sure you want to delete 1 selected job? This action cannot be undone.'],
    [['c', 'a'], '2 jobs selected', 'Are you sure you want to delete 2 selected jobs? This action cannot be undone.'],
  ])('with %j selected reads "%s" and asks "%s"', async (selected, text, question) => {
    const confirm = confirmAnswering(true);
    const { host, user } = setup({ selected, host: { bulk_delete_projects: 'Deleted' } });
    expect(screen.getByText(text)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Delete Selected' }));
    expect(confirm).toHaveBeenCalledWith(question);
    // The ids go in the order in which they were ticked.
    await waitFor(() => expect(host.calls).toEqual([{ cmd: 'bulk_delete_projects', args: { projectIds: selected } }]));
    expect(storedIds()).toEqual(['a', 'b', 'c'].filter((id) => !selected.includes(id)));
    expect(selectedIds()).toEqual([]);
  });

  it('keeps jobs and selection when the bulk deletion is declined or refused', async () => {
    const confirm = confirmAnswering(false);
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { host, user } = setup({
      selected: ['a', 'b'],
      host: { bulk_delete_projects: () => Promise.reject('database is locked') },
    });
    await user.click(screen.getByRole('button', { name: 'Delete Selected' }));
    expect(host.calls).toEqual([]);

    confirm.mockResolvedValue(true);
    await user.click(screen.getByRole('button', { name: 'Delete Selected' }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Error deleting projects: database is locked'));
    expect(storedIds()).toEqual(['a', 'b', 'c']);
    expect(selectedIds()).toEqual(['a', 'b']);
    expect(useStore.getState().isLoading).toBe(false);
  });

  it('selects exactly the listed jobs, so a hidden job is never deleted with them', async () => {
    confirmAnswering(true);
    const { host, user } = setup({ search: 'e', selected: ['b'], host: { bulk_delete_projects: 'Deleted' } });
    expect(listedNames()).toEqual(['Cellar', 'Basement']);
    await user.click(screen.getByRole('button', { name: 'Select All' }));
    expect(selectedIds()).toEqual(['c', 'b']);
    expect(screen.getByText('2 jobs selected')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Deselect All' })).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Delete Selected' }));
    await waitFor(() =>
      expect(host.calls).toEqual([{ cmd: 'bulk_delete_projects', args: { projectIds: ['c', 'b'] } }]),
    );
    expect(storedIds()).toEqual(['a']);
  });

  it('reads "Deselect All" once every listed job is ticked, even with a hidden one ticked too', async () => {
    const { user } = setup({ selected: ['a'] });
    act(() => useStore.getState().setSearchQuery('ment'));
    expect(listedNames()).toEqual(['Basement']);
    // The hidden job stays selected and counted.
    expect(screen.getByText('1 job selected')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Select All' })).toBeInTheDocument();
    await user.click(within(cardOf('Basement')).getByRole('checkbox'));
    expect(screen.getByText('2 jobs selected')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Deselect All' }));
    expect(selectedIds()).toEqual([]);
  });
});

describe('the Jobs tab', () => {
  it('opens a fresh add form each time', async () => {
    fakeInvoke();
    const user = userEvent.setup();
    render(<JobsTab />);
    expect(screen.getByRole('heading', { name: 'Jobs' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Add Job' }));
    await user.type(screen.getByLabelText('Job Name *'), 'Draft');
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('heading', { name: 'Add New Job' })).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Add Job' }));
    expect(screen.getByLabelText('Job Name *')).toHaveValue('');
  });
});
