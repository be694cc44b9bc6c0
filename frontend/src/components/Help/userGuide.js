// Builds the stand-alone user guide page and hands it to the web view as a download.
// The page carries its own style sheet so it reads well in any browser, offline.

import { APP_VERSION } from '../../version';
import { HELP_SECTIONS, STORAGE_LOCATIONS, SUPPORT_EMAIL, SUPPORT_WEBSITE } from './helpSections';

const GUIDE_FILE_NAME = 'Vellora_UserGuide.html';

const GUIDE_STYLES = `
body { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; line-height: 1.6; color: #333; max-width: 800px; margin: 0 auto; padding: 20px; }
h1 { color: #2c3e50; border-bottom: 3px solid #3498db; padding-bottom: 10px; }
h2 { color: #34495e; margin-top: 30px; page-break-before: always; }
h3 { color: #4a5568; margin-top: 25px; }
h4 { color: #718096; margin-top: 20px; }
.alert { padding: 12px 20px; margin: 15px 0; border-radius: 4px; border-left: 4px solid; }
.alert-info { background-color: #e3f2fd; border-color: #2196f3; color: #1565c0; }
.alert-warning { background-color: #fff3e0; border-color: #ff9800; color: #e65100; }
.alert-success { background-color: #e8f5e9; border-color: #4caf50; color: #2e7d32; }
.alert-primary { background-color: #e7f1ff; border-color: #007bff; color: #004085; }
.badge { display: inline-block; padding: 3px 8px; font-size: 12px; font-weight: bold; color: white; border-radius: 3px; }
.bg-primary { background-color: #007bff; }
.bg-success { background-color: #28a745; }
ul, ol { margin-bottom: 15px; }
li { margin-bottom: 5px; }
code, kbd { background-color: #f4f4f4; padding: 2px 6px; border-radius: 3px; font-family: 'Courier New', monospace; font-size: 90%; }
kbd { background-color: #333; color: white; border: 1px solid #666; box-shadow: 0 1px 0 #666; }
table { width: 100%; border-collapse: collapse; margin: 15px 0; }
th, td { padding: 8px; text-align: left; border: 1px solid #ddd; }
th { background-color: #f8f9fa; font-weight: bold; }
@media print {
  body { padding: 0; }
  h2 { page-break-before: always; }
}
`;

const GUIDE_FRAGMENTS = {
  'getting-started': `
<h3>Getting Started</h3>
<div class="alert alert-info">Welcome to Vellora! Vellora keeps your jobs, your clients and the files that belong to them in one place on your own computer.</div>
<h4>First Steps</h4>
<ol>
  <li>Open the <strong>Settings</strong> tab (the gear icon).</li>
  <li>Upload your company logo and adjust its width and height.</li>
  <li>Set the date buffers that propose the dates of new jobs.</li>
  <li>Choose which fields the job cards show and press <strong>Save Display Configuration</strong>.</li>
</ol>
<h4>The Main Tabs</h4>
<ul>
  <li><strong>Jobs</strong>: create, search, filter and sort your jobs and open their files.</li>
  <li><strong>CRM</strong>: keep the contact details of your clients.</li>
  <li><strong>Settings</strong>: company details, theme, date buffers and the fields of the job cards.</li>
</ul>`,

  jobs: `
<h3>Jobs Management</h3>
<h4>Creating a Job</h4>
<ol>
  <li><strong>Job folder (optional):</strong> press <em>Browse...</em>; the picker opens at the folder you chose last.</li>
  <li><strong>Project file (optional):</strong> pick one of the allowed files found in that folder.</li>
  <li><strong>Details:</strong> only the job name is required; picking a file proposes it. Set client, status and priority; the dates are proposed from your date buffers.</li>
  <li>Press <span class="badge bg-primary">Create Job</span>.</li>
</ol>
<h4>Working with Jobs</h4>
<ul>
  <li>Each card can edit its job, open its project file and folder, and delete it after a confirmation.</li>
  <li>Tick the check boxes of several cards to delete them together; <em>Select All</em> and <em>Deselect All</em> change the whole selection.</li>
  <li>The search field looks in job names, ticket numbers and client names; filter by status and sort by date, name, client, status, priority or due date.</li>
</ul>`,

  crm: `
<h3>CRM &amp; Client Management</h3>
<h4>Adding a Client</h4>
<ol>
  <li>Open the <strong>CRM</strong> tab and press <em>Add Client</em>.</li>
  <li>Enter the full name and, if you like, phone, e-mail and a description.</li>
  <li>Press <em>Add</em> to save.</li>
</ol>
<ul>
  <li>Saved clients appear in the Client list of the job form.</li>
  <li>Deleting a client deletes none of its jobs; they keep the client's name.</li>
</ul>`,

  settings: `
<h3>Settings &amp; Configuration</h3>
<h4>Folder Browsing</h4>
<p>A job may use any folder on your computer; the folder picker remembers the last folder you chose.</p>
<h4>Date Buffers</h4>
<ul>
  <li><strong>Start date:</strong> 0 to 30 days from today.</li>
  <li><strong>Due date:</strong> 1 to 60 days after the start date.</li>
  <li><strong>Production date:</strong> 1 to 21 days before the due date.</li>
  <li><strong>Install date:</strong> 0 to 14 days after the production date.</li>
</ul>
<h4>Display Configuration</h4>
<p>Choose which fields the job cards show, then press <em>Save Display Configuration</em>.</p>
<h4>Themes</h4>
<ul>
  <li><strong>Light</strong> and <strong>Dark</strong>.</li>
  <li><strong>Auto</strong>: follows your system's colour preference.</li>
</ul>`,

  files: `
<h3>File Integration</h3>
<h4>Working with Your Design Software</h4>
<ul>
  <li>Pick a project file of any allowed type from the job folder, for example a <code>.cvj</code> job file or an <code>.ordx</code> order file.</li>
  <li>Opening it starts the program that your system uses for that type of file.</li>
</ul>
<h4>Integration Hub</h4>
<ul>
  <li>Each job keeps its own links to web pages, files and folders, also on network drives and synchronised cloud folders.</li>
  <li>Linked files must be of an allowed type.</li>
</ul>
<div class="alert alert-warning">If a file does not open, check that you may read it and that a program for its type is installed.</div>`,

  'data-storage': `
<h3>Data Storage &amp; Backup</h3>
<div class="alert alert-success">All your data stays on your computer, in a local SQLite database. Nothing is sent over a network.</div>
<h4>Where Your Data Lives</h4>
<ul>
  <li>Database: <code>${STORAGE_LOCATIONS.database}</code> (<code>${STORAGE_LOCATIONS.databaseXdg}</code> when <code>XDG_DATA_HOME</code> is set)</li>
  <li>Configuration: <code>${STORAGE_LOCATIONS.config}</code></li>
  <li>The window's own storage (reminder, delete-confirmation and last-folder preferences): <code>${STORAGE_LOCATIONS.webStorage}</code></li>
  <li>Without a home folder the database is kept in <code>vellora_data</code> in the folder Vellora was started from.</li>
</ul>
<h4>Backing Up</h4>
<ul>
  <li>Close Vellora and copy <code>vellora.db</code> to a safe place, ideally once a week.</li>
  <li>To restore, replace <code>vellora.db</code> with your copy and start Vellora again.</li>
</ul>
<h4>Your Data, Your Control</h4>
<ul>
  <li>Privacy: your jobs and clients never leave your computer.</li>
  <li>No lock-in: SQLite files open with many free tools.</li>
  <li>You decide where your backups go.</li>
</ul>`,

  security: `
<h3>Safety &amp; Security</h3>
<p>Only allowed file types can be chosen as project files, linked in the Integration Hub or opened.</p>
<h4>Allowed File Types</h4>
<ul>
  <li><strong>Documents:</strong> pdf, docx, xlsx, pptx, txt, md</li>
  <li><strong>Images:</strong> jpg, jpeg, png, gif, bmp</li>
  <li><strong>Design files:</strong> cvj (job files), ordx (order files), skp, dwg, dxf</li>
</ul>
<h4>Blocked File Types</h4>
<ul>
  <li><strong>Programs and scripts:</strong> exe, bat, cmd, ps1, vbs, msi, js, py, sh, rb, pl</li>
  <li><strong>Archives:</strong> zip, rar, 7z, tar, gz (they can hide harmful files)</li>
</ul>
<div class="alert alert-info">Web addresses beginning with http:// or https:// are always allowed and open in your browser. A blocked type cannot be allowed.</div>`,

  tips: `
<h3>Tips &amp; Shortcuts</h3>
<h4>Time Savers</h4>
<ul>
  <li>Create a job in three steps: folder, file, details.</li>
  <li>Pick the project file first and let Vellora propose the job name.</li>
  <li>Set your date buffers once; every new job gets its dates proposed.</li>
  <li>Use tags to mark jobs at a glance, and select several jobs to delete them together.</li>
</ul>
<h4>Staying Organised</h4>
<ul>
  <li>Keep the status of each job up to date and filter the list by status.</li>
  <li>Use ticket numbers so the search finds a job at once.</li>
</ul>
<h4>Keyboard</h4>
<table>
  <tr><th>Key</th><th>Action</th></tr>
  <tr><td><kbd>Tab</kbd></td><td>Move between form fields</td></tr>
</table>
<h4>Clearer Job Cards</h4>
<ul>
  <li>Hide the fields you do not use, let the priority colours stand out, and filter by status.</li>
</ul>`,

  troubleshooting: `
<h3>Troubleshooting</h3>
<h4>File Security Messages</h4>
<ul>
  <li><strong>"File type ... is blocked for security reasons"</strong>: the file is a program, script or archive. <em>What to do:</em> use a document, image or design file instead. <em>Alternative:</em> link the folder that holds it.</li>
  <li><strong>"File type ... is not supported"</strong>: the type is not on the allowed list. <em>What to do:</em> save the file in an allowed format, such as PDF. <em>Alternative:</em> link its folder.</li>
  <li><strong>"No safe files found in folder..."</strong>: the folder holds no file of an allowed type. <em>What to do:</em> choose another folder or add the project file to it. <em>Alternative:</em> create the job without a project file.</li>
</ul>
<h4>Common Problems</h4>
<ul>
  <li><strong>Project file not found:</strong> the file or its folder was moved or renamed; edit the job and pick them again.</li>
  <li><strong>Jobs not saved or missing:</strong> check that the data folder can be written and restart Vellora.</li>
  <li><strong>Display settings not kept:</strong> press <em>Save Display Configuration</em> and wait for the confirmation.</li>
  <li><strong>Slowness:</strong> jobs whose folders lie on slow or disconnected network drives take longer to check.</li>
</ul>`,

  contact: `
<h3>Contact &amp; Support</h3>
<ul>
  <li>E-mail: <a href="mailto:${SUPPORT_EMAIL}">${SUPPORT_EMAIL}</a></li>
  <li>Website: <a href="${SUPPORT_WEBSITE}">${SUPPORT_WEBSITE}</a></li>
</ul>
<h4>When Asking for Support, Please Include</h4>
<ul>
  <li>The Vellora version (v${APP_VERSION})</li>
  <li>Your Linux distribution and its version</li>
  <li>A description of the problem and the steps that lead to it</li>
  <li>Any error messages, word for word</li>
  <li>Screenshots, if they help</li>
</ul>`,
};

export function buildUserGuide(generatedOn = new Date()) {
  const contents = HELP_SECTIONS.map(
    ({ id, title }) => `  <li><a href="#${id}">${title.replaceAll('&', '&amp;')}</a></li>`,
  ).join('\n');
  const sections = HELP_SECTIONS.map(
    ({ id }) =>
      `<div id="${id}" style="page-break-before: auto; margin-bottom: 30px;">${GUIDE_FRAGMENTS[id]}\n</div>`,
  ).join('\n');

  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="UTF-8">
<title>Vellora™ - User Guide</title>
<style>${GUIDE_STYLES}</style>
</head>
<body>
<h1>Vellora™ - Complete User Guide</h1>
<p style="color: #6c757d;">Version ${APP_VERSION} - Project Management System by Orlenka™</p>
<p style="color: #6c757d;">Generated: ${generatedOn.toLocaleDateString()}</p>
<hr style="margin: 30px 0;">
<h2>Table of Contents</h2>
<ol>
${contents}
</ol>
${sections}
<hr style="margin: 30px 0;">
<p style="text-align: center; color: #6c757d;">Questions or feedback? Write to ${SUPPORT_EMAIL} or visit ${SUPPORT_WEBSITE}.</p>
</body>
</html>
`;
}

// Every character but letters, digits and - _ . ! ~ * ' ( ) is percent-encoded as UTF-8,
// which is exactly what encodeURIComponent does.
export function toDataUrl(html) {
  return 'data:text/html;charset=utf-8,' + encodeURIComponent(html);
}

export function downloadUserGuide() {
  const link = document.createElement('a');
  link.href = toDataUrl(buildUserGuide());
  link.download = GUIDE_FILE_NAME;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  document.body.removeChild(link);
}
