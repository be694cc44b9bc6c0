import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { recordsById, useStore } from '../../store/useStore';
import { fakeInvoke } from '../../test/utils';
import ClientsModal from './ClientsModal';

const ACME = {
  id: 'c1',
  full_name: 'Acme',
  email: null,
  phone: null,
  mobile: '555 0177',
  fax: null,
  mailing_street: null,
  mailing_city: 'Springfield',
  mailing_state: 'IL',
  mailing_zip: '62701',
  description: null,
  created_date: '2025-03-07',
};

describe('client manager dialog', () => {
  it('draws nothing while closed', () => {
    const { container } = render(<ClientsModal isOpen={false} onClose={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it('lists the extra details and closes through both controls', async () => {
    useStore.getState().setClients(recordsById([ACME]));
    const onClose = vi.fn();
    render(<ClientsModal isOpen onClose={onClose} />);
    expect(screen.getByRole('button', { name: 'All Clients (1)' })).toBeInTheDocument();
    const row = screen.getByText('Acme').closest('tr');
    expect(within(row).getByText('555 0177')).toBeInTheDocument();
    expect(within(row).getByText('Springfield, IL 62701')).toBeInTheDocument();
    expect(within(row).getByText(new Date(2025, 2, 7).toLocaleDateString())).toBeInTheDocument();
    expect(within(row).getByTitle('Edit client')).toBeInTheDocument();
    for (const button of screen.getAllByRole('button', { name: 'Close' })) await userEvent.click(button);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('creates from the form tab with all ten fields and returns to the list', async () => {
    const host = fakeInvoke({ create_client: 'new-id' });
    render(<ClientsModal isOpen onClose={() => {}} />);
    await userEvent.click(screen.getByRole('button', { name: 'Add First Client' }));
    expect(screen.getByText('New Client Information')).toBeInTheDocument();
    expect(screen.getByLabelText('Full Name *')).toHaveFocus();
    await userEvent.type(screen.getByLabelText('Full Name *'), 'Acme');
    await userEvent.type(screen.getByLabelText('ZIP Code'), '62701');
    await userEvent.type(screen.getByLabelText('Description/Notes'), 'Kitchens');
    await userEvent.click(screen.getByRole('button', { name: 'Create Client' }));

    const { client } = host.calls[0].args;
    expect(Object.keys(client)).toHaveLength(10);
    expect(client).toMatchObject({ full_name: 'Acme', mailing_zip: '62701', description: 'Kitchens' });
    expect(useStore.getState().clients.get('new-id')).toEqual({ ...client, id: 'new-id' });
    expect(screen.getByRole('button', { name: 'All Clients (1)' })).toHaveClass('active');
  });

  it('asks its own question before deleting', async () => {
    useStore.getState().setClients(recordsById([ACME]));
    const host = fakeInvoke({ delete_client: 'Client c1 deleted successfully' });
    const confirm = vi.spyOn(window, 'confirm').mockResolvedValue(true);
    render(<ClientsModal isOpen onClose={() => {}} />);
    await userEvent.click(screen.getByTitle('Delete client'));
    expect(confirm).toHaveBeenCalledWith(
      'Are you sure you want to delete this client? This action cannot be undone.',
    );
    expect(host.calls).toEqual([{ cmd: 'delete_client', args: { clientId: 'c1' } }]);
    expect(screen.getByText('No Clients Yet')).toBeInTheDocument();
  });
});
