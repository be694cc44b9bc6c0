import { useEffect, useState } from 'react';
import { useStore } from '../../../store/useStore';
import { backendService } from '../../../services/backendService';
import {
  calculateDatesFromBuffers,
  formatJobDates,
  generateJobNameFromFile,
  validateDateOrder,
} from '../dateCalculations';
import { validateHubLink } from '../fileValidation';
import { lastPathPart, parseHubLinks } from '../links';
import { JOB_STATUSES } from '../statuses';

const PRIORITIES = ['Low', 'Normal', 'High', 'Urgent'];
const DATE_INPUTS = [
  ['start_date', 'Start Date'],
  ['due_date', 'Due Date'],
  ['production_date', 'Production Date'],
  ['install_date', 'Install Date'],
];
const LAST_FOLDER_KEY = 'lastUsedJobFolder';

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
  const dates = calculateDatesFromBuffers(config);
  return {
    ...EMPTY_JOB,
    assigned_user: config.username || '',
    start_date: dates.startDate,
    due_date: dates.dueDate,
    production_date: dates.productionDate,
    install_date: dates.installDate,
  };
}

function startingHubLinks(mode, job) {
  return mode === 'edit' && job ? parseHubLinks(job.vl_hub_links) : [];
}

function JobForm({ onClose, mode, job }) {
  const clientsMap = useStore((state) => state.clients);
  const config = useStore((state) => state.config);
  const addProject = useStore((state) => state.addProject);
  const updateProject = useStore((state) => state.updateProject);
  const clients = [...clientsMap.values()];

  const [formData, setFormData] = useState(() => startingFormData(mode, job, config, clients));
  const [hubLinks, setHubLinks] = useState(() => startingHubLinks(mode, job));
  const [whitelistedFiles, setWhitelistedFiles] = useState([]);
  const [validationErrors, setValidationErrors] = useState([]);

  // The form starts over when the record or the settings it was opened with change.
  useEffect(() => {
    setFormData(startingFormData(mode, job, config, [...useStore.getState().clients.values()]));
    setHubLinks(startingHubLinks(mode, job));
    setValidationErrors([]);
  }, [mode, job, config]);

  const folder = formData.job_folder;
  useEffect(() => {
    if (!folder) {
      setWhitelistedFiles([]);
      return undefined;
    }
    let current = true;
    (async () => {
      let files = [];
      try {
        if (await backendService.checkFolderExists(folder)) {
          files = await backendService.getWhitelistedFiles(folder);
        } else {
          console.warn('Job folder does not exist:', folder);
        }
      } catch {
        files = [];
      }
      if (current) setWhitelistedFiles(files ?? []);
    })();
    return () => {
      current = false;
    };
  }, [folder]);

  const setFields = (fields) => setFormData((data) => ({ ...data, ...fields }));

  const handleChange = (event) => {
    setFields({ [event.target.name]: event.target.value });
    setValidationErrors([]);
  };

  const handleClientChange = (event) => {
    const client = clients.find((entry) => entry.id === event.target.value);
    setFields({ client_id: client?.id ?? '', client_name: client?.full_name ?? '' });
  };

  const handleFileChange = (event) => {
    const fileName = event.target.value;
    setFormData((data) => {
      const proposeName = mode === 'add' && fileName !== '' && !data.job_name;
      return { ...data, cvj_filename: fileName, ...(proposeName && { job_name: generateJobNameFromFile(fileName) }) };
    });
  };

  const browseJobFolder = async () => {
    try {
      const picked = await backendService.browseJobFolder(localStorage.getItem(LAST_FOLDER_KEY) ?? undefined);
      if (!picked) return;
      localStorage.setItem(LAST_FOLDER_KEY, picked);
      setFields({ job_folder: picked, cvj_filename: '' });
    } catch (error) {
      window.alert(`Error selecting folder: ${error}`);
    }
  };

  const changeLink = (index, fields) =>
    setHubLinks((links) => links.map((link, i) => (i === index ? { ...link, ...fields } : link)));

  const browseLink = async (index, pick, fallbackLabel, failure) => {
    try {
      const picked = await pick(folder || localStorage.getItem(LAST_FOLDER_KEY) || undefined);
      if (!picked) return;
      setHubLinks((links) =>
        links.map((link, i) =>
          i === index ? { ...link, url: picked, ...(!link.label && { label: lastPathPart(picked) || fallbackLabel }) } : link,
        ),
      );
    } catch (error) {
      window.alert(`${failure}${error}`);
    }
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
  const fileListPrompt = !folder
    ? 'Select job folder first...'
    : whitelistedFiles.length === 0
      ? 'No safe files found in folder...'
      : 'Select file...';

  return (
    <div className="modal show d-block" tabIndex="-1" style={{ backgroundColor: 'rgba(0, 0, 0, 0.5)' }}>
      <div className="modal-dialog modal-lg">
        <div className="modal-content">
          <form onSubmit={handleSubmit}>
            <div className="modal-header">
              <h5 className="modal-title">
                <i className={`bi ${mode === 'edit' ? 'bi-pencil-square' : 'bi-plus-circle'} me-2`}></i>
                {mode === 'edit' ? 'Edit Job' : 'Add New Job'}
              </h5>
              <button type="button" className="btn-close" aria-label="Close" onClick={onClose}></button>
            </div>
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

              <div className="mb-3">
                <label className="form-label" htmlFor="job-job_folder">
                  Job Folder (optional)
                </label>
                <div className="input-group">
                  <input
                    id="job-job_folder"
                    type="text"
                    className="form-control"
                    readOnly
                    value={folder}
                    placeholder="Browse for project folder (optional)..."
                  />
                  <button
                    type="button"
                    className="btn btn-outline-secondary"
                    onClick={browseJobFolder}
                    autoFocus={mode === 'add'}
                  >
                    <i className="bi bi-folder2-open me-1"></i>
                    Browse...
                  </button>
                  {folder && (
                    <button
                      type="button"
                      className="btn btn-outline-danger"
                      aria-label="Clear job folder"
                      onClick={() => setFields({ job_folder: '', cvj_filename: '' })}
                    >
                      <i className="bi bi-x-lg"></i>
                    </button>
                  )}
                </div>
                <div className="form-text">
                  Select a project folder if your job has associated files. Leave blank for file-less projects
                  (planning, consulting, etc.)
                </div>
              </div>

              <div className="mb-3">
                <label className="form-label" htmlFor="job-cvj_filename">
                  Project File
                </label>
                <select
                  id="job-cvj_filename"
                  className="form-select"
                  value={formData.cvj_filename ?? ''}
                  onChange={handleFileChange}
                  disabled={!folder}
                >
                  <option value="">{fileListPrompt}</option>
                  {whitelistedFiles.map((fileName) => (
                    <option key={fileName} value={fileName}>
                      {fileName}
                    </option>
                  ))}
                </select>
                <div className="form-text">
                  Select any safe file type (.cvj, .ordx, .pdf, .docx, .jpg, etc.). Selecting a file will
                  auto-populate the Job Name field.
                </div>
              </div>

              <div className="row">
                <div className="col-md-6 mb-3">
                  <label className="form-label" htmlFor="job-job_name">
                    Job Name *
                  </label>
                  <input type="text" className="form-control" required {...field('job_name')} />
                </div>
                <div className="col-md-6 mb-3">
                  <label className="form-label" htmlFor="job-job_ticket">
                    Job Ticket
                  </label>
                  <input type="text" className="form-control" {...field('job_ticket')} />
                </div>
                <div className="col-md-6 mb-3">
                  <label className="form-label" htmlFor="job-client_id">
                    Client
                  </label>
                  <select
                    id="job-client_id"
                    className="form-select"
                    value={formData.client_id}
                    onChange={handleClientChange}
                  >
                    <option value="">Select Client...</option>
                    {clients.map((client) => (
                      <option key={client.id} value={client.id}>
                        {client.full_name}
                      </option>
                    ))}
                  </select>
                </div>
                <div className="col-md-6 mb-3">
                  <label className="form-label" htmlFor="job-assigned_user">
                    Assigned User
                  </label>
                  <input type="text" className="form-control" {...field('assigned_user')} />
                </div>
                <div className="col-md-6 mb-3">
                  <label className="form-label" htmlFor="job-status">
                    Status
                  </label>
                  <select className="form-select" {...field('status')}>
                    {JOB_STATUSES.map((status) => (
                      <option key={status} value={status}>
                        {status}
                      </option>
                    ))}
                  </select>
                </div>
                <div className="col-md-6 mb-3">
                  <label className="form-label" htmlFor="job-priority">
                    Priority
                  </label>
                  <select className="form-select" {...field('priority')}>
                    {PRIORITIES.map((priority) => (
                      <option key={priority} value={priority}>
                        {priority}
                      </option>
                    ))}
                  </select>
                </div>
                {DATE_INPUTS.map(([name, label]) => (
                  <div className="col-md-6 mb-3" key={name}>
                    <label className="form-label" htmlFor={`job-${name}`}>
                      {label}
                    </label>
                    <input type="date" className="form-control" {...field(name)} />
                  </div>
                ))}
              </div>

              <div className="mb-3">
                <label className="form-label" htmlFor="job-job_tags">
                  Tags (comma-separated)
                </label>
                <input
                  type="text"
                  className="form-control"
                  placeholder="residential, kitchen, urgent"
                  {...field('job_tags')}
                />
              </div>
              <div className="mb-3">
                <label className="form-label" htmlFor="job-notes">
                  Notes
                </label>
                <textarea
                  className="form-control"
                  rows="3"
                  placeholder="Brief notes visible on job card"
                  {...field('notes')}
                ></textarea>
              </div>
              <div className="mb-3">
                <label className="form-label" htmlFor="job-description">
                  Description
                </label>
                <textarea
                  className="form-control"
                  rows="6"
                  placeholder="Detailed description (not shown on job card)"
                  {...field('description')}
                ></textarea>
              </div>

              <div className="mb-3">
                <div className="d-flex justify-content-between align-items-center mb-2">
                  <span className="form-label mb-0">Integration Hub</span>
                  <button
                    type="button"
                    className="btn btn-sm btn-outline-primary"
                    onClick={() => setHubLinks((links) => [...links, { label: '', url: '' }])}
                  >
                    <i className="bi bi-plus-circle me-1"></i>
                    Add Link
                  </button>
                </div>
                <div className="form-text mb-2">
                  <i className="bi bi-info-circle me-1"></i>
                  Add links to web resources, local files, or folders. Use the <i className="bi bi-file-earmark"></i>{' '}
                  button to browse for files or the <i className="bi bi-folder"></i> button to browse for folders. You can
                  also type or paste URLs and paths directly. For security, executable files (.exe, .bat, .ps1, etc.) are
                  not allowed.
                </div>
                {hubLinks.map((link, index) => {
                  const verdict = link.url ? validateHubLink(link.url) : null;
                  const invalid = verdict !== null && !verdict.valid;
                  return (
                    <div key={index}>
                      <div className="hub-link-item">
                        <input
                          type="text"
                          className="form-control"
                          style={{ flex: '0 0 150px', width: '150px' }}
                          placeholder="Label"
                          value={link.label ?? ''}
                          onChange={(event) => changeLink(index, { label: event.target.value })}
                        />
                        <input
                          type="text"
                          className={`form-control${invalid ? ' is-invalid' : ''}`}
                          placeholder="URL or Path (https://... or /path/file.pdf)"
                          value={link.url ?? ''}
                          onChange={(event) => changeLink(index, { url: event.target.value })}
                        />
                        <button
                          type="button"
                          className="btn btn-outline-secondary"
                          title="Browse for file..."
                          onClick={() =>
                            browseLink(index, (start) => backendService.browseHubLinkFile(start), '', 'Error selecting file: ')
                          }
                        >
                          <i className="bi bi-file-earmark"></i>
                        </button>
                        <button
                          type="button"
                          className="btn btn-outline-secondary"
                          title="Browse for folder..."
                          onClick={() =>
                            browseLink(
                              index,
                              (start) => backendService.browseHubLinkFolder(start),
                              'Folder',
                              'Error selecting folder: ',
                            )
                          }
                        >
                          <i className="bi bi-folder"></i>
                        </button>
                        <button
                          type="button"
                          className="btn btn-outline-danger"
                          title="Remove link"
                          onClick={() => setHubLinks((links) => links.filter((_, i) => i !== index))}
                        >
                          <i className="bi bi-trash"></i>
                        </button>
                      </div>
                      {invalid && (
                        <div className="text-danger small mb-2">
                          <i className="bi bi-exclamation-circle me-1"></i>
                          {verdict.error}
                        </div>
                      )}
                    </div>
                  );
                })}
              </div>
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
        </div>
      </div>
    </div>
  );
}

// Nothing of the form exists while it is closed, so every opening starts from fresh values.
export default function JobFormModal({ isOpen, onClose, mode = 'add', job }) {
  if (!isOpen) return null;
  return <JobForm onClose={onClose} mode={mode} job={job} />;
}
