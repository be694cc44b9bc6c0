import { describe, expect, it, vi } from 'vitest';
import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import Toolbar from './Toolbar';
import { recordsById, useStore } from '../../store/useStore';
import { fakeInvoke } from '../../test/utils';

const JOBS = [
  { id: 'a', job_name: 'Attic', status: 'Not Started' },
  { id: 'b', job_name: 'Basement', status: 'Completed' },
];

function setup(host = {}) {
  useStore.getState().setProjects(recordsById(JOBS));
  const fake = fakeInvoke(host);
  const view = render(<Toolbar />);
  return { ...view, host: fake, user: userEvent.setup() };
}

const state = () => useStore.getState();

describe('the jobs toolbar', () => {
  it('writes every keystroke and choice to the store', async () => {
    const { user } = setup();
    await user.type(screen.getByPlaceholderText('Search jobs...'), 'Ba');
    expect(state().searchQuery).toBe('Ba');

    const [statusFilter, sortField] = screen.getAllByRole('combobox');
    expect([...statusFilter.options].map((option) => [option.value, option.text])).toEqual([
      ['all', 'All Status'],
      ['Not Started', 'Not Started'],
      ['In Progress', 'In Progress'],
      ['Completed', 'Completed'],
      ['On Hold', 'On Hold'],
      ['Cancelled', 'Cancelled'],
    ]);
    await user.selectOptions(statusFilter, 'On Hold');
    expect(state().filterStatus).toBe('On Hold');
    await user.selectOptions(sortField, 'Sort by Due Date');
    expect(state().sortBy).toBe('due_date');
  });

  it('names what the direction button does next', async () => {
    const { user } = setup();
    const button = screen.getByTitle('Sort Ascending');
    expect(button.querySelector('i')).toHaveClass('bi-sort-up');
    await user.click(button);
    expect(state().sortOrder).toBe('asc');
    expect(button).toHaveAttribute('title', 'Sort Descending');
    expect(button.querySelector('i')).toHaveClass('bi-sort-down');
    await user.click(button);
    expect(state().sortOrder).toBe('desc');
  });

  it('counts every job of the store and the selection', async () => {
    const { user } = setup();
    expect(screen.getByText('2 total jobs')).toBeInTheDocument();
    expect(screen.queryByText(/selected/)).not.toBeInTheDocument();
    await user.type(screen.getByPlaceholderText('Search jobs...'), 'zzz');
    act(() => state().toggleJobSelection('a'));
    expect(screen.getByText('1 selected')).toBeInTheDocument();
    expect(screen.getByText('2 total jobs')).toBeInTheDocument();
  });

  it('reloads the jobs and empties the selection', async () => {
    const { user } = setup({ get_projects: [{ id: 'x', job_name: 'Loft' }] });
    act(() => state().toggleJobSelection('a'));
    await user.click(screen.getByTitle('Refresh job list'));
    await waitFor(() => expect([...state().projects.keys()]).toEqual(['x']));
    expect(state().selectedJobs.size).toBe(0);
  });

  it('keeps the jobs and stays silent when the reload fails', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user } = setup({ get_projects: () => Promise.reject('database is locked') });
    act(() => state().toggleJobSelection('a'));
    await user.click(screen.getByTitle('Refresh job list'));
    await waitFor(() => expect(logged).toHaveBeenCalledWith('Error fetching projects:', 'database is locked'));
    expect([...state().projects.keys()]).toEqual(['a', 'b']);
    expect(state().selectedJobs.has('a')).toBe(true);
    expect(alert).not.toHaveBeenCalled();
  });

  it('holds its dialogs closed', () => {
    const { container } = setup();
    expect(container.querySelector('.modal')).toBeNull();
  });
});
