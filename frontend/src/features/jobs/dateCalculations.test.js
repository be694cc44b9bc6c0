import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  calculateDatesFromBuffers,
  formatJobDates,
  generateJobNameFromFile,
  validateDateOrder,
} from './dateCalculations';

// Five hours west of UTC in March, so local and UTC calendar days differ in the evening.
process.env.TZ = 'America/New_York';

const NOON_UTC_1_MARCH = Date.UTC(2025, 2, 1, 12);

afterEach(() => {
  vi.useRealTimers();
});

describe('calculateDatesFromBuffers', () => {
  it('runs west of UTC', () => {
    expect(new Date(2025, 2, 1, 20).getTimezoneOffset()).toBe(300);
  });

  it('proposes UTC calendar dates: 20:00 local on 1 March is already 2 March', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2025, 2, 1, 20, 0));
    expect(calculateDatesFromBuffers({ date_buffers: { start_date_buffer: 0 } }).startDate).toBe('2025-03-02');
  });

  it.each([
    ['default buffers', { date_buffers: {} }, ['2025-03-01', '2025-03-15', '2025-03-08', '2025-03-10']],
    ['no buffers at all', {}, ['2025-03-01', '2025-03-15', '2025-03-08', '2025-03-10']],
    ['no settings', undefined, ['2025-03-01', '2025-03-15', '2025-03-08', '2025-03-10']],
    [
      'buffers 2, 14, 7, 2',
      { date_buffers: { start_date_buffer: 2, due_date_buffer: 14, production_buffer: 7, install_buffer: 2 } },
      ['2025-03-03', '2025-03-17', '2025-03-10', '2025-03-12'],
    ],
    [
      'install buffer 0, texts, junk and null',
      { date_buffers: { start_date_buffer: '3 days', due_date_buffer: 'soon', production_buffer: null, install_buffer: 0 } },
      ['2025-03-04', '2025-03-18', '2025-03-11', '2025-03-11'],
    ],
  ])('%s', (_, settings, [startDate, dueDate, productionDate, installDate]) => {
    expect(calculateDatesFromBuffers(settings, NOON_UTC_1_MARCH)).toEqual({ startDate, dueDate, productionDate, installDate });
  });

  it('takes a Date as base instant', () => {
    expect(calculateDatesFromBuffers({}, new Date(NOON_UTC_1_MARCH)).dueDate).toBe('2025-03-15');
  });
});

describe('formatJobDates', () => {
  it('normalises only parseable texts of another shape, copying the rest', () => {
    const job = {
      id: 'j1',
      start_date: '2025-02-30',
      due_date: '2025-03-05T22:30:00-05:00',
      production_date: '',
      install_date: null,
    };
    const formatted = formatJobDates(job);
    expect(formatted).toEqual({ ...job, due_date: '2025-03-06' });
    expect(formatted).not.toBe(job);
    expect(job.due_date).toBe('2025-03-05T22:30:00-05:00');
  });

  it('leaves unparseable text, numbers and missing fields alone', () => {
    expect(formatJobDates({ start_date: 'next week', due_date: 20250301 })).toEqual({
      start_date: 'next week',
      due_date: 20250301,
    });
  });
});

describe('validateDateOrder', () => {
  it.each([
    ['all in order', { start_date: '2025-03-03', production_date: '2025-03-10', install_date: '2025-03-12', due_date: '2025-03-17' }, []],
    ['equal dates pass', { start_date: '2025-03-10', production_date: '2025-03-10', due_date: '2025-03-10', install_date: '2025-03-10' }, []],
    ['production before start', { start_date: '2025-03-10', production_date: '2025-03-09' }, ['Production date should be after start date']],
    ['production missing: start is not compared with due', { start_date: '2025-03-10', production_date: '', due_date: '2025-03-01' }, []],
    ['unparseable dates take no part', { start_date: 'soon', production_date: '2025-03-09', due_date: null }, []],
    [
      'every rule broken, in order',
      { start_date: '2025-03-10', production_date: '2025-03-09', due_date: '2025-03-08', install_date: '2025-03-01' },
      [
        'Production date should be after start date',
        'Due date should be after production date',
        'Install date should be after production date',
      ],
    ],
    ['install before due but after production passes', { production_date: '2025-03-10', due_date: '2025-03-17', install_date: '2025-03-12' }, []],
  ])('%s', (_, dates, errors) => {
    expect(validateDateOrder(dates)).toEqual({ isValid: errors.length === 0, errors });
  });

  it('accepts the dates it proposes itself', () => {
    const { startDate, dueDate, productionDate, installDate } = calculateDatesFromBuffers({}, NOON_UTC_1_MARCH);
    const dates = { start_date: startDate, due_date: dueDate, production_date: productionDate, install_date: installDate };
    expect(validateDateOrder(dates).isValid).toBe(true);
  });
});

describe('generateJobNameFromFile', () => {
  it.each([
    ['kitchen_remodel-v2.cvj', 'Kitchen Remodel V2'],
    ['SMITH-kitchen.pdf', 'SMITH Kitchen'],
    ['.cvj', ''],
    ['a.b.c', 'A.B'],
    ['', ''],
    ['dir.v2/plan', 'Dir.V2/Plan'],
    ['mcDonald 2nd floor.dwg', 'McDonald 2nd Floor'],
  ])('%j gives %j', (fileName, name) => {
    expect(generateJobNameFromFile(fileName)).toBe(name);
  });
});
