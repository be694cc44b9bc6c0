import { useState } from 'react';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import App from './App';
import { initialConfig, useStore } from './store/useStore';
import { fakeInvoke } from './test/utils';

// The screens inside the tabs have tests of their own; here they only show which one is drawn,
// and the Jobs screen fails to draw while `faults.jobs` holds what it throws.
const faults = vi.hoisted(() => ({ jobs: undefined }));
vi.mock('./features/jobs/JobsTab', () => ({
  default: () => {
    if (faults.jobs !== undefined) throw faults.jobs;
    return <div>jobs screen</div>;
  },
}));
vi.mock('./features/jobs/Toolbar', () => ({ default: () => <div>jobs toolbar</div> }));
vi.mock('./components/Clients/ClientsTab', () => ({ default: () => <div>clients screen</div> }));
vi.mock('./components/Help/HelpTab', () => ({ default: () => <div>help screen</div> }));
vi.mock('./components/Tests/TestsTab', () => ({ default: () => <div>tests screen</div> }));
vi.mock('./components/Settings/SettingsTab', () => ({
  default: function SettingsStub() {
    const [draft, setDraft] = useState('');
    return <input aria-label="settings draft" value={draft} onChange={(event) => setDraft(event.target.value)} />;
  },
}));
vi.mock('./components/Help/SurveyReminder', () => ({
  default: ({ onNavigateToSurvey, onClose }) => (
    <div>
      survey reminder
      <button onClick={onNavigateToSurvey}>to survey</button>
      <button onClick={onClose}>close reminder</button>
    </div>
  ),
}));

const DAY = 86_400_000;

afterEach(() => {
  faults.jobs = undefined;
});

function workingHost(overrides = {}) {
  return fakeInvoke({
    get_projects: [],
    get_clients: [],
    get_config: null,
    'plugin:app|version': '1.2.0',
    ...overrides,
  });
}

describe('start-up', () => {
  it('draws the loading screen first and the frame only once its data is in', async () => {
    let answerProjects;
    workingHost({ get_projects: () => new Promise((resolve) => (answerProjects = resolve)) });
    const host = document.createElement('div');
    document.body.append(host);
    // Every element the page ever held, so a frame drawn for a moment and taken down again counts.
    const seen = [];
    const watcher = new MutationObserver((changes) => {
      for (const change of changes) for (const node of change.addedNodes) seen.push(node.textContent);
    });
    watcher.observe(host, { childList: true, subtree: true });
    render(<App />, { container: host });
    await waitFor(() => expect(answerProjects).toBeDefined());
    await act(async () => answerProjects([]));
    expect(await screen.findByText('jobs screen')).toBeInTheDocument();
    watcher.disconnect();
    expect(seen[0]).toContain('Loading Vellora...');
  });

  it('shows the loading screen until the data is in, keying records by id', async () => {
    let answerProjects;
    workingHost({
      get_projects: () => new Promise((resolve) => (answerProjects = resolve)),
      get_clients: [{ id: 'c1', full_name: 'Ann' }],
      get_config: ({ key }) => ({ theme: 'dark', logo_width: '300' })[key] ?? null,
    });
    render(<App />);
    expect(await screen.findByText('Loading Vellora...')).toBeInTheDocument();
    expect(screen.getByRole('status')).toHaveTextContent('Loading...');
    expect(screen.queryByText('jobs screen')).not.toBeInTheDocument();

    await waitFor(() => expect(answerProjects).toBeDefined());
    await act(async () =>
      answerProjects([
        { id: 'a', job_name: 'First', status: 'Not Started' },
        { id: 'b', job_name: 'Second', status: 'Not Started' },
        { id: 'a', job_name: 'First again', status: 'Not Started' },
      ]),
    );

    expect(await screen.findByText('jobs screen')).toBeInTheDocument();
    const { projects, clients, config } = useStore.getState();
    expect([...projects].map(([id, job]) => [id, job.job_name])).toEqual([
      ['a', 'First again'],
      ['b', 'Second'],
    ]);
    expect([...clients.keys()]).toEqual(['c1']);
    expect(config).toMatchObject({ theme: 'dark', logo_width: 300, active_projects_folder: null });
    expect(Object.keys(config)).toEqual(Object.keys(initialConfig));
    expect(document.documentElement).toHaveAttribute('data-bs-theme', 'dark');
    expect(await screen.findByText('v1.2.0')).toBeInTheDocument();
  });

  it('keeps empty lists and the initial settings when the jobs request fails, telling only the console', async () => {
    workingHost({
      get_projects: () => {
        throw 'Failed to fetch projects: database is locked';
      },
      get_clients: [{ id: 'c1', full_name: 'Ann' }],
      get_config: ({ key }) => (key === 'theme' ? 'dark' : null),
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const alert = vi.fn();
    vi.stubGlobal('alert', alert);
    render(<App />);

    await waitFor(() =>
      expect(error).toHaveBeenCalledWith('Error initializing app:', 'Failed to fetch projects: database is locked'),
    );
    expect(await screen.findByText('jobs screen')).toBeInTheDocument();
    const { projects, clients, config, isLoading } = useStore.getState();
    expect({ projects, clients, config, isLoading }).toEqual({ projects: new Map(), clients: new Map(), config: initialConfig, isLoading: false });
    expect(document.documentElement).toHaveAttribute('data-bs-theme', '');
    expect(alert).not.toHaveBeenCalled();
  });

  it('shows a survey that is due at start-up, unless reminders are off', async () => {
    localStorage.setItem('surveyScheduler', JSON.stringify({ lastShown: Date.now() - 31 * DAY }));
    workingHost();
    const { unmount } = render(<App />);
    expect(await screen.findByText('survey reminder')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'to survey' }));
    expect(screen.getByText('help screen')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'close reminder' }));
    expect(screen.queryByText('survey reminder')).not.toBeInTheDocument();
    unmount();

    localStorage.setItem('surveyScheduler', JSON.stringify({ lastShown: Date.now() - 31 * DAY, disabled: true }));
    render(<App />);
    expect(await screen.findByText('jobs screen')).toBeInTheDocument();
    expect(screen.queryByText('survey reminder')).not.toBeInTheDocument();
  });
});

describe('tabs', () => {
  async function renderLoaded() {
    workingHost();
    render(<App />);
    await screen.findByText('jobs screen');
  }

  it('lists the tabs in order and shows the toolbar only on Jobs', async () => {
    await renderLoaded();
    const tabs = screen.getAllByRole('tab');
    expect(tabs.map((tab) => tab.textContent)).toEqual([' Jobs', ' CRM', ' Settings', ' Tests', ' Help']);
    expect(tabs[0]).toHaveClass('nav-link', 'active');
    expect(screen.getByText('jobs toolbar')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('tab', { name: 'CRM' }));
    expect(screen.getByText('clients screen')).toBeInTheDocument();
    expect(screen.queryByText('jobs toolbar')).not.toBeInTheDocument();
    expect(screen.getByRole('tab', { name: 'CRM' })).toHaveClass('active');
    expect(tabs[0]).not.toHaveClass('active');
  });

  it('loads the developer tests screen on first use', async () => {
    await renderLoaded();
    fireEvent.click(screen.getByRole('tab', { name: 'Tests' }));
    expect(await screen.findByText('tests screen')).toBeInTheDocument();
  });

  it('draws a screen afresh after a switch, and keeps the tab across the loading screen', async () => {
    await renderLoaded();
    fireEvent.click(screen.getByRole('tab', { name: 'Settings' }));
    fireEvent.change(screen.getByLabelText('settings draft'), { target: { value: 'unsaved' } });
    fireEvent.click(screen.getByRole('tab', { name: 'Jobs' }));
    fireEvent.click(screen.getByRole('tab', { name: 'Settings' }));
    expect(screen.getByLabelText('settings draft')).toHaveValue('');

    act(() => useStore.getState().setLoading(true));
    expect(screen.getByText('Loading Vellora...')).toBeInTheDocument();
    act(() => useStore.getState().setLoading(false));
    expect(screen.getByRole('tab', { name: 'Settings' })).toHaveClass('active');
  });

  it('applies the theme again when the store changes it', async () => {
    await renderLoaded();
    act(() => useStore.getState().updateConfig('theme', 'dark'));
    expect(document.documentElement).toHaveAttribute('data-bs-theme', 'dark');
    act(() => useStore.getState().updateConfig('theme', ''));
    expect(document.documentElement).toHaveAttribute('data-bs-theme', 'dark');
  });
});

describe('a screen that fails to draw', () => {
  it.each([
    [new TypeError('url.trim is not a function'), 'url.trim is not a function'],
    ['a thrown text', 'a thrown text'],
  ])('gives way to a message with %j and Reload; the rest of the window stays usable', async (fault, shown) => {
    faults.jobs = fault;
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    workingHost();
    render(<App />);
    const message = await screen.findByRole('alert');
    expect(message).toHaveTextContent(`This part of the window could not be drawn: ${shown}`);
    expect(logged).toHaveBeenCalledWith('Error drawing screen:', fault, expect.any(String));
    expect(screen.getByText('jobs toolbar')).toBeInTheDocument();
    expect(await screen.findByText('v1.2.0')).toBeInTheDocument();

    const reload = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ reload });
    fireEvent.click(within(message).getByRole('button', { name: 'Reload' }));
    expect(reload).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByRole('tab', { name: 'CRM' }));
    expect(screen.getByText('clients screen')).toBeInTheDocument();
    faults.jobs = undefined;
    fireEvent.click(screen.getByRole('tab', { name: 'Jobs' }));
    expect(screen.getByText('jobs screen')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});
