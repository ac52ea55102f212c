// Outside links: a click on a control with `data-site` (a page of the realm's
// site) or `data-url` (an address from a news post) asks the native side to
// open the browser. A refused address, or a browser that does not start, is
// said right next to what was clicked, until the next such click.
import * as Bridge from './bridge.js';

let shownNote = null;

// One listener on the document takes the clicks on every such control, the
// news posts' links drawn later included.
export function wireLinks() {
  document.addEventListener('click', onDocumentClick);
}

function clearLinkNote() {
  shownNote?.remove();
  shownNote = null;
}

// After the control itself, or after the paragraph of a link in a post:
// the sentence does not split the post's own text.
function showLinkNote(control, text) {
  clearLinkNote();
  const paragraph = control.closest('.post__body p');
  const note = document.createElement(paragraph ? 'p' : 'span');
  note.className = 'linknote';
  note.setAttribute('role', 'alert');
  note.textContent = text;
  (paragraph ?? control).after(note);
  shownNote = note;
}

async function open(control, cmd, args) {
  try {
    await Bridge.call(cmd, args);
  } catch (e) {
    showLinkNote(control, Bridge.textOf(e));
  }
}

function onDocumentClick(e) {
  const target = e.target instanceof Element ? e.target : null;
  const site = target?.closest('[data-site]');
  const link = site ?? target?.closest('[data-url]');
  if (!link) return;
  e.preventDefault();
  clearLinkNote();
  if (site) open(site, 'open_site', { path: site.getAttribute('data-site') });
  else open(link, 'open_url', { url: link.getAttribute('data-url') });
}
