import { fireEvent, render, screen, within } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { fakeInvoke } from '../../test/utils';
import TestsTab from './TestsTab';

const SUMMARY = {
  total_tests: 3,
  passed: 1,
  failed: 1,
  ignored: 1,
  duration: '12.34s',
  tests: [
    { name: 'jobs::create', status: 'passed', duration: 'N/A', error_message: null },
    {
      name: 'jobs::delete',
      status: 'failed',
      duration: 'N/A',
      error_message: 'Test failed - check logs for details',
    },
    { name: 'jobs::slow', status: 'ignored', duration: 'N/A', error_message: null },
  ],
};

it('runs the tests and shows the totals, the duration and each result', async () => {
  const host = fakeInvoke({ run_tests: SUMMARY });
  render(<TestsTab />);
  fireEvent.click(screen.getByRole('button', { name: 'Run Tests' }));

  const items = await screen.findAllByRole('listitem');
  expect(host.calls).toEqual([{ cmd: 'run_tests', args: {} }]);
  expect(items.map((item) => within(item).getByText(/^jobs::/).textContent)).toEqual([
    'jobs::create',
    'jobs::delete',
    'jobs::slow',
  ]);
  expect(within(items[1]).getByText('failed')).toHaveClass('badge', 'bg-danger');
  expect(within(items[1]).getByText('Test failed - check logs for details')).toBeInTheDocument();
  expect(screen.getByTestId('total-total_tests')).toHaveTextContent('3');
  expect(screen.getByTestId('total-failed')).toHaveTextContent('1');
  expect(screen.getByTestId('total-duration')).toHaveTextContent('12.34s');
  expect(screen.getByRole('button', { name: 'Run Tests' })).toBeEnabled();
});

it('shows a failed run in an alert and replaces an earlier summary', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  let fail = false;
  fakeInvoke({
    run_tests: () => {
      if (fail) throw 'Failed to execute ctest --output-junit: No such file or directory';
      return SUMMARY;
    },
  });
  render(<TestsTab />);
  fireEvent.click(screen.getByRole('button', { name: 'Run Tests' }));
  await screen.findAllByRole('listitem');

  fail = true;
  fireEvent.click(screen.getByRole('button', { name: 'Run Tests' }));
  expect(await screen.findByRole('alert')).toHaveTextContent(
    'Failed to execute ctest --output-junit: No such file or directory',
  );
  expect(screen.queryAllByRole('listitem')).toHaveLength(0);
});
