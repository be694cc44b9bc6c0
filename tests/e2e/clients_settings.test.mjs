// The CRM and Settings tabs in the real window: a client added, edited, kept when the native
// confirmation is declined and deleted when it is confirmed; the username, a date buffer, the
// theme, a logo and a display choice set through the settings and found applied after a restart.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeProfile, sleep, startApp } from './harness.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const TAB = '\uE004';
const ARROW_RIGHT = '\uE014';
const DAY_MS = 86_400_000;
// A 1 x 1 PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPj/HwADAgH/ScwQ8QAAAABJRU5ErkJggg==',
  'base64',
);

let profile;
let app;

const rowOf = (name) => `//tr[.//strong[normalize-space(.)=${JSON.stringify(name)}]]`;

// Key presses to the focused element, as a keyboard gives them (a range input takes no typed text).
async function pressKeys(id, keys) {
  await app.execute((element) => element.focus(), { [ELEMENT]: await app.reach(id) });
  const actions = [...keys].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
  await app.session('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
}

async function restart() {
  assert.equal(await app.close(), 0);
  app = await startApp(profile);
  await app.startedUp();
}

const notesOnCard = () =>
  app.execute(() => document.querySelector('.file-item').textContent.includes('Bring the ladder'));

async function storedClients() {
  const answer = await app.invoke('get_clients', {});
  assert.equal(answer.ok, true, answer.error);
  return answer.value;
}

// Saves are not awaited by every control, so the stored value is polled for.
async function settingStored(key, value) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const answer = await app.invoke('get_config', { key });
    assert.equal(answer.ok, true, answer.error);
    if (answer.value === value) return;
    if (Date.now() > deadline) assert.equal(answer.value, value, `stored ${key}`);
    await sleep(100);
  }
}

before(async () => {
  profile = await makeProfile();
  app = await startApp(profile);
  await app.startedUp();
});

after(async () => {
  await app?.quit();
  await profile?.cleanup();
});

test('a client added, edited, kept when the deletion is declined and deleted when confirmed', async () => {
  await app.openTab('CRM');
  await app.findText('No Clients Yet', 'h5');

  await app.clickButton('Add Client');
  await app.type('#client-full_name', 'Acme Kitchens');
  await app.type('#client-email', 'ops@acme.test');
  await app.type('#client-mailing_city', 'Springfield');
  await app.type('#client-mailing_state', 'IL');
  await app.clickButton('Add');
  await app.findXPath(`${rowOf('Acme Kitchens')}//small[normalize-space(.)='Springfield, IL']`);
  await app.waitFor(() => !document.querySelector('#client-full_name'));

  let [stored] = await storedClients();
  assert.deepEqual(
    [stored.full_name, stored.email, stored.phone, stored.mailing_city, stored.mailing_state],
    ['Acme Kitchens', 'ops@acme.test', '', 'Springfield', 'IL'],
  );

  // Edit: the form holds the stored values; the change reaches the process.
  await app.click('button[aria-label="Edit client"]');
  await app.findText('Edit Client', 'h5');
  assert.equal(await app.execute(() => document.querySelector('#client-mailing_city').value), 'Springfield');
  await app.type('#client-phone', '555 0100');
  await app.clickButton('Update');
  await app.findXPath(`${rowOf('Acme Kitchens')}//div[normalize-space(.)='555 0100']`);
  [stored] = await storedClients();
  assert.equal(stored.phone, '555 0100');

  // What the form sent is still there after a restart.
  await restart();
  await app.openTab('CRM');
  await app.findXPath(`${rowOf('Acme Kitchens')}//small[normalize-space(.)='Springfield, IL']`);

  // Declined: nothing is deleted.
  await app.click('button[aria-label="Delete client"]');
  await app.answerNativeBox('Escape');
  await sleep(500);
  assert.equal((await storedClients()).length, 1);
  await app.findXPath(rowOf('Acme Kitchens'));

  // Confirmed: gone from the list and from the database.
  await app.click('button[aria-label="Delete client"]');
  await app.answerNativeBox('alt+o');
  await app.findText('No Clients Yet', 'h5');
  assert.deepEqual(await storedClients(), []);
});

test('the username, a date buffer, the theme, a logo and a display choice apply after a restart', async () => {
  const made = await app.invoke('create_project', {
    projectData: { job_name: 'Deck Rebuild', status: 'Not Started', priority: 'Normal', notes: 'Bring the ladder' },
  });
  assert.equal(made.ok, true, made.error);
  await app.reload();
  await app.findXPath("//div[contains(@class,'file-item')][contains(.,'Deck Rebuild')]");
  assert.equal(await notesOnCard(), true);

  await app.openTab('Settings');
  const username = await app.find('#settings-username');
  await app.sendKeys(username, 'Ann Lee');
  await app.sendKeys(username, TAB);

  // Three steps right on the start-date slider. Each step saves the buffers, and the screen takes
  // its values back from the store once a save is in, so the next step waits for that.
  const buffers = (start) =>
    `{"start_date_buffer":${start},"due_date_buffer":14,"production_buffer":7,"install_buffer":2}`;
  const startSlider = await app.find('#settings-start_date_buffer');
  for (const days of [1, 2, 3]) {
    await pressKeys(startSlider, ARROW_RIGHT);
    await settingStored('date_buffers', buffers(days));
  }
  await app.findText('Start Date Buffer: 3 days from today', 'label');

  await app.click('#settings-theme-dark');
  await app.waitFor(() => document.documentElement.getAttribute('data-bs-theme') === 'dark');

  const logoFile = path.join(profile.root, 'logo.png');
  fs.writeFileSync(logoFile, PNG);
  await app.type('#settings-company_logo', logoFile);
  const logoUrl = `data:image/png;base64,${PNG.toString('base64')}`;
  await app.waitFor((url) => document.querySelector('.header-logo img')?.src === url, 10000, logoUrl);

  await app.click('#settings-display-notes');
  await app.clickButton('Save Display Configuration');
  await app.answerNativeBox('Return');

  for (const [key, value] of [
    ['username', 'Ann Lee'],
    ['theme', 'dark'],
    ['company_logo', logoUrl],
    ['display_configuration', '{"notes":false}'],
    ['date_buffers', buffers(3)],
  ]) {
    await settingStored(key, value);
  }
  await app.openTab('Jobs');
  await app.findXPath("//div[contains(@class,'file-item')][contains(.,'Deck Rebuild')]");
  assert.equal(await notesOnCard(), false);

  await restart();
  assert.equal(await app.execute(() => document.documentElement.getAttribute('data-bs-theme')), 'dark');
  assert.equal(await app.execute(() => document.querySelector('.header-logo img')?.src), logoUrl);
  await app.findXPath("//div[contains(@class,'file-item')][contains(.,'Deck Rebuild')]");
  assert.equal(await notesOnCard(), false);

  await app.clickButton('Add Job');
  await app.waitFor(() => !!document.querySelector('.modal #job-assigned_user'));
  const form = await app.execute(() =>
    Object.fromEntries(
      ['assigned_user', 'start_date', 'due_date', 'production_date', 'install_date'].map((field) => [
        field,
        document.querySelector(`#job-${field}`).value,
      ]),
    ),
  );
  const day = (offset) => new Date(Date.now() + offset * DAY_MS).toISOString().slice(0, 10);
  assert.deepEqual(form, {
    assigned_user: 'Ann Lee',
    start_date: day(3),
    due_date: day(17),
    production_date: day(10),
    install_date: day(12),
  });
});
