// The on-screen pages of the help, one per topic of HELP_SECTIONS.

import { APP_VERSION } from '../../version';
import { HELP_SECTIONS, STORAGE_LOCATIONS, SUPPORT_EMAIL, SUPPORT_WEBSITE } from './helpSections';

function SectionHeading({ id }) {
  const { icon, heading } = HELP_SECTIONS.find((section) => section.id === id);
  return (
    <h3 className="mb-4">
      <i className={`bi ${icon} text-primary me-2`}></i>
      {heading}
    </h3>
  );
}

// A coloured box with an icon before its text.
function Note({ tone, icon, children }) {
  return (
    <div className={`alert alert-${tone}`}>
      <i className={`bi ${icon} me-2`}></i>
      {children}
    </div>
  );
}

// One numbered step of a procedure.
function Step({ number, className = 'mb-2', children }) {
  return (
    <div className={`card ${className}`}>
      <div className="card-body">
        <span className="badge bg-primary me-2">{number}</span>
        {children}
      </div>
    </div>
  );
}

// A card of a row of cards: a small heading after an icon (`icon` holds its spacing too), then
// what the card says.
function HeadedCard({ column, border, icon, title, children }) {
  return (
    <div className={column}>
      <div className={border ? `card h-100 ${border}` : 'card h-100'}>
        <div className="card-body">
          <h6>
            <i className={`bi ${icon}`}></i>
            {title}
          </h6>
          {children}
        </div>
      </div>
    </div>
  );
}

function TabCard({ icon, title, children }) {
  return (
    <div className="col-md-4">
      <div className="card h-100">
        <div className="card-body text-center">
          <i className={`bi ${icon} fs-2 text-primary`}></i>
          <h6 className="card-title mt-2">{title}</h6>
          <p className="card-text small text-muted">{children}</p>
        </div>
      </div>
    </div>
  );
}

function GettingStarted() {
  return (
    <>
      <SectionHeading id="getting-started" />
      <Note tone="primary" icon="bi-stars">
        <strong>Welcome to Vellora!</strong> Vellora keeps your jobs, your clients and the files
        that belong to them in one place on your own computer.
      </Note>
      <h5>First Steps</h5>
      <ol>
        <li>
          Open the <strong>Settings</strong> tab (the <i className="bi bi-gear"></i> gear icon).
        </li>
        <li>Upload your company logo and adjust its width and height with the sliders.</li>
        <li>Set the date buffers that propose the start, due, production and install dates of new jobs.</li>
        <li>
          Under <em>Display Configuration</em>, choose which fields the job cards show and press{' '}
          <strong>Save Display Configuration</strong>.
        </li>
      </ol>
      <h5 className="mt-4">The Main Tabs</h5>
      <div className="row g-3">
        <TabCard icon="bi-briefcase" title="Jobs">
          Create, search, filter and sort your jobs, and open their files and folders.
        </TabCard>
        <TabCard icon="bi-people" title="CRM">
          Keep the names and contact details of your clients.
        </TabCard>
        <TabCard icon="bi-gear" title="Settings">
          Company details, theme, date buffers and the fields of the job cards.
        </TabCard>
      </div>
    </>
  );
}

function JobsManagement() {
  return (
    <>
      <SectionHeading id="jobs" />
      <h5>Creating a Job</h5>
      <p>
        Press <strong>Add Job</strong> on the Jobs tab, then:
      </p>
      <Step number={1}>
        <strong>Choose a job folder</strong> (optional): press <em>Browse...</em>. The picker
        opens at the folder you chose last.
      </Step>
      <Step number={2}>
        <strong>Choose a project file</strong> (optional): the <em>Project File</em> list offers
        the allowed files of the job folder. Without a folder the list stays disabled and this
        step is skipped.
      </Step>
      <Step number={3} className="mb-3">
        <strong>Fill in the details</strong>: only the job name is required, and picking a file
        proposes it from the file name. Choose the client, status and priority; the four dates
        are proposed from your date buffers and can be changed. Then press{' '}
        <strong>Create Job</strong>.
      </Step>
      <Note tone="info" icon="bi-info-circle">
        Folder and file are optional: planning or consulting jobs can do without them.
      </Note>
      <h5 className="mt-4">Actions on One Job</h5>
      <ul>
        <li>
          <strong>Edit</strong> opens the job form with the job's details.
        </li>
        <li>
          <strong>Open</strong> (for example <em>Open CVJ</em>) opens the job's project file;{' '}
          <strong>Open Folder</strong> opens its folder.
        </li>
        <li>
          <strong>Delete</strong> removes the job after a confirmation (which you can switch off in
          Settings).
        </li>
      </ul>
      <h5>Actions on Several Jobs</h5>
      <ul>
        <li>Tick the check box of each job you want to select.</li>
        <li>
          The selection bar offers <strong>Select All</strong> or <strong>Deselect All</strong>,
          and <strong>Delete Selected</strong>.
        </li>
      </ul>
      <h5>Finding Jobs</h5>
      <ul>
        <li>The search field looks in job names, ticket numbers and client names as you type.</li>
        <li>The status filter shows only the jobs of one status, or all of them.</li>
        <li>
          Sort by date, name, client, status, priority or due date; the arrow button next to it
          switches between ascending and descending.
        </li>
      </ul>
    </>
  );
}

function ClientManagement() {
  return (
    <>
      <SectionHeading id="crm" />
      <h5>Adding a Client</h5>
      <ol>
        <li>
          Open the <strong>CRM</strong> tab and press <strong>Add Client</strong>.
        </li>
        <li>Enter the full name; phone, e-mail and a description are optional.</li>
        <li>
          Press <strong>Add</strong> to save the client.
        </li>
      </ol>
      <h5>Clients in Jobs</h5>
      <p>
        Every saved client appears in the <em>Client</em> list of the job form, so you choose it
        instead of typing its name again.
      </p>
      <Note tone="warning" icon="bi-exclamation-triangle">
        Deleting a client deletes none of its jobs: they keep the client's name.
      </Note>
    </>
  );
}

function SettingsConfiguration() {
  return (
    <>
      <SectionHeading id="settings" />
      <h5>Folder Browsing</h5>
      <p>
        A job can use any folder on your computer. The folder picker of the job form remembers the
        last folder you chose and opens there next time.
      </p>
      <h5>Date Buffers</h5>
      <table className="table table-sm">
        <thead>
          <tr>
            <th>Buffer</th>
            <th>Range</th>
            <th>Meaning</th>
          </tr>
        </thead>
        <tbody>
          <tr>
            <td>Start Date</td>
            <td>0 to 30 days</td>
            <td>days from today</td>
          </tr>
          <tr>
            <td>Due Date</td>
            <td>1 to 60 days</td>
            <td>days after the start date</td>
          </tr>
          <tr>
            <td>Production</td>
            <td>1 to 21 days</td>
            <td>days before the due date</td>
          </tr>
          <tr>
            <td>Install</td>
            <td>0 to 14 days</td>
            <td>days after the production date</td>
          </tr>
        </tbody>
      </table>
      <div className="alert alert-info">
        <strong>Example:</strong> with the buffers 2, 14, 7 and 2, a job created on March 1st
        starts on March 3rd, is due on March 17th, goes into production on March 10th and is
        installed on March 12th.
      </div>
      <h5>Display Configuration</h5>
      <p>
        Choose which fields the job cards show, then press{' '}
        <strong>Save Display Configuration</strong>.
      </p>
      <h5>Themes</h5>
      <ul>
        <li>
          <i className="bi bi-sun me-1"></i>
          <strong>Light</strong>
        </li>
        <li>
          <i className="bi bi-moon me-1"></i>
          <strong>Dark</strong>
        </li>
        <li>
          <i className="bi bi-circle-half me-1"></i>
          <strong>Auto</strong>: follows your system's colour preference
        </li>
      </ul>
    </>
  );
}

function FileIntegration() {
  return (
    <>
      <SectionHeading id="files" />
      <h5>Project Files</h5>
      <ul>
        <li>A job's project file can be any allowed type found in its job folder.</li>
        <li>Opening it starts the program that your system uses for that type of file.</li>
      </ul>
      <h5>Integration Hub</h5>
      <p>
        Each job keeps its own list of links: web pages, files and folders, including those on
        network drives and in synchronised cloud folders. Linked files must be of an allowed type.
      </p>
      <h5>Job Folders</h5>
      <p>
        Any folder can be a job's folder. The picker opens at the folder you chose last.
      </p>
      <h5>Organising Your Folders</h5>
      <ul>
        <li>Give every job a folder of its own.</li>
        <li>Keep the job's main file directly in that folder, where the Project File list finds it.</li>
        <li>Use clear, consistent folder names, such as the client and the ticket number.</li>
      </ul>
      <Note tone="warning" icon="bi-exclamation-triangle">
        If a file does not open, check that you are allowed to read it and that a program for its
        type is installed.
      </Note>
    </>
  );
}

function DataStorage() {
  return (
    <>
      <SectionHeading id="data-storage" />
      <Note tone="success" icon="bi-house-lock">
        All your data stays on your computer, in a local SQLite database. Nothing is sent over a
        network.
      </Note>
      <h5>Where Your Data Lives</h5>
      <ul>
        <li>
          Database: <code>{STORAGE_LOCATIONS.database}</code> (
          <code>{STORAGE_LOCATIONS.databaseXdg}</code> when <code>XDG_DATA_HOME</code> is set)
        </li>
        <li>
          Configuration: <code>{STORAGE_LOCATIONS.config}</code>
        </li>
        <li>
          The window's own storage (reminder, delete-confirmation and last-folder preferences):{' '}
          <code>{STORAGE_LOCATIONS.webStorage}</code>
        </li>
      </ul>
      <p className="small text-muted">
        Without a home folder, the database is kept in <code>vellora_data</code> in the folder
        Vellora was started from.
      </p>
      <h5>Backing Up</h5>
      <ol>
        <li>
          Close Vellora and copy <code>vellora.db</code> to a safe place; once a week is a good
          habit.
        </li>
        <li>
          To restore, replace <code>vellora.db</code> with your copy and start Vellora again.
        </li>
      </ol>
      <h5>Your Data, Your Control</h5>
      <ul>
        <li>
          <strong>Privacy:</strong> your jobs and clients never leave your computer.
        </li>
        <li>
          <strong>No lock-in:</strong> SQLite files open with many free tools.
        </li>
        <li>
          <strong>Control:</strong> you decide where your backups go.
        </li>
      </ul>
    </>
  );
}

const ALLOWED_TYPE_CARDS = [
  ['bi-file-earmark-text', 'Documents', 'pdf, docx, xlsx, pptx, txt, md'],
  ['bi-image', 'Images', 'jpg, jpeg, png, gif, bmp'],
  ['bi-rulers', 'Design Files', 'cvj, ordx, skp, dwg, dxf, and pdf for technical drawings'],
];

function SafetySecurity() {
  return (
    <>
      <SectionHeading id="security" />
      <p>
        Vellora restricts file types so that a job can never start a program or script by
        accident. Only allowed types can be chosen as project files, linked in the Integration Hub
        or opened.
      </p>
      <h5>Allowed File Types</h5>
      <div className="row g-3 mb-3">
        {ALLOWED_TYPE_CARDS.map(([icon, title, types]) => (
          <HeadedCard key={title} column="col-md-4" border="border-success" icon={`${icon} me-1`} title={title}>
            <small>{types}</small>
          </HeadedCard>
        ))}
      </div>
      <h5>Blocked File Types</h5>
      <ul>
        <li>
          <strong>Programs and scripts:</strong> exe, bat, cmd, ps1, vbs, msi, js, py, sh, rb, pl
        </li>
        <li>
          <strong>Archives:</strong> zip, rar, 7z, tar, gz, because they can hide harmful files
        </li>
      </ul>
      <Note tone="info" icon="bi-globe">
        Web addresses beginning with <code>http://</code> or <code>https://</code> are always
        allowed and open in your browser.
      </Note>
      <Note tone="warning" icon="bi-lock">
        There is no way to allow a blocked file type.
      </Note>
    </>
  );
}

function TipsShortcuts() {
  return (
    <>
      <SectionHeading id="tips" />
      <h5>Time Savers</h5>
      <ul>
        <li>Create a job in three steps: folder, file, details.</li>
        <li>Pick the project file first and let Vellora propose the job name from it.</li>
        <li>Set your date buffers once; every new job gets its dates proposed.</li>
        <li>Add tags to jobs so their cards show what kind of work they are at a glance.</li>
        <li>Select several jobs with their check boxes to delete them together.</li>
      </ul>
      <h5>Keeping Jobs in Order</h5>
      <ul>
        <li>Update a job's status as it moves on, and filter the list by status.</li>
        <li>Give jobs their ticket numbers, so the search finds them at once.</li>
        <li>Choose the client from the list instead of typing it, so names stay consistent.</li>
      </ul>
      <h5>Keyboard</h5>
      <table className="table table-sm">
        <thead>
          <tr>
            <th>Key</th>
            <th>Action</th>
          </tr>
        </thead>
        <tbody>
          <tr>
            <td>
              <kbd>Tab</kbd>
            </td>
            <td>Move between form fields</td>
          </tr>
        </tbody>
      </table>
      <h5>Clearer Job Cards</h5>
      <ul>
        <li>Hide the fields you do not use under Settings, Display Configuration.</li>
        <li>Let the priority colours show what is urgent.</li>
        <li>Use the status filter to see only the jobs you are working on.</li>
      </ul>
    </>
  );
}

const TROUBLES = [
  {
    id: 'file-dropdown-empty',
    title: 'No allowed files found in the chosen folder',
    causes: [
      'The folder holds only files of types that are not allowed.',
      'The files lie in a sub-folder: the list shows only the files directly in the job folder.',
    ],
    remedies: [
      'Check the file types against the allowed list under Safety & Security.',
      'Choose the folder that holds the file itself.',
      'Create the job without a project file and link the file in the Integration Hub later.',
    ],
  },
  {
    id: 'file-issues',
    title: 'Project file not found when opening it',
    causes: ['The file or its job folder was moved, renamed or deleted.', 'A network drive is not connected.'],
    remedies: [
      'Connect the drive that holds the job folder.',
      'Edit the job and choose its folder and file again.',
    ],
  },
  {
    id: 'save-issues',
    title: 'Jobs not saved or missing',
    causes: ['The data folder cannot be written.', 'The database file was moved or replaced.'],
    remedies: [
      'Check that you may write to the folder that holds vellora.db (see Data Storage & Backup).',
      'Restart Vellora.',
      'Restore your latest backup of vellora.db.',
    ],
  },
  {
    id: 'display-issues',
    title: 'Display settings not kept',
    causes: ['The display configuration was changed but not saved.'],
    remedies: [
      'Press "Save Display Configuration" after changing the fields.',
      'Wait for the confirmation before leaving the Settings tab.',
    ],
  },
  {
    id: 'performance-issues',
    title: 'Vellora is slow',
    causes: [
      'Many jobs have folders or links on slow or disconnected network drives, which take time to check.',
    ],
    remedies: [
      'Connect the network drives, or remove links to places that no longer exist.',
      'Restart Vellora.',
    ],
  },
];

function Troubleshooting() {
  return (
    <>
      <SectionHeading id="troubleshooting" />
      {/* The items are not tied together, so several can be open at once. */}
      <div className="accordion mb-4" id="troubleshootingAccordion">
        {TROUBLES.map(({ id, title, causes, remedies }) => (
          <div className="accordion-item" key={id}>
            <h2 className="accordion-header">
              <button
                className="accordion-button collapsed"
                type="button"
                data-bs-toggle="collapse"
                data-bs-target={`#${id}`}
                aria-expanded="false"
                aria-controls={id}
              >
                {title}
              </button>
            </h2>
            <div id={id} className="accordion-collapse collapse">
              <div className="accordion-body">
                <h6>Possible causes</h6>
                <ul>
                  {causes.map((cause) => (
                    <li key={cause}>{cause}</li>
                  ))}
                </ul>
                <h6>What to do</h6>
                <ol>
                  {remedies.map((remedy) => (
                    <li key={remedy}>{remedy}</li>
                  ))}
                </ol>
              </div>
            </div>
          </div>
        ))}
      </div>
      <Note tone="info" icon="bi-info-circle">
        Still stuck? Check your settings, restart Vellora, and make sure you may read and write the
        files and folders involved.
      </Note>
    </>
  );
}

function ContactSupport() {
  return (
    <>
      <SectionHeading id="contact" />
      <div className="row g-3 mb-4">
        <HeadedCard column="col-md-6" icon="bi-envelope me-2" title="E-mail">
          <span>{SUPPORT_EMAIL}</span>
        </HeadedCard>
        <HeadedCard column="col-md-6" icon="bi-globe me-2" title="Website">
          <span>{SUPPORT_WEBSITE}</span>
        </HeadedCard>
      </div>
      <h5>When Asking for Support, Please Include</h5>
      <ul>
        <li>Your Vellora version: v{APP_VERSION}</li>
        <li>A description of the problem and the steps that lead to it</li>
        <li>Any error messages, word for word</li>
      </ul>
    </>
  );
}

export const HELP_PAGES = {
  'getting-started': GettingStarted,
  jobs: JobsManagement,
  crm: ClientManagement,
  settings: SettingsConfiguration,
  files: FileIntegration,
  'data-storage': DataStorage,
  security: SafetySecurity,
  tips: TipsShortcuts,
  troubleshooting: Troubleshooting,
  contact: ContactSupport,
};
