// Decides when to ask the user for feedback. Its dates live in the web view's local
// storage, so the 30-day rhythm carries over restarts; the listeners and the daily
// timer live only as long as the page.

const STORAGE_KEY = 'surveyScheduler';
const DAY_MS = 86_400_000;
const CHECK_PERIOD_MS = DAY_MS;

const SURVEY_INTERVAL_DAYS = 30;
const POSTPONE_DAYS = 7;
const DISABLE_DAYS = 90;

export class SurveyScheduler {
  constructor() {
    this.listeners = [];
    this.timer = null;
  }

  // Checks now and then once a day. A second call (React's strict mode mounts twice in
  // development) replaces the timer rather than adding another.
  init() {
    this.checkSurveyDue();
    clearInterval(this.timer);
    this.timer = setInterval(() => this.checkSurveyDue(), CHECK_PERIOD_MS);
  }

  onSurveyDue(callback) {
    this.listeners.push(callback);
  }

  checkSurveyDue() {
    const data = this.#readEntry();
    // An unreadable entry counts as empty and is left as it is: never due, and logged again
    // at every check rather than silently replaced.
    if (data === null) return;
    if (data.lastShown == null) {
      // A new profile starts its first interval here, so the first reminder comes a
      // month after first use instead of never.
      this.saveSurveyData({ ...data, lastShown: Date.now() });
      return;
    }
    if (Date.now() - data.lastShown > SURVEY_INTERVAL_DAYS * DAY_MS) this.triggerSurvey();
  }

  triggerSurvey() {
    for (const listener of this.listeners) {
      try {
        listener();
      } catch (error) {
        console.error('Error in survey callback:', error);
      }
    }
  }

  markSurveyShown() {
    const data = this.getSurveyData();
    this.saveSurveyData({ ...data, lastShown: Date.now(), totalShown: (data.totalShown ?? 0) + 1 });
  }

  // Moves the interval's start back so that the survey is due once `days` have passed.
  postponeSurvey(days = POSTPONE_DAYS) {
    const lastShown = Date.now() - (SURVEY_INTERVAL_DAYS - days) * DAY_MS;
    this.saveSurveyData({ ...this.getSurveyData(), lastShown });
  }

  disableSurveys(days = DISABLE_DAYS) {
    this.saveSurveyData({
      ...this.getSurveyData(),
      disabled: true,
      disabledUntil: Date.now() + days * DAY_MS,
    });
  }

  enableSurveys() {
    const data = { ...this.getSurveyData(), disabled: false };
    delete data.disabledUntil;
    this.saveSurveyData(data);
  }

  // A switched-off period that has ended switches reminders back on as a side effect;
  // `disabled` without an end stays off for good.
  areSurveysDisabled() {
    const data = this.getSurveyData();
    if (data.disabled !== true) return false;
    if (data.disabledUntil != null && Date.now() > data.disabledUntil) {
      this.enableSurveys();
      return false;
    }
    return true;
  }

  getSurveyData() {
    return this.#readEntry() ?? {};
  }

  // The stored object, an empty one when there is no entry, or null (logged) when the entry
  // cannot be read: not JSON, or JSON of something other than an object.
  #readEntry() {
    try {
      const text = localStorage.getItem(STORAGE_KEY);
      if (!text) return {};
      const data = JSON.parse(text);
      if (data === null || typeof data !== 'object' || Array.isArray(data)) {
        throw new TypeError('the stored entry is not an object');
      }
      return data;
    } catch (error) {
      console.error('Error reading survey data:', error);
      return null;
    }
  }

  saveSurveyData(data) {
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify(data));
    } catch (error) {
      console.error('Error saving survey data:', error);
    }
  }

  getNextSurveyDate() {
    const { lastShown } = this.getSurveyData();
    return new Date(lastShown == null ? Date.now() : lastShown + SURVEY_INTERVAL_DAYS * DAY_MS);
  }

  getStats() {
    const data = this.getSurveyData();
    const nextSurveyDate = this.getNextSurveyDate();
    return {
      totalShown: data.totalShown ?? 0,
      lastShown: data.lastShown == null ? null : new Date(data.lastShown),
      nextSurveyDate,
      surveysDisabled: this.areSurveysDisabled(),
      daysUntilNext: Math.ceil((nextSurveyDate.getTime() - Date.now()) / DAY_MS),
    };
  }

  forceTrigger() {
    this.triggerSurvey();
  }

  reset() {
    localStorage.removeItem(STORAGE_KEY);
  }
}

export const surveyScheduler = new SurveyScheduler();
