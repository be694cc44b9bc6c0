// The only code of the front end that talks to the desktop host. A call posts
// {"cmd": NAME, "args": OBJECT} to the host's "ipc" message handler and gets back
// {"ok": true, "value": ...} or {"ok": false, "error": TEXT}.

function handler() {
  return globalThis.window?.webkit?.messageHandlers?.ipc;
}

export async function invoke(cmd, args = {}) {
  const ipc = handler();
  if (!ipc) throw 'The Vellora desktop host is not available';
  const reply = await ipc.postMessage(JSON.stringify({ cmd, args }));
  const answer = typeof reply === 'string' ? JSON.parse(reply) : reply;
  if (answer && answer.ok) return answer.value;
  throw answer ? answer.error : 'No answer from the desktop host';
}

// The application's version as the host's built-in context states it.
export function getVersion() {
  return invoke('plugin:app|version');
}
