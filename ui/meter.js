// The client area's meter and its lines: the bar with its progress line, the
// error line, and the outcome of the last finished run, which stays on the full
// meter until the player's next action. This module owns that outcome.
import { el, setBar, setText, show } from './dom.js';

// The outcome shown on the meter, '' when there is none.
export let notice = '';

export function showError(text) {
  el.error.textContent = text;
  show(el.error, text !== '');
}

// The player starts something new: the last error and the last outcome go.
export function clearOutcome() {
  notice = '';
  showError('');
}

// The outcome goes without touching what is drawn (the next redraw leaves it out).
export function forgetNotice() {
  notice = '';
}

// fraction: number or null (bar unchanged); line: text or null (unchanged).
export function showMeter({ fraction = null, line = null, done = false, track = true } = {}) {
  show(el.meter, true);
  show(el.track, track);
  if (fraction !== null) setBar(el.bar, fraction);
  if (line !== null) setText(el.status, line);
  el.meter.toggleAttribute('data-done', done);
}

export function hideMeter() {
  show(el.meter, false);
}

// The outcome of a finished run on the full meter. It stays there, through
// later redraws that would hide the meter, until the player's next action.
export function showNotice(text) {
  notice = text;
  showMeter({ fraction: 1, done: true, line: text });
}

export function setLine(text) {
  setText(el.status, text);
}
