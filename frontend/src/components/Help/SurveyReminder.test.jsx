import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import SurveyReminder from './SurveyReminder';

const DAY = 86_400_000;
const NOW = Date.UTC(2025, 2, 1, 12, 0, 0);
const BEFORE = { lastShown: NOW - 31 * DAY, totalShown: 1 };

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  localStorage.setItem('surveyScheduler', JSON.stringify(BEFORE));
});

afterEach(() => {
  vi.useRealTimers();
});

it.each([
  [
    'Take Survey (2 min)',
    { lastShown: NOW, totalShown: 2 },
    ['navigate', 'close'],
  ],
  ['Remind Later', { lastShown: NOW - 23 * DAY, totalShown: 1 }, ['close']],
  [
    "Don't Ask Again",
    { ...BEFORE, disabled: true, disabledUntil: NOW + 90 * DAY },
    ['close'],
  ],
  ['Close', BEFORE, ['close']],
])('%s stores its answer and calls back', (button, entry, calls) => {
  const order = [];
  render(
    <SurveyReminder
      onNavigateToSurvey={() => order.push('navigate')}
      onClose={() => order.push('close')}
    />,
  );
  fireEvent.click(screen.getByRole('button', { name: button }));
  expect(JSON.parse(localStorage.getItem('surveyScheduler'))).toEqual(entry);
  expect(order).toEqual(calls);
});

it('shows the request with its three points and the tooltip of the switch-off', () => {
  render(<SurveyReminder onNavigateToSurvey={() => {}} onClose={() => {}} />);
  expect(screen.getByRole('dialog', { name: 'Help Us Improve Vellora' })).toHaveClass(
    'modal',
    'show',
    'd-block',
  );
  expect(screen.getByText('We Value Your Feedback!')).toBeInTheDocument();
  for (const text of ['2-3 minutes', 'Secure', 'Features']) {
    expect(screen.getByText(text)).toHaveClass('fw-bold');
  }
  expect(screen.getByRole('button', { name: "Don't Ask Again" })).toHaveAttribute(
    'title',
    "Don't ask again for 90 days",
  );
});
