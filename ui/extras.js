// The improvements: lists the optional additions to the client and switches
// them on and off.
import * as Bridge from './bridge.js';
import { el, setText, show } from './dom.js';
import { folds, syncSummary } from './folds.js';
import * as fmt from './format.js';
import { clearOutcome, hideMeter, showError, showMeter, showNotice } from './meter.js';
import { status } from './status.js';

const EXTRA_BUSY_AFTER_MS = 400;

// The improvements as the native side last listed them for the client folder.
export let extrasList = [];
// Redraws the client area from a fresh status: the client module's refresh, given by wireExtras.
let refresh = async () => {};

// The native side's install progress moves the meter; `redraw` is how the client area is drawn
// afresh while and after an improvement switches.
export function wireExtras({ redraw }) {
  refresh = redraw;
  Bridge.listen('extra', onExtraProgress);
}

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
  renderExtras();
}

function renderExtras() {
  const list = extrasList;
  const box = el['extras-list'];
  const rowTag = box.tagName === 'UL' || box.tagName === 'OL' ? 'li' : 'div';
  const disabled = !status || status.busy === true;
  const rows = list.map((item) => {
    const row = document.createElement(rowTag);
    row.className = 'extras__item';
    const label = document.createElement('label');
    label.className = 'check';
    label.title = item.note ?? '';
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.checked = item.on === true;
    input.disabled = disabled;
    input.dataset.extra = item.id;
    input.addEventListener('change', () => switchExtra(item, input.checked));
    const title = document.createElement('span');
    title.className = 'check__text';
    title.textContent = item.title + ' ';
    const hint = document.createElement('span');
    hint.className = 'check__hint';
    hint.textContent = fmt.extraHint(Number(item.size) || 0);
    label.append(input, title, hint);
    row.append(label);
    return row;
  });
  box.replaceChildren(...rows);
  setText(el['extras-sum'], fmt.extrasSummary(list));
  show(el.extras, list.length > 0);
  syncSummary(folds.extras);
}

export function setExtrasDisabled(disabled) {
  for (const input of el['extras-list'].querySelectorAll('input[type="checkbox"]')) input.disabled = disabled;
}

async function switchExtra(item, on) {
  const title = item.title;
  clearOutcome();
  setExtrasDisabled(true);
  if (on) showMeter({ fraction: 0, line: fmt.fill(fmt.words.extras.switchingOn, { title }) });
  else showMeter({ line: fmt.fill(fmt.words.extras.switchingOff, { title }) });
  let running = true;
  const timer = on
    ? setTimeout(async () => {
        if (!running) return;
        await refresh();
        if (running) showMeter();
      }, EXTRA_BUSY_AFTER_MS)
    : null;
  let answer;
  try {
    answer = { value: await Bridge.call('set_extra', { id: item.id, on }) };
  } catch (e) {
    answer = Bridge.isPaused(e) ? { paused: true } : { error: Bridge.textOf(e) };
  }
  const outcome = fmt.extraOutcome(title, on, answer);
  if (outcome.error) {
    // the client's state is drawn on the meter again, not this switch's first line
    hideMeter();
    showError(outcome.error);
  }
  running = false;
  clearTimeout(timer);
  await refresh();
  await loadExtras();
  if (outcome.message) showNotice(outcome.message);
}

function onExtraProgress(ev) {
  if (!ev) return;
  showMeter({ fraction: fmt.fraction(ev.done, ev.total), line: fmt.extraLine(ev) });
}
