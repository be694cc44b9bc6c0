import { fireEvent, render, screen, within } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import HelpTab from './HelpTab';
import { HELP_SECTIONS } from './helpSections';

it('opens on Getting Started and switches sections from the sidebar', () => {
  render(<HelpTab />);
  const topics = screen.getAllByRole('button').filter((b) => b.classList.contains('list-group-item'));
  expect(topics.map((b) => b.textContent)).toEqual(HELP_SECTIONS.map(({ title }) => title));
  expect(screen.getByRole('button', { name: 'Getting Started' })).toHaveClass('active');
  expect(screen.getByRole('heading', { level: 3 })).toHaveTextContent('Getting Started');

  fireEvent.click(screen.getByRole('button', { name: 'CRM & Clients' }));
  expect(screen.getByRole('button', { name: 'CRM & Clients' })).toHaveClass('active');
  expect(screen.getByRole('button', { name: 'Getting Started' })).not.toHaveClass('active');
  expect(screen.getByRole('heading', { level: 3 })).toHaveTextContent('CRM & Client Management');
});

it('troubleshooting items toggle their own bodies and are not tied to each other', () => {
  render(<HelpTab />);
  fireEvent.click(screen.getByRole('button', { name: 'Troubleshooting' }));
  const accordion = document.getElementById('troubleshootingAccordion');
  const toggles = within(accordion).getAllByRole('button');
  expect(toggles.map((b) => b.getAttribute('data-bs-target'))).toEqual([
    '#file-dropdown-empty',
    '#file-issues',
    '#save-issues',
    '#display-issues',
    '#performance-issues',
  ]);
  for (const toggle of toggles) {
    expect(toggle).toHaveAttribute('data-bs-toggle', 'collapse');
    const body = accordion.querySelector(toggle.getAttribute('data-bs-target'));
    expect(body).toHaveClass('collapse');
    expect(body).not.toHaveClass('show');
  }
  expect(accordion.querySelector('[data-bs-parent]')).toBeNull();
});

it('"Download User Guide" clicks a hidden link to the guide and removes it again', () => {
  const clicked = [];
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function click() {
    clicked.push({
      href: this.href,
      download: this.download,
      hidden: this.style.display === 'none',
      attached: document.body.contains(this),
    });
  });
  render(<HelpTab />);
  fireEvent.click(screen.getByRole('button', { name: 'Download User Guide' }));

  expect(clicked).toHaveLength(1);
  const [link] = clicked;
  expect(link).toMatchObject({ download: 'Vellora_UserGuide.html', hidden: true, attached: true });
  expect(link.href.startsWith('data:text/html;charset=utf-8,%3C!DOCTYPE%20html%3E')).toBe(true);
  expect(document.querySelector('a[download]')).toBeNull();
});
