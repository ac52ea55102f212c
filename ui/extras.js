// The improvements: lists the optional additions to the client and switches
// them on and off.
(function () {
  'use strict';

  const fmt = globalThis.HollowmereFormat;
  const Bridge = globalThis.HollowmereBridge;
  const Page = globalThis.HollowmerePage;
  const { page, el } = Page;

  const EXTRA_BUSY_AFTER_MS = 400;

  // ---- improvements --------------------------------------------------------

  async function loadExtras() {
    let list = [];
    if (page.st && page.st.username) {
      try {
        const answer = await Bridge.call('extras');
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
    Page.setText(el['extras-sum'], fmt.extrasSummary(list));
    Page.show(el.extras, list.length > 0);
    Page.syncSummary(Page.folds.extras);
  }

  function setExtrasDisabled(disabled) {
    for (const input of el['extras-list'].querySelectorAll('input[type="checkbox"]')) input.disabled = disabled;
  }

  async function switchExtra(item, on) {
    const title = item.title;
    Page.clearOutcome();
    setExtrasDisabled(true);
    if (on) Page.showMeter({ fraction: 0, line: `Ставлю «${title}»…` });
    else Page.showMeter({ line: `Убираю «${title}»…` });
    let running = true;
    const timer = on
      ? setTimeout(async () => {
          if (!running) return;
          await Page.refresh();
          if (running) Page.showMeter();
        }, EXTRA_BUSY_AFTER_MS)
      : null;
    let answer;
    try {
      answer = { value: await Bridge.call('set_extra', { id: item.id, on }) };
    } catch (e) {
      answer = Bridge.isPaused(e) ? { paused: true } : { error: Bridge.textOf(e) };
    }
    const outcome = fmt.extraOutcome(title, on, answer);
    if (outcome.error) Page.showError(outcome.error);
    running = false;
    clearTimeout(timer);
    await Page.refresh();
    await loadExtras();
    if (outcome.message) Page.showNotice(outcome.message);
  }

  function onExtraProgress(ev) {
    if (!ev) return;
    Page.showMeter({ fraction: fmt.fraction(ev.done, ev.total), line: fmt.extraLine(ev) });
  }

  Object.assign(Page, { loadExtras, setExtrasDisabled, onExtraProgress });
})();
