import Field from '../../../components/Shared/Field';
import Options from '../Options';
import { JOB_STATUSES } from '../statuses';

const PRIORITIES = ['Low', 'Normal', 'High', 'Urgent'];
const LISTS = [
  ['status', 'Status', JOB_STATUSES],
  ['priority', 'Priority', PRIORITIES],
];

const TEXT_AREAS = [
  ['notes', 'Notes', '3', 'Brief notes visible on job card'],
  ['description', 'Description', '6', 'Detailed description (not shown on job card)'],
];

const CELL = 'col-md-6 mb-3';

// The job's own fields, the first cells of the form's two-column grid (the dates follow them).
// `field(name)` gives an input's id, name, value and change handler.
export function JobDetailFields({ field, clients, clientId, setFields }) {
  const handleClientChange = (event) => {
    const client = clients.find((entry) => entry.id === event.target.value);
    setFields({ client_id: client?.id ?? '', client_name: client?.full_name ?? '' });
  };

  return (
    <>
      <Field className={CELL} id="job-job_name" label="Job Name *">
        <input type="text" className="form-control" required {...field('job_name')} />
      </Field>
      <Field className={CELL} id="job-job_ticket" label="Job Ticket">
        <input type="text" className="form-control" {...field('job_ticket')} />
      </Field>
      <Field className={CELL} id="job-client_id" label="Client">
        <select id="job-client_id" className="form-select" value={clientId} onChange={handleClientChange}>
          <option value="">Select Client...</option>
          <Options choices={clients.map((client) => [client.id, client.full_name])} />
        </select>
      </Field>
      <Field className={CELL} id="job-assigned_user" label="Assigned User">
        <input type="text" className="form-control" {...field('assigned_user')} />
      </Field>
      {LISTS.map(([name, label, values]) => (
        <Field className={CELL} key={name} id={`job-${name}`} label={label}>
          <select className="form-select" {...field(name)}>
            <Options choices={values.map((value) => [value, value])} />
          </select>
        </Field>
      ))}
    </>
  );
}

// The free-text fields across the form's width.
export function JobNoteFields({ field }) {
  return (
    <>
      <Field id="job-job_tags" label="Tags (comma-separated)">
        <input type="text" className="form-control" placeholder="residential, kitchen, urgent" {...field('job_tags')} />
      </Field>
      {TEXT_AREAS.map(([name, label, rows, placeholder]) => (
        <Field key={name} id={`job-${name}`} label={label}>
          <textarea className="form-control" rows={rows} placeholder={placeholder} {...field(name)}></textarea>
        </Field>
      ))}
    </>
  );
}
