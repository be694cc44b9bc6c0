import { create } from 'zustand';
import { devtools } from 'zustand/middleware';
import { DEFAULT_DATE_BUFFERS } from '../utils/dateBuffers';

// The jobs and clients are Maps keyed by the record's id. A Map keeps insertion order whatever
// the ids look like (a plain object would put integer-like ids such as "10" first): a replaced
// or merged record keeps its place and a new one goes at the end. That order is the tie-break
// of the job sort. An id never reaches an object's inherited properties either.
//
// Nothing here is changed in place: every action builds a new object, set or record for what
// it changes, so consumers notice a change by identity.

export const initialConfig = {
  theme: 'light',
  active_projects_folder: '',
  company_logo: null,
  logo_width: 200,
  logo_height: 80,
  company_name: '',
  company_address: '',
  company_phone: '',
  company_email: '',
  company_website: '',
  username: '',
  display_configuration: {},
  date_buffers: DEFAULT_DATE_BUFFERS,
};

// Builds a jobs or clients map from a list as received: a later record with an id already seen
// replaces the earlier one in its place.
export function recordsById(records) {
  return new Map(records.map((record) => [record.id, record]));
}

const SEARCH_FIELDS = ['job_name', 'job_ticket', 'client_name'];

function withRecord(records, id, record) {
  return new Map(records).set(id, record);
}

function withoutRecord(records, id) {
  const rest = new Map(records);
  rest.delete(id);
  return rest;
}

// The searched fields of each record, lower-cased once: lower-casing them anew for each of
// thousands of jobs at every keystroke was most of the search's time. Records are never
// changed in place, so an entry holds for as long as its record lives.
const lowerCasedSearchFields = new WeakMap();

function searchFields(project) {
  let fields = lowerCasedSearchFields.get(project);
  if (fields === undefined) {
    fields = SEARCH_FIELDS.map((field) => {
      const value = project[field];
      return value == null ? null : String(value).toLowerCase();
    });
    lowerCasedSearchFields.set(project, fields);
  }
  return fields;
}

function matchesSearch(project, query) {
  return searchFields(project).some((text) => text !== null && text.includes(query));
}

function sortValue(project, field) {
  const value = project[field];
  return value == null || value === '' ? '' : String(value);
}

// Plain code-unit comparison: no locale rules, upper case before lower case.
function compareText(a, b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

// The jobs in sort order, sorted again only when the jobs or the sort change, so typing in the
// search does not sort thousands of jobs at every keystroke. Array sort is stable, so equal
// values keep their map order in both directions; and filtering this list then gives the same
// order as sorting the filtered jobs would.
let lastSort = { projects: null, sortBy: null, sortOrder: null, list: [] };

function sortedProjects(projects, sortBy, sortOrder) {
  if (lastSort.projects !== projects || lastSort.sortBy !== sortBy || lastSort.sortOrder !== sortOrder) {
    const direction = sortOrder === 'asc' ? 1 : -1;
    const list = [...projects.values()].sort(
      (a, b) => direction * compareText(sortValue(a, sortBy), sortValue(b, sortBy)),
    );
    lastSort = { projects, sortBy, sortOrder, list };
  }
  return lastSort.list;
}

export const useStore = create(
  devtools((set, get) => ({
    projects: new Map(),
    selectedJobs: new Set(),
    clients: new Map(),
    config: initialConfig,
    isLoading: false,
    error: null,
    searchQuery: '',
    filterStatus: 'all',
    sortBy: 'created_date',
    sortOrder: 'desc',

    setProjects: (projects) => set({ projects }),
    addProject: (project) => set((state) => ({ projects: withRecord(state.projects, project.id, project) })),
    updateProject: (id, fields) =>
      set((state) => ({ projects: withRecord(state.projects, id, { ...state.projects.get(id), ...fields }) })),
    deleteProject: (id) =>
      set((state) => {
        const selectedJobs = new Set(state.selectedJobs);
        selectedJobs.delete(id);
        return { projects: withoutRecord(state.projects, id), selectedJobs };
      }),

    toggleJobSelection: (id) =>
      set((state) => {
        const selectedJobs = new Set(state.selectedJobs);
        if (selectedJobs.has(id)) selectedJobs.delete(id);
        else selectedJobs.add(id);
        return { selectedJobs };
      }),
    selectAllJobs: () => set((state) => ({ selectedJobs: new Set(state.projects.keys()) })),
    clearSelection: () => set({ selectedJobs: new Set() }),

    setClients: (clients) => set({ clients }),
    addClient: (client) => set((state) => ({ clients: withRecord(state.clients, client.id, client) })),
    updateClient: (id, fields) =>
      set((state) => ({ clients: withRecord(state.clients, id, { ...state.clients.get(id), ...fields }) })),
    deleteClient: (id) => set((state) => ({ clients: withoutRecord(state.clients, id) })),

    setConfig: (settings) => set((state) => ({ config: { ...state.config, ...settings } })),
    updateConfig: (key, value) => set((state) => ({ config: { ...state.config, [key]: value } })),
    setLoading: (isLoading) => set({ isLoading }),
    setError: (error) => set({ error }),
    setSearchQuery: (searchQuery) => set({ searchQuery }),
    setFilterStatus: (filterStatus) => set({ filterStatus }),
    setSortBy: (sortBy) => set({ sortBy }),
    setSortOrder: (sortOrder) => set({ sortOrder }),

    // A new list at every call; the sorted list it starts from stays the store's own.
    getFilteredProjects: () => {
      const { projects, searchQuery, filterStatus, sortBy, sortOrder } = get();
      const query = searchQuery.toLowerCase();
      return sortedProjects(projects, sortBy, sortOrder).filter(
        (project) =>
          (searchQuery === '' || matchesSearch(project, query)) &&
          (filterStatus === 'all' || project.status === filterStatus),
      );
    },
  })),
);

export default useStore;
