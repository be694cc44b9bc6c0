// Sets the document's Bootstrap colour mode. "auto" reads the system preference once, now; a
// later change of the preference shows only when a theme is applied again. A missing or unknown
// theme leaves the document as it is.
export function applyTheme(theme) {
  const root = document.documentElement;
  if (theme === 'dark') root.setAttribute('data-bs-theme', 'dark');
  else if (theme === 'light') root.setAttribute('data-bs-theme', '');
  else if (theme === 'auto') {
    const prefersDark = window.matchMedia('(prefers-color-scheme: dark)').matches;
    root.setAttribute('data-bs-theme', prefersDark ? 'dark' : '');
  }
}
