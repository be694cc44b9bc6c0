import { useState } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { recordsById, useStore } from '../../store/useStore';
import { backendService } from '../../services/backendService';
import JobFormModal from './form/JobFormModal';
import Options from './Options';
import { JOB_STATUSES } from './statuses';
import ClientsModal from '../../components/Clients/ClientsModal';
import SettingsModal from '../../components/Settings/SettingsModal';

const STATUS_FILTERS = [['all', 'All Status'], ...JOB_STATUSES.map((status) => [status, status])];

const SORT_FIELDS = [
  ['created_date', 'Sort by Date'],
  ['job_name', 'Sort by Name'],
  ['client_name', 'Sort by Client'],
  ['status', 'Sort by Status'],
  ['priority', 'Sort by Priority'],
  ['due_date', 'Sort by Due Date'],
];

// A list of the toolbar; each choice goes to the store at once.
function Choice({ value, choices, onChange }) {
  return (
    <select className="form-select w-auto" value={value} onChange={(event) => onChange(event.target.value)}>
      <Options choices={choices} />
    </select>
  );
}

export default function Toolbar() {
  const state = useStore(
    useShallow((s) => ({
      totalJobs: s.projects.size,
      selectedCount: s.selectedJobs.size,
      searchQuery: s.searchQuery,
      filterStatus: s.filterStatus,
      sortBy: s.sortBy,
      sortOrder: s.sortOrder,
      setProjects: s.setProjects,
      clearSelection: s.clearSelection,
      setSearchQuery: s.setSearchQuery,
      setFilterStatus: s.setFilterStatus,
      setSortBy: s.setSortBy,
      setSortOrder: s.setSortOrder,
    })),
  );
  const [showAddForm, setShowAddForm] = useState(false);
  const [showClients, setShowClients] = useState(false);
  const [showSettings, setShowSettings] = useState(false);
  const ascending = state.sortOrder === 'asc';

  const refresh = async () => {
    try {
      state.setProjects(recordsById(await backendService.getProjects()));
      state.clearSelection();
    } catch {
      // The service layer has logged the failure; the list keeps the jobs it has.
    }
  };

  return (
    <div className="container mb-3">
      <div className="d-flex flex-wrap align-items-center gap-2 p-3 bg-light border rounded shadow-sm">
        <button type="button" className="btn btn-outline-success" title="Refresh job list" onClick={refresh}>
          <i className="bi bi-arrow-clockwise"></i>
        </button>
        <div className="input-group" style={{ maxWidth: '300px' }}>
          <span className="input-group-text">
            <i className="bi bi-search"></i>
          </span>
          <input
            type="text"
            className="form-control"
            placeholder="Search jobs..."
            value={state.searchQuery}
            onChange={(event) => state.setSearchQuery(event.target.value)}
          />
        </div>
        <Choice value={state.filterStatus} choices={STATUS_FILTERS} onChange={state.setFilterStatus} />
        <Choice value={state.sortBy} choices={SORT_FIELDS} onChange={state.setSortBy} />
        <button
          type="button"
          className="btn btn-outline-secondary"
          title={ascending ? 'Sort Descending' : 'Sort Ascending'}
          onClick={() => state.setSortOrder(ascending ? 'desc' : 'asc')}
        >
          <i className={`bi ${ascending ? 'bi-sort-down' : 'bi-sort-up'}`}></i>
        </button>
        <small className="text-muted ms-auto">
          {state.selectedCount > 0 && (
            <span className="me-3">
              <i className="bi bi-check-square me-1"></i>
              {state.selectedCount} selected
            </span>
          )}
          <span>
            <i className="bi bi-list-ul me-1"></i>
            {state.totalJobs} total jobs
          </span>
        </small>
      </div>
      <JobFormModal isOpen={showAddForm} mode="add" onClose={() => setShowAddForm(false)} />
      <ClientsModal isOpen={showClients} onClose={() => setShowClients(false)} />
      <SettingsModal isOpen={showSettings} onClose={() => setShowSettings(false)} />
    </div>
  );
}
