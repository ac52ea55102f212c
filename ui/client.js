// The game client's area: drawing the native status (the account areas, the
// folder, the state line, the action button), download, pause and play, the
// folder and own-client controls, logging out and the check for a newer
// client. This module owns what the client area remembers between redraws.
import * as Bridge from './bridge.js';
import { el, handFocus, setText, setVerb, show } from './dom.js';
import { drawExtras, loadExtras, switching } from './extras.js';
import { applyLoginRule, fitRail, fitRailNow } from './folds.js';
import * as fmt from './format.js';
import { focusLogin, keepAccount, showLoginError } from './login.js';
import {
  clearOutcome, forgetNotice, hideMeter, notice, setLine, showError, showMeter, showNotice,
} from './meter.js';
import { readStatus, status } from './status.js';

const PLAY_SHOWN_MS = 8000;

// What the action button does now: 'play', 'pause', 'download', 'resume', 'retry' or 'none'.
let action = 'none';
// How the last run of this account ended: '', 'paused' or 'error'.
let lastRun = '';
// The site has a newer client than the one in the folder.
let outdated = false;
// The game is starting: the button keeps «Игра запущена» until the start is over.
let playing = false;
let busyRefresh = false;
// Whether the account areas show a signed-in player; null before the first status.
export let loggedIn = null;
// The launcher's own update has taken the place of the account areas.
export let updating = false;

// The controls of the client area and the download's progress events.
export function wireClient() {
  el.action.addEventListener('click', onAction);
  el.verify.addEventListener('click', () => download());
  el.pick.addEventListener('click', pickDir);
  el.own.addEventListener('change', setOwnClient);
  el.logout.addEventListener('click', logout);
  Bridge.listen('progress', onProgress);
}

// ---- refresh -------------------------------------------------------------

export async function refresh() {
  let st;
  try {
    st = await readStatus();
  } catch {
    return;
  }
  setText(el.version, st.version ?? '');
  const signedIn = typeof st.username === 'string' && st.username !== '';
  showAccountAreas(signedIn);
  setText(el['who-name'], signedIn ? st.username : '');
  const arrived = signedIn !== loggedIn;
  if (arrived) {
    loggedIn = signedIn;
    applyLoginRule(signedIn);
  }
  if (!signedIn) {
    if (arrived) focusLogin();
    return;
  }

  setText(el.dir, st.install_dir ?? '');
  el.dir.title = st.install_dir ?? '';
  el.own.checked = st.own_client === true;
  el.own.disabled = st.busy === true;
  el.pick.disabled = st.busy === true;
  const view = fmt.clientView(st, lastRun, outdated);
  // An improvement being switched holds the job, but the client is not what runs: the state line
  // keeps the client's own state (the improvement's progress is on its row).
  if (view.action === 'pause' && switching !== null) {
    const own = fmt.clientView({ ...st, busy: false }, lastRun, outdated);
    Object.assign(view, { state: own.state, good: own.good });
  }
  show(el.foreign, view.foreign);
  show(el.verify, !st.own_client && st.installed === true && !st.busy);
  drawExtras();
  drawClientState(st, view);
  // fitted before anything is painted: the folds the login rule opened
  // and that do not fit never show open
  if (arrived) {
    fitRail();
    focusClient();
  }
}

// The client block has just come up in place of the login form: the focus goes to the next step,
// the action button when it fetches the client, else the block's heading. «Играть» takes the
// focus only from the player, so that a second Enter after the login starts nothing.
function focusClient() {
  handFocus(action === 'play' || el.action.disabled ? el['client-toggle'] : el.action);
}

function showAccountAreas(signedIn) {
  show(el.login, !updating && !signedIn);
  show(el.guest, !updating && !signedIn);
  show(el.client, !updating && signedIn);
  show(el.who, !updating && signedIn);
  show(el.updating, updating);
}

// The launcher's own update begins: its progress replaces the account areas.
export function showUpdating() {
  updating = true;
  showAccountAreas(loggedIn === true);
}

// The update stopped; the next refresh draws the account areas again.
export function hideUpdating() {
  updating = false;
  show(el.updating, false);
}

function drawClientState(st, view) {
  setText(el.state, view.state);
  el.state.classList.toggle('good', view.good);
  setText(el['client-sum'], view.state);
  el['client-sum'].classList.toggle('good', view.good);
  const before = action;
  action = view.action;
  el.action.classList.toggle('btn--quiet', view.quiet);
  if (!playing) {
    setVerb(el['action-verb'], view.verb);
    el.action.disabled = view.disabled;
  }
  if (view.note !== null) showError(view.note);
  if (view.meter === 'hide') {
    if (notice) showNotice(notice);
    else hideMeter();
  } else if (view.meter === 'resume' && el.meter.hidden) {
    const disk = fmt.pausedOnDisk(st);
    showMeter({ fraction: disk.fraction, line: disk.line, track: disk.fraction !== null });
  }
  // «Играть» takes the focus only from the player: a run that ends on it (a download, a check)
  // hands the button's focus to the meter, which says how the run ended; Tab goes on to the button.
  if (action === 'play' && before !== 'play' && document.activeElement === el.action) {
    meterOrHeading().focus();
  }
}

// Where the focus waits on what a run says: the meter, or the client block's heading while the
// meter is hidden.
function meterOrHeading() {
  return el.meter.hidden ? el['client-toggle'] : el.meter;
}

// ---- download, pause, play -----------------------------------------------

function onAction() {
  switch (action) {
    case 'play':
      play();
      break;
    case 'pause':
      setLine(fmt.words.client.pausing);
      Bridge.call('pause').catch(() => {});
      break;
    case 'download':
    case 'resume':
    case 'retry':
      download();
      break;
    default:
      break;
  }
}

async function download() {
  clearOutcome();
  lastRun = '';
  showMeter({ line: fmt.words.progress.manifest });
  // the press shows in the next frame, the rail already fitted around the meter
  fitRailNow();
  const run = Bridge.call('download');
  await refresh();
  let loggedOut = false;
  try {
    await run;
    outdated = false;
    showNotice(fmt.answerText('download', null));
  } catch (e) {
    if (Bridge.isPaused(e)) {
      lastRun = 'paused';
      setLine(fmt.words.answers.download.paused);
    } else if (Bridge.isAuth(e)) {
      const account = status?.username ?? '';
      // after the next login the meter shows what is on disk, not what this run last said
      hideMeter();
      showLoginError(await endSession(Bridge.textOf(e)));
      keepAccount(account);
      loggedOut = true;
    } else {
      lastRun = 'error';
      hideMeter();
      showError(Bridge.textOf(e));
    }
  }
  await refresh();
  if (loggedOut) await loadExtras();
  // the control the run was started from may have gone («Проверить файлы» hides while it runs)
  else handFocus(meterOrHeading());
}

// Logs out and forgets the runs of the account. Resolves with the text for
// the login form: `reason` when given (a rejected session), else why the
// settings could not be saved, else ''. The token is gone from memory
// either way.
async function endSession(reason) {
  let text = reason;
  try {
    await Bridge.call('logout');
  } catch (e) {
    text ||= Bridge.textOf(e);
  }
  lastRun = '';
  outdated = false;
  forgetNotice();
  return text;
}

function onProgress(ev) {
  if (!ev) return;
  showMeter({ fraction: fmt.fraction(ev.done, ev.total), line: fmt.progressLine(ev) });
  // The refresh right after starting a download can run before the native
  // side has claimed the job slot; the first event proves it has.
  if (action !== 'pause' && !busyRefresh) {
    busyRefresh = true;
    refresh().finally(() => {
      busyRefresh = false;
    });
  }
}

async function play() {
  clearOutcome();
  const pressed = document.activeElement === el.action;
  el.action.disabled = true;
  playing = true;
  let auto;
  try {
    auto = await Bridge.call('play');
  } catch (e) {
    showError(Bridge.textOf(e));
    await endPlaying();
    // the game did not start: the focus is back on the button the player pressed
    if (pressed) handFocus(el.action);
    return;
  }
  const started = fmt.answerText('play', Boolean(auto));
  showNotice(started);
  // the button waits out the start disabled: the meter that says what happens holds the focus
  if (pressed) meterOrHeading().focus();
  setVerb(el['action-verb'], fmt.words.client.playing);
  setTimeout(() => endPlaying(started), PLAY_SHOWN_MS);
}

// The start is over: the button, the line and the meter are drawn from the
// status of this moment, not set back to «Играть» (a folder picked meanwhile
// may hold no client at all). The start's sentence goes with it; an outcome
// of something the player did meanwhile stays.
async function endPlaying(started = '') {
  playing = false;
  if (notice === started) forgetNotice();
  await refresh();
}

// ---- other controls --------------------------------------------------------

async function pickDir() {
  clearOutcome();
  try {
    await Bridge.call('pick_dir');
    lastRun = '';
  } catch (e) {
    showError(Bridge.textOf(e));
  }
  await refresh();
  await loadExtras();
}

async function setOwnClient() {
  clearOutcome();
  try {
    await Bridge.call('set_own_client', { enabled: el.own.checked });
  } catch (e) {
    showError(Bridge.textOf(e));
  }
  await refresh();
}

async function logout() {
  const failure = await endSession('');
  await refresh();
  showLoginError(failure);
  await loadExtras();
}

// ---- client update check ---------------------------------------------------

export async function checkClient() {
  const st = status;
  if (!st || !st.username || !st.installed || st.own_client || st.busy || outdated) return;
  let isOutdated = false;
  try {
    isOutdated = (await Bridge.call('client_outdated')) === true;
  } catch {
    isOutdated = false;
  }
  if (isOutdated) {
    outdated = true;
    forgetNotice();
    await refresh();
  }
}
