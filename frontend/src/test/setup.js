import '@testing-library/jest-dom/vitest';
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { removeFakeHost, resetStore } from './utils';

// jsdom lays nothing out: no size ever changes, so its missing ResizeObserver never reports,
// and the page never scrolls, so scrolling it does nothing (jsdom would print "Not implemented").
// `layOutWindow` in utils.js stands in for both where a test needs a layout.
globalThis.ResizeObserver ??= class ResizeObserver {
  observe() {}
  unobserve() {}
  disconnect() {}
};
window.scrollTo = () => {};

afterEach(() => {
  cleanup();
  localStorage.clear();
  removeFakeHost();
  resetStore();
});
