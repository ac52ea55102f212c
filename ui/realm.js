// The realm block: whether the world is up, its players, bots and phase.
(function () {
  'use strict';

  const fmt = globalThis.HollowmereFormat;
  const Bridge = globalThis.HollowmereBridge;
  const Page = globalThis.HollowmerePage;
  const { page, el } = Page;

  const CHANGED_MARK_MS = 1200;

  // ---- realm ---------------------------------------------------------------

  // The row of a label–value list that holds the given value.
  function rowOf(node) {
    let n = node;
    while (n.parentElement && !n.parentElement.classList.contains('toc')) n = n.parentElement;
    return n.parentElement ? n : node;
  }

  async function loadRealm() {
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
    if (page.realmState && page.realmState !== view.state) box.setAttribute('data-changed', '');
    page.realmState = view.state;
    box.setAttribute('data-state', view.state);
    Page.setText(el['realm-title'], view.title);

    for (const id of ['r-players', 'r-bots', 'r-cap']) Page.show(rowOf(el[id]), view.up);
    Page.setText(el['r-players'], view.players);
    Page.setText(el['r-bots'], view.bots);
    Page.setText(el['r-since'], view.since);
    el['r-since'].title = view.since ? 'Мир работает без перезапуска с этого времени' : '';
    Page.show(el['r-since'], view.since !== '');
    Page.setText(el['r-phase'], view.phaseTitle);
    Page.setText(el['r-cap'], view.cap);

    if (view.phaseId && view.phaseId !== page.currentPhase) {
      page.currentPhase = view.phaseId;
      if (page.newsEmpty) Page.showEmptyNews();
    }
    Page.setText(el['realm-sum'], view.summary);
    Page.syncSummary(Page.folds.realm);
    Page.setText(el['realm-note'], view.note ?? '');
    Page.show(el['realm-note'], view.note !== null);
  }

  function onPointerDown() {
    setTimeout(() => el.realm.removeAttribute('data-changed'), CHANGED_MARK_MS);
  }

  Object.assign(Page, { loadRealm, onPointerDown });
})();
