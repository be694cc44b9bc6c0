import { useEffect, useState } from 'react';
import { useStore } from '../../store/useStore';
import { backendService } from '../../services/backendService';
import { applyTheme } from '../../utils/theme';
import Field from '../Shared/Field';
import { Modal, ModalHeader } from '../Shared/Modal';
import useDeleteConfirmPreference from '../../preferences/useDeleteConfirmPreference';
import Checkbox from './Checkbox';
import ThemeRadios from './ThemeRadios';

const TABS = [
  ['general', 'General'],
  ['appearance', 'Appearance'],
  ['advanced', 'Advanced'],
];

// The settings dialog that the jobs toolbar holds closed.
export default function SettingsModal({ isOpen, onClose }) {
  const { config, updateConfig } = useStore();
  const [folder, setFolder] = useState('');
  const [theme, setTheme] = useState('light');
  const [activeTab, setActiveTab] = useState('general');
  const [confirmDeletes, toggleConfirmDeletes] = useDeleteConfirmPreference();

  useEffect(() => {
    if (!isOpen) return;
    setFolder(config.active_projects_folder || '');
    setTheme(config.theme || 'light');
  }, [isOpen, config]);

  if (!isOpen) return null;

  const handleBrowse = async () => {
    try {
      const path = await backendService.browseFolder();
      if (path) setFolder(path);
    } catch (error) {
      console.error('Error browsing folder:', error);
    }
  };

  const handleConfirmToggle = () => {
    const wasOn = toggleConfirmDeletes();
    window.alert(`Delete confirmations ${wasOn ? 'disabled' : 'enabled'}`);
  };

  const handleThemeChoice = (choice) => {
    setTheme(choice);
    applyTheme(choice);
  };

  const handleSave = async () => {
    try {
      await Promise.all([
        backendService.saveConfig('active_projects_folder', folder),
        backendService.saveConfig('theme', theme),
      ]);
      updateConfig('active_projects_folder', folder);
      updateConfig('theme', theme);
      onClose();
    } catch (error) {
      console.error('Error saving settings:', error);
      window.alert(`Error saving settings: ${error}`);
    }
  };

  return (
    <Modal size="lg">
      <ModalHeader icon="bi-gear" title="Settings" onClose={onClose} />
      <div className="modal-body">
        <ul className="nav nav-tabs mb-3">
          {TABS.map(([id, label]) => (
            <li className="nav-item" key={id}>
              <button
                type="button"
                className={`nav-link ${activeTab === id ? 'active' : ''}`}
                onClick={() => setActiveTab(id)}
              >
                {label}
              </button>
            </li>
          ))}
        </ul>
        {activeTab === 'general' && (
          <>
            <Field id="settings-modal-folder" label="Active Projects Folder">
              <div className="input-group">
                <input
                  id="settings-modal-folder"
                  type="text"
                  className="form-control"
                  placeholder="Select folder containing CVJ/ORDX files..."
                  value={folder}
                  onChange={(event) => setFolder(event.target.value)}
                />
                <button type="button" className="btn btn-outline-secondary" onClick={handleBrowse}>
                  <i className="bi bi-folder2-open me-1"></i>Browse
                </button>
              </div>
              <div className="form-text">This folder will be scanned for CVJ and ORDX files</div>
            </Field>
            <div className="mb-3">
              <label className="form-label d-block">Delete Confirmations</label>
              <Checkbox id="settings-modal-confirm-deletes" checked={confirmDeletes} onChange={handleConfirmToggle}>
                Show confirmation dialog when deleting jobs
              </Checkbox>
            </div>
          </>
        )}
        {activeTab === 'appearance' && (
          <>
            <label className="form-label d-block">Theme</label>
            <ThemeRadios idPrefix="settings-modal" value={theme} onChange={handleThemeChoice} />
          </>
        )}
        {activeTab === 'advanced' && (
          <div className="alert alert-info">
            <i className="bi bi-info-circle me-2"></i>
            Advanced settings control application behavior and performance
          </div>
        )}
      </div>
      <div className="modal-footer">
        <button type="button" className="btn btn-secondary" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={handleSave}>
          <i className="bi bi-check-circle me-1"></i>Save Settings
        </button>
      </div>
    </Modal>
  );
}
