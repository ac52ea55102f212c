// The window's behaviour starts here: wires the controls and the native events,
// draws the first state, then repeats the realm, news and client checks. All
// network and disk work is native; the page only calls commands through the
// bridge and listens to its events. Needs format.js, page-state.js and the
// other page scripts (see index.html) loaded before it.
(function () {
  'use strict';

  const Bridge = globalThis.HollowmereBridge;
  const Page = globalThis.HollowmerePage;
  const { el } = Page;

  const REALM_EVERY = 30000;
  const NEWS_EVERY = 600000;
  const CLIENT_CHECK_EVERY = 600000;

  // ---- start ---------------------------------------------------------------

  function wire() {
    el.action.addEventListener('click', Page.onAction);
    el.verify.addEventListener('click', () => Page.download());
    el.pick.addEventListener('click', Page.pickDir);
    el.own.addEventListener('change', Page.setOwnClient);
    el.logout.addEventListener('click', Page.logout);
    el['login-form'].addEventListener('submit', Page.submitLogin);
    for (const field of el['login-form'].querySelectorAll('input')) {
      field.addEventListener('input', () => {
        if (field.value !== '') Page.markInvalid(field, false);
      });
    }
    document.addEventListener('click', Page.onDocumentClick);
    document.addEventListener('pointerdown', Page.onPointerDown);
    el.prev.addEventListener('click', () => Page.moveSlide(-1));
    el.next.addEventListener('click', () => Page.moveSlide(1));
    el.news.addEventListener('keydown', Page.onNewsKey);
    for (const f of Object.values(Page.folds)) f.button.addEventListener('click', () => Page.onFoldClick(f));
    Bridge.listen('progress', Page.onProgress);
    Bridge.listen('extra', Page.onExtraProgress);
    Bridge.listen('update', Page.onUpdate);
    Page.watchRail();
  }

  async function start() {
    Page.collectElements();
    Page.collectFolds();
    wire();

    await Page.refresh();
    Page.loadRealm();
    Page.loadNews();
    setInterval(Page.loadRealm, REALM_EVERY);
    setInterval(Page.loadNews, NEWS_EVERY);

    const account = Page.page.st?.username ?? '';
    let valid = true;
    try {
      valid = (await Bridge.call('check_session')) !== false;
    } catch {
      valid = true;
    }
    if (!valid) {
      await Page.refresh();
      // a launcher that was logged out already has nothing to say here
      if (account) Page.sessionExpired(account);
    }

    await Page.checkClient();
    await Page.loadExtras();
    setInterval(Page.checkClient, CLIENT_CHECK_EVERY);

    await Page.selfUpdate();
  }

  // The inspector and the window's tests ask for a fit by this name.
  Page.fitRail = Page.queueFit;

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
