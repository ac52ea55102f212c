// The launcher's own update: its progress replaces the account areas.
(function () {
  'use strict';

  const fmt = globalThis.HollowmereFormat;
  const Bridge = globalThis.HollowmereBridge;
  const Page = globalThis.HollowmerePage;
  const { page, el } = Page;

  // ---- self-update ---------------------------------------------------------

  function onUpdate(ev) {
    if (!ev) return;
    page.updating = true;
    Page.showAccountAreas(page.loggedIn === true);
    Page.setText(el['up-version'], String(ev.version ?? ''));
    Page.setBar(el['up-bar'], fmt.fraction(ev.done, ev.total));
    Page.setText(el['up-status'], fmt.updateLine(ev));
  }

  async function selfUpdate() {
    try {
      await Bridge.call('self_update');
    } catch (e) {
      if (!page.updating) return;
      page.updating = false;
      Page.show(el.updating, false);
      await Page.refresh();
      if (page.loggedIn) Page.showError(Bridge.textOf(e));
      else Page.showLoginError(Bridge.textOf(e));
    }
  }

  Object.assign(Page, { onUpdate, selfUpdate });
})();
