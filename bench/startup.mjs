#!/usr/bin/env node
// Start-up with 0, 1,000 and 10,000 jobs beside a bare WebKitGTK page, in the same run: how long
// from the process's start until the Jobs list is drawn with its data, and how much memory the
// program and its web engine hold then.
//
//   scripts/build && dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" node bench/startup.mjs
//
// VELLORA_BINARY names the program (as for the end-to-end tests; e.g. an older build for
// "before" figures); VELLORA_BENCH_DIR the folder with this build's bare_page and
// libpage_script_module.so (default build/bench); SIZES the job counts (default 0,1000,10000);
// PAIRS the runs of each (default 9).
//
// Both programs start the same way: WebKitWebDriver launches them with --automation through the
// end-to-end harness, each in a fresh profile (Vellora's with the seeded database copied in).
// The bare page (bench/bare_page.cpp) is one window of our framework layer with a tiny page.
// For each size the runs come in pairs, Vellora first in one pair and the bare page first in the
// next. One untimed start of each comes first, to warm the disk caches.
//
// Time: from the process's own start time (/proc/PID/stat, to the 10 ms clock tick) to the end
// of the first frame after the page stands drawn, on the page's clock (performance.timeOrigin
// + performance.now()). Drawn, for Vellora: the main screen shows the toolbar counting every
// job, a job card is in the DOM (the empty state for none) and the loading screen is gone; for
// the bare page: its heading is in the DOM. The page is watched from its first element on, by
// a script that the GTK module bench/page_script_module.cpp (loaded through GTK_MODULES) puts
// into the web view before its first page loads; the automation session alone sees nothing
// before the load event, by when an empty list already stands.
// Memory: the summed VmRSS of the program and all its descendants (WebKitWebProcess,
// WebKitNetworkProcess), one second after that frame.
// Ratios: the median over the pairs of Vellora's figure divided by the bare page's.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  countFrom,
  medianRange,
  processStartMs,
  seedProfile,
  seededDatabase,
  sizesFrom,
  treeRss,
  waitForList,
  watchDrawn,
  withApp,
} from './common.mjs';
import { binary, sleep } from '../tests/e2e/harness.mjs';

const SIZES = sizesFrom('SIZES', '0,1000,10000');
const PAIRS = countFrom('PAIRS', 9);
const SETTLE_MS = 1000;

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const benchDir = path.resolve(process.env.VELLORA_BENCH_DIR ?? path.join(repo, 'build/bench'));
const bareBinary = path.join(benchDir, 'bare_page');
const pageScriptModule = path.join(benchDir, 'libpage_script_module.so');
if (!fs.existsSync(pageScriptModule)) throw new Error(`no ${pageScriptModule}: build it first (scripts/build)`);

// A second instance of the harness whose program is the bare page (the harness reads its
// program from the environment once, when it is loaded).
async function bareHarness() {
  const saved = process.env.VELLORA_BINARY;
  process.env.VELLORA_BINARY = bareBinary;
  try {
    return await import('../tests/e2e/harness.mjs?bare-page');
  } finally {
    if (saved === undefined) delete process.env.VELLORA_BINARY;
    else process.env.VELLORA_BINARY = saved;
  }
}
const bare = await bareHarness();

// The programs started in this profile run watchDrawn(what) at the start of every page.
function watchFromTheStart(profile, what) {
  const env = profile.env;
  profile.env = () => ({
    ...env(),
    GTK_MODULES: pageScriptModule,
    VELLORA_BENCH_PAGE_SCRIPT: `(${watchDrawn})(${JSON.stringify(what)});`,
  });
}

// The figures of one start, read once the watch has seen the page drawn.
async function figures(app, what) {
  const started = processStartMs(app.pid);
  if (!(await app.execute(() => window.__benchList !== undefined))) {
    throw new Error(`${what} ran no page script: is ${pageScriptModule} a GTK module for its GTK?`);
  }
  const list = await waitForList(app);
  const load = await app.execute(
    () => performance.timeOrigin + performance.getEntriesByType('navigation')[0].loadEventEnd,
  );
  await sleep(SETTLE_MS);
  return { ms: list.timeOrigin + list.frame - started, loadMs: load - started, rss: treeRss(app.pid) };
}

function startVellora(jobs) {
  return withApp(
    async (profile) => {
      await seedProfile(profile, jobs);
      watchFromTheStart(profile, { total: jobs });
    },
    (app) => figures(app, binary),
  );
}

function startBare() {
  return withApp(
    (profile) => watchFromTheStart(profile, { element: 'h1' }),
    (app) => figures(app, bareBinary),
    bare,
  );
}

console.log(`program: ${binary}\nbare page: ${bareBinary}\n${SIZES.join(', ')} jobs; ${PAIRS} pairs each`);
for (const jobs of SIZES) await seededDatabase(jobs);
await startBare();

const results = [];
let runs = 0;
for (const jobs of SIZES) {
  const pairs = [];
  for (let pair = 0; pair < PAIRS; pair += 1) {
    const bareFirst = runs % 2 === 1;
    runs += 1;
    const bareBefore = bareFirst ? await startBare() : null;
    const vellora = await startVellora(jobs);
    const page = bareBefore ?? (await startBare());
    pairs.push({ vellora, page });
    console.log(
      `  ${jobs} jobs, pair ${pair + 1}/${PAIRS}${bareFirst ? ' (bare page first)' : ''}: ` +
        `Vellora ${vellora.ms.toFixed(0)} ms, ${vellora.rss.mib.toFixed(0)} MiB; ` +
        `bare page ${page.ms.toFixed(0)} ms, ${page.rss.mib.toFixed(0)} MiB`,
    );
  }
  results.push({ jobs, pairs });
}

const values = (pairs, pick) => pairs.map((p) => pick(p.vellora));
const bareValues = (pairs, pick) => pairs.map((p) => pick(p.page));
const ratios = (pairs, pick) => pairs.map((p) => pick(p.vellora) / pick(p.page));
const time = (run) => run.ms;
const memory = (run) => run.rss.mib;
const table = [
  ['jobs', 'Vellora start→drawn', 'bare page', 'ratio', 'Vellora memory', 'bare page', 'ratio'],
  ...results.map(({ jobs, pairs }) => [
    String(jobs),
    medianRange(values(pairs, time), ' ms'),
    medianRange(bareValues(pairs, time), ' ms'),
    medianRange(ratios(pairs, time), ' ×', 2),
    medianRange(values(pairs, memory), ' MiB'),
    medianRange(bareValues(pairs, memory), ' MiB'),
    medianRange(ratios(pairs, memory), ' ×', 2),
  ]),
];
const widths = table[0].map((_, column) => Math.max(...table.map((line) => line[column].length)));
console.log('\nmedian (min–max) over the pairs; ratio: the median of the per-pair ratios');
for (const line of table) console.log(line.map((cell, column) => cell.padEnd(widths[column])).join('  ').trimEnd());

console.log('\nstart → page load event:');
for (const { jobs, pairs } of results) {
  const load = (run) => run.loadMs;
  console.log(
    `  ${String(jobs).padEnd(widths[0])}  Vellora ${medianRange(values(pairs, load), ' ms')}, ` +
      `bare page ${medianRange(bareValues(pairs, load), ' ms')}`,
  );
}
const [first] = results[0].pairs;
console.log(
  `memory of: Vellora ${first.vellora.rss.processes.join(' + ')}; bare page ${first.page.rss.processes.join(' + ')}`,
);
