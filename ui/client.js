// The game client: button verbs, the meter and the error line, drawing the
// native status, download, pause and play, the folder and own-client controls,
// logging out and the check for a newer client.
(function () {
  'use strict';

  const fmt = globalThis.HollowmereFormat;
  const Bridge = globalThis.HollowmereBridge;
  const Page = globalThis.HollowmerePage;
  const { page, el } = Page;

  const PLAY_SHOWN_MS = 8000;

  // ---- verbs ---------------------------------------------------------------

  // Sets a button's verb; a new text rises into place. A change while the
  // previous one still animates cancels that animation instead of restarting.
  function setVerb(node, text) {
    if (node.textContent === text) return;
    const running = node.getAnimations?.() ?? [];
    node.textContent = text;
    if (running.length > 0) {
      for (const a of running) a.cancel();
      return;
    }
    if (Page.reducedMotion() || typeof node.animate !== 'function') return;
    if (getComputedStyle(node).display === 'inline') node.style.display = 'inline-block';
    const rise = node.getBoundingClientRect().height * 0.7;
    node.animate(
      [
        { opacity: 0, transform: `translateY(${rise}px)`, filter: 'blur(2px)' },
        { opacity: 1, transform: 'translateY(0)', filter: 'blur(0)' },
      ],
      { duration: 320, easing: Page.CURVE },
    );
  }

  // ---- errors and the meter ------------------------------------------------

  function showError(text) {
    el.error.textContent = text;
    Page.show(el.error, text !== '');
  }

  // The player starts something new: the last error and the last outcome go.
  function clearOutcome() {
    page.notice = '';
    showError('');
  }

  function showLoginError(text) {
    el['login-error'].textContent = text;
    Page.show(el['login-error'], text !== '');
  }

  // fraction: number or null (bar unchanged); line: text or null (unchanged).
  function showMeter({ fraction = null, line = null, done = false, track = true } = {}) {
    Page.show(el.meter, true);
    Page.show(el.track, track);
    if (fraction !== null) el.bar.style.transform = `scaleX(${Math.min(1, Math.max(0, fraction)).toFixed(4)})`;
    if (line !== null) Page.setText(el.status, line);
    el.meter.toggleAttribute('data-done', done);
  }

  function hideMeter() {
    Page.show(el.meter, false);
  }

  // The outcome of a finished run on the full meter. It stays there, through
  // later redraws that would hide the meter, until the player's next action.
  function showNotice(text) {
    page.notice = text;
    showMeter({ fraction: 1, done: true, line: text });
  }

  function setLine(text) {
    Page.setText(el.status, text);
  }

  // ---- refresh -------------------------------------------------------------

  async function refresh() {
    let st;
    try {
      st = await Bridge.call('status');
    } catch {
      return;
    }
    page.st = st;
    Page.setText(el.version, st.version ?? '');
    const loggedIn = typeof st.username === 'string' && st.username !== '';
    showAccountAreas(loggedIn);
    Page.setText(el['who-name'], loggedIn ? st.username : '');
    const arrived = loggedIn !== page.loggedIn;
    if (arrived) {
      page.loggedIn = loggedIn;
      Page.applyLoginRule(loggedIn);
    }
    if (!loggedIn) return;

    Page.setText(el.dir, st.install_dir ?? '');
    el.dir.title = st.install_dir ?? '';
    el.own.checked = st.own_client === true;
    el.own.disabled = st.busy === true;
    el.pick.disabled = st.busy === true;
    Page.show(el.foreign, st.foreign_client === true && !st.busy);
    Page.show(el.verify, !st.own_client && st.installed === true && !st.busy);
    Page.setExtrasDisabled(st.busy === true);
    drawClientState(st);
    // fitted before anything is painted: the folds the login rule opened
    // and that do not fit never show open
    if (arrived) Page.fitRailNow();
  }

  function showAccountAreas(loggedIn) {
    const updating = page.updating;
    Page.show(el.login, !updating && !loggedIn);
    Page.show(el.guest, !updating && !loggedIn);
    Page.show(el.client, !updating && loggedIn);
    Page.show(el.who, !updating && loggedIn);
    Page.show(el.updating, updating);
  }

  function drawClientState(st) {
    const view = fmt.clientView(st, page.lastRun, page.outdated);
    Page.setText(el.state, view.state);
    el.state.classList.toggle('good', view.good);
    Page.setText(el['client-sum'], view.state);
    el['client-sum'].classList.toggle('good', view.good);
    page.action = view.action;
    el.action.classList.toggle('btn--quiet', view.quiet);
    if (!page.playing) {
      setVerb(el['action-verb'], view.verb);
      el.action.disabled = view.disabled;
    }
    if (view.note !== null) showError(view.note);
    if (view.meter === 'hide') {
      if (page.notice) showNotice(page.notice);
      else hideMeter();
    } else if (view.meter === 'resume' && el.meter.hidden) {
      const disk = fmt.pausedOnDisk(st);
      showMeter({ fraction: disk.fraction, line: disk.line, track: disk.fraction !== null });
    }
  }

  // ---- download, pause, play -----------------------------------------------

  function onAction() {
    switch (page.action) {
      case 'play':
        play();
        break;
      case 'pause':
        setLine('Ставлю на паузу…');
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
    page.lastRun = '';
    showMeter({ line: 'Получаю список файлов…' });
    const run = Bridge.call('download');
    await refresh();
    let loggedOut = false;
    try {
      await run;
      page.outdated = false;
      showNotice('Готово: клиент скачан и проверен.');
    } catch (e) {
      if (Bridge.isPaused(e)) {
        page.lastRun = 'paused';
        setLine('Пауза. Загрузка продолжится с того же места.');
      } else if (Bridge.isAuth(e)) {
        const account = page.st?.username ?? '';
        showLoginError(await endSession(Bridge.textOf(e)));
        Page.keepAccount(account);
        loggedOut = true;
      } else {
        page.lastRun = 'error';
        hideMeter();
        showError(Bridge.textOf(e));
      }
    }
    await refresh();
    if (loggedOut) await Page.loadExtras();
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
    page.lastRun = '';
    page.outdated = false;
    page.notice = '';
    return text;
  }

  function onProgress(ev) {
    if (!ev) return;
    showMeter({ fraction: fmt.fraction(ev.done, ev.total), line: fmt.progressLine(ev) });
    // The refresh right after starting a download can run before the native
    // side has claimed the job slot; the first event proves it has.
    if (page.action !== 'pause' && !page.busyRefresh) {
      page.busyRefresh = true;
      refresh().finally(() => {
        page.busyRefresh = false;
      });
    }
  }

  async function play() {
    clearOutcome();
    el.action.disabled = true;
    page.playing = true;
    let auto;
    try {
      auto = await Bridge.call('play');
    } catch (e) {
      showError(Bridge.textOf(e));
      await endPlaying();
      return;
    }
    const started = auto
      ? 'Игра запускается и войдёт сама — сразу к выбору персонажа.'
      : 'Игра запускается. Логин уже введён — осталось набрать пароль.';
    showNotice(started);
    setVerb(el['action-verb'], 'Игра запущена');
    setTimeout(() => endPlaying(started), PLAY_SHOWN_MS);
  }

  // The start is over: the button, the line and the meter are drawn from the
  // status of this moment, not set back to «Играть» (a folder picked meanwhile
  // may hold no client at all). The start's sentence goes with it; an outcome
  // of something the player did meanwhile stays.
  async function endPlaying(started = '') {
    page.playing = false;
    if (page.notice === started) page.notice = '';
    await refresh();
  }

  // ---- other controls --------------------------------------------------------

  async function pickDir() {
    clearOutcome();
    try {
      await Bridge.call('pick_dir');
      page.lastRun = '';
    } catch (e) {
      showError(Bridge.textOf(e));
    }
    await refresh();
    await Page.loadExtras();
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
    await Page.loadExtras();
  }

  // ---- client update check ---------------------------------------------------

  async function checkClient() {
    const st = page.st;
    if (!st || !st.username || !st.installed || st.own_client || st.busy || page.outdated) return;
    let outdated = false;
    try {
      outdated = (await Bridge.call('client_outdated')) === true;
    } catch {
      outdated = false;
    }
    if (outdated) {
      page.outdated = true;
      page.notice = '';
      await refresh();
    }
  }

  Object.assign(Page, { setVerb, showError, clearOutcome, showLoginError, showMeter, refresh, showAccountAreas, onAction, download, onProgress, pickDir, setOwnClient, logout, checkClient });
})();
