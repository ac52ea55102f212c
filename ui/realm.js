// The realm block: whether the world is up, its players, bots and phase.
import * as Bridge from './bridge.js';
import { el, setText, show } from './dom.js';
import { folds, syncSummary } from './folds.js';
import * as fmt from './format.js';
import { showPhase } from './news.js';

const CHANGED_MARK_MS = 1200;

// The realm's state as last drawn ('up', 'down', 'unknown'), '' before the first answer.
let realmState = '';

// A press anywhere takes the mark of a changed state away a moment later.
export function wireRealm() {
  document.addEventListener('pointerdown', onPointerDown);
}

// ---- realm ---------------------------------------------------------------

// The row of a label–value list that holds the given value.
function rowOf(node) {
  let n = node;
  while (n.parentElement && !n.parentElement.classList.contains('toc')) n = n.parentElement;
  return n.parentElement ? n : node;
}

export async function loadRealm() {
  let answer = null;
  let failure = '';
  try {
    answer = await Bridge.call('realm');
  } catch (e) {
    answer = null;
    failure = Bridge.codeOf(e);
  }
  const view = fmt.realmView(answer, failure);
  const box = el.realm;
  if (realmState && realmState !== view.state) box.setAttribute('data-changed', '');
  realmState = view.state;
  box.setAttribute('data-state', view.state);
  setText(el['realm-title'], view.title);

  for (const id of ['r-players', 'r-bots', 'r-cap']) show(rowOf(el[id]), view.up);
  setText(el['r-players'], view.players);
  setText(el['r-bots'], view.bots);
  setText(el['r-since'], view.since);
  el['r-since'].title = view.since ? fmt.words.realm.sinceTitle : '';
  show(el['r-since'], view.since !== '');
  setText(el['r-phase'], view.phaseTitle);
  setText(el['r-cap'], view.cap);

  if (view.phaseId) showPhase(view.phaseId);
  setText(el['realm-sum'], view.summary);
  syncSummary(folds.realm);
  setText(el['realm-note'], view.note ?? '');
  show(el['realm-note'], view.note !== null);
}

function onPointerDown() {
  setTimeout(() => el.realm.removeAttribute('data-changed'), CHANGED_MARK_MS);
}
