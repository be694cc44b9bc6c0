import { useEffect, useState } from 'react';
import { useStore } from '../../store/useStore';
import { backendService } from '../../services/backendService';
import { DEFAULT_DATE_BUFFERS } from '../../utils/dateBuffers';
import { applyTheme } from '../../utils/theme';
import { APP_VERSION } from '../../version';
import Card from '../Shared/Card';
import Field from '../Shared/Field';
import useDeleteConfirmPreference from '../../preferences/useDeleteConfirmPreference';
import Checkbox from './Checkbox';
import ThemeRadios from './ThemeRadios';

const VERSION_TEXT = `Vellora v${APP_VERSION}`;
const PLATFORM = 'Linux Desktop (WebKitGTK)';

const COMPANY_FIELDS = [
  { key: 'username', label: 'Username', type: 'text', placeholder: 'Your Name' },
  { key: 'company_name', label: 'Company Name', type: 'text', placeholder: 'Your Company Name' },
  { key: 'company_phone', label: 'Phone', type: 'tel', placeholder: '(555) 123-4567' },
  { key: 'company_email', label: 'Email', type: 'email', placeholder: 'info@yourcompany.com' },
  {
    key: 'company_website',
    label: 'Website',
    type: 'url',
    placeholder: 'https://www.yourcompany.com',
  },
];

const LOGO_SLIDERS = [
  { key: 'logo_width', label: 'Logo Width', min: 100, max: 400, caption: 'Logo width in pixels' },
  { key: 'logo_height', label: 'Logo Height', min: 40, max: 200, caption: 'Logo height in pixels' },
];

const BUFFER_SLIDERS = [
  {
    key: 'start_date_buffer',
    before: 'Start Date Buffer: ',
    after: ' days from today',
    min: 0,
    max: 30,
    caption: 'How many days from today should be the default start date',
  },
  {
    key: 'due_date_buffer',
    before: 'Due Date Buffer: ',
    after: ' days from start',
    min: 1,
    max: 60,
    caption: 'Default project timeline in days',
  },
  {
    key: 'production_buffer',
    before: 'Production Buffer: ',
    after: ' days before due',
    min: 1,
    max: 21,
    caption: 'Production lead time before due date',
  },
  {
    key: 'install_buffer',
    before: 'Install Buffer: ',
    after: ' days after production',
    min: 0,
    max: 14,
    caption: 'Time between production completion and installation',
  },
];

const DISPLAY_COLUMNS = [
  {
    title: 'Basic Information',
    fields: [
      ['job_name', 'Job Name'],
      ['job_ticket', 'Job Ticket #'],
      ['client_name', 'Client Name'],
      ['assigned_user', 'Assigned User'],
      ['status', 'Status'],
      ['priority', 'Priority'],
      ['cvj_filename', 'CVJ Filename'],
    ],
  },
  {
    title: 'Dates & Details',
    fields: [
      ['start_date', 'Start Date'],
      ['due_date', 'Due Date'],
      ['production_date', 'Production Date'],
      ['install_date', 'Install Date'],
      ['job_tags', 'Job Tags'],
      ['notes', 'Notes'],
    ],
  },
];

// Saves of one key run one after another. A slider saves on every step without waiting, and
// overlapping saves could otherwise let an older position be the one stored last.
const saveQueues = new Map();
function saveInOrder(key, value) {
  const previous = saveQueues.get(key) ?? Promise.resolve();
  const save = previous.catch(() => {}).then(() => backendService.saveConfig(key, value));
  saveQueues.set(key, save);
  return save;
}

// The values this screen edits, taken from the store's settings with the screen's own defaults.
function fromStore(config) {
  const local = {
    theme: config.theme || 'light',
    logo_width: config.logo_width || 200,
    logo_height: config.logo_height || 80,
    display_configuration: config.display_configuration || {},
    date_buffers: config.date_buffers || DEFAULT_DATE_BUFFERS,
  };
  for (const { key } of COMPANY_FIELDS) local[key] = config[key] || '';
  local.company_address = config.company_address || '';
  return local;
}

function SectionHeading({ icon, children }) {
  return (
    <h6 className="border-bottom pb-2 mb-3">
      {icon && <i className={`bi ${icon} me-2`}></i>}
      {children}
    </h6>
  );
}

function InfoBox({ children }) {
  return (
    <div className="alert alert-info small">
      <i className="bi bi-info-circle me-2"></i>
      {children}
    </div>
  );
}

function Slider({ id, label, min, max, value, caption, onChange }) {
  return (
    <Field className="col-md-6 mb-3" id={id} label={label}>
      <input
        id={id}
        type="range"
        className="form-range"
        min={min}
        max={max}
        value={value}
        onChange={(event) => onChange(parseInt(event.target.value, 10))}
      />
      <div className="form-text">{caption}</div>
    </Field>
  );
}

export default function SettingsTab() {
  const { config, updateConfig } = useStore();
  const [localConfig, setLocalConfig] = useState(() => fromStore(config));
  const [confirmDeletes, toggleConfirmDeletes] = useDeleteConfirmPreference();

  // Every change of the stored settings rebuilds the local copy, dropping unsaved ticks.
  useEffect(() => {
    setLocalConfig(fromStore(config));
  }, [config]);

  const setLocal = (key, value) => setLocalConfig((previous) => ({ ...previous, [key]: value }));

  // Resolves true when the setting was stored; a failure is only logged.
  const handleSaveSetting = async (key, value) => {
    try {
      await saveInOrder(key, value);
      updateConfig(key, value);
      return true;
    } catch (error) {
      console.error(`Error saving ${key}:`, error);
      return false;
    }
  };

  // The document follows the choice at once, whether or not the save succeeds.
  const handleThemeChange = async (theme) => {
    setLocal('theme', theme);
    applyTheme(theme);
    await saveInOrder('theme', theme);
    updateConfig('theme', theme);
  };

  const handleLogoUpload = (event) => {
    const file = event.target.files[0];
    if (!file) return;
    try {
      const reader = new FileReader();
      reader.onload = () => handleSaveSetting('company_logo', reader.result);
      reader.readAsDataURL(file);
    } catch (error) {
      console.error('Error uploading logo:', error);
    }
  };

  const handleLogoSize = (key, value) => {
    setLocal(key, value);
    handleSaveSetting(key, value);
  };

  const handleBufferChange = (key, value) => {
    const buffers = { ...localConfig.date_buffers, [key]: value };
    setLocal('date_buffers', buffers);
    handleSaveSetting('date_buffers', buffers);
  };

  const handleDisplayToggle = (field, shown) =>
    setLocal('display_configuration', { ...localConfig.display_configuration, [field]: shown });

  const handleSaveDisplay = async () => {
    if (await handleSaveSetting('display_configuration', localConfig.display_configuration)) {
      window.alert('Display configuration saved successfully!');
    }
  };

  const companyInput = (key, props) => ({
    id: `settings-${key}`,
    className: 'form-control',
    value: localConfig[key],
    onChange: (event) => setLocal(key, event.target.value),
    onBlur: (event) => handleSaveSetting(key, event.target.value),
    ...props,
  });

  return (
    <div className="container">
      <div className="row">
        <div className="col-lg-8">
          <Card className="mb-4" icon="bi-gear" title="Application Settings">
            <section className="mb-4">
              <SectionHeading>Company Information</SectionHeading>
              <div className="row">
                {COMPANY_FIELDS.map(({ key, label, type, placeholder }) => (
                  <Field className="col-md-6 mb-3" key={key} id={`settings-${key}`} label={label}>
                    <input {...companyInput(key, { type, placeholder })} />
                    {key === 'username' && (
                      <div className="form-text">This will be used as the assigned user for new jobs</div>
                    )}
                  </Field>
                ))}
                <Field className="col-12 mb-3" id="settings-company_address" label="Address">
                  <textarea {...companyInput('company_address', { rows: 2, placeholder: 'Company Address' })} />
                </Field>
                <Field className="col-12 mb-3" id="settings-company_logo" label="Company Logo">
                  <div className="input-group">
                    <input
                      id="settings-company_logo"
                      type="file"
                      className="form-control"
                      accept="image/*"
                      onChange={handleLogoUpload}
                    />
                    <button
                      type="button"
                      className="btn btn-outline-danger"
                      onClick={() => handleSaveSetting('company_logo', null)}
                    >
                      <i className="bi bi-trash me-1"></i>Remove
                    </button>
                  </div>
                  <div className="form-text">
                    Upload a logo image for your company. Adjust size with the controls below.
                  </div>
                  {config.company_logo && (
                    <div className="mt-2">
                      <img
                        src={config.company_logo}
                        alt="Company Logo"
                        className="img-thumbnail"
                        style={{
                          maxHeight: `${localConfig.logo_height}px`,
                          maxWidth: `${localConfig.logo_width}px`,
                        }}
                      />
                    </div>
                  )}
                </Field>
                {LOGO_SLIDERS.map(({ key, label, min, max, caption }) => (
                  <Slider
                    key={key}
                    id={`settings-${key}`}
                    label={`${label}: ${localConfig[key]}px`}
                    min={min}
                    max={max}
                    value={localConfig[key]}
                    caption={caption}
                    onChange={(value) => handleLogoSize(key, value)}
                  />
                ))}
              </div>
              <InfoBox>Company information is automatically saved when you leave each field.</InfoBox>
            </section>

            <section className="mb-4">
              <SectionHeading>Appearance</SectionHeading>
              <label className="form-label d-block">Theme</label>
              <ThemeRadios
                idPrefix="settings"
                value={localConfig.theme}
                onChange={handleThemeChange}
              />
            </section>

            <section className="mb-4">
              <SectionHeading>Date Defaults &amp; Buffers</SectionHeading>
              <p className="text-muted small">
                Set default time buffers for new jobs. These will be automatically applied when
                creating jobs.
              </p>
              <div className="row">
                {BUFFER_SLIDERS.map(({ key, before, after, min, max, caption }) => (
                  <Slider
                    key={key}
                    id={`settings-${key}`}
                    label={`${before}${localConfig.date_buffers[key]}${after}`}
                    min={min}
                    max={max}
                    value={localConfig.date_buffers[key]}
                    caption={caption}
                    onChange={(value) => handleBufferChange(key, value)}
                  />
                ))}
              </div>
              <InfoBox>
                These buffers help automatically calculate realistic project timelines. You can
                still manually adjust dates when creating individual jobs.
              </InfoBox>
            </section>

            <section className="mb-4">
              <SectionHeading>User Interface</SectionHeading>
              <Checkbox id="settings-confirm-deletes" checked={confirmDeletes} onChange={toggleConfirmDeletes}>
                Show confirmation dialogs when deleting jobs
              </Checkbox>
            </section>

            <section className="mb-4">
              <SectionHeading icon="bi-grid">Display Configuration</SectionHeading>
              <p className="text-muted small">Choose which fields to display in job cards</p>
              <div className="row">
                {DISPLAY_COLUMNS.map(({ title, fields }) => (
                  <div className="col-md-6" key={title}>
                    <h6 className="small fw-bold">{title}</h6>
                    {fields.map(([field, label]) => (
                      <Checkbox
                        key={field}
                        id={`settings-display-${field}`}
                        checked={localConfig.display_configuration[field] !== false}
                        onChange={(event) => handleDisplayToggle(field, event.target.checked)}
                      >
                        {label}
                      </Checkbox>
                    ))}
                  </div>
                ))}
              </div>
              <div className="mt-3">
                <InfoBox>
                  These settings control which fields are displayed on collapsed job cards. All
                  fields remain available when viewing or editing individual jobs.
                </InfoBox>
              </div>
              <div className="text-end">
                <button type="button" className="btn btn-primary" onClick={handleSaveDisplay}>
                  <i className="bi bi-check me-1"></i>Save Display Configuration
                </button>
              </div>
            </section>

            <section>
              <SectionHeading>System Information</SectionHeading>
              <div className="row">
                <div className="col-md-6">
                  <strong>Version</strong>
                  <div>{VERSION_TEXT}</div>
                </div>
                <div className="col-md-6">
                  <strong>Platform</strong>
                  <div>{PLATFORM}</div>
                </div>
              </div>
            </section>
          </Card>
        </div>

        <div className="col-lg-4">
          <Card icon="bi-info-circle" title="About">
            <p>
              <strong>Vellora</strong> is a desktop application for managing project files and
              client relationships.
            </p>
            <p>Built with React and WebKitGTK for high performance and security.</p>
            <hr />
            <div className="small text-muted">
              <div>
                <i className="bi bi-shield-check me-2"></i>Native desktop security
              </div>
              <div>
                <i className="bi bi-lightning me-2"></i>Fast, efficient performance
              </div>
              <div>
                <i className="bi bi-database me-2"></i>Local SQLite database
              </div>
              <div>
                <i className="bi bi-usb-drive me-2"></i>Portable application
              </div>
            </div>
          </Card>
        </div>
      </div>
    </div>
  );
}
