import { useCallback, useMemo, useState } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { useStore } from '../../store/useStore';
import { backendService } from '../../services/backendService';
import { deletesNeedConfirm } from '../../preferences/useDeleteConfirmPreference';
import JobCard from './JobCard';
import JobFormModal from './form/JobFormModal';
import useCardWindow from './useCardWindow';

function plural(count, word) {
  return `${count} ${count > 1 ? `${word}s` : word}`;
}

export default function JobList() {
  // Only what the list itself shows; each card subscribes to its own part of the store.
  const {
    projects,
    selectedJobs,
    searchQuery,
    filterStatus,
    sortBy,
    sortOrder,
    getFilteredProjects,
    deleteProject,
    clearSelection,
    setLoading,
  } = useStore(
    useShallow((state) => ({
      projects: state.projects,
      selectedJobs: state.selectedJobs,
      searchQuery: state.searchQuery,
      filterStatus: state.filterStatus,
      sortBy: state.sortBy,
      sortOrder: state.sortOrder,
      getFilteredProjects: state.getFilteredProjects,
      deleteProject: state.deleteProject,
      clearSelection: state.clearSelection,
      setLoading: state.setLoading,
    })),
  );
  const [editingJobId, setEditingJobId] = useState(null);
  // Read once per list: the loading view after a deletion creates the list again.
  const [confirmDeletes] = useState(deletesNeedConfirm);

  // Worked out again only when what the list depends on changes, not when a card is ticked.
  const jobs = useMemo(
    () => getFilteredProjects(),
    [getFilteredProjects, projects, searchQuery, filterStatus, sortBy, sortOrder],
  );

  const { listRef, drawn, paddingTop, paddingBottom, measureElement } = useCardWindow(jobs);

  const handleDelete = useCallback(
    async (id) => {
      if (
        confirmDeletes &&
        !(await window.confirm('Are you sure you want to delete this job? This action cannot be undone.'))
      ) {
        return;
      }
      setLoading(true);
      try {
        await backendService.deleteProject(id);
        deleteProject(id);
      } catch (error) {
        window.alert(`Error deleting project: ${error}`);
      } finally {
        setLoading(false);
      }
    },
    [confirmDeletes, setLoading, deleteProject],
  );

  const handleBulkDelete = async () => {
    const ids = [...selectedJobs];
    if (ids.length === 0) return;
    const question = `Are you sure you want to delete ${plural(ids.length, 'selected job')}? This action cannot be undone.`;
    if (confirmDeletes && !(await window.confirm(question))) return;
    setLoading(true);
    try {
      await backendService.bulkDeleteProjects(ids);
      ids.forEach(deleteProject);
      clearSelection();
    } catch (error) {
      window.alert(`Error deleting projects: ${error}`);
    } finally {
      setLoading(false);
    }
  };

  if (jobs.length === 0) {
    return (
      <div className="empty-state">
        <i className="bi bi-inbox d-block"></i>
        <h4>No Jobs Found</h4>
        <p>Create your first job to get started</p>
      </div>
    );
  }

  // "Select All" takes exactly the listed jobs, so no job hidden by the search or the status
  // filter is ever deleted by a selection the user did not see.
  const allListedSelected = jobs.every((job) => selectedJobs.has(job.id));
  const selectListed = () => useStore.setState({ selectedJobs: new Set(jobs.map((job) => job.id)) });
  const editingJob = editingJobId === null ? undefined : projects.get(editingJobId);

  return (
    <div className="file-list">
      {selectedJobs.size > 0 && (
        <div className="alert alert-info d-flex justify-content-between align-items-center mb-0">
          <span>
            <i className="bi bi-check-square me-2"></i>
            {plural(selectedJobs.size, 'job')} selected
          </span>
          <div className="d-flex gap-2">
            <button
              type="button"
              className="btn btn-sm btn-outline-primary"
              onClick={allListedSelected ? clearSelection : selectListed}
            >
              {allListedSelected ? 'Deselect All' : 'Select All'}
            </button>
            <button type="button" className="btn btn-sm btn-danger" onClick={handleBulkDelete}>
              <i className="bi bi-trash me-1"></i>
              Delete Selected
            </button>
          </div>
        </div>
      )}
      <div ref={listRef} className="job-cards" style={{ paddingTop, paddingBottom }}>
        {drawn.map((index) => {
          const job = jobs[index];
          return (
            <div key={job.id} data-index={index} ref={measureElement}>
              <JobCard project={job} onEdit={setEditingJobId} onDelete={handleDelete} />
            </div>
          );
        })}
      </div>
      {editingJobId !== null && (
        <JobFormModal isOpen mode="edit" job={editingJob} onClose={() => setEditingJobId(null)} />
      )}
    </div>
  );
}
