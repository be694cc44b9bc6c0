#!/usr/bin/env node
// Deleting one job out of 10,000 with the delete confirmation skipped (the user's "skip delete
// confirmation" preference): from the click on the first card's Delete button (the click event's
// time stamp) to the end of the first frame after the list stands drawn again without that job
// (no loading screen, the toolbar counting one job less, a card in the DOM, none of that job),
// on the page's clock.
//
//   scripts/build && dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" node bench/delete_job.mjs
//
// VELLORA_BINARY names another build of the program; JOBS the jobs seeded (default 10000);
// RUNS the deletions, one after the other in the same window (default 5; each leaves one job
// fewer, and every one is counted).
import { binary } from '../tests/e2e/harness.mjs';
import { countFrom, describe, elementId, seedProfile, waitForList, watchDrawn, withApp } from './common.mjs';

const JOBS = countFrom('JOBS', 10000);
const RUNS = countFrom('RUNS', 5);
if (RUNS >= JOBS) throw new Error('RUNS must be smaller than JOBS');

// Runs in the page: the first card's title and Delete button; notes the time stamp of the next
// click on that button in window.__benchClick.
function armFirstCard() {
  const card = document.querySelector('.file-item');
  const title = card.querySelector('h5').firstChild.textContent;
  const button = [...card.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Delete');
  window.__benchClick = null;
  button.addEventListener('click', (event) => (window.__benchClick = event.timeStamp), { capture: true, once: true });
  return { title, button };
}

async function measure(app) {
  await app.execute(watchDrawn, { total: JOBS });
  await waitForList(app);
  // The list reads the preference when it is made, so the page starts again with it set.
  await app.execute(() => {
    localStorage.setItem('skipDeleteConfirm', 'true');
    window.__benchOldPage = true;
    location.reload();
  });
  await app.waitFor(() => !window.__benchOldPage && document.readyState === 'complete', 60000);
  await app.execute(watchDrawn, { total: JOBS });
  await waitForList(app);

  const samples = [];
  for (let run = 0; run < RUNS; run += 1) {
    const left = JOBS - run - 1;
    const { title, button } = await app.execute(armFirstCard);
    await app.execute(watchDrawn, { total: left, gone: title });
    // The first card stands in view: clicked where it is, as a user would, without the harness
    // first scrolling it to the middle of the window (which would draw other cards meanwhile).
    await app.session('POST', `/element/${elementId(button)}/click`, {});
    const list = await waitForList(app);
    const click = await app.execute(() => window.__benchClick);
    if (click === null) throw new Error(`the click on the Delete button of ${title} never reached the page`);
    samples.push(list.frame - click);
    console.log(`  deleted ${title}: ${(list.frame - click).toFixed(0)} ms (${left} jobs left)`);
  }
  return samples;
}

console.log(`program: ${binary}\n${JOBS} jobs, ${RUNS} deletions`);
const samples = await withApp((profile) => seedProfile(profile, JOBS), measure);
console.log(`click on Delete -> list drawn again without the job: ${describe(samples)}`);
