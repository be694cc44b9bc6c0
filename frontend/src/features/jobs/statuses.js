// The states a job can be in, in the order the job form and the status filter offer them.
export const JOB_STATUSES = ['Not Started', 'In Progress', 'Completed', 'On Hold', 'Cancelled'];
