import { useState } from 'react';
import Card from '../Shared/Card';
import ClientField from './ClientField';
import ClientTable from './ClientTable';
import useClientEditor from './useClientEditor';

const FORM_FIELDS = [
  { name: 'full_name', label: 'Full Name *', type: 'text', required: true },
  { name: 'email', label: 'Email', type: 'email' },
  { name: 'phone', label: 'Phone', type: 'tel' },
  { name: 'mailing_city', label: 'City', type: 'text' },
  { name: 'mailing_state', label: 'State', type: 'text' },
  { name: 'description', label: 'Description', multiline: 2 },
];

export default function ClientsTab() {
  const editor = useClientEditor({ deleteQuestion: 'Are you sure you want to delete this client?' });
  const { clients, editingClient, formData, setField } = editor;
  const [showAddForm, setShowAddForm] = useState(false);

  const reset = () => {
    editor.clearForm();
    setShowAddForm(false);
  };

  const startAdding = () => {
    editor.clearForm();
    setShowAddForm(true);
  };

  const startEditing = (client) => {
    editor.fillFrom(client);
    setShowAddForm(true);
  };

  const handleSubmit = async (event) => {
    event.preventDefault();
    if (await editor.save()) setShowAddForm(false);
  };

  return (
    <div className="container">
      <div className="row">
        <div className="col-md-8">
          <Card
            icon="bi-people"
            title="Client List"
            action={
              <button type="button" className="btn btn-primary btn-sm" onClick={startAdding}>
                <i className="bi bi-plus-circle me-1"></i>Add Client
              </button>
            }
          >
            {clients.length === 0 ? (
              <div className="text-center py-5">
                <i className="bi bi-people display-1 text-muted"></i>
                <h5 className="mt-3">No Clients Yet</h5>
                <p className="text-muted">Add your first client to get started</p>
              </div>
            ) : (
              <ClientTable clients={clients} onEdit={startEditing} onDelete={editor.remove} />
            )}
          </Card>
        </div>
        <div className="col-md-4">
          {showAddForm && (
            <Card title={editingClient ? 'Edit Client' : 'Add New Client'}>
              <form onSubmit={handleSubmit}>
                {FORM_FIELDS.map(({ name, ...props }) => (
                  <ClientField
                    key={name}
                    idPrefix="client"
                    name={name}
                    formData={formData}
                    onChange={setField}
                    {...props}
                  />
                ))}
                <div className="d-flex gap-2">
                  <button type="submit" className="btn btn-primary btn-sm">
                    {editingClient ? (
                      <>
                        <i className="bi bi-check-circle me-1"></i>Update
                      </>
                    ) : (
                      <>
                        <i className="bi bi-plus-circle me-1"></i>Add
                      </>
                    )}
                  </button>
                  <button type="button" className="btn btn-secondary btn-sm" onClick={reset}>
                    Cancel
                  </button>
                </div>
              </form>
            </Card>
          )}
        </div>
      </div>
    </div>
  );
}
