import { expect, it, vi } from 'vitest';
import { applyTheme } from './theme';

function prefersDark(matches) {
  vi.stubGlobal('matchMedia', (query) => ({ matches: query === '(prefers-color-scheme: dark)' && matches }));
}

it.each([
  ['dark', false, 'dark'],
  ['light', true, ''],
  ['auto', true, 'dark'],
  ['auto', false, ''],
  ['', true, 'before'],
  [undefined, true, 'before'],
  ['sepia', true, 'before'],
])('theme %j (system dark: %s) sets %j', (theme, systemDark, attribute) => {
  prefersDark(systemDark);
  document.documentElement.setAttribute('data-bs-theme', 'before');
  applyTheme(theme);
  expect(document.documentElement.getAttribute('data-bs-theme')).toBe(attribute);
});
