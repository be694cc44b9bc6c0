import { describe, expect, it } from 'vitest';
import { HELP_SECTIONS } from './helpSections';
import { buildUserGuide, toDataUrl } from './userGuide';

const parse = (html) => new DOMParser().parseFromString(html, 'text/html');

describe('the user guide page', () => {
  const generatedOn = new Date(2025, 2, 1, 9, 30);
  const page = parse(buildUserGuide(generatedOn));

  it('lists the ten sections in sidebar order and each entry leads to its section', () => {
    const entries = [...page.querySelectorAll('ol > li > a')];
    expect(entries.map((a) => [a.getAttribute('href'), a.textContent])).toEqual(
      HELP_SECTIONS.map(({ id, title }) => [`#${id}`, title]),
    );
    const divisions = [...page.body.querySelectorAll(':scope > div')];
    expect(divisions.map((div) => div.id)).toEqual(HELP_SECTIONS.map(({ id }) => id));
    expect(divisions.map((div) => div.querySelector('h3').textContent)).toEqual(
      HELP_SECTIONS.map(({ heading }) => heading),
    );
    for (const div of divisions) {
      expect(div.getAttribute('style')).toBe('page-break-before: auto; margin-bottom: 30px;');
    }
  });

  it('names the guide, the application version and the day it was made', () => {
    expect(page.title).toBe('Vellora™ - User Guide');
    expect(page.querySelector('meta[charset]').getAttribute('charset')).toBe('UTF-8');
    expect(page.querySelector('h1').textContent).toBe('Vellora™ - Complete User Guide');
    const lines = [...page.querySelectorAll('body > p')].map((p) => p.textContent);
    expect(lines).toContain('Version 1.2.0 - Project Management System by Orlenka™');
    expect(lines).toContain(`Generated: ${generatedOn.toLocaleDateString()}`);
    expect(page.querySelector('style').textContent).toContain('max-width: 800px');
  });

  it('tells the truth about this build', () => {
    const text = page.body.textContent;
    expect(text).toContain('~/.local/share/Vellora/vellora.db');
    expect(text).toContain('~/.config/Vellora/config.json');
    expect(text).toContain('Linux distribution');
    expect(text).toContain('v1.2.0');
    expect(text).not.toMatch(/Windows|Ctrl|1\.0\.0|1\.1\.0/);
  });
});

describe('the data address', () => {
  it('percent-encodes everything except letters, digits and - _ . ! ~ * \' ( )', () => {
    let ascii = '';
    for (let code = 32; code < 127; code += 1) ascii += String.fromCharCode(code);
    const text = `${ascii}\n™ é`;
    const url = toDataUrl(text);

    expect(url.startsWith('data:text/html;charset=utf-8,')).toBe(true);
    const body = url.slice('data:text/html;charset=utf-8,'.length);
    expect(body).toMatch(/^(?:[A-Za-z0-9\-_.!~*'()]|%[0-9A-F]{2})*$/);
    expect(body.replace(/%[0-9A-F]{2}/g, '')).toBe(
      "!'()*-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~",
    );
    expect(body).toContain('%23'); // "#" would otherwise end the address
    expect(body.endsWith('%0A%E2%84%A2%20%C3%A9')).toBe(true);
    expect(decodeURIComponent(body)).toBe(text);
  });
});
