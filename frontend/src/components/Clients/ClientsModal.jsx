import { useState } from 'react';
import ClientField from './ClientField';
import ClientTable from './ClientTable';
import { Modal, ModalHeader } from '../Shared/Modal';
import useClientEditor from './useClientEditor';

// The larger client manager; the jobs toolbar holds it closed.
export default function ClientsModal({ isOpen, onClose }) {
  const editor = useClientEditor({
    deleteQuestion: 'Are you sure you want to delete this client? This action cannot be undone.',
  });
  const { clients, editingClient, formData, setField } = editor;
  const [activeTab, setActiveTab] = useState('list');

  if (!isOpen) return null;

  const backToList = () => {
    editor.clearForm();
    setActiveTab('list');
  };

  const startAdding = () => {
    editor.clearForm();
    setActiveTab('form');
  };

  const startEditing = (client) => {
    editor.fillFrom(client);
    setActiveTab('form');
  };

  const handleSubmit = async (event) => {
    event.preventDefault();
    if (await editor.save()) setActiveTab('list');
  };

  const field = (name, label, props = {}) => (
    <ClientField
      idPrefix="client-manager"
      name={name}
      label={label}
      formData={formData}
      onChange={setField}
      {...props}
    />
  );

  return (
    <Modal size="xl">
      <ModalHeader icon="bi-people" title="Client Management" onClose={onClose} />
      <div className="modal-body">
        <ul className="nav nav-tabs mb-3">
          <li className="nav-item">
            <button
              type="button"
              className={`nav-link ${activeTab === 'list' ? 'active' : ''}`}
              onClick={() => setActiveTab('list')}
            >
              All Clients ({clients.length})
            </button>
          </li>
          <li className="nav-item">
            <button
              type="button"
              className={`nav-link ${activeTab === 'form' ? 'active' : ''}`}
              onClick={() => setActiveTab('form')}
            >
              {editingClient ? 'Edit Client' : 'New Client'}
            </button>
          </li>
        </ul>
        {activeTab === 'list' ? (
          clients.length === 0 ? (
            <div className="text-center py-5">
              <i className="bi bi-people display-1 text-muted"></i>
              <h5 className="mt-3">No Clients Yet</h5>
              <p className="text-muted">Add your first client to get started</p>
              <button type="button" className="btn btn-primary" onClick={startAdding}>
                Add First Client
              </button>
            </div>
          ) : (
            <ClientTable
              clients={clients}
              onEdit={startEditing}
              onDelete={editor.remove}
              detailed
            />
          )
        ) : (
          <form onSubmit={handleSubmit}>
            <h6 className="mb-3">
              {editingClient ? 'Edit Client Information' : 'New Client Information'}
            </h6>
            <div className="row">
              <div className="col-md-6">
                {field('full_name', 'Full Name *', { required: true, autoFocus: true })}
              </div>
              <div className="col-md-6">{field('email', 'Email', { type: 'email' })}</div>
              <div className="col-md-4">{field('phone', 'Phone', { type: 'tel' })}</div>
              <div className="col-md-4">{field('mobile', 'Mobile', { type: 'tel' })}</div>
              <div className="col-md-4">{field('fax', 'Fax', { type: 'tel' })}</div>
            </div>
            <h6 className="mt-2 mb-3">Mailing Address</h6>
            <div className="row">
              <div className="col-12">{field('mailing_street', 'Street Address')}</div>
              <div className="col-md-5">{field('mailing_city', 'City')}</div>
              <div className="col-md-4">{field('mailing_state', 'State')}</div>
              <div className="col-md-3">{field('mailing_zip', 'ZIP Code')}</div>
            </div>
            {field('description', 'Description/Notes', {
              multiline: 3,
              placeholder: 'Additional client information...',
            })}
            <div className="d-flex gap-2">
              <button type="submit" className="btn btn-primary">
                {editingClient ? 'Update Client' : 'Create Client'}
              </button>
              <button type="button" className="btn btn-secondary" onClick={backToList}>
                Cancel
              </button>
            </div>
          </form>
        )}
      </div>
      <div className="modal-footer">
        <button type="button" className="btn btn-secondary" onClick={onClose}>
          Close
        </button>
      </div>
    </Modal>
  );
}
