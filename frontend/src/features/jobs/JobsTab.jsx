import { useState } from 'react';
import JobList from './JobList';
import JobFormModal from './form/JobFormModal';

export default function JobsTab() {
  const [showAddForm, setShowAddForm] = useState(false);

  return (
    <div className="container">
      <div className="d-flex justify-content-between align-items-center mb-3">
        <h2 className="h4 mb-0">Jobs</h2>
        <button type="button" className="btn btn-primary" onClick={() => setShowAddForm(true)}>
          <i className="bi bi-plus-circle me-1"></i>
          Add Job
        </button>
      </div>
      <JobList />
      {showAddForm && <JobFormModal isOpen mode="add" onClose={() => setShowAddForm(false)} />}
    </div>
  );
}
