#!/usr/bin/env node
// How long the jobs list takes to follow one keystroke in the search field with 2,000 and with
// 10,000 jobs loaded, measured in the real window: from the key press (the keydown event's time
// stamp) to the list's DOM change ("list updated") and to the end of the next frame after it
// ("frame done"), both on the page's clock.
//
//   scripts/build && dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" node bench/search_typing.mjs
//
// VELLORA_BINARY names another build of the program; JOBS the sizes (default 2000,10000), each
// in a fresh profile whose database is seeded through the sqlite3 shell; CYCLES the rounds of
// six keys per size (default 11, the first a warm-up that is not counted).
import { countFrom, describe, seedProfile, sizesFrom, summarize, waitForList, watchDrawn, withApp } from './common.mjs';
import { binary } from '../tests/e2e/harness.mjs';

const SIZES = sizesFrom('JOBS', '2000,10000');
const CYCLES = countFrom('CYCLES', 11);
const BACKSPACE = '\uE003';
// Each key narrows or widens the list, so every press changes what is shown.
const KEYS = ['1', '9', '9', BACKSPACE, BACKSPACE, BACKSPACE];
const KEY_NAMES = ['"1"', '"19"', '"199"', 'back to "19"', 'back to "1"', 'back to ""'];

async function measure(app, jobs) {
  await app.session('POST', '/timeouts', { script: 600000 });
  await app.execute(watchDrawn, { total: jobs });
  await waitForList(app);

  await app.execute(() => {
    const bench = { samples: [], pending: null };
    window.__searchBench = bench;
    const input = document.querySelector('input[placeholder="Search jobs..."]');
    input.addEventListener('keydown', (event) => {
      bench.pending = { start: event.timeStamp };
    });
    // A windowed list may draw the same cards for two searches; the space it keeps for the
    // cards not drawn (its paddings) still changes with the number of jobs listed.
    new MutationObserver(() => {
      const sample = bench.pending;
      if (!sample || sample.commit !== undefined) return;
      sample.commit = performance.now();
      requestAnimationFrame(() =>
        setTimeout(() => {
          sample.frame = performance.now();
          bench.samples.push(sample);
          bench.pending = null;
        }, 0),
      );
    }).observe(document.querySelector('.tab-content'), {
      childList: true,
      subtree: true,
      characterData: true,
      attributes: true,
      attributeFilter: ['style'],
    });
  });

  const search = await app.find('input[placeholder="Search jobs..."]');
  const samples = [];
  for (let cycle = 0; cycle < CYCLES; cycle += 1) {
    for (let k = 0; k < KEYS.length; k += 1) {
      await app.sendKeys(search, KEYS[k]);
      const sample = await app.executeAsync((count, done) => {
        const poll = () => {
          const { samples: taken } = window.__searchBench;
          if (taken.length >= count) done(taken[count - 1]);
          else setTimeout(poll, 5);
        };
        poll();
      }, samples.length + 1);
      samples.push({ ...sample, key: k, warmUp: cycle === 0 && CYCLES > 1 });
    }
  }
  return samples.filter((sample) => !sample.warmUp);
}

const ms = (values) => `${summarize(values).median.toFixed(1)} ms`;

console.log(`program: ${binary}`);
for (const jobs of SIZES) {
  const measured = await withApp((profile) => seedProfile(profile, jobs), (app) => measure(app, jobs));
  const commit = (sample) => sample.commit - sample.start;
  const frame = (sample) => sample.frame - sample.start;
  console.log(`${jobs} jobs, ${measured.length} key presses${CYCLES > 1 ? ' (after one warm-up cycle)' : ''}`);
  console.log(`  key press -> list updated:    ${describe(measured.map(commit))}`);
  console.log(`  key press -> next frame done: ${describe(measured.map(frame))}`);
  for (let k = 0; k < KEYS.length; k += 1) {
    const these = measured.filter((sample) => sample.key === k);
    console.log(
      `    ${KEY_NAMES[k].padEnd(14)} median list updated ${ms(these.map(commit)).padStart(9)}, ` +
        `frame done ${ms(these.map(frame)).padStart(9)}`,
    );
  }
}
