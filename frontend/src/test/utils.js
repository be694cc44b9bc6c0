// Shared helpers for front-end tests.
//
// The store: `setup.js` calls `resetStore()` after every test, so each test starts from the
// store's initial state (actions included). Call it yourself only to reset within a test.
//
// The host: `fakeInvoke(handlers)` stands in for the desktop host, so the real `invoke.js` and
// `backendService` run unchanged and every call crosses the same JSON boundary as in the app.
// `handlers` maps a command name to either a plain value (the answer) or a function called with
// the call's arguments (as parsed from the JSON text); what it returns (or resolves with) is the
// answer, and what it throws (an Error's message, or a thrown text) is the error text that the
// call rejects with. A command without a handler rejects with "Command NAME not found". The
// returned `calls` list records every call as `{ cmd, args }`, in order. The fake is removed
// after every test.
//
//   const host = fakeInvoke({
//     get_projects: [{ id: 'a', job_name: 'Kitchen' }],
//     'plugin:app|version': '1.2.0',
//     save_config: ({ key }) => { if (key === 'theme') throw new Error('disk full'); return 'Config saved'; },
//   });
//   ... await screen.findByText(...);
//   expect(host.calls).toContainEqual({ cmd: 'save_config', args: { key: 'theme', value: 'dark' } });
//
// Also fine for a single method: `vi.spyOn(backendService, 'getProjects').mockResolvedValue([])`
// (mocks are restored after each test by the config's `restoreMocks`).
//
// Layout: jsdom lays nothing out, so every element measures 0 pixels and a windowed list draws
// all its rows. `layOutWindow({ height, rowHeight })` gives the window a height and every
// measured row (an element with `data-index`) a height, as the windowing library's own tests
// do; `await view.scrollTo(y)` then scrolls the page as the user would and waits until the
// page stands still (the list measures its rows then). The size mocks are restored after each
// test.
//
//   const view = layOutWindow({ height: 600, rowHeight: 100 });
//   render(<JobList />);
//   await view.scrollTo(5000);
import { act } from '@testing-library/react';
import { vi } from 'vitest';
import { useStore } from '../store/useStore';

export function resetStore() {
  useStore.setState(useStore.getInitialState(), true);
}

export function fakeInvoke(handlers = {}) {
  const calls = [];
  const postMessage = async (text) => {
    const { cmd, args } = JSON.parse(text);
    calls.push({ cmd, args });
    try {
      if (!Object.hasOwn(handlers, cmd)) throw `Command ${cmd} not found`;
      const handler = handlers[cmd];
      const value = typeof handler === 'function' ? await handler(args) : handler;
      return JSON.stringify({ ok: true, value: value ?? null });
    } catch (error) {
      return JSON.stringify({ ok: false, error: error instanceof Error ? error.message : String(error) });
    }
  };
  window.webkit = { messageHandlers: { ipc: { postMessage } } };
  return { calls };
}

export function removeFakeHost() {
  delete window.webkit;
}

export function layOutWindow({ height, rowHeight }) {
  let scrollY = 0;
  const sizeOf = (element) => (element.hasAttribute('data-index') ? rowHeight : 0);
  // Like the browser's, it reports an element's size once the element is observed; the list
  // measures the cards drawn while the page scrolls that way.
  vi.stubGlobal(
    'ResizeObserver',
    class ResizeObserver {
      constructor(callback) {
        this.callback = callback;
      }

      observe(target) {
        const size = sizeOf(target);
        queueMicrotask(() => this.callback([{ target, borderBoxSize: [{ blockSize: size, inlineSize: 0 }] }], this));
      }

      unobserve() {}

      disconnect() {}
    },
  );
  vi.spyOn(window, 'innerHeight', 'get').mockReturnValue(height);
  vi.spyOn(window, 'scrollY', 'get').mockImplementation(() => scrollY);
  // The list corrects the page's position itself when a row above the view is measured.
  vi.spyOn(window, 'scrollTo').mockImplementation((options) => {
    scrollY = options.top;
  });
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function getBoundingClientRect() {
    return new DOMRect(0, 0, 0, sizeOf(this));
  });
  return {
    scrollTo: async (y) => {
      await act(async () => {
        scrollY = y;
        window.dispatchEvent(new Event('scroll'));
      });
      // The page counts as still once no scroll event came for the windowing library's 150 ms.
      await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
    },
  };
}
