// The Help tab in the real window: it opens on Getting Started, its troubleshooting items open
// independently, and "Download User Guide" saves a stand-alone page into the user's download
// folder, under a new name when the file is already there.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeProfile, sleep, startApp } from './harness.mjs';

const SECTIONS = [
  ['getting-started', 'Getting Started', 'Getting Started'],
  ['jobs', 'Jobs Management', 'Jobs Management'],
  ['crm', 'CRM & Clients', 'CRM & Client Management'],
  ['settings', 'Settings & Config', 'Settings & Configuration'],
  ['files', 'File Integration', 'File Integration'],
  ['data-storage', 'Data Storage & Backup', 'Data Storage & Backup'],
  ['security', 'Safety & Security', 'Safety & Security'],
  ['tips', 'Tips & Shortcuts', 'Tips & Shortcuts'],
  ['troubleshooting', 'Troubleshooting', 'Troubleshooting'],
  ['contact', 'Contact & Feedback', 'Contact & Support'],
];

let profile;
let app;

const openTopic = (title) => app.clickButton(title, "//div[contains(@class,'list-group')]");

// Which troubleshooting bodies are open, once no item is still sliding.
const openItems = () =>
  app.waitFor(
    () =>
      !document.querySelector('#troubleshootingAccordion .collapsing') && {
        open: [...document.querySelectorAll('#troubleshootingAccordion .accordion-collapse.show')].map(
          (body) => body.id,
        ),
      },
  ).then(({ open }) => open);

async function savedFile(name, timeoutMs = 15000) {
  const file = path.join(profile.downloads, name);
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (fs.existsSync(file)) {
      const text = fs.readFileSync(file, 'utf8');
      if (text.trimEnd().endsWith('</html>')) return text;
    }
    if (Date.now() > deadline) {
      throw new Error(`${name} was not saved; downloads: ${fs.readdirSync(profile.downloads)}; stderr: ${app.stderr()}`);
    }
    await sleep(100);
  }
}

// Reads the saved file as a page, with the web engine's own parser.
const readAsPage = (html) =>
  app.execute((text) => {
    const page = new DOMParser().parseFromString(text, 'text/html');
    return {
      title: page.title,
      heading: page.querySelector('h1')?.textContent,
      lines: [...page.querySelectorAll('body > p')].map((p) => p.textContent),
      contents: [...page.querySelectorAll('ol > li > a')].map((a) => [a.getAttribute('href'), a.textContent]),
      sections: [...page.body.querySelectorAll(':scope > div[id]')].map((div) => [
        div.id,
        div.querySelector('h3')?.textContent,
      ]),
      styled: page.querySelector('head style')?.textContent.includes('max-width: 800px'),
    };
  }, html);

before(async () => {
  profile = await makeProfile();
  app = await startApp(profile);
  await app.startedUp();
});

after(async () => {
  await app?.quit();
  await profile?.cleanup();
});

test('the Help tab opens on Getting Started', async () => {
  await app.openTab('Help');
  await app.waitFor('.list-group-item.active');
  assert.equal(await app.text('.list-group-item.active'), 'Getting Started');
  assert.equal(await app.text('.col-lg-9 h3'), 'Getting Started');
});

test('troubleshooting items open and close on their own headers, several at once', async () => {
  await openTopic('Troubleshooting');
  await app.waitFor('#troubleshootingAccordion');
  assert.deepEqual(await openItems(), []);

  await app.click('button[data-bs-target="#file-dropdown-empty"]');
  assert.deepEqual(await openItems(), ['file-dropdown-empty']);
  await app.click('button[data-bs-target="#save-issues"]');
  assert.deepEqual(await openItems(), ['file-dropdown-empty', 'save-issues']);
  await app.click('button[data-bs-target="#file-dropdown-empty"]');
  assert.deepEqual(await openItems(), ['save-issues']);
});

test('"Download User Guide" saves the guide as a page, and again under a new name', async () => {
  await app.clickButton('Download User Guide');
  const first = await savedFile('Vellora_UserGuide.html');
  const page = await readAsPage(first);
  assert.equal(page.title, 'Vellora™ - User Guide');
  assert.equal(page.heading, 'Vellora™ - Complete User Guide');
  assert.ok(page.styled, 'the style sheet travels inside the page');
  const today = await app.execute(() => new Date().toLocaleDateString());
  assert.ok(page.lines.includes(`Generated: ${today}`), page.lines.join(' | '));
  assert.ok(page.lines.includes('Version 1.2.0 - Project Management System by Orlenka™'));
  assert.deepEqual(
    page.contents,
    SECTIONS.map(([id, title]) => [`#${id}`, title]),
  );
  assert.deepEqual(
    page.sections,
    SECTIONS.map(([id, , heading]) => [id, heading]),
  );

  // The window stays on the application while the download is saved.
  assert.equal(await app.text('.list-group-item.active'), 'Troubleshooting');

  await app.clickButton('Download User Guide');
  const second = await savedFile('Vellora_UserGuide (2).html');
  assert.deepEqual((await readAsPage(second)).sections, page.sections);
  assert.equal(fs.readFileSync(path.join(profile.downloads, 'Vellora_UserGuide.html'), 'utf8'), first);
  assert.deepEqual(fs.readdirSync(profile.downloads).sort(), [
    'Vellora_UserGuide (2).html',
    'Vellora_UserGuide.html',
  ]);
});
