import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { recordsById, useStore } from '../../store/useStore';
import { fakeInvoke } from '../../test/utils';
import ClientsTab from './ClientsTab';

const ACME = {
  id: 'c1',
  full_name: 'Acme',
  email: 'ops@acme.test',
  phone: null,
  mobile: null,
  fax: null,
  mailing_street: null,
  mailing_city: 'Springfield',
  mailing_state: null,
  mailing_zip: null,
  description: 'Kitchens',
  created_date: '2025-03-07',
};
const BOLT = { ...ACME, id: 'c2', full_name: 'Bolt', email: null, phone: '555 0100', description: null };

const EMPTY_FORM = {
  full_name: '',
  email: '',
  phone: '',
  mobile: '',
  fax: '',
  mailing_street: '',
  mailing_city: '',
  mailing_state: '',
  mailing_zip: '',
  description: '',
};

const seed = (...clients) => useStore.getState().setClients(recordsById(clients));
const storedClients = () => [...useStore.getState().clients.values()];
const field = (label) => screen.getByLabelText(label);
const rowOf = (name) => screen.getByText(name).closest('tr');
const listedNames = () =>
  screen.getAllByRole('row').slice(1).map((row) => within(row).getAllByRole('cell')[0].querySelector('strong').textContent);

let alert;
beforeEach(() => {
  alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('client list', () => {
  it('shows the empty state and no form until "Add Client"', async () => {
    render(<ClientsTab />);
    expect(screen.getByText('No Clients Yet')).toBeInTheDocument();
    expect(screen.getByText('Add your first client to get started')).toBeInTheDocument();
    expect(screen.queryByText('Add New Client')).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Add Client' }));
    expect(screen.getByText('Add New Client')).toBeInTheDocument();
  });

  it('shows contact lines only for filled values and a location only with city and state', () => {
    seed(ACME, { ...BOLT, mailing_city: 'Austin', mailing_state: 'TX' });
    render(<ClientsTab />);
    const acme = rowOf('Acme');
    expect(within(acme).getByText('Kitchens')).toBeInTheDocument();
    expect(within(acme).getByText('ops@acme.test')).toBeInTheDocument();
    expect(acme.querySelector('.bi-telephone')).toBeNull();
    expect(within(acme).getAllByRole('cell')[2]).toBeEmptyDOMElement();
    const bolt = rowOf('Bolt');
    expect(bolt.querySelector('.bi-envelope')).toBeNull();
    expect(within(bolt).getByText('555 0100')).toBeInTheDocument();
    expect(within(bolt).getAllByRole('cell')[2]).toHaveTextContent(/^Austin, TX$/);
  });
});

describe('client form', () => {
  it('adds a client with all ten fields and lists it at the end exactly as typed', async () => {
    seed(BOLT);
    const host = fakeInvoke({ create_client: 'new-id' });
    render(<ClientsTab />);
    await userEvent.click(screen.getByRole('button', { name: 'Add Client' }));
    await userEvent.type(field('Full Name *'), '  Acme ');
    await userEvent.type(field('Email'), 'ops@acme.test');
    await userEvent.type(field('City'), 'Springfield');
    await userEvent.type(field('State'), 'IL');
    await userEvent.type(field('Description'), 'line one{Enter}line two');
    await userEvent.click(screen.getByRole('button', { name: 'Add' }));

    const sent = {
      ...EMPTY_FORM,
      full_name: '  Acme ',
      email: 'ops@acme.test',
      mailing_city: 'Springfield',
      mailing_state: 'IL',
      description: 'line one\nline two',
    };
    expect(host.calls).toEqual([{ cmd: 'create_client', args: { client: sent } }]);
    expect(storedClients()).toEqual([BOLT, { ...sent, id: 'new-id' }]);
    expect(listedNames()).toEqual(['Bolt', '  Acme ']);
    expect(within(rowOf('ops@acme.test')).getByText('Springfield, IL')).toBeInTheDocument();
    expect(screen.queryByText('Add New Client')).not.toBeInTheDocument();
  });

  it('submits with Enter in a single-line field', async () => {
    const host = fakeInvoke({ create_client: 'new-id' });
    render(<ClientsTab />);
    await userEvent.click(screen.getByRole('button', { name: 'Add Client' }));
    await userEvent.type(field('Full Name *'), 'Acme{Enter}');
    expect(host.calls.map((call) => call.cmd)).toEqual(['create_client']);
  });

  it.each([
    ['an empty name', '', ''],
    ['a malformed email', 'Acme', 'not-an-address'],
  ])('sends nothing for %s', async (_case, name, email) => {
    const host = fakeInvoke({ create_client: 'new-id' });
    render(<ClientsTab />);
    await userEvent.click(screen.getByRole('button', { name: 'Add Client' }));
    if (name) await userEvent.type(field('Full Name *'), name);
    if (email) await userEvent.type(field('Email'), email);
    await userEvent.click(screen.getByRole('button', { name: 'Add' }));
    expect(host.calls).toEqual([]);
    expect(screen.getByText('Add New Client')).toBeInTheDocument();
  });

  it('edits a client: fills the form, sends all ten fields and merges them into the entry', async () => {
    seed(ACME, BOLT);
    const host = fakeInvoke({ update_client: 'Client c1 updated successfully' });
    render(<ClientsTab />);
    await userEvent.click(within(rowOf('Acme')).getByRole('button', { name: 'Edit client' }));
    expect(screen.getByText('Edit Client')).toBeInTheDocument();
    expect(field('Full Name *')).toHaveValue('Acme');
    expect(field('Phone')).toHaveValue('');
    expect(field('City')).toHaveValue('Springfield');

    await userEvent.type(field('Phone'), '555 0199');
    await userEvent.click(screen.getByRole('button', { name: 'Update' }));

    const sent = {
      ...EMPTY_FORM,
      full_name: 'Acme',
      email: 'ops@acme.test',
      phone: '555 0199',
      mailing_city: 'Springfield',
      description: 'Kitchens',
    };
    expect(host.calls).toEqual([{ cmd: 'update_client', args: { clientId: 'c1', client: sent } }]);
    expect(useStore.getState().clients.get('c1')).toEqual({ ...ACME, ...sent });
    expect(listedNames()).toEqual(['Acme', 'Bolt']);
    expect(screen.queryByText('Edit Client')).not.toBeInTheDocument();
  });

  it('"Add Client" while editing empties the form and switches to adding', async () => {
    seed(ACME);
    render(<ClientsTab />);
    await userEvent.click(screen.getByRole('button', { name: 'Edit client' }));
    await userEvent.click(screen.getByRole('button', { name: 'Add Client' }));
    expect(screen.getByText('Add New Client')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Add' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Update' })).not.toBeInTheDocument();
    for (const label of ['Full Name *', 'Email', 'Phone', 'City', 'State', 'Description']) {
      expect(field(label)).toHaveValue('');
    }
  });

  it('"Cancel" hides the form and the next opening starts empty', async () => {
    seed(ACME);
    render(<ClientsTab />);
    await userEvent.click(screen.getByRole('button', { name: 'Edit client' }));
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByText('Edit Client')).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Add Client' }));
    expect(field('Full Name *')).toHaveValue('');
  });

  it.each([
    [
      'a duplicate',
      'create_client',
      "DUPLICATE_CLIENT: A client named 'Acme' already exists",
      "Error saving client: DUPLICATE_CLIENT: A client named 'Acme' already exists",
    ],
    ['a name of blanks', 'create_client', 'Client name is required', 'Error saving client: Client name is required'],
    ['a client deleted meanwhile', 'update_client', 'Client with id c1 not found', 'Error saving client: Client with id c1 not found'],
  ])('on %s alerts the process text, keeps the form open and the store unchanged', async (_case, cmd, error, text) => {
    seed(ACME);
    fakeInvoke({
      [cmd]: () => {
        throw error;
      },
    });
    render(<ClientsTab />);
    if (cmd === 'update_client') {
      await userEvent.click(screen.getByRole('button', { name: 'Edit client' }));
    } else {
      await userEvent.click(screen.getByRole('button', { name: 'Add Client' }));
      await userEvent.type(field('Full Name *'), 'Acme');
      await userEvent.type(field('Email'), 'ops@acme.test');
    }
    const before = useStore.getState().clients;
    await userEvent.click(screen.getByRole('button', { name: /^(Add|Update)$/ }));

    expect(alert).toHaveBeenCalledWith(text);
    expect(console.error).toHaveBeenCalledWith('Error saving client:', error);
    expect(useStore.getState().clients).toBe(before);
    expect(field('Full Name *')).toHaveValue('Acme');
  });
});

describe('deleting a client', () => {
  const QUESTION = 'Are you sure you want to delete this client?';

  it('sends nothing and keeps the row when the confirmation is declined', async () => {
    seed(ACME);
    const host = fakeInvoke({ delete_client: 'Client c1 deleted successfully' });
    const confirm = vi.spyOn(window, 'confirm').mockResolvedValue(false);
    render(<ClientsTab />);
    await userEvent.click(screen.getByRole('button', { name: 'Delete client' }));
    expect(confirm).toHaveBeenCalledWith(QUESTION);
    expect(host.calls).toEqual([]);
    expect(screen.getByText('Acme')).toBeInTheDocument();
  });

  it('removes the client after confirming, leaving an open form as it was', async () => {
    seed(ACME, BOLT);
    const host = fakeInvoke({ delete_client: 'Client c1 deleted successfully' });
    vi.spyOn(window, 'confirm').mockResolvedValue(true);
    render(<ClientsTab />);
    await userEvent.click(within(rowOf('Acme')).getByRole('button', { name: 'Edit client' }));
    await userEvent.click(within(rowOf('Acme')).getByRole('button', { name: 'Delete client' }));
    expect(host.calls).toEqual([{ cmd: 'delete_client', args: { clientId: 'c1' } }]);
    expect(storedClients()).toEqual([BOLT]);
    expect(screen.getByText('Edit Client')).toBeInTheDocument();
    expect(field('Full Name *')).toHaveValue('Acme');
  });

  it('alerts a failed deletion and keeps the row', async () => {
    seed(ACME);
    fakeInvoke({
      delete_client: () => {
        throw 'No client was deleted';
      },
    });
    vi.spyOn(window, 'confirm').mockResolvedValue(true);
    render(<ClientsTab />);
    await userEvent.click(screen.getByRole('button', { name: 'Delete client' }));
    expect(alert).toHaveBeenCalledWith('Error deleting client: No client was deleted');
    expect(console.error).toHaveBeenCalledWith('Error deleting client:', 'No client was deleted');
    expect(storedClients()).toEqual([ACME]);
  });
});
