// The last folder picked with the job form's folder button (browser storage): where that picker
// starts, and where the link pickers start for a job without a folder. Only a successful pick of
// the folder button writes it; nothing clears it.
const KEY = 'lastUsedJobFolder';

export function lastJobFolder() {
  return localStorage.getItem(KEY) ?? undefined;
}

export function rememberJobFolder(path) {
  localStorage.setItem(KEY, path);
}
