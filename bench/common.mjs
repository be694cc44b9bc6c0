// What the window benchmarks (startup.mjs, search_typing.mjs, delete_job.mjs) share: profiles
// whose database holds N jobs, the page-side watch for "the Jobs list is drawn", figures read
// from /proc, and medians with their spread. Not a benchmark itself.
//
// The program is the harness's: $VELLORA_BINARY, else build/vellora. Everything made here lives
// in temp folders that go when the process ends, also on Ctrl-C (the harness ends the programs
// it started when this process goes).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { binary, makeProfile, startApp } from '../tests/e2e/harness.mjs';

// A list of ten thousand cards can take the old builds minutes to draw on a busy machine.
export const LIST_TIMEOUT_MS = 300000;

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vellora-bench-'));
const leftovers = new Set([scratch]);
process.on('exit', () => {
  for (const folder of leftovers) fs.rmSync(folder, { recursive: true, force: true });
});
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.on(signal, () => process.exit(128 + number));
}

// Starts the program (or, with another harness instance, another program) in a fresh profile
// that `prepare` may fill first, and gives both to fn; the program ends and the profile goes
// whatever happens (at exit, if the benchmark is interrupted).
export async function withApp(prepare, fn, harness = { makeProfile, startApp }) {
  const profile = await harness.makeProfile();
  leftovers.add(profile.root);
  let app = null;
  try {
    await prepare(profile);
    app = await harness.startApp(profile);
    return await fn(app, profile);
  } finally {
    if (app) await app.quit();
    await profile.cleanup();
    leftovers.delete(profile.root);
  }
}

// --- Seeded databases ---------------------------------------------------------------------

let schemaFile = null;
const seeded = new Map();
const jobFolders = path.join(scratch, 'Jobs');
const ROOMS = ['Kitchen', 'Bathroom', 'Deck', 'Attic', 'Basement'];

// The program makes its own tables on a first start, so a database made by the build under
// test has whatever shape that build expects. The start also warms the disk caches before
// anything is timed.
async function schemaDatabase() {
  if (schemaFile) return schemaFile;
  await withApp(
    () => {},
    async (app, profile) => {
      await app.execute(watchDrawn, { total: 0 });
      await waitForList(app);
      const code = await app.close();
      if (code !== 0) throw new Error(`the first start of ${binary} ended with status ${code}: ${app.stderr()}`);
      schemaFile = path.join(scratch, 'schema.db');
      fs.copyFileSync(path.join(profile.dataHome, 'Vellora/vellora.db'), schemaFile);
    },
  );
  return schemaFile;
}

// A database file with `count` jobs shaped like a shop's (every field filled, a job folder that
// exists, creation dates over two years) and 150 clients; made once per size.
export async function seededDatabase(count) {
  if (seeded.has(count)) return seeded.get(count);
  const file = path.join(scratch, `jobs-${count}.db`);
  fs.copyFileSync(await schemaDatabase(), file);
  for (let i = 0; i < count; i += 1) {
    fs.mkdirSync(path.join(jobFolders, `${ROOMS[i % ROOMS.length]} ${i}`), { recursive: true });
  }
  const folders = jobFolders.replaceAll("'", "''");
  const sql = `
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 150)
INSERT INTO clients (id, full_name, email, phone, mailing_city, created_date)
SELECT printf('c%07x-0000-4000-8000-%012x', i, i), 'Client ' || i, 'client' || i || '@example.com',
       printf('555-01%02d', i % 100), 'Springfield', '2023-06-01'
FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ${count})
INSERT INTO projects (id, cvj_filename, job_name, job_ticket, client_name, assigned_user, status,
                      priority, start_date, due_date, production_date, install_date, job_tags,
                      notes, description, job_folder, vl_hub_links, created_date)
SELECT printf('%08x-0000-4000-8000-%012x', i, i), room || '_' || i || '.cvj', room || ' ' || i,
       'T-' || i, 'Client ' || (i % 150), 'dana',
       json_extract('["Not Started","In Progress","Completed","On Hold"]', '$[' || (i % 4) || ']'),
       'Normal', '2025-03-01', '2025-03-15', '2025-03-08', '2025-03-10', 'residential, remodel',
       'Measure twice', 'New cabinets, counters and fronts.', '${folders}/' || room || ' ' || i,
       '[]', date('2024-01-01', '+' || (i % 730) || ' days')
FROM (SELECT i, json_extract('${JSON.stringify(ROOMS)}', '$[' || (i % 5) || ']') AS room FROM n)
WHERE ${count} > 0;
COMMIT;
`;
  execFileSync('sqlite3', ['-bail', file], { input: sql, stdio: ['pipe', 'ignore', 'inherit'] });
  const stored = Number(execFileSync('sqlite3', [file, 'SELECT count(*) FROM projects'], { encoding: 'utf8' }));
  if (stored !== count) throw new Error(`seeding ${count} jobs stored ${stored}`);
  seeded.set(count, file);
  return file;
}

// Puts the seeded database where the program looks for it in this profile.
export async function seedProfile(profile, count) {
  const file = await seededDatabase(count);
  fs.mkdirSync(path.join(profile.dataHome, 'Vellora'), { recursive: true });
  fs.copyFileSync(file, path.join(profile.dataHome, 'Vellora/vellora.db'));
}

// --- The page ------------------------------------------------------------------------------

// Runs in the page, given to app.execute or run at the start of each document (startup.mjs).
// Notes in window.__benchList when the page stands drawn, then when the next frame after that
// is done, on the page's clock. Drawn: for `element`, that element is in the DOM (the bare
// page); else the Jobs list with its data: the main screen up, no loading screen, the toolbar
// counting `total` jobs, a job card in the DOM (the empty state for none) and, with `gone`, no
// card of the job so named.
export function watchDrawn({ element = null, total = 0, gone = null }) {
  const state = { met: null, frame: null, timeOrigin: performance.timeOrigin };
  window.__benchList = state;
  const counted = `${total} total jobs`;
  const listDrawn = () =>
    !document.querySelector('.spinner-border') &&
    document.querySelector('#root .nav-tabs') &&
    document.querySelector(total > 0 ? '.file-item' : '.empty-state') &&
    [...document.querySelectorAll('small span')].some((span) => span.textContent.trim() === counted) &&
    (gone === null ||
      ![...document.querySelectorAll('.file-item h5')].some((title) => title.firstChild?.textContent === gone));
  const drawn = element === null ? listDrawn : () => document.querySelector(element) !== null;
  const observer = new MutationObserver(() => check());
  const check = () => {
    if (state.met !== null || !drawn()) return;
    state.met = performance.now();
    observer.disconnect();
    requestAnimationFrame(() =>
      setTimeout(() => {
        state.frame = performance.now();
      }, 0),
    );
  };
  observer.observe(document, { childList: true, subtree: true, characterData: true });
  check();
}

// Waits for the watch begun by watchDrawn; resolves with its state.
export function waitForList(app, timeoutMs = LIST_TIMEOUT_MS) {
  return app.waitFor(() => (window.__benchList?.frame != null ? window.__benchList : null), timeoutMs);
}

// An element reference that execute() returned, as the id the harness's element calls take.
export const elementId = (reference) => reference[ELEMENT];

// --- Processes -----------------------------------------------------------------------------

const statFields = (pid) => {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
};

// When the process started, in milliseconds since the epoch, to the clock tick (10 ms).
export function processStartMs(pid) {
  const startTicks = Number(statFields(pid)[19]);
  const uptime = Number(fs.readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  return Date.now() - uptime * 1000 + (startTicks / CLOCK_TICKS) * 1000;
}

// The resident memory of the process and all its descendants (the web engine's web and network
// processes), in MiB, with the processes counted.
export function treeRss(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(statFields(entry)[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // Ended while we looked.
    }
  }
  let kib = 0;
  const names = [];
  for (const queue = [pid]; queue.length > 0; ) {
    const current = queue.shift();
    try {
      const status = fs.readFileSync(`/proc/${current}/status`, 'utf8');
      kib += Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0);
      names.push(path.basename(fs.readFileSync(`/proc/${current}/cmdline`, 'utf8').split('\0')[0]));
    } catch {
      continue;
    }
    queue.push(...(children.get(current) ?? []));
  }
  return { mib: kib / 1024, processes: names };
}

// --- Figures -------------------------------------------------------------------------------

function quantile(sorted, q) {
  const at = (sorted.length - 1) * q;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
}

export function summarize(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return {
    n: sorted.length,
    median: quantile(sorted, 0.5),
    q1: quantile(sorted, 0.25),
    q3: quantile(sorted, 0.75),
    min: sorted[0],
    max: sorted.at(-1),
  };
}

const fixed = (value, digits) => value.toFixed(digits);

// "157 ms (144–260)": the median and the range.
export function medianRange(values, unit = '', digits = 0) {
  const s = summarize(values);
  return `${fixed(s.median, digits)}${unit} (${fixed(s.min, digits)}–${fixed(s.max, digits)})`;
}

// "median 157.0 ms, IQR 150.2–170.9, range 144.0–260.3, n = 60".
export function describe(values, unit = ' ms', digits = 1) {
  const s = summarize(values);
  return (
    `median ${fixed(s.median, digits)}${unit}, IQR ${fixed(s.q1, digits)}–${fixed(s.q3, digits)}, ` +
    `range ${fixed(s.min, digits)}–${fixed(s.max, digits)}, n = ${s.n}`
  );
}

// A comma-separated list of sizes from the environment, e.g. JOBS=2000,10000.
export function sizesFrom(name, fallback) {
  const sizes = (process.env[name] ?? fallback).split(',').map((text) => Number(text.trim()));
  if (sizes.some((size) => !Number.isInteger(size) || size < 0)) throw new Error(`${name} must list whole numbers`);
  return sizes;
}

export function countFrom(name, fallback) {
  const value = Number(process.env[name] ?? fallback);
  if (!Number.isInteger(value) || value < 1) throw new Error(`${name} must be a whole number of at least 1`);
  return value;
}

