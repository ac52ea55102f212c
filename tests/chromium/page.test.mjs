// The page's main roads under Chromium, the engine of the Windows window, against the dev realm:
// logging in, the client download with its meter moving to the end, and an improvement switched
// on. Calls reach the command table through chrome.webview's messages, progress comes back as
// their events; each view is checked with axe-core as the Linux window's are.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { access } from 'node:fs/promises';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { checkAccessibility, startRealm } from '../e2e/harness.mjs';
import { logIn, pageOf } from '../e2e/page-view.mjs';
import { openPage } from './chromium.mjs';

const DONE = 'Готово: клиент скачан и проверен.';
const ICONS = { id: 'hollowmere-icons', title: 'Значки заданий', dir: 'Interface/AddOns/HollowmereIcons' };

// A page logged in as demo, its client not yet downloaded.
async function loggedIn(t, realmOptions) {
  const realm = await startRealm(t, realmOptions);
  const { driver, home } = await openPage(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  return { driver, p, home };
}

test('chromium: login, first with a wrong password', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openPage(t, { realm });
  const p = pageOf(driver);
  await p.untilShown('login');
  assert.equal(await p.shown('client'), false);
  await checkAccessibility(driver, 'logged out');

  await logIn(p, 'demo', 'wrong');
  await p.untilText('login-error', 'Неверное имя пользователя или пароль.');
  await logIn(p);
  await p.untilShown('client');
  assert.equal(await p.shown('login'), false);
  assert.equal(await p.text('who-name'), 'demo');
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  assert.equal(await p.text('state'), 'не скачан');
  await p.untilRest();
  await checkAccessibility(driver, 'logged in');
});

test('chromium: the download moves its meter to the end', async (t) => {
  // over a second at the launcher's pace of 10 MB/s: progress enough to see the bar move
  const { driver, p } = await loggedIn(t, { clientSize: 12_000_000 });
  await p.js(`const bar = document.getElementById('bar');
    window.seenFractions = [];
    new MutationObserver(() => {
      const m = /scaleX\\(([\\d.]+)\\)/.exec(bar.style.transform);
      if (m) window.seenFractions.push(Number(m[1]));
    }).observe(bar, { attributes: true, attributeFilter: ['style'] });`);
  await p.press('action');
  await p.untilText('action-verb', 'Пауза');
  await p.untilText('status', /^\d+,\d из \d+,\d ГБ/);
  await p.untilText('status', DONE, 60000);
  await p.untilText('action-verb', 'Играть');
  assert.equal(await p.text('state'), 'скачан и проверен');
  assert.equal(await p.attr('meter', 'data-done'), '');
  const fractions = await p.js('return window.seenFractions');
  assert.ok(fractions.some((f) => f > 0 && f < 1), `the bar stood between empty and full: ${fractions}`);
  assert.equal(fractions.at(-1), 1);
  await p.untilRest();
  await checkAccessibility(driver, 'downloaded');
});

test('chromium: an improvement switched on', async (t) => {
  const { driver, p } = await loggedIn(t);
  await p.press('action');
  await p.untilText('action-verb', 'Играть', 60000);
  await p.untilShown('extras');
  const client = (await p.inModule('status.js', 'return m.status.install_dir;')) ?? '';
  await p.js('window.seenExtra = []; window.hollowmere.on("extra", (e) => window.seenExtra.push(e));');

  const box = () => driver.findElement(By.css(`#extras-list input[data-extra="${ICONS.id}"]`));
  if (!(await p.isOpen('extras'))) await p.press('extras-toggle');
  await p.until('the box to take a click', async () => (await box()).isEnabled());
  assert.equal(await (await box()).isSelected(), false);
  await p.pressOn(`the box of ${ICONS.id}`, box);
  // the outcome is drawn under the improvement's own row
  await p.untilText(`extra-line-${ICONS.id}`, `«${ICONS.title}» стоит. Видно со следующего входа в игру.`);
  await p.untilRest();
  assert.equal(await (await box()).isSelected(), true);
  const seen = await p.js('return window.seenExtra');
  assert.ok(seen.length > 0, 'extra events');
  assert.ok(seen.every((e) => e.title === ICONS.title && e.done <= e.total), JSON.stringify(seen));
  assert.equal(seen.at(-1).done, seen.at(-1).total);
  await access(path.join(client, ICONS.dir, 'icon-01.blp'));
  await checkAccessibility(driver, 'improvement on');
});
