// The jobs screens in the real window: a job made through the form (its folder picked in the
// real zenity dialog), edited, searched, sorted, two jobs deleted after the native
// confirmation, and what is left after a restart; a job stored with links of an odd shape
// still has its card and its edit form.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeProfile, sleep, startApp } from './harness.mjs';

const BACKSPACE = '\uE003';

let profile;
let app;
let jobFolder;

const cardOf = (name) => `//div[contains(@class,'file-item')][.//h5[starts-with(normalize-space(.),${JSON.stringify(name)})]]`;

const cardNames = () =>
  app.execute(() => [...document.querySelectorAll('.file-item h5')].map((h) => h.firstChild.textContent));

async function chooseOption(selectCss, value) {
  await app.click(`${selectCss} option[value=${JSON.stringify(value)}]`);
}

async function storedJobs() {
  const answer = await app.invoke('get_projects', {});
  assert.equal(answer.ok, true, answer.error);
  return answer.value;
}

// The picker blocks the program's main thread until it is answered, so the click that opens
// it is not awaited before the dialog has been answered.
async function pickFolderInZenity(buttonId, folder) {
  const clicked = app.clickElement(buttonId);
  const [dialog] = await app.waitForNativeWindow({ name: '^zenity$' }, 15000);
  // The dialog maps before its widgets take keys.
  await sleep(1000);
  // Each step waits for the dialog to follow: the location field opens after ctrl+l, and
  // its completion runs while the path is typed.
  await app.keys(dialog, 'ctrl+l');
  await sleep(500);
  await app.typeInto(dialog, `${folder}/`);
  await sleep(500);
  await app.keys(dialog, 'Return');
  await clicked;
}

before(async () => {
  profile = await makeProfile();
  jobFolder = path.join(profile.root, 'jobs', 'Smith Kitchen');
  // No sub-folder: zenity would complete the typed path inline into a lone sub-folder.
  fs.mkdirSync(jobFolder, { recursive: true });
  for (const name of ['kitchen_remodel-v2.cvj', 'plan.pdf', 'setup.exe']) {
    fs.writeFileSync(path.join(jobFolder, name), 'x');
  }
  app = await startApp(profile);
  await app.startedUp();
});

after(async () => {
  await app?.quit();
  await profile?.cleanup();
});

test('a job made, edited, found, sorted and deleted through the screens stays as left after a restart', async () => {
  const client = await app.invoke('create_client', { client: { full_name: 'Ann Smith', email: 'ann@example.com' } });
  assert.equal(client.ok, true, client.error);
  // The page lists clients from its start-up load.
  await app.reload();

  // Create through the form. The picker starts in the folder used last time (without a start
  // folder zenity opens its "Recent" view, where ctrl+l types into no location field).
  await app.execute((folder) => localStorage.setItem('lastUsedJobFolder', folder), path.dirname(jobFolder));
  await app.clickButton('Add Job');
  await app.waitFor(() => !!document.querySelector('.modal #job-job_folder'));
  await pickFolderInZenity(await app.findButton('Browse...'), jobFolder);
  await app.waitFor(
    () => document.querySelector('#job-job_folder').value.endsWith('/jobs/Smith Kitchen') &&
      !!document.querySelector('#job-cvj_filename option[value="plan.pdf"]'),
  );
  assert.equal(await app.execute(() => localStorage.getItem('lastUsedJobFolder')), jobFolder);
  const offered = await app.execute(() =>
    [...document.querySelectorAll('#job-cvj_filename option')].map((option) => option.value),
  );
  assert.deepEqual(offered, ['', 'kitchen_remodel-v2.cvj', 'plan.pdf']);
  await chooseOption('#job-cvj_filename', 'kitchen_remodel-v2.cvj');
  assert.equal(await app.execute(() => document.querySelector('#job-job_name').value), 'Kitchen Remodel V2');
  await chooseOption('#job-client_id', client.value);
  await app.type('#job-job_ticket', '1042');
  await app.clickButton('Add Link');
  await app.type('input[placeholder="Label"]', 'Drawings');
  await app.type('input[placeholder^="URL or Path"]', 'https://example.com/drawings');
  await app.clickButton('Create Job');
  await app.waitFor(() => !document.querySelector('.modal') && !!document.querySelector('.file-item'));

  const card = cardOf('Kitchen Remodel V2');
  assert.match(await app.text('.file-item'), /#1042/);
  await app.findXPath(`${card}//*[normalize-space(.)='Ann Smith']`);
  await app.findXPath(`${card}//span[normalize-space(.)='Smith Kitchen']`);
  await app.findButton('Open CVJ', card);
  await app.findButton('Drawings', card);

  let [stored] = await storedJobs();
  assert.equal(stored.job_name, 'Kitchen Remodel V2');
  assert.equal(stored.client_name, 'Ann Smith');
  assert.equal(stored.job_folder, jobFolder);
  assert.equal(stored.cvj_filename, 'kitchen_remodel-v2.cvj');
  assert.equal(stored.vl_hub_links, '[{"label":"Drawings","url":"https://example.com/drawings"}]');

  // Edit.
  await app.clickButton('Edit', card);
  await app.waitFor(() => !!document.querySelector('.modal #job-job_name'));
  await app.type('#job-job_name', ' Final');
  await chooseOption('#job-status', 'In Progress');
  await app.clickButton('Update Job');
  await app.waitFor(() => !document.querySelector('.modal'));
  await app.findXPath(`${cardOf('Kitchen Remodel V2 Final')}//span[contains(@class,'status-in-progress')]`);
  [stored] = await storedJobs();
  assert.equal(stored.job_name, 'Kitchen Remodel V2 Final');
  assert.equal(stored.status, 'In Progress');
  assert.equal(stored.client_name, 'Ann Smith');

  // Two more jobs from the process side, shown after a refresh.
  for (const job_name of ['Alpha Deck', 'Beta Porch']) {
    const made = await app.invoke('create_project', { projectData: { job_name, status: 'Not Started', priority: 'Low' } });
    assert.equal(made.ok, true, made.error);
  }
  await app.click('button[title="Refresh job list"]');
  await app.waitFor(() => document.querySelectorAll('.file-item').length === 3);
  assert.match(await app.text('.container .text-muted.ms-auto'), /3 total jobs/);

  // Search, then sort by name both ways.
  const search = await app.find('input[placeholder="Search jobs..."]');
  await app.sendKeys(search, 'porch');
  await app.waitFor(() => document.querySelectorAll('.file-item').length === 1);
  assert.deepEqual(await cardNames(), ['Beta Porch']);
  await app.sendKeys(search, BACKSPACE.repeat(5));
  await app.waitFor(() => document.querySelectorAll('.file-item').length === 3);

  await chooseOption('select', 'job_name');
  await app.click('button[title="Sort Ascending"]');
  await app.waitFor(() => !!document.querySelector('button[title="Sort Descending"]'));
  assert.deepEqual(await cardNames(), ['Alpha Deck', 'Beta Porch', 'Kitchen Remodel V2 Final']);
  await app.click('button[title="Sort Descending"]');
  await app.waitFor(() => !!document.querySelector('button[title="Sort Ascending"]'));
  assert.deepEqual(await cardNames(), ['Kitchen Remodel V2 Final', 'Beta Porch', 'Alpha Deck']);

  // Select two and delete them after confirming the native box; a declined box keeps them.
  await app.clickElement(await app.findXPath(`${cardOf('Alpha Deck')}//input[@type='checkbox']`));
  await app.clickElement(await app.findXPath(`${cardOf('Beta Porch')}//input[@type='checkbox']`));
  await app.findXPath("//div[contains(@class,'alert-info')][contains(.,'2 jobs selected')]");
  await app.clickButton('Delete Selected');
  await app.answerNativeBox('Escape');
  await sleep(500);
  assert.equal((await storedJobs()).length, 3);
  await app.clickButton('Delete Selected');
  await app.answerNativeBox('alt+o');
  await app.waitFor(() => document.querySelectorAll('.file-item').length === 1, 15000);
  assert.deepEqual(await cardNames(), ['Kitchen Remodel V2 Final']);

  // Restart on the same data.
  assert.equal(await app.close(), 0);
  app = await startApp(profile);
  await app.waitFor(() => document.querySelectorAll('.file-item').length === 1, 15000);
  assert.deepEqual(await cardNames(), ['Kitchen Remodel V2 Final']);
  const left = await storedJobs();
  assert.deepEqual(
    left.map((job) => [job.job_name, job.client_name, job.status]),
    [['Kitchen Remodel V2 Final', 'Ann Smith', 'In Progress']],
  );
});

test('a job whose stored links hold an object label still shows its card after a restart', async () => {
  const odd = '[{"label":{"x":1},"url":"http://a"},null,{"label":"Site","url":5}]';
  const made = await app.invoke('create_project', {
    projectData: { job_name: 'Odd Links', status: 'toString', priority: 'constructor', vl_hub_links: odd },
  });
  assert.equal(made.ok, true, made.error);
  assert.equal(await app.close(), 0);
  app = await startApp(profile);
  await app.startedUp();

  const card = cardOf('Odd Links');
  await app.findButton('Link 1', card);
  await app.findButton('Site', card);
  for (const value of ['toString', 'constructor']) {
    await app.findXPath(`${card}//span[@class='badge bg-secondary'][normalize-space(.)='${value}']`);
  }

  await app.clickButton('Edit', card);
  await app.waitFor(() => !!document.querySelector('.modal #job-job_name'));
  const rows = await app.execute(() =>
    [...document.querySelectorAll('.modal input[placeholder="Label"]')].map((label) => [label.value, label.nextElementSibling.value]),
  );
  assert.deepEqual(rows, [
    ['', 'http://a'],
    ['Site', ''],
  ]);
  await app.clickButton('Cancel');
  assert.equal((await storedJobs()).find((job) => job.job_name === 'Odd Links').vl_hub_links, odd);
});
