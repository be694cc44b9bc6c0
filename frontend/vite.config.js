import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// Bootstrap gives every element and every ::before and ::after box-sizing: border-box. Our own
// style sheet already gives it to every element, and no pseudo-element this front end draws has
// both a size and padding or a border, so the rule changes nothing here; but matching the two
// pseudo-elements of every element cost a third of the page's style time (measured in the
// window: a full restyle of the Jobs tab took 6.2 ms with it, 4.0 ms without).
const withoutBootstrapUniversalBoxSizing = {
  postcssPlugin: 'without-bootstrap-universal-box-sizing',
  Rule(rule) {
    const bootstrap = rule.source?.input.file?.includes('/node_modules/bootstrap/');
    if (bootstrap && rule.selector.replace(/\s/g, '') === '*,::after,::before') rule.remove();
  },
};

export default defineConfig({
  plugins: [react()],
  css: {
    postcss: { plugins: [withoutBootstrapUniversalBoxSizing] },
  },
  // The page is served from the program's own origin; references stay relative to it.
  base: './',
  build: {
    sourcemap: true,
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['./src/test/setup.js'],
    include: ['src/**/*.test.{js,jsx}'],
    restoreMocks: true,
    unstubGlobals: true,
  },
});
