import { JOB_STATUSES } from '../statuses';

const PRIORITIES = ['Low', 'Normal', 'High', 'Urgent'];

// The job's own fields, the first cells of the form's two-column grid (the dates follow them).
// `field(name)` gives an input's id, name, value and change handler.
export function JobDetailFields({ field, clients, clientId, setFields }) {
  const handleClientChange = (event) => {
    const client = clients.find((entry) => entry.id === event.target.value);
    setFields({ client_id: client?.id ?? '', client_name: client?.full_name ?? '' });
  };

  return (
    <>
      <div className="col-md-6 mb-3">
        <label className="form-label" htmlFor="job-job_name">
          Job Name *
        </label>
        <input type="text" className="form-control" required {...field('job_name')} />
      </div>
      <div className="col-md-6 mb-3">
        <label className="form-label" htmlFor="job-job_ticket">
          Job Ticket
        </label>
        <input type="text" className="form-control" {...field('job_ticket')} />
      </div>
      <div className="col-md-6 mb-3">
        <label className="form-label" htmlFor="job-client_id">
          Client
        </label>
        <select id="job-client_id" className="form-select" value={clientId} onChange={handleClientChange}>
          <option value="">Select Client...</option>
          {clients.map((client) => (
            <option key={client.id} value={client.id}>
              {client.full_name}
            </option>
          ))}
        </select>
      </div>
      <div className="col-md-6 mb-3">
        <label className="form-label" htmlFor="job-assigned_user">
          Assigned User
        </label>
        <input type="text" className="form-control" {...field('assigned_user')} />
      </div>
      <div className="col-md-6 mb-3">
        <label className="form-label" htmlFor="job-status">
          Status
        </label>
        <select className="form-select" {...field('status')}>
          {JOB_STATUSES.map((status) => (
            <option key={status} value={status}>
              {status}
            </option>
          ))}
        </select>
      </div>
      <div className="col-md-6 mb-3">
        <label className="form-label" htmlFor="job-priority">
          Priority
        </label>
        <select className="form-select" {...field('priority')}>
          {PRIORITIES.map((priority) => (
            <option key={priority} value={priority}>
              {priority}
            </option>
          ))}
        </select>
      </div>
    </>
  );
}

// The free-text fields across the form's width.
export function JobNoteFields({ field }) {
  return (
    <>
      <div className="mb-3">
        <label className="form-label" htmlFor="job-job_tags">
          Tags (comma-separated)
        </label>
        <input type="text" className="form-control" placeholder="residential, kitchen, urgent" {...field('job_tags')} />
      </div>
      <div className="mb-3">
        <label className="form-label" htmlFor="job-notes">
          Notes
        </label>
        <textarea
          className="form-control"
          rows="3"
          placeholder="Brief notes visible on job card"
          {...field('notes')}
        ></textarea>
      </div>
      <div className="mb-3">
        <label className="form-label" htmlFor="job-description">
          Description
        </label>
        <textarea
          className="form-control"
          rows="6"
          placeholder="Detailed description (not shown on job card)"
          {...field('description')}
        ></textarea>
      </div>
    </>
  );
}
