// Planning dates of a job: proposals from the date buffers, normalising before a save, the
// order check, and a job name proposed from a file name. Dates are "YYYY-MM-DD" texts of UTC
// calendar days; a day is a fixed 86,400,000 ms, with no daylight-saving adjustment.

import { DEFAULT_DATE_BUFFERS } from '../../utils/dateBuffers';

const DAY_MS = 86_400_000;
const DATE_FIELDS = ['start_date', 'due_date', 'production_date', 'install_date'];
const DATE_SHAPE = /^\d{4}-\d{2}-\d{2}$/;

function utcDate(ms) {
  return new Date(ms).toISOString().slice(0, 10);
}

// The whole number of days at the front of the value; 0 counts as a number like any other.
function bufferDays(buffers, key) {
  const days = parseInt(buffers[key], 10);
  return Number.isNaN(days) ? DEFAULT_DATE_BUFFERS[key] : days;
}

export function calculateDatesFromBuffers(settings, baseInstant = Date.now()) {
  const buffers = settings?.date_buffers ?? {};
  const start = new Date(baseInstant).getTime() + bufferDays(buffers, 'start_date_buffer') * DAY_MS;
  const due = start + bufferDays(buffers, 'due_date_buffer') * DAY_MS;
  const production = due - bufferDays(buffers, 'production_buffer') * DAY_MS;
  const install = production + bufferDays(buffers, 'install_buffer') * DAY_MS;
  return {
    startDate: utcDate(start),
    dueDate: utcDate(due),
    productionDate: utcDate(production),
    installDate: utcDate(install),
  };
}

// Text of the "YYYY-MM-DD" shape is kept as typed (even an impossible day such as 02-30);
// other parseable text becomes its UTC calendar date; anything else stays as it is.
export function formatJobDates(job) {
  const formatted = { ...job };
  for (const field of DATE_FIELDS) {
    const value = formatted[field];
    if (typeof value !== 'string' || value === '' || DATE_SHAPE.test(value)) continue;
    const ms = new Date(value).getTime();
    if (!Number.isNaN(ms)) formatted[field] = utcDate(ms);
  }
  return formatted;
}

function instantOf(value) {
  if (value == null || value === '') return null;
  const ms = new Date(value).getTime();
  return Number.isNaN(ms) ? null : ms;
}

// Install follows production (the install buffer counts days after production), so it is
// checked against production rather than the due date, which a proposal puts after install.
const ORDER_RULES = [
  ['start_date', 'production_date', 'Production date should be after start date'],
  ['production_date', 'due_date', 'Due date should be after production date'],
  ['production_date', 'install_date', 'Install date should be after production date'],
];

export function validateDateOrder(dates) {
  const errors = [];
  for (const [earlierField, laterField, message] of ORDER_RULES) {
    const earlier = instantOf(dates[earlierField]);
    const later = instantOf(dates[laterField]);
    if (earlier !== null && later !== null && later < earlier) errors.push(message);
  }
  return { isValid: errors.length === 0, errors };
}

export function generateJobNameFromFile(fileName) {
  if (!fileName) return '';
  return fileName
    .replace(/\.[^./]+$/, '')
    .replace(/[_-]/g, ' ')
    .replace(/\b\w/g, (letter) => letter.toUpperCase());
}
