import { backendService } from '../../../services/backendService';
import { validateHubLink } from '../fileValidation';
import { lastPathPart } from '../links';
import { lastJobFolder } from './lastJobFolder';

// A link's two pickers; a picked path that ends in a separator has no last part to name the
// link after, so the folder picker names it "Folder".
const LINK_PICKERS = [
  {
    title: 'Browse for file...',
    icon: 'bi-file-earmark',
    pick: (start) => backendService.browseHubLinkFile(start),
    fallbackLabel: '',
    failure: 'Error selecting file: ',
  },
  {
    title: 'Browse for folder...',
    icon: 'bi-folder',
    pick: (start) => backendService.browseHubLinkFolder(start),
    fallbackLabel: 'Folder',
    failure: 'Error selecting folder: ',
  },
];

// The job's Integration Hub links being edited. Each address is checked as it is typed; the
// pickers start in the job folder, else in the last folder picked for a job, and name a link
// that has no label yet after what they picked.
export default function HubLinksEditor({ links, setLinks, folder }) {
  const changeLink = (index, fields) =>
    setLinks((current) => current.map((link, i) => (i === index ? { ...link, ...fields } : link)));

  const browseLink = async (index, { pick, fallbackLabel, failure }) => {
    try {
      const picked = await pick(folder || lastJobFolder() || undefined);
      if (!picked) return;
      setLinks((current) =>
        current.map((link, i) =>
          i === index ? { ...link, url: picked, ...(!link.label && { label: lastPathPart(picked) || fallbackLabel }) } : link,
        ),
      );
    } catch (error) {
      window.alert(`${failure}${error}`);
    }
  };

  return (
    <div className="mb-3">
      <div className="d-flex justify-content-between align-items-center mb-2">
        <span className="form-label mb-0">Integration Hub</span>
        <button
          type="button"
          className="btn btn-sm btn-outline-primary"
          onClick={() => setLinks((current) => [...current, { label: '', url: '' }])}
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
      {links.map((link, index) => {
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
              {LINK_PICKERS.map((picker) => (
                <button
                  key={picker.icon}
                  type="button"
                  className="btn btn-outline-secondary"
                  title={picker.title}
                  onClick={() => browseLink(index, picker)}
                >
                  <i className={`bi ${picker.icon}`}></i>
                </button>
              ))}
              <button
                type="button"
                className="btn btn-outline-danger"
                title="Remove link"
                onClick={() => setLinks((current) => current.filter((_, i) => i !== index))}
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
  );
}
