// A shop with thousands of jobs in the real window: 5,000 jobs stored in the database before the
// program starts; the Jobs list draws only the cards in and near the view, the page scrolls to
// the last job as a user would, and that job's edit form opens.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { KEY, makeProfile, startApp } from './harness.mjs';

const JOBS = 5000;

let profile;
let app;

// Job n is "Job 0001" to "Job 5000", created n days after 2000-01-01, so the list's default
// order (newest first) ends with "Job 0001". Every other job has a project file, which makes its
// card taller; most cards are drawn only once the page scrolls to them.
const SEED = `
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${JOBS})
INSERT INTO projects (id, cvj_filename, job_name, job_ticket, clientId, client_name, assigned_user,
  status, priority, start_date, due_date, production_date, install_date, job_tags, notes,
  description, job_folder, vl_hub_links, created_date)
SELECT printf('00000000-0000-4000-8000-%012d', i), CASE WHEN i % 2 = 0 THEN 'plan.pdf' ELSE '' END,
  printf('Job %04d', i), 'T-' || i, NULL, 'Client ' || (i % 150), 'dana', 'In Progress', 'Normal',
  '2030-03-01', '2030-03-15', '2030-03-08', '2030-03-10', 'residential, remodel', 'Measure twice',
  NULL, NULL, '[]', date('2000-01-01', '+' || i || ' days')
FROM n;`;

const cardNames = () =>
  app.execute(() => [...document.querySelectorAll('.file-item h5')].map((h) => h.firstChild.textContent));

before(async () => {
  profile = await makeProfile();
  // The program creates its database and tables at its first start.
  app = await startApp(profile);
  await app.startedUp();
  assert.equal(await app.close(), 0);
  const seeded = spawnSync('sqlite3', [path.join(profile.dataHome, 'Vellora', 'vellora.db')], { input: SEED });
  assert.equal(seeded.status, 0, String(seeded.stderr));
  app = await startApp(profile);
  await app.startedUp(30000);
});

after(async () => {
  await app?.quit();
  await profile?.cleanup();
});

test('5,000 jobs: a window of cards is drawn, the page scrolls to the last job and its form opens', async () => {
  await app.waitFor('.file-item');
  assert.match(await app.text('.container .text-muted.ms-auto'), new RegExp(`${JOBS} total jobs`));
  const first = await cardNames();
  assert.equal(first[0], 'Job 5000');
  assert.ok(first.length < 30, `${first.length} cards drawn`);

  // End, as a user would, and the page comes to rest at its end.
  await app.execute(() => document.activeElement?.blur());
  await app.pressKeys(KEY.end);
  const last = await app.waitFor(
    () =>
      new Promise((resolve) => {
        const y = window.scrollY;
        setTimeout(() => {
          resolve(
            y > 0 &&
              window.scrollY === y && {
                names: [...document.querySelectorAll('.file-item h5')].map((h) => h.firstChild.textContent),
                viewEnd: window.scrollY + window.innerHeight,
                pageEnd: document.documentElement.scrollHeight,
                scrolled: y,
              },
          );
        }, 500);
      }),
    20000,
  );
  assert.equal(last.names.at(-1), 'Job 0001');
  assert.ok(Math.abs(last.viewEnd - last.pageEnd) < 1, `the view ends at ${last.viewEnd}, the page at ${last.pageEnd}`);
  assert.ok(last.names.length < 30, `${last.names.length} cards drawn`);
  // The page itself scrolled, header and toolbar with it.
  assert.ok(last.scrolled > JOBS * 100, `scrolled by ${last.scrolled}`);

  const card = "//div[contains(@class,'file-item')][.//h5[starts-with(normalize-space(.),'Job 0001')]]";
  await app.clickButton('Edit', card);
  await app.waitFor(() => !!document.querySelector('.modal #job-job_name'));
  const form = await app.execute(() => ({
    name: document.querySelector('#job-job_name').value,
    ticket: document.querySelector('#job-job_ticket').value,
  }));
  assert.deepEqual(form, { name: 'Job 0001', ticket: 'T-1' });
  await app.clickButton('Cancel');
  await app.waitFor(() => !document.querySelector('.modal'));
});
