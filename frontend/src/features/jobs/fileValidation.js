// The front end's own judgement of a job's links, made before anything is asked of the host so
// that a refused type is reported at once and never reaches a command.

export const FileWhitelist = {
  DOCUMENTS: ['pdf', 'docx', 'xlsx', 'pptx', 'txt', 'md'],
  IMAGES: ['jpg', 'jpeg', 'png', 'gif', 'bmp'],
  CAD_DESIGN: ['skp', 'dwg', 'dxf', 'ordx', 'cvj'],
  WEB_LINKS: ['url', 'webloc'],
  BLOCKED: [
    // programs
    'exe', 'bat', 'cmd', 'ps1', 'vbs', 'msi',
    // scripts
    'js', 'py', 'sh', 'rb', 'pl',
    // archives
    'zip', 'rar', '7z', 'tar', 'gz',
  ],

  getAllAllowed() {
    return [...this.DOCUMENTS, ...this.IMAGES, ...this.CAD_DESIGN, ...this.WEB_LINKS];
  },

  isBlocked(extension) {
    return this.BLOCKED.includes(normalizeExtension(extension));
  },

  isAllowed(extension) {
    return this.getAllAllowed().includes(normalizeExtension(extension));
  },
};

function normalizeExtension(extension) {
  const lower = extension.toLowerCase();
  return lower.startsWith('.') ? lower.slice(1) : lower;
}

// The text after the last full stop, ignoring a query or fragment; null without a full stop.
export function getFileExtension(pathOrUrl) {
  if (!pathOrUrl) return null;
  const pieces = pathOrUrl.split('?')[0].split('#')[0].split('.');
  return pieces.length < 2 ? null : pieces[pieces.length - 1].toLowerCase();
}

export function isWebUrl(url) {
  if (!url) return false;
  const text = url.toLowerCase().trim();
  return text.startsWith('http://') || text.startsWith('https://');
}

// Judged from the text alone: a trailing separator, or a last part without a full stop.
export function looksLikeFolder(path) {
  if (!path) return false;
  const text = path.trim();
  if (text.endsWith('\\') || text.endsWith('/')) return true;
  const lastPart = text.slice(Math.max(text.lastIndexOf('\\'), text.lastIndexOf('/')) + 1);
  return !lastPart.includes('.');
}

export function getHubLinkType(url) {
  if (!url) return 'unknown';
  if (isWebUrl(url)) return 'url';
  if (looksLikeFolder(url)) return 'folder';
  return 'file';
}

export function validateHubLink(url) {
  if (!url || !url.trim()) return { valid: false, error: 'URL/path is required' };
  const text = url.trim();
  if (isWebUrl(text) || looksLikeFolder(text)) return { valid: true, error: null };
  const extension = getFileExtension(text);
  if (!extension) return { valid: true, error: null };
  if (FileWhitelist.isBlocked(extension)) {
    return {
      valid: false,
      error: `File type '.${extension}' is blocked for security reasons. Executable files and scripts cannot be linked.`,
    };
  }
  if (!FileWhitelist.isAllowed(extension)) {
    const { DOCUMENTS, IMAGES, CAD_DESIGN } = FileWhitelist;
    return {
      valid: false,
      error:
        `File type '.${extension}' is not supported. Allowed: Documents (${DOCUMENTS.join(', ')}), ` +
        `Images (${IMAGES.join(', ')}), CAD/Design (${CAD_DESIGN.join(', ')})`,
    };
  }
  return { valid: true, error: null };
}
