// What every part of the page shares: the page's state, the elements the parts
// draw into and the small drawing helpers.
// Each page script adds what the others call to one namespace,
// globalThis.HollowmerePage, which the window's tests and the inspector also use.
// Needs format.js (globalThis.HollowmereFormat) loaded before it.
(function () {
  'use strict';

  const Page = (globalThis.HollowmerePage ||= {});

  const CURVE = 'cubic-bezier(.16, 1, .3, 1)';

  // ---- page state ----------------------------------------------------------

  const page = {
    action: 'none',
    lastRun: '',
    notice: '',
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

  // A meter's bar at `fraction` (clamped to 0..1, four decimals), as a horizontal scale so that
  // it moves without layout. Only a step of a hundredth or more glides there (data-glide turns
  // on the bar's eased transition); the small steps of a long download jump, a fraction of a
  // pixel each, so a steady stream of progress events does not keep an animation running.
  function setBar(bar, fraction) {
    const to = Math.min(1, Math.max(0, fraction));
    const from = Number(bar.dataset.fraction ?? 0);
    bar.toggleAttribute('data-glide', Math.abs(to - from) >= 0.01);
    bar.dataset.fraction = String(to);
    bar.style.transform = `scaleX(${to.toFixed(4)})`;
  }

  Object.assign(Page, { page, el, CURVE, collectElements, reducedMotion, nextFrame, show, setText, setBar });
})();
