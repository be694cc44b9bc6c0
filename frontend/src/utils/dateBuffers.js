// The `date_buffers` setting as a fresh profile has it: days from today to the start, from the
// start to the due date, before the due date for production, and after production for the
// install. The store and the service start from it, the settings screen shows it while nothing
// is stored, and the job form's date rules fall back to it for a buffer that is missing or
// unreadable.
export const DEFAULT_DATE_BUFFERS = {
  start_date_buffer: 0,
  due_date_buffer: 14,
  production_buffer: 7,
  install_buffer: 2,
};
