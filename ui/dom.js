// The elements the page's modules draw into, found once by id, and the small
// drawing helpers they share. Holds no state of the page: each piece of that
// lives in the one module that draws it.

import { holdDrawing } from './idle.js';

export const CURVE = 'cubic-bezier(.16, 1, .3, 1)';

// Module scripts run once the document is parsed, so every element is there.
export const el = {};
for (const id of [
  'version', 'guest', 'who', 'who-name', 'logout', 'realm', 'realm-title', 'r-since', 'realm-sum',
  'r-players', 'r-bots', 'r-phase', 'r-cap', 'realm-note', 'login', 'login-form', 'login-error', 'login-btn',
  'client', 'client-toggle', 'client-sum', 'dir', 'state', 'pick', 'verify', 'own', 'extras', 'extras-sum',
  'extras-list', 'foreign', 'meter', 'bar', 'status', 'error', 'action', 'action-verb', 'updating',
  'up-version', 'up-bar', 'up-status', 'pager', 'prev', 'next', 'count', 'news',
]) {
  el[id] = document.getElementById(id);
}
el.rail = document.querySelector('.rail');
el.loginVerb = el['login-btn'].querySelector('span') ?? el['login-btn'];
el.track = el.bar.parentElement;
el.newsNoteClass = el.news.firstElementChild?.className || 'news__empty';

export const reducedMotion = () => globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches === true;

// Runs fn on the next animation frame, or a little later when frames are
// not being drawn (a window that is hidden or not composited).
export function nextFrame(fn) {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    fn();
  };
  requestAnimationFrame(once);
  setTimeout(once, 100);
}

// Whether the keyboard's focus has lost its control: it is on nothing, or on a control that was
// disabled or hidden under it (WebKit moves it to the page itself only a little later).
function focusLost() {
  const at = document.activeElement;
  return !at || at === document.body || at.disabled === true || at.getClientRects().length === 0;
}

// Hands the focus to `node` when its control was taken away from under it, or when it is on
// `from`: the next key press has a place to go, and the ring shows where that is.
export function handFocus(node, from = null) {
  if (!node) return;
  if (focusLost() || (from !== null && document.activeElement === from)) node.focus();
}

export function show(node, visible) {
  node.hidden = !visible;
}

export function setText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}

// A meter's bar at `fraction` (clamped to 0..1, four decimals), as a horizontal scale so that
// it moves without layout. Only a step of a hundredth or more glides there (data-glide turns
// on the bar's eased transition); the small steps of a long download jump, a fraction of a
// pixel each, so a steady stream of progress events does not keep an animation running.
export function setBar(bar, fraction) {
  const to = Math.min(1, Math.max(0, fraction));
  const from = Number(bar.dataset.fraction ?? 0);
  bar.toggleAttribute('data-glide', Math.abs(to - from) >= 0.01);
  bar.dataset.fraction = String(to);
  bar.style.transform = `scaleX(${to.toFixed(4)})`;
}

// Sets a button's verb; a new text rises into place, and nothing counts as
// drawn until it is there. A change while the previous one still animates
// cancels that animation instead of restarting.
export function setVerb(node, text) {
  if (node.textContent === text) return;
  const running = node.getAnimations?.() ?? [];
  node.textContent = text;
  if (running.length > 0) {
    for (const a of running) a.cancel();
    return;
  }
  if (reducedMotion() || typeof node.animate !== 'function') return;
  if (getComputedStyle(node).display === 'inline') node.style.display = 'inline-block';
  const rise = node.getBoundingClientRect().height * 0.7;
  const release = holdDrawing();
  node
    .animate(
      [
        { opacity: 0, transform: `translateY(${rise}px)`, filter: 'blur(2px)' },
        { opacity: 1, transform: 'translateY(0)', filter: 'blur(0)' },
      ],
      { duration: 320, easing: CURVE },
    )
    .finished.then(release, release);
}
