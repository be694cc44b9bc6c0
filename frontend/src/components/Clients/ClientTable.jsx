// The client list of the clients tab; `detailed` adds what the client manager dialog shows beyond
// it (date added, mobile, zip code, button titles).

function location(client, detailed) {
  if (!client.mailing_city || !client.mailing_state) return null;
  const zip = detailed && client.mailing_zip ? ` ${client.mailing_zip}` : '';
  return (
    <small>
      {client.mailing_city}, {client.mailing_state}
      {zip}
    </small>
  );
}

// `created_date` is a calendar date; read it as local midnight so no time zone moves the day.
function addedDate(createdDate) {
  return createdDate ? new Date(`${createdDate}T00:00:00`).toLocaleDateString() : '';
}

function ContactLine({ icon, value }) {
  if (!value) return null;
  return (
    <div className="small">
      <i className={`bi ${icon} me-1`}></i>
      {value}
    </div>
  );
}

export default function ClientTable({ clients, onEdit, onDelete, detailed = false }) {
  // A row's buttons; the client manager also gives each its label as a tooltip.
  const actions = [
    ['Edit client', 'bi-pencil', 'btn-outline-primary', onEdit],
    ['Delete client', 'bi-trash', 'btn-outline-danger', onDelete],
  ];
  return (
    <div className="table-responsive">
      <table className="table table-hover">
        <thead>
          <tr>
            <th>Name</th>
            <th>Contact</th>
            <th>Location</th>
            {detailed && <th>Added</th>}
            <th style={{ width: '120px' }}>Actions</th>
          </tr>
        </thead>
        <tbody>
          {clients.map((client) => (
            <tr key={client.id}>
              <td>
                <strong>{client.full_name}</strong>
                {client.description && (
                  <div className="small text-muted">{client.description}</div>
                )}
              </td>
              <td>
                <ContactLine icon="bi-envelope" value={client.email} />
                <ContactLine icon="bi-telephone" value={client.phone} />
                {detailed && <ContactLine icon="bi-phone" value={client.mobile} />}
              </td>
              <td>{location(client, detailed)}</td>
              {detailed && (
                <td>
                  <small>{addedDate(client.created_date)}</small>
                </td>
              )}
              <td>
                <div className="btn-group btn-group-sm">
                  {actions.map(([label, icon, className, act]) => (
                    <button
                      key={label}
                      type="button"
                      className={`btn ${className}`}
                      title={detailed ? label : undefined}
                      aria-label={label}
                      onClick={() => act(client)}
                    >
                      <i className={`bi ${icon}`}></i>
                    </button>
                  ))}
                </div>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
