// The window's behaviour: draws the native state into the page and turns the
// player's clicks into native commands. All network and disk work is native;
// this script only calls commands through the bridge and listens to its events.
// Needs format.js (globalThis.HollowmereFormat) loaded before it.
(function () {
  'use strict';

  const fmt = globalThis.HollowmereFormat;

  const NEWS_SHOWN = 5;
  const LIST_MIN = 84;
  const CURVE = 'cubic-bezier(.16, 1, .3, 1)';
  const REALM_EVERY = 30000;
  const NEWS_EVERY = 600000;
  const CLIENT_CHECK_EVERY = 600000;
  const PLAY_SHOWN_MS = 8000;
  const EXTRA_BUSY_AFTER_MS = 400;
  const CHANGED_MARK_MS = 1200;
  const FIT_RETRY_MS = 120;
  const SETTLE_MS = 80;

  // ---- bridge --------------------------------------------------------------

  // The shell's bootstrap script gives the page invoke(cmd, args) and
  // on(event, handler), either on a `hollowmere` object or as globals.
  function bridge() {
    const b = globalThis.hollowmere;
    return b && typeof b.invoke === 'function' ? b : globalThis;
  }

  function call(cmd, args = {}) {
    try {
      return Promise.resolve(bridge().invoke(cmd, args));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  function listen(event, handler) {
    const b = bridge();
    if (typeof b.on === 'function') b.on(event, handler);
  }

  function errorText(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }

  // The site origin the news pictures come from; the bootstrap names it.
  function siteOrigin() {
    const b = bridge();
    const origin = b.site ?? b.origin ?? globalThis.HOLLOWMERE_SITE ?? '';
    return typeof origin === 'string' ? origin.replace(/\/+$/, '') : '';
  }

  // ---- page state ----------------------------------------------------------

  const page = {
    action: 'none',
    lastRun: '',
    st: null,
    outdated: false,
    extrasList: [],
    realmState: '',
    currentPhase: '',
    newsEmpty: false,
    newsKey: '',
    deck: { slides: [], at: 0 },
    loggedIn: null,
    playing: false,
    updating: false,
    busyRefresh: false,
  };

  const $ = (sel) => document.querySelector(sel);
  const el = {};

  function collectElements() {
    for (const id of [
      'version', 'guest', 'who', 'who-name', 'logout', 'realm', 'realm-title', 'r-since', 'realm-sum',
      'r-players', 'r-bots', 'r-phase', 'r-cap', 'realm-note', 'login', 'login-form', 'login-error', 'login-btn',
      'client', 'client-sum', 'dir', 'state', 'pick', 'verify', 'own', 'extras', 'extras-sum', 'extras-list',
      'foreign', 'meter', 'bar', 'status', 'error', 'action', 'action-verb', 'updating', 'up-version', 'up-bar',
      'up-status', 'pager', 'prev', 'next', 'count', 'news',
    ]) {
      el[id] = document.getElementById(id);
    }
    el.rail = document.querySelector('.rail');
    el.loginVerb = el['login-btn'].querySelector('span') ?? el['login-btn'];
    el.track = el.bar.parentElement;
    el.newsNoteClass = el.news.firstElementChild?.className || 'news__empty';
  }

  const reducedMotion = () => globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches === true;

  // Runs fn on the next animation frame, or a little later when frames are
  // not being drawn (a window that is hidden or not composited).
  function nextFrame(fn) {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      fn();
    };
    requestAnimationFrame(once);
    setTimeout(once, 100);
  }

  function show(node, visible) {
    node.hidden = !visible;
  }

  function setText(node, text) {
    if (node.textContent !== text) node.textContent = text;
  }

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
    if (reducedMotion() || typeof node.animate !== 'function') return;
    if (getComputedStyle(node).display === 'inline') node.style.display = 'inline-block';
    const rise = node.getBoundingClientRect().height * 0.7;
    node.animate(
      [
        { opacity: 0, transform: `translateY(${rise}px)`, filter: 'blur(2px)' },
        { opacity: 1, transform: 'translateY(0)', filter: 'blur(0)' },
      ],
      { duration: 320, easing: CURVE },
    );
  }

  // ---- errors and the meter ------------------------------------------------

  function showError(text) {
    el.error.textContent = text;
    show(el.error, text !== '');
  }

  function clearError() {
    showError('');
  }

  function showLoginError(text) {
    el['login-error'].textContent = text;
    show(el['login-error'], text !== '');
  }

  // fraction: number or null (bar unchanged); line: text or null (unchanged).
  function showMeter({ fraction = null, line = null, done = false, track = true } = {}) {
    show(el.meter, true);
    show(el.track, track);
    if (fraction !== null) el.bar.style.transform = `scaleX(${Math.min(1, Math.max(0, fraction)).toFixed(4)})`;
    if (line !== null) setText(el.status, line);
    el.meter.toggleAttribute('data-done', done);
  }

  function hideMeter() {
    show(el.meter, false);
  }

  function setLine(text) {
    setText(el.status, text);
  }

  // ---- refresh -------------------------------------------------------------

  async function refresh() {
    let st;
    try {
      st = await call('status');
    } catch {
      return;
    }
    page.st = st;
    setText(el.version, st.version ?? '');
    const loggedIn = typeof st.username === 'string' && st.username !== '';
    showAccountAreas(loggedIn);
    setText(el['who-name'], loggedIn ? st.username : '');
    if (loggedIn !== page.loggedIn) {
      page.loggedIn = loggedIn;
      applyLoginRule(loggedIn);
    }
    if (!loggedIn) return;

    setText(el.dir, st.install_dir ?? '');
    el.dir.title = st.install_dir ?? '';
    el.own.checked = st.own_client === true;
    el.own.disabled = st.busy === true;
    el.pick.disabled = st.busy === true;
    show(el.foreign, st.foreign_client === true && !st.busy);
    show(el.verify, !st.own_client && st.installed === true && !st.busy);
    setExtrasDisabled(st.busy === true);
    drawClientState(st);
  }

  function showAccountAreas(loggedIn) {
    const updating = page.updating;
    show(el.login, !updating && !loggedIn);
    show(el.guest, !updating && !loggedIn);
    show(el.client, !updating && loggedIn);
    show(el.who, !updating && loggedIn);
    show(el.updating, updating);
  }

  function drawClientState(st) {
    const view = fmt.clientView(st, page.lastRun, page.outdated);
    setText(el.state, view.state);
    el.state.classList.toggle('good', view.good);
    setText(el['client-sum'], view.state);
    el['client-sum'].classList.toggle('good', view.good);
    page.action = view.action;
    el.action.classList.toggle('btn--quiet', view.quiet);
    if (!page.playing) {
      setVerb(el['action-verb'], view.verb);
      el.action.disabled = view.disabled;
    }
    if (view.note !== null) showError(view.note);
    if (view.meter === 'hide') hideMeter();
    else if (view.meter === 'resume' && el.meter.hidden) {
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
        call('pause').catch(() => {});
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
    clearError();
    page.lastRun = '';
    showMeter({ line: 'Получаю список файлов…' });
    const run = call('download');
    await refresh();
    let loggedOut = false;
    try {
      await run;
      page.outdated = false;
      showMeter({ fraction: 1, done: true, line: 'Готово: клиент скачан и проверен.' });
    } catch (e) {
      const text = errorText(e);
      if (text === 'PAUSED') {
        page.lastRun = 'paused';
        setLine('Пауза. Загрузка продолжится с того же места.');
      } else if (text.startsWith('AUTH:')) {
        await logOutForAuth(text);
        loggedOut = true;
      } else {
        page.lastRun = 'error';
        hideMeter();
        showError(text);
      }
    }
    await refresh();
    if (loggedOut) await loadExtras();
  }

  // The site rejected the session: log out and say why at the login form.
  async function logOutForAuth(text) {
    try {
      await call('logout');
    } catch {
      // the token is cleared in memory even when saving fails
    }
    page.lastRun = '';
    page.outdated = false;
    showLoginError(text.slice('AUTH:'.length).trim());
  }

  function onProgress(ev) {
    if (!ev) return;
    showMeter({ fraction: fmt.fraction(ev.done, ev.total), line: fmt.progressLine(ev) });
    // The refresh right after starting a download can run before the native
    // side has claimed its busy flag; the first event proves it has.
    if (page.action !== 'pause' && !page.busyRefresh) {
      page.busyRefresh = true;
      refresh().finally(() => {
        page.busyRefresh = false;
      });
    }
  }

  async function play() {
    clearError();
    el.action.disabled = true;
    page.playing = true;
    let auto;
    try {
      auto = await call('play');
    } catch (e) {
      page.playing = false;
      showError(errorText(e));
      el.action.disabled = false;
      return;
    }
    showMeter({
      fraction: 1,
      done: true,
      line: auto
        ? 'Игра запускается и войдёт сама — сразу к выбору персонажа.'
        : 'Игра запускается. Логин уже введён — осталось набрать пароль.',
    });
    setVerb(el['action-verb'], 'Игра запущена');
    setTimeout(() => {
      page.playing = false;
      setVerb(el['action-verb'], 'Играть');
      el.action.disabled = false;
    }, PLAY_SHOWN_MS);
  }

  // ---- other controls --------------------------------------------------------

  async function pickDir() {
    clearError();
    try {
      await call('pick_dir');
      page.lastRun = '';
    } catch (e) {
      showError(errorText(e));
    }
    await refresh();
    await loadExtras();
  }

  async function setOwnClient() {
    clearError();
    try {
      await call('set_own_client', { enabled: el.own.checked });
    } catch (e) {
      showError(errorText(e));
    }
    await refresh();
  }

  async function logout() {
    try {
      await call('logout');
    } catch {
      // the session is gone in memory either way
    }
    page.lastRun = '';
    page.outdated = false;
    await refresh();
    await loadExtras();
  }

  function onDocumentClick(e) {
    const target = e.target instanceof Element ? e.target : null;
    const site = target?.closest('[data-site]');
    if (site) {
      e.preventDefault();
      call('open_site', { path: site.getAttribute('data-site') }).catch(() => {});
      return;
    }
    const link = target?.closest('[data-url]');
    if (link) {
      e.preventDefault();
      call('open_url', { url: link.getAttribute('data-url') }).catch((err) => showError(errorText(err)));
    }
  }

  // ---- login ---------------------------------------------------------------

  async function submitLogin(e) {
    e.preventDefault();
    const form = el['login-form'];
    const nameField = form.elements.username;
    const passField = form.elements.password;
    const username = nameField.value.trim();
    const password = passField.value;
    markInvalid(nameField, username === '');
    markInvalid(passField, password === '');
    if (username === '' || password === '') {
      showLoginError('Введите логин и пароль.');
      (username === '' ? nameField : passField).focus();
      return;
    }
    showLoginError('');
    const button = el['login-btn'];
    button.disabled = true;
    button.setAttribute('aria-busy', 'true');
    setVerb(el.loginVerb, 'Вхожу…');
    try {
      await call('login', { username, password });
      passField.value = '';
      await refresh();
      checkClient();
      loadExtras();
    } catch (err) {
      showLoginError(errorText(err));
      passField.select();
    } finally {
      button.disabled = false;
      button.removeAttribute('aria-busy');
      setVerb(el.loginVerb, 'Войти');
    }
  }

  function markInvalid(field, invalid) {
    if (invalid) field.setAttribute('aria-invalid', 'true');
    else field.removeAttribute('aria-invalid');
  }

  // ---- client update check ---------------------------------------------------

  async function checkClient() {
    const st = page.st;
    if (!st || !st.username || !st.installed || st.own_client || st.busy || page.outdated) return;
    let outdated = false;
    try {
      outdated = (await call('client_outdated')) === true;
    } catch {
      outdated = false;
    }
    if (outdated) {
      page.outdated = true;
      await refresh();
    }
  }

  // ---- improvements --------------------------------------------------------

  async function loadExtras() {
    let list = [];
    if (page.st && page.st.username) {
      try {
        const answer = await call('extras');
        list = Array.isArray(answer) ? answer : [];
      } catch {
        list = [];
      }
    }
    page.extrasList = list;
    renderExtras();
  }

  function renderExtras() {
    const list = page.extrasList;
    const box = el['extras-list'];
    const rowTag = box.tagName === 'UL' || box.tagName === 'OL' ? 'li' : 'div';
    const disabled = !page.st || page.st.busy === true;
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
    const on = list.filter((item) => item.on === true).length;
    setText(el['extras-sum'], `включено ${on} из ${list.length}`);
    show(el.extras, list.length > 0);
    syncSummary(folds.extras);
  }

  function setExtrasDisabled(disabled) {
    for (const input of el['extras-list'].querySelectorAll('input[type="checkbox"]')) input.disabled = disabled;
  }

  async function switchExtra(item, on) {
    const title = item.title;
    clearError();
    setExtrasDisabled(true);
    if (on) showMeter({ fraction: 0, line: `Ставлю «${title}»…` });
    else showMeter({ line: `Убираю «${title}»…` });
    let running = true;
    const timer = on
      ? setTimeout(async () => {
          if (!running) return;
          await refresh();
          if (running) showMeter();
        }, EXTRA_BUSY_AFTER_MS)
      : null;
    let message = '';
    try {
      const note = await call('set_extra', { id: item.id, on });
      if (typeof note === 'string' && note !== '') message = note;
      else if (on) message = `«${title}» стоит. Видно со следующего входа в игру.`;
      else message = `«${title}» убрано из клиента.`;
    } catch (e) {
      const text = errorText(e);
      if (text === 'PAUSED') message = `Пауза. «${title}» докачается с того же места, когда снова отметите галочку.`;
      else showError(text.replace(/^AUTH:\s*/, ''));
    }
    running = false;
    clearTimeout(timer);
    await refresh();
    await loadExtras();
    if (message) showMeter({ fraction: 1, done: true, line: message });
  }

  function onExtraProgress(ev) {
    if (!ev) return;
    showMeter({
      fraction: fmt.fraction(ev.done, ev.total),
      line: `Ставлю «${ev.title}»: ${fmt.mb(ev.done)} из ${fmt.mb(ev.total)} МБ`,
    });
  }

  // ---- realm ---------------------------------------------------------------

  // The row of a label–value list that holds the given value.
  function rowOf(node) {
    let n = node;
    while (n.parentElement && !n.parentElement.classList.contains('toc')) n = n.parentElement;
    return n.parentElement ? n : node;
  }

  async function loadRealm() {
    let answer = null;
    try {
      answer = await call('realm');
    } catch {
      answer = null;
    }
    const view = fmt.realmView(answer);
    const box = el.realm;
    if (page.realmState && page.realmState !== view.state) box.setAttribute('data-changed', '');
    page.realmState = view.state;
    box.setAttribute('data-state', view.state);
    setText(el['realm-title'], view.title);

    for (const id of ['r-players', 'r-bots', 'r-cap']) show(rowOf(el[id]), view.up);
    setText(el['r-players'], view.players);
    setText(el['r-bots'], view.bots);
    setText(el['r-since'], view.since);
    el['r-since'].title = view.since ? 'Мир работает без перезапуска с этого времени' : '';
    show(el['r-since'], view.since !== '');
    setText(el['r-phase'], view.phaseTitle);
    setText(el['r-cap'], view.cap);

    if (view.phaseId && view.phaseId !== page.currentPhase) {
      page.currentPhase = view.phaseId;
      if (page.newsEmpty) showEmptyNews();
    }
    setText(el['realm-sum'], view.summary);
    syncSummary(folds.realm);
    setText(el['realm-note'], view.note ?? '');
    show(el['realm-note'], view.note !== null);
  }

  function onPointerDown() {
    setTimeout(() => el.realm.removeAttribute('data-changed'), CHANGED_MARK_MS);
  }

  // ---- news ----------------------------------------------------------------

  async function loadNews() {
    let posts;
    try {
      posts = await call('news');
    } catch {
      showNewsNote('Новости не загрузились. Лаунчер попробует ещё раз через несколько минут.');
      return;
    }
    if (!Array.isArray(posts) || posts.length === 0) {
      showEmptyNews();
      return;
    }
    const shown = posts.slice(0, NEWS_SHOWN);
    const key = fmt.stableJson(shown);
    if (key === page.newsKey) return;
    page.newsKey = key;
    page.newsEmpty = false;
    const slides = shown.map(buildSlide);
    el.news.replaceChildren(...slides);
    page.deck = { slides, at: 0 };
    show(el.pager, slides.length >= 2);
    showSlide(0);
  }

  function newsNote(text) {
    const note = document.createElement('p');
    note.className = el.newsNoteClass;
    note.textContent = text;
    return note;
  }

  function resetDeck() {
    page.newsKey = '';
    page.deck = { slides: [], at: 0 };
    show(el.pager, false);
  }

  function showNewsNote(text) {
    page.newsEmpty = false;
    resetDeck();
    el.news.replaceChildren(newsNote(text));
  }

  function showEmptyNews() {
    page.newsEmpty = true;
    resetDeck();
    const nodes = [newsNote('Пока тихо. Когда владелец мира что-нибудь объявит, это появится здесь.')];
    if (page.currentPhase) {
      const picture = document.createElement('img');
      picture.className = 'news__phase';
      picture.alt = '';
      picture.addEventListener('error', () => picture.remove());
      picture.src = `art/phases/${encodeURIComponent(page.currentPhase)}.webp`;
      nodes.push(picture);
    }
    el.news.replaceChildren(...nodes);
  }

  function buildSlide(post) {
    const slide = document.createElement('article');
    slide.className = 'post';
    if (typeof post.image === 'string' && post.image !== '') {
      const picture = document.createElement('img');
      picture.className = 'post__img';
      picture.alt = '';
      picture.addEventListener('error', () => picture.remove());
      picture.src = siteOrigin() + post.image;
      slide.append(picture);
    }
    const title = document.createElement('h2');
    title.className = 'post__title';
    title.textContent = String(post.title ?? '');
    const meta = document.createElement('p');
    meta.className = 'post__meta';
    meta.textContent = `${fmt.dateTime(post.at)} · ${post.author ?? ''}`;
    slide.append(title, meta);
    const body = document.createElement('div');
    body.className = 'post__body';
    for (const text of fmt.paragraphs(post.body)) body.append(buildParagraph(text));
    slide.append(body);
    return slide;
  }

  function buildParagraph(text) {
    const p = document.createElement('p');
    for (const part of fmt.splitLinks(text)) {
      if (part.url === undefined) {
        p.append(document.createTextNode(part.text));
        continue;
      }
      const link = document.createElement('button');
      link.type = 'button';
      link.className = 'linkbtn';
      link.title = part.url;
      link.setAttribute('data-url', part.url);
      link.textContent = fmt.hostLabel(part.url);
      p.append(link);
    }
    return p;
  }

  function showSlide(i, dir = 0) {
    const { slides } = page.deck;
    if (i < 0 || i >= slides.length) return;
    page.deck.at = i;
    slides.forEach((slide, k) => {
      const active = k === i;
      slide.classList.toggle('is-active', active);
      slide.hidden = !active;
      slide.setAttribute('aria-hidden', String(!active));
    });
    const slide = slides[i];
    slide.scrollTop = 0;
    setText(el.count, `${i + 1} из ${slides.length}`);
    el.prev.disabled = i === 0;
    el.next.disabled = i === slides.length - 1;
    if (dir !== 0 && !reducedMotion() && typeof slide.animate === 'function') {
      slide.animate(
        [
          { opacity: 0, transform: `translateX(${18 * dir}px)` },
          { opacity: 1, transform: 'translateX(0)' },
        ],
        { duration: 320, easing: CURVE },
      );
    }
  }

  function moveSlide(dir) {
    showSlide(page.deck.at + dir, dir);
  }

  function onNewsKey(e) {
    if (e.key === 'ArrowLeft') moveSlide(-1);
    else if (e.key === 'ArrowRight') moveSlide(1);
    else return;
    e.preventDefault();
  }

  // ---- self-update ---------------------------------------------------------

  function onUpdate(ev) {
    if (!ev) return;
    page.updating = true;
    showAccountAreas(page.loggedIn === true);
    setText(el['up-version'], String(ev.version ?? ''));
    el['up-bar'].style.transform = `scaleX(${Math.min(1, fmt.fraction(ev.done, ev.total)).toFixed(4)})`;
    setText(el['up-status'], fmt.updateLine(ev));
  }

  async function selfUpdate() {
    try {
      await call('self_update');
    } catch (e) {
      if (!page.updating) return;
      page.updating = false;
      show(el.updating, false);
      await refresh();
      if (page.loggedIn) showError(errorText(e));
      else showLoginError(errorText(e));
    }
  }

  // ---- folds ---------------------------------------------------------------

  const FOLD_NAMES = ['realm', 'client', 'extras'];
  const SHUT_ORDER = ['realm', 'extras', 'client'];
  const REOPEN_ORDER = ['client', 'extras', 'realm'];
  const folds = {};
  const autoFolded = new Set();
  let lastTouched = '';
  let fitQueued = false;
  let settling = false;
  let railObserver = null;

  function collectFolds() {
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
  }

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

  function syncSummary(f) {
    show(f.sum, !isOpen(f) && f.sum.textContent !== '');
  }

  // Opens or shuts a fold; with animate its body's height and opacity move.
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
    const height = body.animate([{ height: `${from}px` }, { height: `${to}px` }], {
      id: FOLD_ANIMATION,
      duration: 320,
      easing: CURVE,
    });
    body.animate([{ opacity: open ? 0 : 1 }, { opacity: open ? 1 : 0 }], { duration: 200, fill: 'forwards' });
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

  function applyLoginRule(loggedIn) {
    autoFolded.clear();
    lastTouched = '';
    for (const f of Object.values(folds)) {
      const locked = f.name === 'realm' && !loggedIn;
      f.box.toggleAttribute('data-locked', locked);
      f.button.disabled = locked;
      const open = !locked && remembered(f) !== '0';
      instantly(f, () => setFold(f, open, false));
    }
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

  function queueFit() {
    if (fitQueued) return;
    fitQueued = true;
    nextFrame(() => {
      fitQueued = false;
      fitRail();
    });
  }

  function settle() {
    settling = true;
    setTimeout(() => {
      settling = false;
      queueFit();
    }, SETTLE_MS);
  }

  const railOverflow = () => el.rail.scrollHeight - el.rail.clientHeight;

  function capList(overflow) {
    const list = el['extras-list'];
    const height = Math.max(LIST_MIN, list.getBoundingClientRect().height - overflow - 2);
    list.style.maxHeight = `${height}px`;
    list.style.overflowY = 'auto';
    list.setAttribute('data-capped', '');
  }

  function uncapList() {
    const list = el['extras-list'];
    list.style.maxHeight = '';
    list.style.overflowY = '';
  }

  // Keeps the rail's content within the window: shuts folds (realm first,
  // never the one the player just touched), caps the improvements list as a
  // last resort, and reopens what it shut once there is room again.
  function fitRail() {
    if (settling || !el.rail) return;
    if (Object.values(folds).some(isAnimating)) {
      setTimeout(queueFit, FIT_RETRY_MS);
      return;
    }
    fitStep();
    // our own measuring toggles attributes; those changes need no new fit
    railObserver?.takeRecords();
  }

  function fitStep() {
    const extras = folds.extras;
    const list = el['extras-list'];
    if (list.hasAttribute('data-capped')) {
      uncapList();
      const over = railOverflow();
      if (over > 1 && isOpen(extras)) {
        capList(over);
        return;
      }
      list.removeAttribute('data-capped');
    }

    let over = railOverflow();
    if (over > 1) {
      let shut = 0;
      for (const name of SHUT_ORDER) {
        if (over <= 1) break;
        const f = folds[name];
        if (!isOpen(f) || name === lastTouched || f.button.disabled || !isShown(f)) continue;
        over -= f.body.scrollHeight;
        setFold(f, false, true);
        autoFolded.add(name);
        shut += 1;
      }
      if (shut > 0) settle();
      else if (isOpen(extras) && isShown(extras)) capList(over);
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

  function watchRail() {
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
  }

  // ---- start ---------------------------------------------------------------

  function wire() {
    el.action.addEventListener('click', onAction);
    el.verify.addEventListener('click', () => download());
    el.pick.addEventListener('click', pickDir);
    el.own.addEventListener('change', setOwnClient);
    el.logout.addEventListener('click', logout);
    el['login-form'].addEventListener('submit', submitLogin);
    for (const field of el['login-form'].querySelectorAll('input')) {
      field.addEventListener('input', () => {
        if (field.value !== '') markInvalid(field, false);
      });
    }
    document.addEventListener('click', onDocumentClick);
    document.addEventListener('pointerdown', onPointerDown);
    el.prev.addEventListener('click', () => moveSlide(-1));
    el.next.addEventListener('click', () => moveSlide(1));
    el.news.addEventListener('keydown', onNewsKey);
    for (const f of Object.values(folds)) f.button.addEventListener('click', () => onFoldClick(f));
    listen('progress', onProgress);
    listen('extra', onExtraProgress);
    listen('update', onUpdate);
    watchRail();
  }

  async function start() {
    collectElements();
    collectFolds();
    wire();

    await refresh();
    loadRealm();
    loadNews();
    setInterval(loadRealm, REALM_EVERY);
    setInterval(loadNews, NEWS_EVERY);

    let valid = true;
    try {
      valid = (await call('check_session')) !== false;
    } catch {
      valid = true;
    }
    if (!valid) await refresh();

    await checkClient();
    await loadExtras();
    setInterval(checkClient, CLIENT_CHECK_EVERY);

    await selfUpdate();
  }

  // Exposed for the window's own tests and for debugging from the inspector.
  globalThis.HollowmerePage = { page, refresh, loadRealm, loadNews, setVerb, fitRail: queueFit };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
