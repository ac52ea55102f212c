// Where the keyboard's focus is, driven by the keyboard alone: the login field at start, the next
// step after a login, the row's meter and then the same box while an improvement switches, and never
// «Играть» by itself when a download ends. Each check reads the focused element and finds its
// ring painted around it on the screenshot.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { Key } from 'selenium-webdriver';
import { BUILD, invoke, openWindow, pageReady, startDisplay, startDriver, startRealm, untilDrawn, untilIdle } from './harness.mjs';
import { logIn, pageOf } from './page-view.mjs';
import { decodePng } from './png.mjs';

const REALM_TOOL = path.join(BUILD, 'tools/realm/hollowmere-realm');
const DONE = 'Готово: клиент скачан и проверен.';
const CLOCK = 'hollowmere-clock';

function realmCli(realm, command, ...args) {
  return promisify(execFile)(REALM_TOOL, [command, '--root', realm.dir, ...args]);
}

const keys = (driver, ...sequence) => driver.actions().sendKeys(...sequence).perform();

// The launcher window on a display of its own. Beside the windows of the tests that run at the same
// time it would not hold the display's keyboard focus, and a page without it draws no ring.
async function openAlone(t, options = {}) {
  const display = await startDisplay(t);
  return openWindow(t, { ...options, env: { ...options.env, DISPLAY: display } });
}

// The focused element as the player sees it once nothing moves: its id (or name), whether its
// ring is drawn, and the share of the ring's places on the screenshot that show the ring's colour
// (the ring is 2 px wide, 2 px out from the element's edge).
async function focusSeen(driver) {
  await untilDrawn(driver);
  const seen = await driver.executeScript(() => {
    const at = document.activeElement;
    if (!at || at === document.body) return { id: null };
    const style = getComputedStyle(at);
    const r = at.getBoundingClientRect();
    return {
      id: at.id || at.name || at.tagName,
      ring: at.matches(':focus-visible') && style.outlineStyle !== 'none',
      colour: style.outlineColor,
      box: { left: r.left, top: r.top, right: r.right, bottom: r.bottom },
      scale: devicePixelRatio,
    };
  });
  if (seen.id === null) return { id: null, ring: false, painted: 0 };
  const shot = decodePng(await driver.takeScreenshot());
  const want = seen.colour.match(/[\d.]+/g).slice(0, 3).map(Number);
  const { left, top, right, bottom } = seen.box;
  const places = [];
  for (let x = left + 4; x < right - 4; x += 4) places.push([x, top - 3], [x, bottom + 3]);
  for (let y = top + 4; y < bottom - 4; y += 4) places.push([left - 3, y], [right + 3, y]);
  const ringColoured = places.filter(([x, y]) => {
    const pixel = shot.at(Math.round(x * seen.scale), Math.round(y * seen.scale));
    return pixel.every((c, i) => Math.abs(c - want[i]) <= 40);
  });
  return { id: seen.id, ring: seen.ring, painted: ringColoured.length / places.length };
}

async function assertFocus(driver, id, where) {
  const seen = await focusSeen(driver);
  assert.equal(seen.id, id, `the focus ${where}`);
  assert.ok(seen.ring && seen.painted >= 0.9, `the ring of #${id} painted ${where}: ${JSON.stringify(seen)}`);
}

// Types the account into the login form from where the focus is at start, and sends it.
async function logInByKeyboard(driver, p) {
  await p.untilShown('login');
  await keys(driver, 'demo', Key.TAB, 'demo', Key.ENTER);
  await p.untilShown('client');
  await untilIdle(driver);
}

test('at start the login field has the focus, and the first keys go there', async (t) => {
  const cases = [
    ['a first start', async () => openAlone(t, { realm: await startRealm(t) }), 'username'],
    [
      'a start whose saved session has expired keeps the name: the password is next',
      async () => {
        const realm = await startRealm(t);
        const first = await startDriver(t, { realm });
        await pageReady(first.driver);
        await logIn(pageOf(first.driver));
        await pageOf(first.driver).untilShown('client');
        await first.driver.quit();
        await realmCli(realm, 'revoke');
        return openAlone(t, { realm, home: first.home });
      },
      'password',
    ],
  ];
  for (const [what, open, field] of cases) {
    const { driver } = await open();
    const p = pageOf(driver);
    await p.untilShown('login');
    await untilIdle(driver);
    await assertFocus(driver, field, `at ${what}`);
    await keys(driver, 'abc');
    assert.equal(await p.js('return `${document.activeElement.name}=${document.activeElement.value}`'), `${field}=abc`, what);
  }
});

test('after a login by keyboard the ring is on the next step, never on «Играть»', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openAlone(t, { realm, env: { WINE: '/bin/true' } });
  const p = pageOf(driver);
  await logInByKeyboard(driver, p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await assertFocus(driver, 'action', 'after the login, with no client');

  // with the client there, the next login leaves «Играть» alone
  await keys(driver, Key.ENTER);
  await p.untilText('status', DONE, 60000);
  await p.byId('logout').then((logout) => driver.executeScript('arguments[0].focus()', logout));
  await keys(driver, Key.ENTER);
  await p.untilShown('login');
  await untilIdle(driver);
  await assertFocus(driver, 'password', 'after logging out, the name still there');
  await keys(driver, 'demo', Key.ENTER);
  await p.untilShown('client');
  await untilIdle(driver);
  await p.untilText('action-verb', 'Играть');
  await assertFocus(driver, 'client-toggle', 'after the login, with the client');
});

test('a download that ends on «Играть» leaves the focus where the player was, never on the button', async (t) => {
  const cases = [
    { where: 'on the action button', moves: [], focused: 'meter', afterTab: 'action' },
    { where: 'on the news pager', moves: [Key.TAB], focused: 'next' },
  ];
  for (const { where, moves, focused, afterTab } of cases) {
    const realm = await startRealm(t);
    const { driver } = await openAlone(t, { realm, env: { WINE: '/bin/true' } });
    const p = pageOf(driver);
    await logInByKeyboard(driver, p);
    await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
    // slow enough to move the focus while it runs
    await realmCli(realm, 'fault', '--path', '/client/*', '--bytes-per-second', '1000000');
    await keys(driver, Key.ENTER);
    await p.untilText('action-verb', 'Пауза');
    if (moves.length > 0) await keys(driver, ...moves);
    await p.untilText('status', DONE, 60000);
    await p.untilText('action-verb', 'Играть');
    await untilIdle(driver);
    await assertFocus(driver, focused, `when the download ended with the player ${where}`);

    // a stray Enter starts no game
    await keys(driver, Key.ENTER);
    assert.equal((await invoke(driver, 'status', {})).ok, true);
    assert.deepEqual(
      [await p.text('action-verb'), await p.js('return document.getElementById("action").disabled'), await p.text('status')],
      ['Играть', false, DONE],
      `a stray Enter ${where}`,
    );
    if (afterTab) {
      await keys(driver, Key.TAB);
      await assertFocus(driver, afterTab, `one Tab after the download ended with the player ${where}`);
      // the player's own Enter starts the game; the button waits out the start, the meter holds the focus
      await keys(driver, Key.ENTER);
      await p.untilText('action-verb', 'Игра запущена');
      await assertFocus(driver, 'meter', 'while the game starts');
    }
  }
});

test('an improvement switched by keyboard holds the focus on its row\'s meter, then on its box again', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openAlone(t, { realm });
  const p = pageOf(driver);
  await logInByKeyboard(driver, p);
  await keys(driver, Key.ENTER);
  await p.untilText('status', DONE, 60000);
  await p.untilShown('extras');
  await untilIdle(driver);
  if (!(await p.isOpen('extras'))) {
    await p.js('document.getElementById("extras-toggle").focus()');
    await keys(driver, Key.ENTER);
    await untilIdle(driver);
  }
  const box = `#extras-list input[data-extra="${CLOCK}"]`;
  // its files answer late enough that the window shows the job running («Пауза») before the end
  await realmCli(realm, 'fault', '--path', `/client/_extras/${CLOCK}/*`, '--stall-before-answer-ms', '1500');
  for (const [switching, outcome] of [
    ['on', '«Часы на экране» стоит. Видно со следующего входа в игру.'],
    ['off', '«Часы на экране» убрано из клиента.'],
  ]) {
    await p.js(`document.querySelector('${box}').focus()`);
    await keys(driver, Key.SPACE);
    if (switching === 'on') {
      await p.untilText('action-verb', 'Пауза');
      await assertFocus(driver, `extra-run-${CLOCK}`, 'while it installs');
    }
    await p.untilText(`extra-line-${CLOCK}`, outcome, 60000);
    await untilIdle(driver);
    assert.equal(await p.js(`return document.activeElement === document.querySelector('${box}')`), true, `switched ${switching}`);
    await assertFocus(driver, 'INPUT', `after switching ${switching}`);
  }
});
