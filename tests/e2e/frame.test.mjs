// The frame in the real window: the loading screen stands until the start-up load has its
// answers, then the header with the program's version, the tab bar and the Jobs tab with the
// stored job (a failed load would show none); a theme saved in the settings is applied at the
// next start.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { makeProfile, sleep, startApp } from './harness.mjs';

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

test('the loading screen stands until the start-up load is answered, then header, tabs and Jobs', async () => {
  const created = await app.invoke('create_project', { projectData: { job_name: 'Smith Kitchen', status: 'In Progress' } });
  assert.equal(created.ok, true, created.error);
  const release = await profile.lockDatabase();
  try {
    // Reloads once this script has answered, so the polling below starts at once.
    await app.execute(() => void setTimeout(() => location.reload(), 0));
    const loading = await app.waitFor(
      () =>
        !document.querySelector('.nav-tabs') &&
        document.querySelector('.spinner-border.text-primary[role=status]')?.textContent === 'Loading...' && {
          heading: document.querySelector('h5.text-muted')?.textContent,
          header: !!document.querySelector('h1'),
        },
      4000,
    );
    assert.deepEqual(loading, { heading: 'Loading Vellora...', header: false });
    await sleep(500);
    assert.equal(await app.execute(() => !!document.querySelector('.spinner-border')), true);
  } finally {
    await release();
  }

  await app.startedUp(10000);
  const frame = await app.execute(() => ({
    title: document.querySelector('h1.display-6').textContent,
    version: document.querySelector('h1 span.fs-6.text-muted').textContent,
    tagline: document.querySelector('.header-row p.text-muted').textContent,
    affirmation: document.querySelector('.header-row .text-success').textContent,
    logo: document.querySelector('.logo-placeholder').textContent,
    tabs: [...document.querySelectorAll('ul.nav-tabs[role=tablist] button[role=tab]')].map((tab) => [
      tab.textContent.trim(),
      tab.classList.contains('active'),
    ]),
    toolbarSearch: !!document.querySelector('input[placeholder="Search jobs..."]'),
    jobsHeading: document.querySelector('.tab-content .tab-pane h2').textContent,
    cards: [...document.querySelectorAll('.tab-pane .file-item h5')].map((h) => h.firstChild.textContent),
    theme: document.documentElement.getAttribute('data-bs-theme'),
  }));
  assert.deepEqual(frame, {
    title: ' Vellora™v1.2.0',
    version: 'v1.2.0',
    tagline: 'Manage your project files and clients',
    affirmation: '🚀 1 job in progress - keep going!',
    logo: ' Your Logo',
    tabs: [
      ['Jobs', true],
      ['CRM', false],
      ['Settings', false],
      ['Help', false],
    ],
    toolbarSearch: true,
    jobsHeading: 'Jobs',
    cards: ['Smith Kitchen'],
    theme: '',
  });
});

test('a theme saved as dark is applied at the next start', async () => {
  const saved = await app.invoke('save_config', { key: 'theme', value: 'dark' });
  assert.deepEqual(saved, { ok: true, value: 'Config saved' });
  assert.equal(await app.execute(() => document.documentElement.getAttribute('data-bs-theme')), '');

  assert.equal(await app.close(), 0);
  app = await startApp(profile);
  await app.startedUp();
  assert.equal(await app.execute(() => document.documentElement.getAttribute('data-bs-theme')), 'dark');
});
