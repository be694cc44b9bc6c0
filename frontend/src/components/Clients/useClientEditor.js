import { useState } from 'react';
import { useStore } from '../../store/useStore';
import { backendService } from '../../services/backendService';

const CLIENT_FIELDS = [
  'full_name',
  'email',
  'phone',
  'mobile',
  'fax',
  'mailing_street',
  'mailing_city',
  'mailing_state',
  'mailing_zip',
  'description',
];

const emptyForm = () => Object.fromEntries(CLIENT_FIELDS.map((field) => [field, '']));

// The add/edit/delete logic shared by the clients tab and the client manager dialog. Both screens
// change the store only after the process has accepted the change; the list is never reloaded.
export default function useClientEditor({ deleteQuestion }) {
  const store = useStore();
  const [editingClient, setEditingClient] = useState(null);
  const [formData, setFormData] = useState(emptyForm);

  const clearForm = () => {
    setFormData(emptyForm());
    setEditingClient(null);
  };

  const fillFrom = (client) => {
    setFormData(Object.fromEntries(CLIENT_FIELDS.map((field) => [field, client[field] || ''])));
    setEditingClient(client);
  };

  const setField = (event) => {
    const { name, value } = event.target;
    setFormData((previous) => ({ ...previous, [name]: value }));
  };

  // Resolves true when the client was stored; on a refusal the form keeps its values.
  const save = async () => {
    try {
      if (editingClient) {
        await backendService.updateClient(editingClient.id, formData);
        store.updateClient(editingClient.id, { ...formData });
      } else {
        const id = await backendService.createClient(formData);
        store.addClient({ ...formData, id });
      }
      clearForm();
      return true;
    } catch (error) {
      console.error('Error saving client:', error);
      window.alert(`Error saving client: ${error}`);
      return false;
    }
  };

  const remove = async (client) => {
    // The native confirmation answers later; nothing is sent unless the user agrees.
    if (!(await window.confirm(deleteQuestion))) return;
    try {
      await backendService.deleteClient(client.id);
      store.deleteClient(client.id);
    } catch (error) {
      console.error('Error deleting client:', error);
      window.alert(`Error deleting client: ${error}`);
    }
  };

  return {
    clients: [...store.clients.values()],
    editingClient,
    formData,
    clearForm,
    fillFrom,
    setField,
    save,
    remove,
  };
}
