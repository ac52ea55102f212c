// The window's behaviour, driven through the real launcher against the dev
// realm: login, the client download with pause and resume across a restart,
// a revoked session, the realm block, the news deck, folds and verbs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { Key } from 'selenium-webdriver';
import { BUILD, checkAccessibility, freshDir, invoke, openWindow, screenshot, startRealm } from './harness.mjs';
import { logIn, pageOf } from './page-view.mjs';

const REALM_TOOL = path.join(BUILD, 'tools/realm/hollowmere-realm');
const DOWNLOAD_LINE = /^\d+,\d из \d+,\d ГБ · \d+,\d Мбит\/с · (≈ .*)?$/;

// The dev realm's test hook on a running realm: `fault ...`, `revoke`.
function realmCli(realm, command, ...args) {
  return promisify(execFile)(REALM_TOOL, [command, '--root', realm.dir, ...args]);
}

// A second window on the same HOME, as when the player starts the launcher again.
function reopenWindow(t, realm, home) {
  const env = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
  };
  return openWindow(t, { realm, env });
}

test('login: empty fields, a wrong password, then the account', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await p.untilShown('login');
  assert.equal(await p.shown('client'), false);

  await p.press('login-btn');
  await p.untilText('login-error', 'Введите логин и пароль.');
  assert.equal(await p.js('return document.activeElement && document.activeElement.name'), 'username');
  assert.equal(await p.js('return document.querySelector("#login-form [name=username]").getAttribute("aria-invalid")'), 'true');

  await logIn(p, 'demo', 'wrong');
  await p.untilText('login-error', 'Неверное имя пользователя или пароль.');
  assert.equal(await p.shown('login-error'), true);
  assert.equal(await p.text('login-btn'), 'Войти');
  await checkAccessibility(driver, 'login error');

  await logIn(p, '  demo ', 'demo');
  await p.untilShown('client');
  assert.equal(await p.shown('login'), false);
  assert.equal(await p.shown('who'), true);
  assert.notEqual(await p.text('who-name'), '');
  assert.equal(await p.js('return document.querySelector("#login-form [name=password]").value'), '');
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  assert.equal(await p.text('state'), 'не скачан');
});

test('download: progress, pause, the on-disk fraction after a restart, resume to the end', async (t) => {
  const realm = await startRealm(t, { clientSize: 120_000_000 });
  const first = await openWindow(t, { realm });
  let p = pageOf(first.driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.press('action');

  await p.untilText('action-verb', 'Пауза');
  await p.untilText('status', DOWNLOAD_LINE);
  const early = await p.barFraction();
  await p.until('the meter to move', async () => (await p.barFraction()) > early);
  assert.equal(await p.text('state'), 'загружается');

  await p.press('action');
  await p.untilText('action-verb', 'Продолжить загрузку');
  await p.untilText('status', 'Пауза. Загрузка продолжится с того же места.');
  assert.equal(await p.text('state'), 'скачан не до конца');
  await checkAccessibility(first.driver, 'download paused');

  // A second launcher on the same HOME starts from config.json and the client
  // folder alone; the first one (idle, paused) is closed by the harness later.
  const second = await reopenWindow(t, realm, first.home);
  p = pageOf(second.driver);
  await p.untilText('action-verb', 'Продолжить загрузку');
  await p.untilText('status', /^Пауза: скачано \d+,\d из \d+,\d ГБ\. Загрузка продолжится с того же места\.$/);
  const onDisk = await p.barFraction();
  assert.ok(onDisk > 0 && onDisk < 1, `on-disk fraction ${onDisk}`);

  await p.press('action');
  await p.untilText('status', 'Готово: клиент скачан и проверен.', 120000);
  assert.equal(await p.attr('meter', 'data-done'), '');
  await p.untilText('action-verb', 'Играть');
  assert.equal(await p.text('state'), 'скачан и проверен');
  // offered; with the realm's improvements listed the fitting of the rail may have shut its fold
  assert.equal(await p.js('return document.getElementById("verify").hidden'), false);
  // the outcome is on screen after the last redraw of the download, and stays through later ones
  const outcome = await p.byId('status');
  for (const when of ['after the download', 'after another redraw']) {
    assert.equal(await outcome.isDisplayed(), true, `outcome displayed ${when}`);
    assert.equal(await outcome.getText(), 'Готово: клиент скачан и проверен.', when);
    await p.js('return HollowmerePage.refresh()');
  }
  // the last screenshot of this test is the first window's; this one shows the finish
  await screenshot(second.driver, 'download finished');
});

test('folder choice and own-client mode', async (t) => {
  const realm = await startRealm(t);
  const sample = path.join(realm.dir, 'client');
  const { driver } = await openWindow(t, { realm, env: { HOLLOWMERE_TEST_PICK_DIR: sample } });
  const p = pageOf(driver);
  const checked = () => p.js('return document.getElementById("own").checked');
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');

  // an empty folder cannot be an own client: the refusal shows, the mode stays off
  await p.js('document.getElementById("own").click()');
  await p.untilText('error', 'В этой папке нет Wow.exe — укажите папку вашего клиента.');
  await p.until('the box to be cleared again', async () => !(await checked()));
  assert.equal(await p.text('state'), 'не скачан');

  // a folder with a client the launcher never verified
  await p.press('pick');
  await p.untilText('dir', sample);
  await p.untilText('state', 'чужой клиент');
  assert.equal(await p.shown('error'), false);
  assert.equal(await p.shown('foreign'), true);
  assert.equal(await p.text('action-verb'), 'Скачать клиент · 16,2 ГБ');

  // taken as the player's own 3.3.5a client: ready to play, files left alone
  await p.js('document.getElementById("own").click()');
  await p.untilText('state', 'свой, 3.3.5a (12340)');
  assert.equal(await checked(), true);
  assert.equal(await p.js('return document.getElementById("state").classList.contains("good")'), true);
  assert.equal(await p.text('client-sum'), 'свой, 3.3.5a (12340)');
  assert.equal(await p.text('action-verb'), 'Играть');
  assert.equal(await p.js('return document.getElementById("action").disabled'), false);
  assert.equal(await p.shown('foreign'), false);
  assert.equal(await p.shown('verify'), false);
});

test('after «Игра запущена» the button is drawn from the status of that moment', async (t) => {
  const realm = await startRealm(t);
  const empty = await freshDir(t, 'empty');
  // a stand-in for Wine that starts nothing; the folder picker answers with an empty folder
  const { driver } = await openWindow(t, { realm, env: { WINE: '/bin/true', HOLLOWMERE_TEST_PICK_DIR: empty } });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.press('action');
  await p.untilText('action-verb', 'Играть');

  // The 8 s that «Игра запущена» stays are held back and run when the test says.
  await p.js(`
    const run = window.setTimeout;
    window.heldTimers = [];
    window.setTimeout = (fn, ms, ...args) => (ms === 8000 ? window.heldTimers.push(fn) : run(fn, ms, ...args));`);
  await p.press('action');
  await p.untilText('action-verb', 'Игра запущена');
  assert.equal(await p.js('return document.getElementById("action").disabled'), true);
  assert.match(await p.text('status'), /^Игра запускается/);

  // meanwhile the player picks an empty folder
  await p.press('pick');
  await p.untilText('state', 'не скачан');
  assert.equal(await p.text('action-verb'), 'Игра запущена');

  assert.equal(await p.js('return window.heldTimers.length'), 1);
  await p.js('window.heldTimers.pop()()');
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  assert.equal(await p.js('return document.getElementById("action").disabled'), false);
});

test('a session revoked during a download logs out with the reason at the login form', async (t) => {
  const realm = await startRealm(t, { clientSize: 120_000_000 });
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.press('action');
  await p.untilText('status', DOWNLOAD_LINE);

  await realmCli(realm, 'revoke');
  await p.untilShown('login', true);
  await p.untilText('login-error', 'Сессия устарела, войдите снова.');
  assert.equal(await p.shown('client'), false);
  assert.equal(await p.shown('guest'), true);
});

test('a logout whose settings cannot be saved says why at the login form', async (t) => {
  const realm = await startRealm(t);
  const { driver, home } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilShown('client');

  // a folder where config.json was: the settings without the token cannot replace it
  const config = path.join(home, '.config/com.orvane.hollowmere/config.json');
  await rm(config);
  await mkdir(path.join(config, 'in-the-way'), { recursive: true });
  await p.press('logout');
  await p.untilShown('login');
  await p.untilShown('login-error');
  const shown = await p.text('login-error');
  const again = await invoke(driver, 'logout', {});
  assert.equal(again.ok, false);
  assert.equal(shown, again.error.text);
  assert.equal(await p.shown('client'), false);
});

test('realm block: up, down and unreachable', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);

  await p.untilText('realm-title', 'Мир открыт');
  assert.equal(await p.attr('realm', 'data-state'), 'up');
  assert.equal(await p.text('r-players'), '137');
  assert.equal(await p.text('r-phase'), "Зул'Гуруб");
  assert.equal(await p.text('r-cap'), 'до 60');
  assert.match(await p.text('r-since'), /^с 3 мая/);
  assert.equal(await p.text('realm-sum'), "137 игроков · 2480 ботов · Зул'Гуруб, до 60");
  // logged out: the realm fold is a plain heading with its summary
  assert.equal(await p.isOpen('realm'), false);
  assert.equal(await p.shown('realm-sum'), true);
  assert.equal(await p.js('return document.getElementById("realm-toggle").disabled'), true);

  const status = path.join(realm.dir, 'status.json');
  await writeFile(status, JSON.stringify({ online: false, players: 0, bots: 0, since: null, phase: { current: 'tbc', timeline: [] } }));
  await p.js('HollowmerePage.loadRealm()');
  await p.untilText('realm-title', 'Мир закрыт');
  assert.equal(await p.attr('realm', 'data-state'), 'down');
  assert.equal(await p.attr('realm', 'data-changed'), '');
  assert.match(await p.text('realm-note'), /^Сервер не отвечает/);
  assert.equal(await p.text('r-players'), '—');
  assert.equal(await p.text('r-phase'), '—');
  assert.equal(await p.shown('r-since'), false);
  await checkAccessibility(driver, 'realm down');

  await realmCli(realm, 'fault', '--path', '/api/status', '--status', '503', '--body', '{"detail":"Обслуживание"}');
  await p.js('HollowmerePage.loadRealm()');
  await p.untilText('realm-title', 'Нет связи с сайтом');
  assert.equal(await p.attr('realm', 'data-state'), 'unknown');
  assert.equal(await p.text('realm-note'), 'Проверьте интернет. Если он есть, сайт мира временно недоступен.');

  // a press anywhere takes the changed mark away a moment later
  await p.byId('news').click();
  await p.until('the changed mark to go', async () => (await p.attr('realm', 'data-changed')) === null);
});

test('news: five of seven posts, pager and arrows, an unchanged poll keeps the place', async (t) => {
  const realm = await startRealm(t);
  const long = 'Длинный абзац о жизни мира. '.repeat(120);
  const posts = Array.from({ length: 7 }, (_, i) => ({
    title: `Новость ${i + 1}`,
    at: `2025-05-0${i + 1}T10:00:00Z`,
    author: 'Хранитель',
    body: `Первый абзац ${i + 1}: https://www.hollowmere.example/news/${i + 1}.\n\n\n${long}`,
  }));
  await writeFile(path.join(realm.dir, 'news.json'), JSON.stringify(posts));
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);

  await p.untilText('count', '1 из 5');
  assert.equal(await p.shown('pager'), true);
  assert.equal(await p.js('return document.querySelectorAll("#news > .post").length'), 5);
  assert.equal(await p.js('return document.getElementById("prev").disabled'), true);
  const link = await p.js(
    'const b = document.querySelector("#news > .post.is-active [data-url]"); return [b.textContent, b.getAttribute("data-url")]',
  );
  assert.deepEqual(link, ['hollowmere.example', 'https://www.hollowmere.example/news/1']);
  assert.match(await p.js('return document.querySelector("#news > .post.is-active .post__meta").textContent'), /^1 мая.* · Хранитель$/);

  await p.press('next');
  await p.untilText('count', '2 из 5');
  await checkAccessibility(driver, 'news deck');
  await p.byId('news').sendKeys(Key.ARROW_RIGHT, Key.ARROW_RIGHT, Key.ARROW_RIGHT);
  await p.untilText('count', '5 из 5');
  assert.equal(await p.js('return document.getElementById("next").disabled'), true);
  await p.byId('news').sendKeys(Key.ARROW_LEFT);
  await p.untilText('count', '4 из 5');
  assert.equal(await p.js('return document.querySelector("#news > .post.is-active .post__title").textContent'), 'Новость 4');

  const scrolled = await p.js('const s = document.querySelector("#news > .post.is-active"); s.scrollTop = 150; return s.scrollTop');
  assert.ok(scrolled > 0, 'the post scrolls by itself');
  const before = await p.js('return document.querySelector("#news > .post.is-active")');
  await p.js('return HollowmerePage.loadNews()');
  assert.equal(await p.text('count'), '4 из 5');
  assert.equal(await p.js('return document.querySelector("#news > .post.is-active").scrollTop'), scrolled);
  assert.equal(await p.js('return document.querySelector("#news > .post.is-active") === arguments[0]', before), true);

  await writeFile(path.join(realm.dir, 'news.json'), '[]');
  await p.js('return HollowmerePage.loadNews()');
  await p.untilText('news', /^Пока тихо\./);
  assert.equal(await p.shown('pager'), false);
  assert.equal(await p.js('return document.querySelector("#news img.news__phase").getAttribute("src")'), 'art/phases/zg.webp');
});

test('folds at 880 × 700: the realm shuts first, never the one just opened, and reopens when there is room', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await driver.manage().window().setRect({ width: 880, height: 700 });
  await logIn(p);
  await p.untilShown('client');
  const folds = () => p.js('return ["realm", "client"].map((n) => document.getElementById(n).hasAttribute("data-open"))');
  const overflow = () => p.js('const r = document.querySelector(".rail"); return r.scrollHeight - r.clientHeight');

  // both open do not fit the rail: the realm fold gives way, the client stays
  await p.until('the realm fold to shut by itself', async () => (await folds()).join() === 'false,true');
  await p.until('the rail to fit', async () => (await overflow()) <= 1);
  assert.equal(await p.shown('realm-sum'), true);
  assert.equal(await p.js('return localStorage.getItem("fold.realm")'), null, 'an automatic fold is not a preference');
  // once fitted nothing keeps moving: the shut fold's chevron comes to rest pointing down
  await p.until('the realm chevron to rest', () =>
    p.js('const c = document.querySelector("#realm .chev"); return c.getAnimations().length === 0 && getComputedStyle(c).transform === "none"'));

  // the player opens the realm: it stays, the client fold gives way instead
  await p.press('realm-toggle');
  await p.until('the client fold to shut instead', async () => (await folds()).join() === 'true,false');
  assert.equal(await p.js('return localStorage.getItem("fold.realm")'), '1');
  assert.equal(await p.js('return localStorage.getItem("fold.client")'), null);

  // room again: the fold shut by the fitting opens again
  await driver.manage().window().setRect({ width: 880, height: 1000 });
  await p.until('the client fold to reopen', async () => (await folds()).join() === 'true,true');
});

test('two quick verb changes end on the second verb with no animation left', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.until('the verb to come to rest', () => p.js('return document.getElementById("action-verb").getAnimations().length === 0'));
  const after = await p.js(`
    const verb = document.getElementById('action-verb');
    HollowmerePage.setVerb(verb, 'Пауза');
    HollowmerePage.setVerb(verb, 'Продолжить загрузку');
    return [verb.textContent, verb.getAnimations().length];`);
  assert.deepEqual(after, ['Продолжить загрузку', 0]);
  assert.equal(await p.js('return getComputedStyle(document.getElementById("action-verb")).opacity'), '1');
});
