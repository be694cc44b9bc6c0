// End-to-end harness: drives the real Vellora window through WebKitWebDriver (W3C WebDriver
// spoken with node's own fetch; no npm packages) and answers native windows with xdotool.
//
// Needs a display: tests/e2e/run starts Xvfb and sets DISPLAY (and GSETTINGS_BACKEND=memory).
// The program under test is $VELLORA_BINARY, else build/vellora of this repository.
//
//   import { makeProfile, startApp } from './harness.mjs';
//
//   const profile = await makeProfile();      // temp HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
//                                              // XDG_CACHE_HOME, a download folder, a bin/ for fakes
//   profile.addRecordingFake('xdg-open', { exitCode: 0, stdout: '' });  // first on PATH
//   const app = await startApp(profile);       // WebKitWebDriver on a free port starts the binary
//   await app.waitFor('#root .nav', 10000);    // a CSS selector or a page function
//   const answer = await app.invoke('get_projects', {});   // {ok: true, value} | {ok: false, error}
//   await app.post('{"cmd": ...}');            // a raw message text on the channel
//   const release = await profile.lockDatabase();   // another program holds the database
//   await app.execute((a, b) => a + b, 1, 2);  // runs in the page; promises are awaited
//   await app.executeAsync((x, done) => setTimeout(() => done(x), 10), 5);
//   await app.startedUp();                     // the frame after its start-up load; app.reload()
//   await app.click('button.btn-primary'); await app.type('input#name', 'Acme');
//   await app.openTab('CRM'); await app.clickButton('Add Client');   // by the text the user sees
//   const row = await app.findText('Acme', 'strong');   // also findButton, findXPath (they wait)
//   await app.clickElement(row); await app.sendKeys(row, 'x');
//   await app.pressKeys(KEY.end);              // keys pressed in the page, where its focus is
//   await app.answerNativeBox('Escape');       // keys in the next message box; waits for it to close
//   await app.text('h1');  await app.windowRect();  await app.setWindowRect({ width: 900 });
//   const [box] = await app.waitForNativeWindow({ excluding: [await app.mainWindowId()] });
//   await app.keys(box, 'Escape');             // focus a native window and press keys there
//   await app.xdotool('search', '--name', 'Vellora');   // xdotool on the test display
//   await app.screenshot('/tmp/shot.png');
//   profile.fakeCalls('xdg-open');             // [[arg, ...], ...] one entry per call
//   const code = await app.close();            // closes the window; resolves with the exit code
//   await app.quit();                          // ends the session and the program, whatever state
//   await profile.cleanup();
//
// app.stderr() is what the program wrote to standard error so far; app.pid its process id.

import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export const binary = path.resolve(process.env.VELLORA_BINARY ?? path.join(repo, 'build/vellora'));

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// WebDriver's codes of keys that type no text.
export const KEY = { backspace: '\uE003', end: '\uE010', home: '\uE011', pageDown: '\uE00F' };

// A fresh set of folders for one program's data, removed by cleanup().
export async function makeProfile() {
  const root = await fs.promises.mkdtemp(path.join(os.tmpdir(), 'vellora-e2e-'));
  const dirs = {
    root,
    home: path.join(root, 'home'),
    dataHome: path.join(root, 'data'),
    configHome: path.join(root, 'config'),
    cacheHome: path.join(root, 'cache'),
    downloads: path.join(root, 'home/Downloads'),
    bin: path.join(root, 'bin'),
  };
  for (const dir of Object.values(dirs)) fs.mkdirSync(dir, { recursive: true });
  // Where GLib (and so the program) finds the user's download folder.
  fs.writeFileSync(
    path.join(dirs.configHome, 'user-dirs.dirs'),
    `XDG_DOWNLOAD_DIR="${dirs.downloads}"\n`,
  );
  const profile = {
    ...dirs,
    env() {
      return {
        ...process.env,
        HOME: dirs.home,
        XDG_DATA_HOME: dirs.dataHome,
        XDG_CONFIG_HOME: dirs.configHome,
        XDG_CACHE_HOME: dirs.cacheHome,
        PATH: `${dirs.bin}:${process.env.PATH}`,
        GSETTINGS_BACKEND: 'memory',
        NO_AT_BRIDGE: '1',
      };
    },
    // An executable put first on PATH.
    addFake(name, scriptText) {
      const file = path.join(dirs.bin, name);
      fs.writeFileSync(file, scriptText, { mode: 0o755 });
      return file;
    },
    // A fake that records its arguments and answers with the given output and exit code.
    addRecordingFake(name, { exitCode = 0, stdout = '', stderr = '' } = {}) {
      const log = path.join(dirs.root, `${name}.calls`);
      return profile.addFake(
        name,
        `#!${process.execPath}\n` +
          `require('fs').appendFileSync(${JSON.stringify(log)}, JSON.stringify(process.argv.slice(2)) + '\\n');\n` +
          `process.stdout.write(${JSON.stringify(stdout)});\n` +
          `process.stderr.write(${JSON.stringify(stderr)});\n` +
          `process.exitCode = ${Number(exitCode)};\n`,
      );
    },
    // The program's database file (there once the program has started).
    database() {
      return path.join(dirs.dataHome, 'Vellora', 'vellora.db');
    },
    // Another program takes the database's exclusive lock and holds it until release() is
    // awaited; the program's statements meanwhile wait their busy time-out (5 s) and fail.
    async lockDatabase() {
      const holder = spawn('sqlite3', [profile.database()], { stdio: ['pipe', 'ignore', 'inherit'] });
      holder.stdin.write('BEGIN EXCLUSIVE;\n');
      const release = async () => {
        holder.stdin.end('COMMIT;\n');
        await new Promise((resolve) => holder.on('close', resolve));
      };
      const locked = () =>
        spawnSync('sqlite3', [profile.database(), 'SELECT count(*) FROM config;']).status !== 0;
      for (let tries = 0; !locked(); tries += 1) {
        if (tries === 50) {
          await release();
          throw new Error('the database did not get locked');
        }
        await sleep(20);
      }
      return release;
    },
    fakeCalls(name) {
      const log = path.join(dirs.root, `${name}.calls`);
      if (!fs.existsSync(log)) return [];
      return fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
    },
    async cleanup() {
      // The engine may still be writing its cache for a moment after the program ended.
      await fs.promises.rm(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
  return profile;
}

async function freePort() {
  const server = net.createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// A process that has ended but was not reaped yet (a zombie) counts as ended.
function alive(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

async function until(predicate, timeoutMs, what, intervalMs = 50) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await sleep(intervalMs);
  }
}

// The promise's outcome, or the fallback's once `ms` have passed; the timer never outlives it
// (a pending timer would keep the test process alive).
function withTimeout(promise, ms, fallback) {
  let timer;
  const expired = new Promise((resolve, reject) => {
    timer = setTimeout(() => {
      try {
        resolve(fallback());
      } catch (error) {
        reject(error);
      }
    }, ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

class WebDriverError extends Error {
  constructor(error, message) {
    super(`${error}: ${message}`);
    this.error = error;
  }
}

async function request(base, method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const data = text ? JSON.parse(text) : {};
  if (!response.ok) {
    throw new WebDriverError(data.value?.error ?? response.status, data.value?.message ?? text);
  }
  return data.value;
}

function run(command, args, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.on('error', reject);
    child.on('close', (code) => resolve({ code, stdout, stderr }));
  });
}

// Starts WebKitWebDriver and, through it, the program with --automation. The program starts
// under a small launcher that records its exit status and standard error in the profile.
export async function startApp(profile, { timeoutMs = 30000 } = {}) {
  if (!process.env.DISPLAY) throw new Error('no DISPLAY: run the end-to-end tests with tests/e2e/run');
  if (!fs.existsSync(binary)) throw new Error(`no program at ${binary}: build it first (scripts/build)`);
  const launch = fs.mkdtempSync(path.join(profile.root, 'launch-'));
  const launcher = path.join(launch, 'vellora-under-test');
  fs.writeFileSync(
    launcher,
    `#!/bin/sh
"$VELLORA_E2E_BINARY" "$@" 2>>"$VELLORA_E2E_LAUNCH/stderr.log" &
child=$!
echo "$child" > "$VELLORA_E2E_LAUNCH/pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"
  code=$?
  kill -0 "$child" 2>/dev/null || break
done
echo "$code" > "$VELLORA_E2E_LAUNCH/exit-code.tmp"
mv "$VELLORA_E2E_LAUNCH/exit-code.tmp" "$VELLORA_E2E_LAUNCH/exit-code"
exit "$code"
`,
    { mode: 0o755 },
  );
  const env = { ...profile.env(), VELLORA_E2E_BINARY: binary, VELLORA_E2E_LAUNCH: launch };
  const port = await freePort();
  // The driver, the program and the engine's helpers share a process group that goes down
  // with this test process: when our end of the pipe closes (quit(), or this process dying),
  // the watchdog shell ends the whole group.
  // Its output goes to a file: a pipe would keep this process waiting for whichever helper of
  // the web engine inherited it last.
  const driverLogFile = path.join(launch, 'driver.log');
  const driverLog = fs.openSync(driverLogFile, 'a');
  const driver = spawn('sh', ['-c', `WebKitWebDriver --port=${port} & read _; kill -TERM 0`], {
    env,
    detached: true,
    stdio: ['pipe', driverLog, driverLog],
  });
  fs.closeSync(driverLog);
  const base = `http://127.0.0.1:${port}`;
  const app = new App({ base, driver, env, launch, profile });
  try {
    await until(
      () => request(base, 'GET', '/status').then((s) => s?.ready, () => false),
      10000,
      'WebKitWebDriver to listen',
    );
    const session = await withTimeout(
      request(base, 'POST', '/session', {
        capabilities: {
          alwaysMatch: { 'webkitgtk:browserOptions': { binary: launcher, args: ['--automation'] } },
        },
      }),
      timeoutMs,
      () => {
        throw new Error(
          `no session after ${timeoutMs} ms; program stderr: ${app.stderr()}; driver: ${fs.readFileSync(driverLogFile, 'utf8')}`,
        );
      },
    );
    app.sessionId = session.sessionId;
    app.pid = Number(fs.readFileSync(path.join(launch, 'pid'), 'utf8'));
    await app.waitFor(() => document.readyState === 'complete', timeoutMs);
  } catch (error) {
    await app.quit();
    throw error;
  }
  return app;
}

export class App {
  constructor({ base, driver, env, launch, profile }) {
    this.base = base;
    this.driver = driver;
    this.env = env;
    this.launch = launch;
    this.profile = profile;
    this.sessionId = null;
    this.pid = null;
  }

  session(method, route, body) {
    return request(this.base, method, `/session/${this.sessionId}${route}`, body);
  }

  // Runs fn(...args) in the page and returns its result; a returned promise is awaited.
  execute(fn, ...args) {
    return this.session('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments);`, args });
  }

  // Runs fn(...args, done) in the page and returns what it passes to done.
  executeAsync(fn, ...args) {
    return this.session('POST', '/execute/async', { script: `return (${fn}).apply(null, arguments);`, args });
  }

  // A command call through the page's own message handler, as the front end makes it.
  invoke(cmd, args = {}) {
    return this.executeAsync(
      (cmd, args, done) => {
        window.webkit.messageHandlers.ipc
          .postMessage(JSON.stringify({ cmd, args }))
          .then((reply) => done(JSON.parse(reply)), (error) => done({ ok: false, error: `channel: ${error}` }));
      },
      cmd,
      args,
    );
  }

  // Posts a raw message text on the page's channel and answers the parsed reply.
  post(text) {
    return this.executeAsync(
      (text, done) => {
        window.webkit.messageHandlers.ipc
          .postMessage(text)
          .then((reply) => done(JSON.parse(reply)), (error) => done({ ok: false, error: `channel: ${error}` }));
      },
      text,
    );
  }

  // Waits until the CSS selector finds an element (returns its reference) or the page function,
  // given `args`, returns something truthy (returns that).
  waitFor(what, timeoutMs = 10000, ...args) {
    const probe =
      typeof what === 'string'
        ? () => this.findAll(what).then((found) => found[0], () => undefined)
        : () => this.execute(what, ...args).catch(() => undefined);
    return until(probe, timeoutMs, String(what), 100);
  }

  // The frame draws once before its start-up load and again after it, with the loading screen
  // between; the version in the header comes only with the second.
  startedUp(timeoutMs = 20000) {
    return this.waitFor(
      () =>
        !window.e2eLeaving &&
        !!document.querySelector('#root .nav-tabs') &&
        !document.querySelector('.spinner-border') &&
        /v\d/.test(document.querySelector('h1')?.textContent ?? ''),
      timeoutMs,
    );
  }

  // Reloads the page and waits for the new one to start up (the old one, still standing for a
  // moment, would pass for it).
  async reload() {
    await this.execute(() => {
      window.e2eLeaving = true;
      location.reload();
    });
    await this.startedUp();
  }

  async findAll(css) {
    const found = await this.session('POST', '/elements', { using: 'css selector', value: css });
    return found.map((element) => element[ELEMENT]);
  }

  // The first element an XPath finds, waiting up to the time-out: lets a test name a button by
  // its text as the user sees it.
  findXPath(xpath, timeoutMs = 10000) {
    const probe = () =>
      this.session('POST', '/elements', { using: 'xpath', value: xpath }).then(
        (found) => found[0]?.[ELEMENT],
        () => undefined,
      );
    return until(probe, timeoutMs, xpath, 100);
  }

  // The first element of the tag whose text, as the user sees it, is `text`, inside what the
  // XPath `within` finds; waits as findXPath does.
  findText(text, tag, within = '') {
    return this.findXPath(`${within}//${tag}[normalize-space(.)=${JSON.stringify(text)}]`);
  }

  findButton(text, within = '') {
    return this.findText(text, 'button', within);
  }

  async clickButton(text, within = '') {
    await this.clickElement(await this.findButton(text, within));
  }

  openTab(label) {
    return this.clickButton(label, "//ul[contains(@class,'nav-tabs')]");
  }

  async find(css) {
    const element = await this.session('POST', '/element', { using: 'css selector', value: css });
    return element[ELEMENT];
  }

  // Bootstrap makes the page scroll smoothly, and the driver's own scrolling then leaves an
  // element below the fold "not interactable" (or moves it from under the click); so every
  // element is brought into view at once before it is clicked or typed into.
  async reach(id) {
    await this.execute((element) => element.scrollIntoView({ block: 'center', behavior: 'instant' }), {
      [ELEMENT]: id,
    });
    return id;
  }

  async clickElement(id) {
    await this.session('POST', `/element/${await this.reach(id)}/click`, {});
  }

  // WebDriver send-keys into the element.
  async sendKeys(id, text) {
    await this.session('POST', `/element/${await this.reach(id)}/value`, { text });
  }

  // Presses and releases each key in turn, as the keyboard would: the page's focused element,
  // or the page itself, gets the key events.
  async pressKeys(...keys) {
    const actions = keys.flatMap((value) => [
      { type: 'keyDown', value },
      { type: 'keyUp', value },
    ]);
    await this.session('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async click(css) {
    await this.clickElement(await this.find(css));
  }

  async type(css, text) {
    await this.sendKeys(await this.find(css), text);
  }

  async text(css) {
    const id = await this.find(css);
    return this.session('GET', `/element/${id}/text`);
  }

  windowRect() {
    return this.session('GET', '/window/rect');
  }

  setWindowRect(rect) {
    return this.session('POST', '/window/rect', rect);
  }

  async screenshot(file) {
    const png = await this.session('GET', '/screenshot');
    await fs.promises.writeFile(file, Buffer.from(png, 'base64'));
  }

  // xdotool on the test display; its standard output, trimmed. Throws when it fails.
  async xdotool(...args) {
    const result = await run('xdotool', args.map(String), this.env);
    if (result.code !== 0) throw new Error(`xdotool ${args.join(' ')} failed (${result.code}): ${result.stderr}`);
    return result.stdout.trim();
  }

  // The program's visible native windows (the main window, message boxes), as X window ids.
  async nativeWindows() {
    const result = await run('xdotool', ['search', '--onlyvisible', '--pid', String(this.pid)], this.env);
    return result.stdout.split('\n').filter(Boolean);
  }

  async mainWindowId() {
    const [id] = await until(() => this.nativeWindows().then((ids) => ids.length && ids), 10000, 'the main window');
    return id;
  }

  // Waits for a visible window not in `excluding`: of this program, or, with `name`, any whose
  // title matches the pattern (a zenity dialog, for instance). Returns the new ids.
  waitForNativeWindow({ name, excluding = [] } = {}, timeoutMs = 10000) {
    const list = name
      ? () => run('xdotool', ['search', '--onlyvisible', '--name', name], this.env).then((r) => r.stdout.split('\n').filter(Boolean))
      : () => this.nativeWindows();
    return until(
      () => list().then((ids) => {
        const fresh = ids.filter((id) => !excluding.includes(id));
        return fresh.length ? fresh : null;
      }),
      timeoutMs,
      `a native window${name ? ` named ${name}` : ''}`,
      100,
    );
  }

  // Presses the keys in the program's next native box (a confirmation or a message) and waits
  // for the box to close.
  async answerNativeBox(...keys) {
    const [box] = await this.waitForNativeWindow({ excluding: [await this.mainWindowId()] });
    await this.keys(box, ...keys);
    await until(async () => !(await this.nativeWindows()).includes(box), 5000, 'the native box to close', 100);
  }

  // Gives the window the keyboard focus (no window manager runs) and presses the keys there.
  async keys(windowId, ...keys) {
    await this.focusNativeWindow(windowId);
    await this.xdotool('key', '--clearmodifiers', ...keys);
  }

  async typeInto(windowId, text) {
    await this.focusNativeWindow(windowId);
    await this.xdotool('type', '--delay', '20', text);
  }

  // A window that has just been mapped may still be settling its own focus; keys sent at once
  // can reach the wrong widget, as they would not for a person.
  async focusNativeWindow(windowId) {
    await this.xdotool('windowfocus', '--sync', windowId);
    await sleep(250);
  }

  stderr() {
    const file = path.join(this.launch, 'stderr.log');
    return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  }

  // The exit status once the program has ended, else null.
  exitCode() {
    const file = path.join(this.launch, 'exit-code');
    return fs.existsSync(file) ? Number(fs.readFileSync(file, 'utf8')) : null;
  }

  // Closes the window as the user would and resolves with the program's exit status.
  async close(timeoutMs = 10000) {
    await this.session('DELETE', '/window').catch(() => {});
    const ended = await until(
      () => (this.exitCode() === null ? false : { code: this.exitCode() }),
      timeoutMs,
      'the program to exit',
    ).catch(async (error) => {
      await this.quit();
      throw error;
    });
    await this.quit();
    return ended.code;
  }

  // Ends the session, the program (if still running) and the driver.
  async quit() {
    if (this.sessionId) {
      await withTimeout(request(this.base, 'DELETE', `/session/${this.sessionId}`).catch(() => {}), 5000, () => {});
      this.sessionId = null;
    }
    if (this.pid && alive(this.pid)) {
      process.kill(this.pid, 'SIGTERM');
      await until(() => !alive(this.pid), 5000, 'the program to end').catch(() => process.kill(this.pid, 'SIGKILL'));
    }
    if (this.driver.exitCode === null && this.driver.signalCode === null) {
      this.driver.stdin.end();
      await withTimeout(once(this.driver, 'exit'), 5000, () => {});
    }
    this.driver.stdin.destroy();
  }
}
