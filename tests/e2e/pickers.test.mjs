// Picking a job folder in the real zenity dialog: the page calls browse_job_folder with a start
// folder, the dialog opens there, the user types a folder's name into its location bar, and the
// chosen path comes back to the page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeProfile, startApp } from './harness.mjs';

let profile;
let app;

before(async () => {
  profile = await makeProfile();
  app = await startApp(profile);
});

after(async () => {
  await app?.quit();
  await profile?.cleanup();
});

test('a folder picked in the native dialog comes back to the page', async () => {
  const start = path.join(profile.root, 'jobs');
  const chosen = path.join(start, 'Kitchen 2024');
  fs.mkdirSync(chosen, { recursive: true });
  const main = await app.mainWindowId();

  // The picker blocks the program's main thread until the dialog answers, so the page makes the
  // call a moment after this script has returned and keeps the answer for later.
  await app.execute((startDir) => {
    window.pickedAnswer = null;
    setTimeout(() => {
      window.webkit.messageHandlers.ipc
        .postMessage(JSON.stringify({ cmd: 'browse_job_folder', args: { startDir } }))
        .then((reply) => (window.pickedAnswer = JSON.parse(reply)));
    }, 200);
  }, start);

  const [dialog] = await app.waitForNativeWindow({ name: '.', excluding: [main] }, 15000);
  // A name relative to the start folder: it only resolves if the dialog opened there, and no
  // other entry shares its first letter, so the location bar's completion cannot garble it.
  await app.keys(dialog, 'ctrl+l');
  await app.typeInto(dialog, 'Kitchen 2024/');
  await app.keys(dialog, 'Return');

  const answer = await app.waitFor(() => window.pickedAnswer, 15000);
  assert.deepEqual(answer, { ok: true, value: chosen });
});
