import { useState } from 'react';
import Card from '../Shared/Card';
import { HELP_PAGES } from './HelpPages';
import { HELP_SECTIONS } from './helpSections';
import { downloadUserGuide } from './userGuide';

export default function HelpTab() {
  const [activeSection, setActiveSection] = useState('getting-started');
  const Page = HELP_PAGES[activeSection];

  return (
    <div className="container-fluid">
      <div className="row">
        <div className="col-lg-3">
          <Card className="mb-3" icon="bi-question-circle" title="Help Topics" bodyClassName="p-0">
            <div className="list-group list-group-flush">
              {HELP_SECTIONS.map(({ id, title, icon }) => (
                <button
                  key={id}
                  type="button"
                  className={`list-group-item list-group-item-action${id === activeSection ? ' active' : ''}`}
                  aria-current={id === activeSection ? 'true' : undefined}
                  onClick={() => setActiveSection(id)}
                >
                  <i className={`bi ${icon} me-2`}></i>
                  {title}
                </button>
              ))}
            </div>
          </Card>
          <Card className="mb-3" icon="bi-download" title="Documentation" heading="h6">
            <p className="small text-muted">Complete user guide available for download and offline reference.</p>
            <button type="button" className="btn btn-outline-primary btn-sm w-100" onClick={downloadUserGuide}>
              <i className="bi bi-download me-2"></i>Download User Guide
            </button>
          </Card>
        </div>
        <div className="col-lg-9">
          <div className="card">
            <div className="card-body">
              <Page />
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}
