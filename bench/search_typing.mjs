#!/usr/bin/env node
// How long the jobs list takes to follow one keystroke in the search field with 2,000 jobs
// loaded, measured in the real window: from the key press (the keydown event's time stamp) to
// the list's DOM change ("commit") and to the end of the next frame after it ("frame").
//
//   scripts/build && xvfb-run -a -s "-screen 0 1600x1000x24" node bench/search_typing.mjs
//
// VELLORA_BINARY names another build of the program; JOBS and CYCLES change the sizes.
import { makeProfile, startApp } from '../tests/e2e/harness.mjs';

const JOBS = Number(process.env.JOBS ?? 2000);
const CYCLES = Number(process.env.CYCLES ?? 11);
const BACKSPACE = '\uE003';
// Each key narrows or widens the list, so every press changes what is shown.
const KEYS = ['1', '9', '9', BACKSPACE, BACKSPACE, BACKSPACE];
const KEY_NAMES = ['"1"', '"19"', '"199"', 'back to "19"', 'back to "1"', 'back to ""'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;

const profile = await makeProfile();
const app = await startApp(profile);
try {
  await app.startedUp();
  await app.session('POST', '/timeouts', { script: 600000 });

  const made = await app.executeAsync(
    (count, done) => {
      const ipc = window.webkit.messageHandlers.ipc;
      const rooms = ['Kitchen', 'Bathroom', 'Deck', 'Attic', 'Basement'];
      const statuses = ['Not Started', 'In Progress', 'Completed', 'On Hold'];
      (async () => {
        for (let i = 0; i < count; i += 1) {
          const projectData = {
            job_name: `${rooms[i % rooms.length]} ${i}`,
            job_ticket: `T-${i}`,
            client_name: `Client ${i % 150}`,
            assigned_user: 'dana',
            status: statuses[i % statuses.length],
            priority: 'Normal',
            start_date: '2025-03-01',
            due_date: '2025-03-15',
            production_date: '2025-03-08',
            install_date: '2025-03-10',
            job_tags: 'residential, remodel',
            notes: 'Measure twice',
            vl_hub_links: '[]',
          };
          const reply = JSON.parse(await ipc.postMessage(JSON.stringify({ cmd: 'create_project', args: { projectData } })));
          if (!reply.ok) return done(reply.error);
        }
        return done(count);
      })();
    },
    JOBS,
  );
  if (made !== JOBS) throw new Error(`creating the jobs failed: ${made}`);

  await app.execute(() => location.reload());
  await app.waitFor(() => document.querySelectorAll('.file-item').length > 0, 60000);
  // The list draws only the cards in and near the view; the toolbar counts every job.
  const listed = await app.execute(() => document.body.textContent.match(/(\d+) total jobs/)?.[1]);
  if (Number(listed) !== JOBS) throw new Error(`the list holds ${listed} jobs, expected ${JOBS}`);

  await app.execute(() => {
    const bench = { samples: [], pending: null };
    window.__searchBench = bench;
    const input = document.querySelector('input[placeholder="Search jobs..."]');
    input.addEventListener('keydown', (event) => {
      bench.pending = { start: event.timeStamp };
    });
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
    }).observe(document.querySelector('.tab-content'), { childList: true, subtree: true, characterData: true });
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
      samples.push({ ...sample, key: k, warmUp: cycle === 0 });
    }
  }

  const measured = samples.filter((sample) => !sample.warmUp);
  const commit = measured.map((sample) => sample.commit - sample.start);
  const frame = measured.map((sample) => sample.frame - sample.start);
  console.log(`${JOBS} jobs, ${measured.length} key presses (after one warm-up cycle)`);
  console.log(`median key press -> list updated: ${ms(median(commit))}; -> next frame done: ${ms(median(frame))}`);
  for (let k = 0; k < KEYS.length; k += 1) {
    const these = measured.filter((sample) => sample.key === k);
    console.log(
      `  ${KEY_NAMES[k].padEnd(14)} list updated ${ms(median(these.map((s) => s.commit - s.start))).padStart(9)}` +
        `, frame done ${ms(median(these.map((s) => s.frame - s.start))).padStart(9)}`,
    );
  }
} finally {
  await app.quit();
  await profile.cleanup();
}
