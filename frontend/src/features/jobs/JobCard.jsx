import { memo, useEffect, useMemo, useState } from 'react';
import { useStore } from '../../store/useStore';
import { backendService } from '../../services/backendService';
import { getHubLinkType, validateHubLink } from './fileValidation';
import { lastPathPart, parseHubLinks } from './links';

// Maps, not objects: the key is the job's own text, and a status such as "toString" must not
// find an inherited property.
const STATUS_CLASSES = new Map([
  ['Not Started', 'status-not-started'],
  ['In Progress', 'status-in-progress'],
  ['Completed', 'status-completed'],
  ['On Hold', 'status-on-hold'],
  ['Cancelled', 'status-cancelled'],
]);

const PRIORITY_CLASSES = new Map([
  ['Low', 'priority-low'],
  ['Normal', 'priority-normal'],
  ['High', 'priority-high'],
  ['Urgent', 'priority-urgent'],
]);

const LINK_ICONS = {
  url: 'bi-globe',
  folder: 'bi-folder',
  file: 'bi-file-earmark',
  unknown: 'bi-box-arrow-up-right',
};

const DATES = [
  { key: 'start_date', label: 'Start: ', icon: 'bi-calendar-event' },
  { key: 'due_date', label: 'Due: ', icon: 'bi-calendar-check' },
  { key: 'production_date', label: 'Production: ', icon: 'bi-tools' },
  { key: 'install_date', label: 'Install: ', icon: 'bi-hammer' },
];

const UNCHECKED_LINK = { type: 'unknown', exists: true };
// One shared value, so a card without links is not drawn again when its check finds none.
const NO_LINK_STATUSES = [];
// Formatting through one formatter: building one per date made long lists slow to draw.
const DAY_FORMAT = new Intl.DateTimeFormat(undefined, { timeZone: 'UTC' });

// A path ending in a separator (a root) names itself.
function folderName(path) {
  return lastPathPart(path) || path;
}

function openButtonLabel(fileName) {
  const dot = fileName.lastIndexOf('.');
  if (dot === -1) return fileName.toUpperCase();
  return fileName.slice(dot + 1).toUpperCase() || 'File';
}

// A stored day counts from midnight UTC, so it is shown as that same calendar day wherever
// the user is.
function formatDay(text) {
  const day = new Date(text);
  return Number.isNaN(day.getTime()) ? text : DAY_FORMAT.format(day);
}

function urgencyClass(text, status) {
  const passed = new Date(text).getTime() < Date.now();
  if (!passed) return '';
  if (status === 'Completed') return 'text-decoration-line-through';
  if (status === 'Cancelled') return '';
  return 'text-danger fw-bold';
}

async function checkLink(url) {
  const type = getHubLinkType(url);
  if (type === 'url') return { type, exists: true };
  try {
    const answer = await backendService.checkPathExists(url);
    if (answer === 'file' || answer === 'folder') return { type: answer, exists: true };
    return { type, exists: answer !== 'not_found' };
  } catch {
    return { type, exists: false };
  }
}

async function openLink(url) {
  const verdict = validateHubLink(url);
  if (!verdict.valid) {
    window.alert(`Security Error: ${verdict.error}`);
    return;
  }
  try {
    if (url.startsWith('http://') || url.startsWith('https://')) await backendService.openUrl(url);
    else await backendService.openFile(url);
  } catch (error) {
    window.alert(`Error opening link: ${error}`);
  }
}

function JobCard({ project, onEdit, onDelete }) {
  // Narrow subscriptions: a keystroke in the search field or a tick on another card must not
  // redraw every card of a long list.
  const selected = useStore((state) => state.selectedJobs.has(project.id));
  const displayConfiguration = useStore((state) => state.config.display_configuration);
  const activeProjectsFolder = useStore((state) => state.config.active_projects_folder);
  const toggleJobSelection = useStore((state) => state.toggleJobSelection);

  const [folderExists, setFolderExists] = useState(true);
  const [hubLinkStatuses, setHubLinkStatuses] = useState(NO_LINK_STATUSES);
  const links = useMemo(() => parseHubLinks(project.vl_hub_links), [project.vl_hub_links]);
  const folder = project.job_folder;

  useEffect(() => {
    if (!folder) {
      setFolderExists(true);
      return undefined;
    }
    let current = true;
    backendService
      .checkFolderExists(folder)
      .then((exists) => current && setFolderExists(exists === true))
      .catch(() => current && setFolderExists(false));
    return () => {
      current = false;
    };
  }, [folder]);

  useEffect(() => {
    if (links.length === 0) {
      setHubLinkStatuses(NO_LINK_STATUSES);
      return undefined;
    }
    let current = true;
    (async () => {
      const statuses = [];
      for (const link of links) statuses.push(await checkLink(link.url ?? ''));
      if (current) setHubLinkStatuses(statuses);
    })();
    return () => {
      current = false;
    };
  }, [links]);

  const shown = (key) => displayConfiguration?.[key] !== false;

  const openProjectFile = async () => {
    const fileName = project.cvj_filename;
    if (!fileName) {
      window.alert('No file specified');
      return;
    }
    const base = folder || activeProjectsFolder;
    if (!base) {
      window.alert('No folder configured for this job');
      return;
    }
    try {
      await backendService.openFile(`${base}/${fileName}`);
    } catch (error) {
      window.alert(`Error opening file: ${error}`);
    }
  };

  const openFolder = async () => {
    if (!folder) {
      window.alert('No job folder assigned to this project');
      return;
    }
    try {
      if (!(await backendService.checkFolderExists(folder))) {
        window.alert(`Job folder no longer exists: ${folder}`);
        return;
      }
      await backendService.openFile(folder);
    } catch (error) {
      window.alert(`Error opening job folder: ${error}`);
    }
  };

  const showClient = shown('client_name');
  const tags = shown('job_tags') && project.job_tags ? project.job_tags.split(',').map((tag) => tag.trim()) : [];

  return (
    <div className={`file-item${selected ? ' selected-job' : ''}`}>
      <div className="d-flex align-items-start gap-3 flex-grow-1">
        <input
          type="checkbox"
          className="form-check-input mt-1 flex-shrink-0"
          checked={selected}
          onChange={() => toggleJobSelection(project.id)}
        />
        <div className="flex-grow-1">
          {shown('job_name') && (
            <h5 className="mb-1">
              {project.job_name}
              {shown('job_ticket') && project.job_ticket && (
                <small className="text-muted ms-2">#{project.job_ticket}</small>
              )}
            </h5>
          )}
          <p className="text-muted mb-1">
            {showClient && (
              <span>
                <i className="bi bi-person me-1"></i>
                {project.client_name || 'No client assigned'}
              </span>
            )}
            {shown('assigned_user') && project.assigned_user && (
              <span className={showClient ? 'ms-3' : undefined}>
                <i className="bi bi-person-badge me-1"></i>
                {project.assigned_user}
              </span>
            )}
          </p>
          {shown('notes') && project.notes && (
            <p className="small text-muted mb-1">
              <i className="bi bi-sticky me-1"></i>
              {project.notes}
            </p>
          )}
          {folder && (
            <p className={`small mb-1${folderExists ? '' : ' text-warning'}`}>
              <i className={`bi ${folderExists ? 'bi-folder' : 'bi-folder-x'} me-1`}></i>
              <span title={folderExists ? folder : `${folder} (Folder not found)`}>{folderName(folder)}</span>
              {!folderExists && <i className="bi bi-exclamation-triangle ms-1" title="Folder not found"></i>}
            </p>
          )}
          <div className="d-flex flex-wrap gap-3 small mb-1">
            {DATES.filter(({ key }) => shown(key) && project[key]).map(({ key, label, icon }) => (
              <span key={key}>
                <i className={`bi ${icon} me-1`}></i>
                {label}
                <span className={urgencyClass(project[key], project.status)}>{formatDay(project[key])}</span>
              </span>
            ))}
          </div>
          {tags.length > 0 && (
            <div className="d-flex flex-wrap gap-1 mb-1">
              {tags.map((tag, index) => (
                <span key={index} className="badge bg-info">
                  {tag}
                </span>
              ))}
            </div>
          )}
          {shown('cvj_filename') && project.cvj_filename && (
            <p className="small mb-1">
              <i className="bi bi-file-earmark me-1"></i>
              File: {project.cvj_filename}
            </p>
          )}
          <div className="d-flex flex-wrap gap-2 mt-2">
            <button type="button" className="btn btn-sm btn-outline-primary" onClick={() => onEdit(project.id)}>
              <i className="bi bi-pencil me-1"></i>
              Edit
            </button>
            {project.cvj_filename && (
              <button
                type="button"
                className="btn btn-sm btn-outline-success"
                title={`Open ${project.cvj_filename}`}
                onClick={openProjectFile}
              >
                <i className="bi bi-box-arrow-up-right me-1"></i>
                Open {openButtonLabel(project.cvj_filename)}
              </button>
            )}
            {folder && (
              <button
                type="button"
                className="btn btn-sm btn-outline-secondary"
                disabled={!folderExists}
                title={folderExists ? 'Open job folder in file manager' : 'Job folder not found'}
                onClick={openFolder}
              >
                <i className="bi bi-folder2-open me-1"></i>
                Open Folder
              </button>
            )}
            {links.map((link, index) => {
              const status = hubLinkStatuses[index] ?? UNCHECKED_LINK;
              const url = link.url ?? '';
              const content = (
                <>
                  <i className={`bi ${LINK_ICONS[status.type]} me-1`}></i>
                  {link.label || `Link ${index + 1}`}
                </>
              );
              if (status.exists) {
                return (
                  <button
                    key={index}
                    type="button"
                    className="btn btn-sm btn-outline-info"
                    title={url}
                    onClick={() => openLink(url)}
                  >
                    {content}
                  </button>
                );
              }
              return (
                <span key={index} style={{ cursor: 'not-allowed' }} title={`${url} (Not found)`}>
                  <button type="button" className="btn btn-sm btn-outline-warning" disabled style={{ pointerEvents: 'none' }}>
                    {content}
                    <i className="bi bi-exclamation-triangle ms-1"></i>
                  </button>
                </span>
              );
            })}
            <button type="button" className="btn btn-sm btn-outline-danger" onClick={() => onDelete(project.id)}>
              <i className="bi bi-trash me-1"></i>
              Delete
            </button>
          </div>
        </div>
      </div>
      <div className="d-flex gap-2 flex-shrink-0">
        {shown('status') && <span className={`badge ${STATUS_CLASSES.get(project.status) ?? 'bg-secondary'}`}>{project.status}</span>}
        {shown('priority') && (
          <span className={`badge ${PRIORITY_CLASSES.get(project.priority) ?? 'bg-secondary'}`}>{project.priority}</span>
        )}
      </div>
    </div>
  );
}

export default memo(JobCard);
