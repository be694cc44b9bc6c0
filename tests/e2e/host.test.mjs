// The desktop host around the page: the window and its settings, what the page scheme serves,
// the command channel with its refusals and the permission tables, the alert/confirm boxes,
// the navigation lock, the profile that keeps local storage, and the exit status on close.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import os from 'node:os';
import { binary, makeProfile, sleep, startApp } from './harness.mjs';

let profile;
let app;

before(async () => {
  profile = await makeProfile();
  app = await startApp(profile);
  await app.startedUp();
});

after(async () => {
  await app?.quit();
  await profile?.cleanup();
});

test('the window is "Vellora", opens at 1200 x 800 and cannot be made smaller than 800 x 600', async () => {
  const main = await app.mainWindowId();
  assert.equal(await app.xdotool('getwindowname', main), 'Vellora');
  assert.deepEqual(await app.invoke('plugin:window|title'), { ok: true, value: 'Vellora' });
  const opened = await app.windowRect();
  assert.deepEqual([opened.width, opened.height], [1200, 800]);

  const shrunk = await app.setWindowRect({ width: 400, height: 300 });
  assert.deepEqual([shrunk.width, shrunk.height], [800, 600]);
  const resized = await app.setWindowRect({ width: 1000, height: 700 });
  assert.deepEqual([resized.width, resized.height], [1000, 700]);
  await app.setWindowRect({ width: 1200, height: 800 });
});

test('the page, its script, its style sheet and both icon fonts are served from the program', async () => {
  const served = await app.execute(async () => {
    const sheet = [...document.styleSheets].find((s) => s.href && s.href.includes('/assets/'));
    const fontUrls = [...sheet.cssRules]
      .filter((rule) => rule instanceof CSSFontFaceRule)
      .flatMap((rule) => [...rule.style.getPropertyValue('src').matchAll(/url\("?([^")]+)"?\)/g)])
      .map((match) => new URL(match[1], sheet.href).href);
    const script = document.querySelector('script[type="module"]').src;
    const fetched = await Promise.all(
      [location.href, script, sheet.href, ...fontUrls].map(async (url) => {
        const response = await fetch(url);
        return { url, status: response.status, type: response.headers.get('content-type') };
      }),
    );
    await document.fonts.ready;
    const icons = [...document.fonts].filter((face) => face.family.includes('bootstrap-icons'));
    return { fetched, iconFaces: icons.map((face) => face.status), origin: location.origin };
  });
  const [page, script, sheet, ...fonts] = served.fetched;
  assert.match(page.url, /\/index\.html$/);
  assert.deepEqual([page.status, page.type], [200, 'text/html']);
  assert.deepEqual([script.status, script.type], [200, 'text/javascript']);
  assert.deepEqual([sheet.status, sheet.type], [200, 'text/css']);
  assert.deepEqual(
    fonts.map((font) => [font.url.includes('?'), font.status, font.type]),
    [
      [true, 200, 'font/woff2'],
      [true, 200, 'font/woff'],
    ],
  );
  assert.ok(served.iconFaces.includes('loaded'), `icon font faces: ${served.iconFaces}`);

  const missing = await app.execute(() => fetch('/assets/nothing-here.js').then((r) => r.status));
  assert.equal(missing, 404);
});

test('the command channel answers the version, refuses unknown names and reads arguments first', async () => {
  assert.deepEqual(await app.invoke('plugin:app|version'), { ok: true, value: '1.2.0' });
  for (const name of ['get_projectz', 'Get_Projects', 'get_projects ', 'plugin_app|version']) {
    assert.deepEqual(await app.invoke(name), { ok: false, error: `Command ${name} not found` });
  }
  assert.deepEqual(await app.invoke('check_folder_exists', {}), {
    ok: false,
    error:
      'invalid args `folderPath` for command `check_folder_exists`: command check_folder_exists missing required key folderPath',
  });
  assert.deepEqual(await app.invoke('focus_window'), { ok: true, value: 'Window focused' });
});

test('messages no command takes are refused and the program goes on answering', async () => {
  const deep = '['.repeat(200000) + ']'.repeat(200000);
  assert.deepEqual(await app.post(`{"cmd":"save_config","args":${deep}}`), {
    ok: false,
    error: 'invalid IPC message: nested deeper than 256 levels',
  });
  const shape = 'invalid IPC message: expected {"cmd": NAME, "args": VALUE}';
  assert.deepEqual(
    await app.post('{"cmd":"save_config","args":{"key":"e2e","value":"1"}}\u0000garbage'),
    { ok: false, error: shape },
  );
  assert.deepEqual(await app.post('{"cmd":"save_config","cmd":"get_config","args":{"key":"e2e"}}'), {
    ok: false,
    error: 'invalid IPC message: the key "cmd" appears more than once',
  });
  assert.deepEqual(await app.invoke('get_config', { key: 'e2e' }), { ok: true, value: null });
});

test('while another program holds the database, commands that need none answer at once', async () => {
  const release = await profile.lockDatabase();
  try {
    const timing = await app.executeAsync((done) => {
      const ipc = window.webkit.messageHandlers.ipc;
      const send = (cmd, args) => ipc.postMessage(JSON.stringify({ cmd, args })).then(JSON.parse);
      const reads = Array.from({ length: 10 }, () => send('get_config', { key: 'theme' }));
      const started = performance.now();
      send('get_app_configuration', {}).then((answer) => {
        const answeredAfter = performance.now() - started;
        Promise.all(reads).then((locked) => done({ answer, answeredAfter, locked }));
      });
    });
    assert.equal(timing.answer.ok, true, timing.answer.error);
    assert.ok(timing.answeredAfter < 1000, `answered after ${timing.answeredAfter} ms`);
    for (const read of timing.locked) assert.deepEqual(read, { ok: false, error: 'Failed to get config: database is locked' });
  } finally {
    await release();
  }
});

test('framework commands outside the grant are refused; application commands never are', async () => {
  for (const name of ['plugin:window|set_title', 'plugin:window|set_size', 'plugin:window|close']) {
    assert.deepEqual(await app.invoke(name, { value: 'x' }), {
      ok: false,
      error: `${name} not allowed on window "main"`,
    });
  }
  assert.deepEqual(await app.invoke('plugin:window|title'), { ok: true, value: 'Vellora' });
  const projects = await app.invoke('get_projects');
  assert.equal(projects.ok, true, projects.error);
  // Granted but not something this host does: a clear refusal rather than silence.
  const menu = await app.invoke('plugin:menu|new');
  assert.equal(menu.ok, false);
  assert.match(menu.error, /plugin:menu\|new is not available/);
});

test('alert returns at once; confirm returns a promise settled by the native box', async () => {
  const alerted = await app.execute(() => {
    const started = Date.now();
    const result = window.alert('Saved');
    return { result: result ?? null, returnedAt: Date.now() - started };
  });
  assert.equal(alerted.result, null);
  assert.ok(alerted.returnedAt < 1000);
  await app.answerNativeBox('Return');

  for (const [key, expected] of [
    ['Escape', false],
    ['Return', true],
  ]) {
    const windowsBefore = await app.nativeWindows();
    const isPromise = await app.execute(() => {
      window.confirmAnswer = undefined;
      const pending = window.confirm('Delete this job?');
      pending.then((answer) => (window.confirmAnswer = answer));
      return pending instanceof Promise;
    });
    assert.equal(isPromise, true);
    const [box] = await app.waitForNativeWindow({ excluding: windowsBefore });
    assert.equal(await app.execute(() => window.confirmAnswer === undefined), true);
    await app.keys(box, key);
    await app.waitFor(() => window.confirmAnswer !== undefined, 5000);
    assert.equal(await app.execute(() => window.confirmAnswer), expected, `answered with ${key}`);
  }
});

test('the page cannot leave the application or open windows', async () => {
  const stayed = await app.execute(async () => {
    const opened = window.open('https://example.com/');
    location.href = 'https://example.com/';
    await new Promise((resolve) => setTimeout(resolve, 700));
    return { opened: opened === null, href: location.href };
  });
  assert.deepEqual(stayed, { opened: true, href: 'vellora://localhost/index.html' });
});

test('local storage survives a restart and closing the window ends the program with 0', async () => {
  await app.execute(() => localStorage.setItem('e2eProbe', 'kept'));
  // The web engine writes local storage to disk shortly after the change.
  await sleep(1500);
  assert.equal(await app.close(), 0);
  assert.ok(fs.existsSync(path.join(profile.dataHome, 'com.orlenka.vellora', 'localstorage')));

  app = await startApp(profile);
  assert.equal(await app.waitFor(() => localStorage.getItem('e2eProbe'), 10000), 'kept');
  assert.equal(await app.close(), 0);
  app = null;
});

test('without a home folder the program keeps its data and its web profile in ./vellora_data', async () => {
  const cwd = await fs.promises.mkdtemp(path.join(os.tmpdir(), 'vellora-nohome-'));
  const env = { ...process.env, GSETTINGS_BACKEND: 'memory', NO_AT_BRIDGE: '1' };
  for (const name of ['HOME', 'XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) delete env[name];
  const program = spawn(binary, [], { cwd, env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  program.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = new Promise((resolve) => program.on('exit', (code) => resolve(code)));
  try {
    const windowShown = () =>
      spawnSync('xdotool', ['search', '--pid', String(program.pid), '--name', '^Vellora$']).status === 0;
    for (let waited = 0; !windowShown(); waited += 100) {
      assert.equal(program.exitCode, null, `the program ended: ${stderr}`);
      assert.ok(waited < 20000, 'no window within 20 s');
      await sleep(100);
    }
    assert.ok(fs.existsSync(path.join(cwd, 'vellora_data', 'vellora.db')));
    // The engine makes its profile folders once the page first stores something.
    const profileFolder = path.join(cwd, 'vellora_data', 'com.orlenka.vellora');
    for (let waited = 0; !fs.existsSync(profileFolder); waited += 100) {
      assert.ok(waited < 10000, 'no web profile within 10 s');
      await sleep(100);
    }
  } finally {
    program.kill();
    await ended;
    await fs.promises.rm(cwd, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
});
