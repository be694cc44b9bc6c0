import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SurveyScheduler } from './surveyScheduler';

const DAY = 86_400_000;
const NOW = Date.UTC(2025, 2, 1, 12, 0, 0);

const stored = () => JSON.parse(localStorage.getItem('surveyScheduler'));
const store = (data) => localStorage.setItem('surveyScheduler', JSON.stringify(data));

function schedulerWithListener() {
  const scheduler = new SurveyScheduler();
  const listener = vi.fn();
  scheduler.onSurveyDue(listener);
  return { scheduler, listener };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => {
  vi.useRealTimers();
});

describe('when a survey is due', () => {
  it.each([
    ['31 days', 31 * DAY, true],
    ['30 days and 1 ms', 30 * DAY + 1, true],
    ['exactly 30 days', 30 * DAY, false],
    ['one day', DAY, false],
  ])('lastShown %s ago: due is %s', (_label, age, due) => {
    const { scheduler, listener } = schedulerWithListener();
    store({ lastShown: NOW - age });
    scheduler.checkSurveyDue();
    expect(listener).toHaveBeenCalledTimes(due ? 1 : 0);
  });

  it('checks at start and then every 24 hours, so exactly 30 days becomes due a day later', () => {
    const { scheduler, listener } = schedulerWithListener();
    store({ lastShown: NOW - 30 * DAY });
    scheduler.init();
    expect(listener).not.toHaveBeenCalled();
    vi.advanceTimersByTime(DAY - 1);
    expect(listener).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(listener).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(DAY);
    expect(listener).toHaveBeenCalledTimes(2);
  });

  it('a second init keeps one timer', () => {
    const { scheduler, listener } = schedulerWithListener();
    store({ lastShown: NOW - 40 * DAY });
    scheduler.init();
    scheduler.init();
    listener.mockClear();
    vi.advanceTimersByTime(DAY);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('a new profile records its start without counting it, and is first due after 30 days', () => {
    const { scheduler, listener } = schedulerWithListener();
    scheduler.init();
    expect(listener).not.toHaveBeenCalled();
    expect(stored()).toEqual({ lastShown: NOW });

    vi.advanceTimersByTime(30 * DAY);
    expect(listener).not.toHaveBeenCalled();
    vi.advanceTimersByTime(DAY);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(stored()).toEqual({ lastShown: NOW });
  });

  it('a new profile that is switched off keeps its switch while its start is recorded', () => {
    const { scheduler } = schedulerWithListener();
    store({ disabled: true });
    scheduler.checkSurveyDue();
    expect(stored()).toEqual({ disabled: true, lastShown: NOW });
  });

  it('calls every listener in order even when one fails', () => {
    const scheduler = new SurveyScheduler();
    const calls = [];
    const failure = new Error('boom');
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    scheduler.onSurveyDue(() => calls.push('first'));
    scheduler.onSurveyDue(() => {
      throw failure;
    });
    scheduler.onSurveyDue(() => calls.push('third'));
    scheduler.triggerSurvey();
    expect(calls).toEqual(['first', 'third']);
    expect(log).toHaveBeenCalledWith('Error in survey callback:', failure);
  });
});

describe('the user’s answers', () => {
  it('taking the survey counts it and starts a new 30-day interval', () => {
    const { scheduler, listener } = schedulerWithListener();
    store({ lastShown: NOW - 40 * DAY, totalShown: 2, disabled: false });
    scheduler.markSurveyShown();
    expect(stored()).toEqual({ lastShown: NOW, totalShown: 3, disabled: false });

    new SurveyScheduler().markSurveyShown();
    expect(stored().totalShown).toBe(4);

    vi.setSystemTime(NOW + 30 * DAY);
    scheduler.checkSurveyDue();
    expect(listener).not.toHaveBeenCalled();
  });

  it('counts from 0 when totalShown was never written', () => {
    new SurveyScheduler().markSurveyShown();
    expect(stored()).toEqual({ lastShown: NOW, totalShown: 1 });
  });

  it.each([
    ['the default of 7 days', undefined, 7],
    ['3 days', 3, 3],
  ])('postponing by %s makes it due once more than that has passed', (_label, days, expected) => {
    const { scheduler, listener } = schedulerWithListener();
    store({ lastShown: NOW - 40 * DAY, totalShown: 1 });
    scheduler.postponeSurvey(days);
    expect(stored()).toEqual({ lastShown: NOW - (30 - expected) * DAY, totalShown: 1 });

    vi.setSystemTime(NOW + expected * DAY);
    scheduler.checkSurveyDue();
    expect(listener).not.toHaveBeenCalled();
    vi.setSystemTime(NOW + expected * DAY + 1);
    scheduler.checkSurveyDue();
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('switching off lasts 90 days, then switches itself back on', () => {
    const scheduler = new SurveyScheduler();
    store({ lastShown: NOW - 40 * DAY, totalShown: 1 });
    scheduler.disableSurveys();
    expect(stored()).toEqual({
      lastShown: NOW - 40 * DAY,
      totalShown: 1,
      disabled: true,
      disabledUntil: NOW + 90 * DAY,
    });

    vi.setSystemTime(NOW + 90 * DAY);
    expect(scheduler.areSurveysDisabled()).toBe(true);
    vi.setSystemTime(NOW + 90 * DAY + 1);
    expect(scheduler.areSurveysDisabled()).toBe(false);
    expect(stored()).toEqual({ lastShown: NOW - 40 * DAY, totalShown: 1, disabled: false });
  });

  it('switched off without an end stays off for good', () => {
    const scheduler = new SurveyScheduler();
    store({ lastShown: NOW - 40 * DAY, disabled: true });
    vi.setSystemTime(NOW + 3650 * DAY);
    expect(scheduler.areSurveysDisabled()).toBe(true);
    expect(stored().disabled).toBe(true);
  });

  it('is on when nothing says otherwise', () => {
    expect(new SurveyScheduler().areSurveysDisabled()).toBe(false);
    store({ disabled: 'true' });
    expect(new SurveyScheduler().areSurveysDisabled()).toBe(false);
  });
});

describe('storage trouble', () => {
  it.each(['{not json', '42', 'null', '[1]'])('an unreadable entry %j is never due, stays and is logged at every check', (text) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { scheduler, listener } = schedulerWithListener();
    localStorage.setItem('surveyScheduler', text);
    expect(scheduler.getSurveyData()).toEqual({});
    expect(scheduler.areSurveysDisabled()).toBe(false);
    log.mockClear();

    scheduler.init();
    vi.advanceTimersByTime(40 * DAY);
    expect(listener).not.toHaveBeenCalled();
    expect(localStorage.getItem('surveyScheduler')).toBe(text);
    expect(log).toHaveBeenCalledTimes(41);
    for (const call of log.mock.calls) expect(call).toEqual(['Error reading survey data:', expect.any(Error)]);
  });

  it('a failed write is logged and otherwise ignored', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failure = new Error('quota');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw failure;
    });
    expect(() => new SurveyScheduler().markSurveyShown()).not.toThrow();
    expect(log).toHaveBeenCalledWith('Error saving survey data:', failure);
  });
});
