import { render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import Header from './Header';
import { recordsById, useStore } from '../../store/useStore';
import { fakeInvoke } from '../../test/utils';

const NOW = new Date(2025, 2, 20, 12);
const DAY = 86_400_000;

function renderWith(jobs, config = {}) {
  useStore.getState().setProjects(recordsById(jobs.map((job, i) => ({ id: `j${i}`, ...job }))));
  useStore.getState().setConfig(config);
  return render(<Header />);
}

const jobs = (count, fields) => Array.from({ length: count }, () => ({ ...fields }));
const at = (ms) => new Date(ms).toISOString();

afterEach(() => {
  vi.useRealTimers();
});

describe('affirmation', () => {
  it.each([
    ['one in progress', jobs(1, { status: 'In Progress' }), '🚀 1 job in progress - keep going!'],
    ['in progress beats completed', [...jobs(2, { status: 'In Progress' }), { status: 'Completed' }], '🚀 2 jobs in progress - keep going!'],
    ['two completed without a time', jobs(2, { status: 'Completed' }), '🏆 2 total jobs completed!'],
    ['three others', [{ status: 'Not Started' }, { status: 'On Hold' }, { status: 'completed' }], "📋 3 jobs tracked - you're organized!"],
    ['one other', [{ status: 'Cancelled' }], "📋 1 job tracked - you're organized!"],
    [
      'completed within the last 7 days',
      [{ status: 'Completed', updated_at: at(NOW.getTime() - 7 * DAY) }, { status: 'In Progress' }],
      '🎯 1 job completed this week!',
    ],
    [
      'completed this month, before the week',
      [
        { status: 'Completed', updated_at: at(NOW.getTime() - 7 * DAY - 1) },
        { status: 'Completed', updated_at: at(new Date(2025, 2, 1).getTime()) },
        { status: 'Completed', updated_at: at(new Date(2025, 2, 1).getTime() - 1) },
      ],
      '💪 2 jobs completed this month!',
    ],
  ])('%s', async (_, list, text) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    fakeInvoke({ 'plugin:app|version': '1.2.0' });
    renderWith(list);
    expect(screen.getByText(text)).toHaveClass('text-success', 'fw-bold', 'small', 'mb-1');
  });

  it('draws no line without jobs', () => {
    fakeInvoke({ 'plugin:app|version': '1.2.0' });
    const { container } = renderWith([]);
    expect(container.querySelector('.text-success')).toBeNull();
  });
});

describe('title and logo', () => {
  it('shows the development title and the version from the host', async () => {
    fakeInvoke({ 'plugin:app|version': '1.2.0' });
    renderWith([]);
    expect(await screen.findByText('v1.2.0')).toHaveClass('fs-6', 'text-muted', 'ms-2');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(' Vellora™ DEVv1.2.0');
    expect(screen.getByText('Manage your project files and clients')).toBeInTheDocument();
  });

  it('falls back to 1.0.0 when the version query fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderWith([]);
    expect(await screen.findByText('v1.0.0')).toBeInTheDocument();
    expect(error).toHaveBeenCalledWith('Failed to get app version:', 'The Vellora desktop host is not available');
  });

  it('draws the logo within its maximum size, 200 by 80 when unset', () => {
    fakeInvoke({ 'plugin:app|version': '1.2.0' });
    renderWith([], { company_logo: 'data:image/png;base64,iVBORw0KGgo=', logo_width: 0, logo_height: 120 });
    const logo = screen.getByAltText('Company Logo');
    expect(logo).toHaveAttribute('src', 'data:image/png;base64,iVBORw0KGgo=');
    expect(logo.style).toMatchObject({ maxWidth: '200px', maxHeight: '120px', objectFit: 'contain' });
    expect(screen.queryByText('Your Logo')).not.toBeInTheDocument();
  });

  it.each([null, ''])('shows the placeholder for a logo of %j', (logo) => {
    fakeInvoke({ 'plugin:app|version': '1.2.0' });
    renderWith([], { company_logo: logo });
    expect(screen.getByText('Your Logo')).toBeInTheDocument();
    expect(screen.queryByRole('img')).not.toBeInTheDocument();
  });
});
