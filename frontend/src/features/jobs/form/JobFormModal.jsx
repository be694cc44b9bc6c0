import { useEffect, useState } from 'react';
import { useStore } from '../../../store/useStore';
import { backendService } from '../../../services/backendService';
import { formatJobDates, validateDateOrder } from '../dateCalculations';
import { validateHubLink } from '../fileValidation';
import { parseHubLinks } from '../links';
import { Modal, ModalHeader } from '../../../components/Shared/Modal';
import HubLinksEditor from './HubLinksEditor';
import JobDateFields, { proposedDates } from './JobDateFields';
import { JobDetailFields, JobNoteFields } from './JobFields';
import JobFolderFields from './JobFolderFields';

const EMPTY_JOB = {
  job_name: '',
  job_ticket: '',
  client_id: '',
  client_name: '',
  assigned_user: '',
  status: 'Not Started',
  priority: 'Normal',
  start_date: '',
  due_date: '',
  production_date: '',
  install_date: '',
  job_tags: '',
  notes: '',
  description: '',
  cvj_filename: '',
  vl_hub_links: '',
  job_folder: '',
};

// Records loaded from the process carry the client's id as `clientId`, and older ones only
// the client's name; either still preselects the client.
function preselectedClientId(job, clients) {
  if (job.client_id) return job.client_id;
  if (job.clientId) return job.clientId;
  if (!job.client_name) return '';
  return clients.find((client) => client.full_name === job.client_name)?.id ?? '';
}

function startingFormData(mode, job, config, clients) {
  if (mode === 'edit' && job) {
    return {
      ...job,
      client_id: preselectedClientId(job, clients),
      client_name: job.client_name || '',
      vl_hub_links: job.vl_hub_links || '',
      job_folder: job.job_folder || '',
    };
  }
  return { ...EMPTY_JOB, assigned_user: config.username || '', ...proposedDates(config) };
}

function startingHubLinks(mode, job) {
  return mode === 'edit' && job ? parseHubLinks(job.vl_hub_links) : [];
}

// The form holds the job's values, checks them and saves them; its parts (folder and project file,
// the fields, the dates, the links) draw their own controls and change those values.
function JobForm({ onClose, mode, job }) {
  const clientsMap = useStore((state) => state.clients);
  const config = useStore((state) => state.config);
  const addProject = useStore((state) => state.addProject);
  const updateProject = useStore((state) => state.updateProject);
  const clients = [...clientsMap.values()];

  const [formData, setFormData] = useState(() => startingFormData(mode, job, config, clients));
  const [hubLinks, setHubLinks] = useState(() => startingHubLinks(mode, job));
  const [validationErrors, setValidationErrors] = useState([]);

  // The form starts over when the record or the settings it was opened with change.
  useEffect(() => {
    setFormData(startingFormData(mode, job, config, [...useStore.getState().clients.values()]));
    setHubLinks(startingHubLinks(mode, job));
    setValidationErrors([]);
  }, [mode, job, config]);

  // `change` is the changed fields, or a function of the current values that gives them.
  const setFields = (change) =>
    setFormData((data) => ({ ...data, ...(typeof change === 'function' ? change(data) : change) }));

  const handleChange = (event) => {
    setFields({ [event.target.name]: event.target.value });
    setValidationErrors([]);
  };

  const validateForm = () => {
    const errors = [];
    if (!formData.job_name?.trim()) errors.push('Job name is required');
    errors.push(...validateDateOrder(formData).errors);
    hubLinks.forEach((link, index) => {
      if (!link.url?.trim()) return;
      const verdict = validateHubLink(link.url);
      if (!verdict.valid) errors.push(`Integration Hub Link ${index + 1}: ${verdict.error}`);
    });
    return errors;
  };

  const handleSubmit = async (event) => {
    event.preventDefault();
    const errors = validateForm();
    if (errors.length > 0) {
      setValidationErrors(errors);
      return;
    }
    const projectData = {
      ...formatJobDates(formData),
      vl_hub_links: JSON.stringify(hubLinks.filter((link) => link.url)),
    };
    try {
      if (mode === 'edit') {
        await backendService.updateProject(job.id, projectData);
        updateProject(job.id, projectData);
      } else {
        const id = await backendService.createProject(projectData);
        addProject({ ...projectData, id });
      }
      onClose();
    } catch (error) {
      window.alert(`Error ${mode === 'edit' ? 'updating' : 'creating'} project: ${error}`);
    }
  };

  const field = (name) => ({ id: `job-${name}`, name, value: formData[name] ?? '', onChange: handleChange });

  return (
    <Modal size="lg">
      <form onSubmit={handleSubmit}>
        <ModalHeader
          icon={mode === 'edit' ? 'bi-pencil-square' : 'bi-plus-circle'}
          title={mode === 'edit' ? 'Edit Job' : 'Add New Job'}
          onClose={onClose}
        />
        <div className="modal-body">
          {validationErrors.length > 0 && (
            <div className="alert alert-danger">
              <ul className="mb-0">
                {validationErrors.map((message, index) => (
                  <li key={index}>{message}</li>
                ))}
              </ul>
            </div>
          )}

          <JobFolderFields
            mode={mode}
            folder={formData.job_folder}
            fileName={formData.cvj_filename}
            setFields={setFields}
          />
          <div className="row">
            <JobDetailFields field={field} clients={clients} clientId={formData.client_id} setFields={setFields} />
            <JobDateFields field={field} />
          </div>
          <JobNoteFields field={field} />
          <HubLinksEditor links={hubLinks} setLinks={setHubLinks} folder={formData.job_folder} />
        </div>
        <div className="modal-footer">
          <button type="button" className="btn btn-secondary" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary">
            <i className={`bi ${mode === 'edit' ? 'bi-check-circle' : 'bi-plus-circle'} me-1`}></i>
            {mode === 'edit' ? 'Update Job' : 'Create Job'}
          </button>
        </div>
      </form>
    </Modal>
  );
}

// Nothing of the form exists while it is closed, so every opening starts from fresh values.
export default function JobFormModal({ isOpen, onClose, mode = 'add', job }) {
  if (!isOpen) return null;
  return <JobForm onClose={onClose} mode={mode} job={job} />;
}
