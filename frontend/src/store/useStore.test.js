import { describe, expect, it } from 'vitest';
import { recordsById, useStore } from './useStore';

const job = (id, fields = {}) => ({ id, job_name: `Job ${id}`, job_ticket: '', client_name: '', ...fields });
const state = () => useStore.getState();
const ids = (list) => list.map((project) => project.id);

function load(...jobs) {
  state().setProjects(recordsById(jobs));
}

describe('record maps', () => {
  const keys = (map) => [...map.keys()];

  it('keeps insertion order: replaced and merged records stay in place, new ones go last', () => {
    load(job('a'), job('b'), job('c'));
    const before = state().projects;
    state().addProject(job('b', { job_name: 'B2' }));
    state().updateProject('a', { status: 'Completed' });
    state().addProject(job('d'));
    expect(keys(state().projects)).toEqual(['a', 'b', 'c', 'd']);
    expect(state().projects.get('a')).toEqual({ ...job('a'), status: 'Completed' });
    expect(state().projects.get('b').job_name).toBe('B2');
    // The earlier map and its records are untouched.
    expect(before.get('a').status).toBeUndefined();
    expect(keys(before)).toEqual(['a', 'b', 'c']);
  });

  // A plain object would list integer-like keys first, in numeric order.
  it('keeps the order received for ids that look like integers or object properties', () => {
    const received = ['x', '10', '9', 'toString', '__proto__', '0'];
    load(...received.map((id) => job(id, { created_date: '2025-03-01' })));
    state().addProject(job('1'));
    state().updateProject('9', { status: 'On Hold' });
    state().deleteProject('x');
    state().addProject(job('x'));
    const order = ['10', '9', 'toString', '__proto__', '0', '1', 'x'];
    expect(keys(state().projects)).toEqual(order);
    expect(state().projects.get('9')).toEqual({ ...job('9', { created_date: '2025-03-01' }), status: 'On Hold' });
    expect(ids(state().getFilteredProjects())).toEqual(['10', '9', 'toString', '__proto__', '0', '1', 'x']);
    state().setSortOrder('asc');
    expect(ids(state().getFilteredProjects())).toEqual(['1', 'x', '10', '9', 'toString', '__proto__', '0']);
    state().selectAllJobs();
    expect([...state().selectedJobs]).toEqual(order);

    state().setClients(recordsById([{ id: '2' }, { id: 'b' }, { id: '1' }]));
    state().addClient({ id: 'a' });
    state().updateClient('constructor', { full_name: 'Ann' });
    expect(keys(state().clients)).toEqual(['2', 'b', '1', 'a', 'constructor']);
    expect(state().clients.get('constructor')).toEqual({ full_name: 'Ann' });
  });

  it('recordsById lets a later duplicate win at the place of the first', () => {
    const map = recordsById([job('x', { n: 1 }), job('y'), job('x', { n: 2 })]);
    expect([...map]).toEqual([
      ['x', job('x', { n: 2 })],
      ['y', job('y')],
    ]);
  });

  it('updating an unknown id stores only the given fields', () => {
    state().updateProject('ghost', { status: 'On Hold' });
    state().updateClient('nobody', { full_name: 'Ann' });
    expect(state().projects.get('ghost')).toEqual({ status: 'On Hold' });
    expect(state().clients.get('nobody')).toEqual({ full_name: 'Ann' });
  });

  it('deleting a job unselects it; deleting a client leaves the selection alone', () => {
    load(job('a'), job('b'));
    state().setClients(recordsById([{ id: 'a', full_name: 'Same id as a job' }]));
    state().toggleJobSelection('a');
    state().toggleJobSelection('b');
    const clients = state().clients;
    state().deleteClient('a');
    expect([...state().selectedJobs]).toEqual(['a', 'b']);
    expect(state().clients.size).toBe(0);
    expect(clients.size).toBe(1);
    state().deleteProject('a');
    expect(keys(state().projects)).toEqual(['b']);
    expect([...state().selectedJobs]).toEqual(['b']);
  });

  it('selection actions build new sets; select-all also takes jobs the search hides', () => {
    load(job('a', { job_name: 'Deck' }), job('b', { job_name: 'Kitchen' }));
    state().setSearchQuery('deck');
    const empty = state().selectedJobs;
    state().selectAllJobs();
    expect([...state().selectedJobs]).toEqual(['a', 'b']);
    expect(empty.size).toBe(0);
    state().toggleJobSelection('a');
    expect([...state().selectedJobs]).toEqual(['b']);
    state().setProjects(new Map());
    expect([...state().selectedJobs]).toEqual(['b']);
    state().clearSelection();
    expect(state().selectedJobs.size).toBe(0);
  });

  it('setConfig merges shallowly, keeps key order and takes null as a value', () => {
    const initial = state().config;
    state().setConfig({});
    expect(state().config).toEqual(initial);
    state().setConfig({ company_logo: 'data:image/png;base64,AA', theme: null });
    state().updateConfig('logo_width', 300);
    expect(state().config).toEqual({ ...initial, company_logo: 'data:image/png;base64,AA', theme: null, logo_width: 300 });
    expect(Object.keys(state().config)).toEqual(Object.keys(initial));
    expect(initial.theme).toBe('light');
  });
});

describe('getFilteredProjects', () => {
  it('searches name, ticket and client name ignoring case, without trimming', () => {
    load(
      job('a', { job_name: 'KITCHEN remodel' }),
      job('b', { job_name: 'Deck', job_ticket: null, client_name: 'Kitchenware Ltd' }),
      job('c', { job_name: 'Bath', job_ticket: 'K-100 kitchen' }),
      job('d', { job_name: 'Two  spaces' }),
      job('e', { job_name: 'Ärger' }),
    );
    state().setSortOrder('asc');
    state().setSearchQuery('Kitchen');
    expect(ids(state().getFilteredProjects())).toEqual(['a', 'b', 'c']);
    state().setSearchQuery('  ');
    expect(ids(state().getFilteredProjects())).toEqual(['d']);
    state().setSearchQuery('ÄRGER');
    expect(ids(state().getFilteredProjects())).toEqual(['e']);
    state().setSearchQuery('');
    expect(state().getFilteredProjects()).toHaveLength(5);
  });

  it('filters by exact status', () => {
    load(job('a', { status: 'Completed' }), job('b', { status: 'completed' }), job('c', { status: 'Completed ' }));
    state().setFilterStatus('Completed');
    expect(ids(state().getFilteredProjects())).toEqual(['a']);
    state().setFilterStatus('all');
    expect(state().getFilteredProjects()).toHaveLength(3);
  });

  it.each([
    ['status', 'asc', ['Cancelled', 'Completed', 'In Progress', 'Not Started', 'On Hold']],
    ['priority', 'asc', ['High', 'Low', 'Medium', 'Normal', 'Urgent']],
    ['priority', 'desc', ['Urgent', 'Normal', 'Medium', 'Low', 'High']],
    ['job_name', 'asc', ['Zeta', 'alpha', 'beta', 'Ärger', 'Þorn']],
  ])('sorts %s %s by code units', (field, order, expected) => {
    const shuffled = [...expected].reverse();
    load(...shuffled.map((value, i) => job(`j${i}`, { [field]: value })));
    state().setSortBy(field);
    state().setSortOrder(order);
    expect(state().getFilteredProjects().map((project) => project[field])).toEqual(expected);
  });

  it('puts jobs without a due date first ascending and last otherwise', () => {
    load(job('a', { due_date: '2025-03-01' }), job('b', { due_date: null }), job('c'), job('d', { due_date: '' }));
    state().setSortBy('due_date');
    state().setSortOrder('asc');
    expect(ids(state().getFilteredProjects())).toEqual(['b', 'c', 'd', 'a']);
    state().setSortOrder('ASC');
    expect(ids(state().getFilteredProjects())).toEqual(['a', 'b', 'c', 'd']);
  });

  it('gives every call a list of its own, sorted afresh once the jobs change', () => {
    load(job('a', { job_name: 'B' }), job('b', { job_name: 'A' }));
    state().setSortBy('job_name');
    state().setSortOrder('asc');
    state().getFilteredProjects().reverse();
    expect(ids(state().getFilteredProjects())).toEqual(['b', 'a']);
    state().updateProject('a', { job_name: '0' });
    expect(ids(state().getFilteredProjects())).toEqual(['a', 'b']);
  });

  it('keeps map order for equal dates in both directions', () => {
    load(
      job('x', { created_date: '2025-03-02' }),
      job('y', { created_date: '2025-03-01' }),
      job('z', { created_date: '2025-03-02' }),
      job('w', { created_date: '2025-03-01' }),
    );
    expect(ids(state().getFilteredProjects())).toEqual(['x', 'z', 'y', 'w']);
    state().setSortOrder('asc');
    expect(ids(state().getFilteredProjects())).toEqual(['y', 'w', 'x', 'z']);
  });
});
