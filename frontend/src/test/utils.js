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
