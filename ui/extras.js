// The improvements: lists the optional additions to the client and switches them on and off.
// Each row says what it is under itself (its description while the player points at it or
// focuses it) and what is happening to it (its own progress, then the outcome), so nothing
// covers the neighbouring rows and the client's meter stays the client's.
import * as Bridge from './bridge.js';
import { el, handFocus, setBar, setText, show } from './dom.js';
import { fitRail, folds, syncSummary } from './folds.js';
import * as fmt from './format.js';
import { clearOutcome, hideMeter, showError, showMeter } from './meter.js';
import { status } from './status.js';

const EXTRA_BUSY_AFTER_MS = 400;

// The improvements as the native side last listed them for the client folder.
export let extrasList = [];
// The improvement this page is switching now, {id, title, on}, or null: the job that runs is its,
// not the client's, and its box shows what the player asked for until the switch has ended.
export let switching = null;
// What the row of the last improvement that ran says under it: {id, dir, fraction, line, done}
// (dir: the client folder it ran in), or null. It stays after the run until the next one.
let run = null;
// The drawn rows by improvement id, kept across redraws so the list keeps its scroll position and
// the control that has focus keeps it.
const rows = new Map();
// The rows whose description shows: the one with focus, and while the pointer is over the list
// the one under it and those it passed above that one. A description above the pointer does not
// close until the pointer leaves the list, so the row under the pointer never moves.
let focused = '';
let pointed = '';
const passed = new Set();
// Redraws the client area from a fresh status: the client module's refresh, given by wireExtras.
let refresh = async () => {};

// The native side's install progress moves the improvement's row; `redraw` is how the client
// area is drawn afresh while and after an improvement switches.
export function wireExtras({ redraw }) {
  refresh = redraw;
  Bridge.listen('extra', onExtraProgress);
  const box = el['extras-list'];
  box.addEventListener('focusin', (event) => {
    focused = rowIdOf(event.target);
    drawNotes(event.target.matches?.(':focus-visible') === true);
  });
  box.addEventListener('focusout', () => {
    if (pointed !== '' && place(focused) < place(pointed)) passed.add(focused);
    focused = '';
    drawNotes(false);
  });
  box.addEventListener('pointerleave', () => {
    pointed = '';
    passed.clear();
    drawNotes(false);
  });
}

const place = (id) => extrasList.findIndex((item) => item.id === id);

// ---- improvements --------------------------------------------------------

export async function loadExtras() {
  let list = [];
  if (status && status.username) {
    try {
      const answer = await Bridge.call('extras');
      list = Array.isArray(answer) ? answer : [];
    } catch {
      list = [];
    }
  }
  extrasList = list;
  drawExtras();
}

// Draws the list afresh from the last one the native side gave and the last status (whether a
// job runs, whether the client is there yet).
export function drawExtras() {
  const list = extrasList;
  const box = el['extras-list'];
  const disabled = !status || status.busy === true;
  if (run && (run.dir !== status?.install_dir || !list.some((item) => item.id === run.id))) run = null;
  const wanted = list.map((item) => {
    const row = rows.get(item.id) ?? makeRow(item.id, box.tagName === 'UL' || box.tagName === 'OL' ? 'li' : 'div');
    rows.set(item.id, row);
    drawRow(row, item, disabled);
    return row.node;
  });
  for (const [id, row] of rows) if (!wanted.includes(row.node)) rows.delete(id);
  // the rows that stay are not taken out and put back: the list keeps its scroll, the box its focus
  const same = wanted.length === box.children.length && wanted.every((node, i) => box.children[i] === node);
  if (!same) box.replaceChildren(...wanted);
  drawNotes(false);
  drawRun();
  show(el.extras, list.length > 0);
}

// One row: the check box with the title and size; under them the description and the row's run.
function makeRow(id, tag) {
  const node = document.createElement(tag);
  node.className = 'extras__item';
  const label = document.createElement('label');
  label.className = 'check';
  const input = document.createElement('input');
  input.type = 'checkbox';
  input.dataset.extra = id;
  const title = document.createElement('span');
  title.className = 'check__text';
  const hint = document.createElement('span');
  hint.className = 'check__hint';
  const when = document.createElement('span');
  when.className = 'check__hint extras__when';
  label.append(input, title, hint, when);
  const note = document.createElement('p');
  note.className = 'extras__note';
  note.id = `extra-note-${id}`;
  note.hidden = true;
  const meter = document.createElement('div');
  meter.className = 'meter extras__run';
  meter.id = `extra-run-${id}`;
  meter.hidden = true;
  meter.tabIndex = -1;  // holds the focus of the row's box while the boxes are disabled
  const track = document.createElement('div');
  track.className = 'meter__track';
  const bar = document.createElement('div');
  bar.className = 'meter__bar';
  bar.id = `extra-bar-${id}`;
  track.append(bar);
  const line = document.createElement('p');
  line.className = 'meter__line';
  line.id = `extra-line-${id}`;
  line.setAttribute('role', 'status');
  meter.append(track, line);
  input.setAttribute('aria-describedby', `${note.id} ${line.id}`);
  node.append(label, note, meter);
  const row = { id, node, input, title, hint, when, note, meter, track, bar, line, item: null };
  input.addEventListener('change', () => switchExtra(row.item, input));
  node.addEventListener('pointerenter', () => {
    pointed = id;
    passed.add(id);
    for (const other of passed) if (place(other) > place(id)) passed.delete(other);
    drawNotes(false);
  });
  return row;
}

// A row from its item. One that is on but not in the client yet (a default, or one the game's
// start repairs) is not drawn as installed: its box is marked pending and the row says when it
// comes.
function drawRow(row, item, disabled) {
  row.item = item;
  const asked = switching?.id === item.id;
  const on = asked ? switching.on : item.on === true;
  const pending = !asked && on && (item.installed ?? null) === null;
  row.input.checked = on;
  row.input.disabled = disabled;
  row.input.toggleAttribute('data-pending', pending);
  setText(row.title, `${item.title} `);
  setText(row.hint, fmt.extraHint(Number(item.size) || 0));
  const comes = status?.installed === true ? fmt.words.extras.pending.play : fmt.words.extras.pending.client;
  setText(row.when, pending ? `, ${comes}` : '');
  setText(row.note, item.note ?? '');
}

// Shows the descriptions of the pointed and the focused row. With `reveal` (focus from the
// keyboard) the focused row is brought whole into the list's view. Only a description that
// changes is touched: each change of the rail makes it fit again.
function drawNotes(reveal) {
  for (const row of rows.values()) {
    const shown = row.note.textContent !== '' && (row.id === focused || passed.has(row.id));
    if (row.note.hidden === shown) show(row.note, shown);
  }
  if (reveal && rows.has(focused)) revealRow(rows.get(focused), true);
}

// Scrolls the list, and only the list, so that the whole row is in its view (its top first when
// it is taller than the view), with the room of its box's focus ring around it when `ring`. The
// rail is fitted first, so the view is its final one.
function revealRow(row, ring = false) {
  fitRail();
  const list = el['extras-list'];
  const view = list.getBoundingClientRect();
  const box = row.node.getBoundingClientRect();
  // the list's padding is the room the focus ring takes outside the row
  const room = ring ? parseFloat(getComputedStyle(list).paddingTop) || 0 : 0;
  const top = box.top - room;
  const bottom = box.bottom + room;
  if (top < view.top) list.scrollTop -= view.top - top;
  else if (bottom > view.bottom) list.scrollTop += Math.min(bottom - view.bottom, top - view.top);
}

// The row of the running or last run improvement shows its meter; the folded block says what runs.
function drawRun() {
  for (const row of rows.values()) {
    const mine = run !== null && run.id === row.id;
    if (row.meter.hidden === mine) show(row.meter, mine);
    if (!mine) continue;
    if (row.track.hidden === (run.fraction !== null)) show(row.track, run.fraction !== null);
    if (run.fraction !== null) setBar(row.bar, run.fraction);
    setText(row.line, run.line);
    row.meter.toggleAttribute('data-done', run.done);
  }
  const running = run !== null && !run.done;
  setText(el['extras-sum'], running ? run.line : fmt.extrasSummary(extrasList));
  syncSummary(folds.extras);
}

function rowIdOf(node) {
  return node?.closest?.('.extras__item')?.querySelector('input[data-extra]')?.dataset.extra ?? '';
}

function setExtrasDisabled(disabled) {
  for (const row of rows.values()) row.input.disabled = disabled;
}

// Draws the improvement's run on its row; the row is brought into the list's view if the run
// would start below its edge.
function showRun(id, { fraction = null, line, done = false }, reveal = false) {
  run = { id, dir: status?.install_dir, fraction, line, done };
  drawRun();
  if (reveal && rows.has(id)) revealRow(rows.get(id));
}

// The box's focus waits on the row's meter while the boxes are disabled, and goes back to the box
// once they are not.
async function switchExtra(item, box) {
  const title = item.title;
  const on = box.checked;
  clearOutcome();
  setExtrasDisabled(true);
  // the client's meter is the client's: the improvement's progress is drawn on its row
  hideMeter();
  switching = { id: item.id, title, on };
  if (on) showRun(item.id, { fraction: 0, line: fmt.fill(fmt.words.extras.switchingOn, { title }) }, true);
  else showRun(item.id, { line: fmt.fill(fmt.words.extras.switchingOff, { title }) }, true);
  handFocus(rows.get(item.id)?.meter, box);
  let running = true;
  // a long download shows the busy state (the button pauses) after a moment
  const timer = on
    ? setTimeout(() => {
        if (running) refresh();
      }, EXTRA_BUSY_AFTER_MS)
    : null;
  let answer;
  try {
    answer = { value: await Bridge.call('set_extra', { id: item.id, on }) };
  } catch (e) {
    answer = Bridge.isPaused(e) ? { paused: true } : { error: Bridge.textOf(e) };
  }
  const outcome = fmt.extraOutcome(title, on, answer);
  running = false;
  switching = null;
  clearTimeout(timer);
  if (!outcome.message) run = null;
  if (outcome.error) showError(outcome.error);
  await refresh();
  await loadExtras();
  if (outcome.message) showRun(item.id, { fraction: 1, line: outcome.message, done: true });
  const row = rows.get(item.id);
  handFocus(row?.input, row?.meter);
}

// An install's progress (the player's switch, or the game's start applying one) goes to the row
// of the improvement it names; without such a row, to the client's meter.
function onExtraProgress(ev) {
  if (!ev) return;
  const line = fmt.extraLine(ev);
  const fraction = fmt.fraction(ev.done, ev.total);
  const item = switching?.title === ev.title ? switching : extrasList.find((i) => i.title === ev.title);
  if (item && rows.has(item.id)) showRun(item.id, { fraction, line });
  else showMeter({ fraction, line });
}
