// The rail's folds: opening and shutting them, remembering the player's choice,
// and keeping the rail's content within the window.
import { CURVE, el, nextFrame, reducedMotion, show } from './dom.js';
import { holdDrawing } from './idle.js';

const LIST_MIN = 84;
const FIT_RETRY_MS = 120;
const SETTLE_MS = 80;

// ---- folds ---------------------------------------------------------------

const FOLD_NAMES = ['realm', 'client', 'extras'];
const SHUT_ORDER = ['realm', 'extras', 'client'];
const REOPEN_ORDER = ['client', 'extras', 'realm'];
// Each fold of the rail by name, found once: its box (#realm), heading button (#realm-toggle),
// body (#realm-body) and summary (#realm-sum); the same for #client and #extras.
export const folds = {};
for (const name of FOLD_NAMES) {
  folds[name] = {
    name,
    box: document.getElementById(name),
    button: document.getElementById(`${name}-toggle`),
    body: document.getElementById(`${name}-body`),
    sum: document.getElementById(`${name}-sum`),
    key: `fold.${name}`,
  };
}
const autoFolded = new Set();
let lastTouched = '';
let fitQueued = false;
let settling = false;
// The next fit follows the login rule: what does not fit shuts at once,
// without moving, so the rail does not jump right after a login.
let arriving = false;
let railObserver = null;

const isOpen = (f) => f.box.hasAttribute('data-open');
const isShown = (f) => f.box.getClientRects().length > 0;
// Only the script's own height animations count: the style sheet's
// transitions (opacity, a delayed visibility) say nothing about the layout.
const FOLD_ANIMATION = 'fold';
const isAnimating = (f) => f.body.getAnimations().some((a) => a.id === FOLD_ANIMATION);

function remembered(f) {
  try {
    return globalThis.localStorage.getItem(f.key);
  } catch {
    return null;
  }
}

function remember(f, open) {
  try {
    globalThis.localStorage.setItem(f.key, open ? '1' : '0');
  } catch {
    // not remembered; the fold still works
  }
}

export function syncSummary(f) {
  show(f.sum, !isOpen(f) && f.sum.textContent !== '');
}

// Opens or shuts a fold; with animate its body's height and opacity move, and the page is not at
// rest until the height has stopped (or was cancelled by the next change).
function setFold(f, open, animate) {
  const body = f.body;
  const from = body.hidden ? 0 : body.getBoundingClientRect().height;
  for (const a of body.getAnimations()) a.cancel();
  f.box.toggleAttribute('data-open', open);
  f.button.setAttribute('aria-expanded', String(open));
  syncSummary(f);
  body.style.overflow = '';
  if (!animate || reducedMotion() || typeof body.animate !== 'function') {
    body.hidden = !open;
    return;
  }
  body.hidden = false;
  const to = open ? body.scrollHeight : 0;
  body.style.overflow = 'hidden';
  const release = holdDrawing();
  const height = body.animate([{ height: `${from}px` }, { height: `${to}px` }], {
    id: FOLD_ANIMATION,
    duration: 320,
    easing: CURVE,
  });
  body.animate([{ opacity: open ? 0 : 1 }, { opacity: open ? 1 : 0 }], { duration: 200, fill: 'forwards' });
  height.finished.then(release, release);
  height.addEventListener('finish', () => {
    for (const a of body.getAnimations()) a.cancel();
    body.style.overflow = '';
    body.hidden = !isOpen(f);
  });
}

// Runs a change with the fold's transitions switched off for a frame.
function instantly(f, change) {
  f.box.setAttribute('data-instant', '');
  change();
  nextFrame(() => nextFrame(() => f.box.removeAttribute('data-instant')));
}

export function applyLoginRule(loggedIn) {
  autoFolded.clear();
  lastTouched = '';
  for (const f of Object.values(folds)) {
    const locked = f.name === 'realm' && !loggedIn;
    f.box.toggleAttribute('data-locked', locked);
    f.button.disabled = locked;
    const open = !locked && remembered(f) !== '0';
    instantly(f, () => setFold(f, open, false));
  }
  arriving = true;
  queueFit();
}

function onFoldClick(f) {
  if (f.button.disabled) return;
  const open = !isOpen(f);
  setFold(f, open, true);
  remember(f, open);
  autoFolded.delete(f.name);
  lastTouched = f.name;
  settle();
}

// A click or focus inside a fold's body counts as touching that fold: the
// fold the player works in is not shut under the pointer.
function noteTouch(event) {
  const box = event.target.closest?.('.fold__body')?.closest('.fold');
  if (box && folds[box.id]) lastTouched = box.id;
}

// A fit asked for, a settling pause and a retry behind a moving fold each keep the page from rest
// until the fit has run (and taken its own hold for whatever it moved).
function queueFit() {
  if (fitQueued) return;
  fitQueued = true;
  const release = holdDrawing();
  nextFrame(() => {
    fitQueued = false;
    fitRail();
    release();
  });
}

function settle() {
  settling = true;
  const release = holdDrawing();
  setTimeout(() => {
    settling = false;
    queueFit();
    release();
  }, SETTLE_MS);
}

const railOverflow = () => el.rail.scrollHeight - el.rail.clientHeight;

// Caps the improvements list to the rail's room, scrolled to `top`: measuring it uncapped has set
// its scroll back, and the player's place in the list stays where it was.
function capList(overflow, top) {
  const list = el['extras-list'];
  const height = Math.max(LIST_MIN, list.getBoundingClientRect().height - overflow - 2);
  list.style.maxHeight = `${height}px`;
  list.style.overflowY = 'auto';
  list.setAttribute('data-capped', '');
  list.scrollTop = top;
}

// The height the rows' open descriptions add: a description takes room only inside the list,
// which scrolls for it; it never makes a fold shut under the pointer.
function openNotesHeight() {
  let height = 0;
  for (const note of el['extras-list'].querySelectorAll('.extras__note:not([hidden])')) {
    height += note.getBoundingClientRect().height + parseFloat(getComputedStyle(note).marginTop || '0');
  }
  return height;
}

function uncapList() {
  const list = el['extras-list'];
  list.style.maxHeight = '';
  list.style.overflowY = '';
}

// Keeps the rail's content within the window: shuts folds (realm first,
// never the one the player just touched), caps the improvements list as a
// last resort, and reopens what it shut once there is room again. Called
// directly, it fits now, in the same task as the change that asks for it.
export function fitRail() {
  if (settling || !el.rail) return;
  if (Object.values(folds).some(isAnimating)) {
    const release = holdDrawing();
    setTimeout(() => {
      queueFit();
      release();
    }, FIT_RETRY_MS);
    return;
  }
  fitStep(!arriving);
  arriving = false;
  // our own measuring toggles attributes; those changes need no new fit
  railObserver?.takeRecords();
}

// Fits the rail at once, shutting what does not fit without moving it: for what a press shows,
// which the next frame paints with nothing overflowing and no fold on its way. Behind a fold the
// player set moving, it waits as fitRail does.
export function fitRailNow() {
  if (settling || !el.rail || Object.values(folds).some(isAnimating)) {
    queueFit();
    return;
  }
  fitStep(false);
  railObserver?.takeRecords();
}

function fitStep(animate) {
  const extras = folds.extras;
  const list = el['extras-list'];
  const top = list.scrollTop;
  if (list.hasAttribute('data-capped')) {
    uncapList();
    const over = railOverflow();
    if (over > 1 && isOpen(extras)) {
      capList(over, top);
      return;
    }
    list.removeAttribute('data-capped');
  }

  let over = railOverflow();
  if (over > 1) {
    if (over - openNotesHeight() <= 1 && isOpen(extras) && isShown(extras)) {
      capList(over, top);
      return;
    }
    let shut = 0;
    for (const name of SHUT_ORDER) {
      if (over <= 1) break;
      const f = folds[name];
      if (!isOpen(f) || name === lastTouched || f.button.disabled || !isShown(f)) continue;
      over -= f.body.scrollHeight;
      if (animate) setFold(f, false, true);
      else instantly(f, () => setFold(f, false, false));
      autoFolded.add(name);
      shut += 1;
    }
    if (shut > 0) settle();
    else if (isOpen(extras) && isShown(extras)) capList(over, top);
    return;
  }

  for (const name of REOPEN_ORDER) {
    if (!autoFolded.has(name)) continue;
    const f = folds[name];
    if (f.button.disabled || !isShown(f)) continue;
    if (fitsOpen(f)) {
      setFold(f, true, true);
      autoFolded.delete(name);
      settle();
      return;
    }
  }
}

// Opens a shut fold for a moment, without painting, to see if it fits.
function fitsOpen(f) {
  const body = f.body;
  f.box.setAttribute('data-instant', '');
  f.box.setAttribute('data-open', '');
  body.hidden = false;
  const fits = railOverflow() <= 1;
  body.hidden = true;
  f.box.removeAttribute('data-open');
  // settle the styles while transitions are still off, so the probe starts
  // none (a chevron turning back, a delayed visibility) when they come back
  void el.rail.offsetHeight;
  f.box.removeAttribute('data-instant');
  return fits;
}

// The fold headings take clicks, and the rail is fitted again whenever its
// content or the window changes.
export function wireFolds() {
  for (const f of Object.values(folds)) f.button.addEventListener('click', () => onFoldClick(f));
  if (!el.rail) return;
  railObserver = new MutationObserver(queueFit);
  railObserver.observe(el.rail, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
    attributeFilter: ['hidden'],
  });
  globalThis.addEventListener('resize', queueFit);
  el.rail.addEventListener('pointerdown', noteTouch);
  el.rail.addEventListener('focusin', noteTouch);
}
