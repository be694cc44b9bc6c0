// The help's topics, in the order of the sidebar and of the downloadable guide.
export const HELP_SECTIONS = [
  { id: 'getting-started', title: 'Getting Started', icon: 'bi-play-circle', heading: 'Getting Started' },
  { id: 'jobs', title: 'Jobs Management', icon: 'bi-briefcase', heading: 'Jobs Management' },
  { id: 'crm', title: 'CRM & Clients', icon: 'bi-people', heading: 'CRM & Client Management' },
  { id: 'settings', title: 'Settings & Config', icon: 'bi-gear', heading: 'Settings & Configuration' },
  { id: 'files', title: 'File Integration', icon: 'bi-file-earmark', heading: 'File Integration' },
  { id: 'data-storage', title: 'Data Storage & Backup', icon: 'bi-database', heading: 'Data Storage & Backup' },
  { id: 'security', title: 'Safety & Security', icon: 'bi-shield-check', heading: 'Safety & Security' },
  { id: 'tips', title: 'Tips & Shortcuts', icon: 'bi-lightbulb', heading: 'Tips & Shortcuts' },
  { id: 'troubleshooting', title: 'Troubleshooting', icon: 'bi-question-circle', heading: 'Troubleshooting' },
  { id: 'contact', title: 'Contact & Feedback', icon: 'bi-envelope', heading: 'Contact & Support' },
];

export const SUPPORT_EMAIL = 'support@vellora.example';
export const SUPPORT_WEBSITE = 'https://vellora.example';

// Where this build keeps its files on Linux.
export const STORAGE_LOCATIONS = {
  database: '~/.local/share/Vellora/vellora.db',
  databaseXdg: '$XDG_DATA_HOME/Vellora/vellora.db',
  config: '~/.config/Vellora/config.json',
  webStorage: '~/.local/share/com.orlenka.vellora',
};
