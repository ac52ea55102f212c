// The window's behaviour, driven through the real launcher against the dev
// realm: login, the client download with pause and resume across a restart,
// what the player reads while it runs and once it ends, a revoked or expired
// session, the realm block, the news deck, folds and verbs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, readFile, rm, statfs, symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { By, Key } from 'selenium-webdriver';
import { BUILD, checkAccessibility, freshDir, invoke, openWindow, screenshot, startRealm } from './harness.mjs';
import { inkIn, logIn, pageOf, paintedBar } from './page-view.mjs';

const REALM_TOOL = path.join(BUILD, 'tools/realm/hollowmere-realm');
// The figures alone until a speed is measured, then the speed and the time left.
const DOWNLOAD_LINE = /^\d+,\d из \d+,\d ГБ( · \d+,\d Мбит\/с · ≈ .*)?$/;
const DONE = 'Готово: клиент скачан и проверен.';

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

// The outcome sentence is on the screen now and stays through a later redraw.
async function assertOutcomeStays(p, want, when) {
  const line = await p.byId('status');
  for (const moment of ['at once', 'after another redraw']) {
    assert.equal(await line.isDisplayed(), true, `outcome displayed ${when}, ${moment}`);
    assert.equal(await line.getText(), want, `${when}, ${moment}`);
    await p.inModule('client.js', 'return m.refresh();');
  }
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
  await p.recordLines();
  await p.press('action');

  await p.untilText('action-verb', 'Пауза');
  await p.untilText('status', DOWNLOAD_LINE);
  // the first line of the transfer has no speed yet: there is no second of data to measure
  const firstLine = (await p.seenLines()).find((line) => DOWNLOAD_LINE.test(line.text));
  assert.doesNotMatch(firstLine.text, /Мбит/, 'no speed or time left before a second of data');
  await p.untilText('status', /Мбит\/с · ≈ \d/);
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
  await p.untilText('status', DONE, 120000);
  assert.equal(await p.attr('meter', 'data-done'), '');
  await p.untilText('action-verb', 'Играть');
  assert.equal(await p.text('state'), 'скачан и проверен');
  // offered; with the realm's improvements listed the fitting of the rail may have shut its fold
  assert.equal(await p.js('return document.getElementById("verify").hidden'), false);
  // the outcome is on screen after the last redraw of the download, and stays through later ones
  await assertOutcomeStays(p, DONE, 'after the download');
  // the last screenshot of this test is the first window's; this one shows the finish
  await screenshot(second.driver, 'download finished');

  // «Проверить файлы» runs the check again and closes with the same sentence
  // as a player would, opens the client fold first when the fitting of the rail shut it
  if (!(await p.isOpen('client'))) await p.press('client-toggle');
  await p.recordLines();
  await p.press('verify');
  await p.until('the check to run and end', async () => {
    const texts = (await p.seenLines()).map((line) => line.text);
    return texts.includes('Получаю список файлов…') && texts.at(-1) === DONE && (await p.shown('verify'));
  });
  await assertOutcomeStays(p, DONE, 'after the check');
});

test('a transfer cut by the server says so in the line while it waits, the meter keeping what is on disk, then goes on to the end', async (t) => {
  const realm = await startRealm(t, { clientSize: 120_000_000 });
  const manifest = JSON.parse(await readFile(path.join(realm.dir, 'manifest.json'), 'utf8'));
  const biggest = manifest.files.reduce((a, b) => (b.size > a.size ? b : a));
  // cut once, then twice refused: the file waits 2 s and 4 s with its 3 MB in its .part file
  await realmCli(realm, 'fault', '--path', `/client/${biggest.path}`, '--cut-after', '3000000', '--times', '1');
  await realmCli(realm, 'fault', '--path', `/client/${biggest.path}`, '--status', '503', '--times', '2');
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.recordLines();
  await p.recordFrames();
  await p.press('action');
  await p.untilText('status', DONE, 120000);
  const retry = (await p.seenLines()).find((line) => / · связь прервалась, пробую ещё раз…$/.test(line.text));
  assert.ok(retry, 'the retry was told');
  assert.match(retry.text, /^\d+,\d из \d+,\d ГБ · /);
  assert.equal(retry.shown, true, 'the retry line was on screen');

  // from the first transfer on, no painted frame shows the bar shorter than an earlier one
  const frames = (await p.framesPainted()).filter((f) => f.meter);
  const from = frames.findIndex((f) => DOWNLOAD_LINE.test(f.line));
  assert.ok(from >= 0, 'a transfer line was painted');
  const waiting = frames.filter((f) => / · связь прервалась/.test(f.line));
  assert.ok(waiting.length > 0 && waiting.every((f) => f.bar > 0), 'the bar keeps what is on disk while the file waits');
  for (let i = from + 1; i < frames.length; i += 1) {
    assert.ok(frames[i].bar >= frames[i - 1].bar - 1e-4, `the bar fell from ${frames[i - 1].bar} («${frames[i - 1].line}») to ${frames[i].bar} («${frames[i].line}»)`);
  }
});

test('the press of «Скачать клиент» shows the meter and the first step at once, the rail fitted around it from that frame on', async (t) => {
  const realm = await startRealm(t);
  // the manifest is held: nothing the realm answers can have drawn what the press shows
  await realmCli(realm, 'fault', '--path', '/api/launcher/manifest', '--stall-before-answer-ms', '6000', '--times', '1');
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.untilRest();
  assert.equal(await p.shown('meter'), false);
  await p.recordFrames('action');
  await p.press('action');
  const ink = await inkIn(driver, 'meter');
  const [first] = await p.framesPainted();
  assert.equal(first.meter, true, `the first frame after the press shows the meter: ${JSON.stringify((await p.framesPainted()).slice(0, 3))}`);
  assert.equal(first.line, 'Получаю список файлов…');
  assert.ok(ink > 0.05, `the meter is on screen while the manifest is held (ink ${ink})`);
  const held = (await p.framesPainted()).at(-1);
  assert.equal(held.line, 'Получаю список файлов…', 'the screenshot was taken while the manifest was held');
  assert.doesNotMatch(held.phases, /download|resume/);

  await p.untilText('status', DONE, 60000);
  await p.untilRest();
  const frames = await p.framesPainted();
  for (const f of frames) {
    assert.ok(f.overflow <= 1, `the rail overflowed by ${f.overflow} px at «${f.line}»`);
    assert.equal(f.logo, first.logo, `the logo moved at «${f.line}»`);
    assert.deepEqual([f.heads, f.open], [first.heads, first.open], `a fold moved at «${f.line}»`);
  }
});

test('after a refused run and a new login the meter shows what is on disk, not the run\'s first line', async (t) => {
  const realm = await startRealm(t, { clientSize: 120_000_000 });
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.press('action');
  await p.untilText('status', /Мбит\/с/);
  await p.press('action');
  await p.untilText('action-verb', 'Продолжить загрузку');

  // the realm forgot the session: the next run is refused at its first request
  await realmCli(realm, 'revoke');
  await p.press('action');
  await p.untilText('login-error', 'Сессия устарела, войдите снова.');
  await logIn(p);
  await p.untilText('action-verb', 'Продолжить загрузку');
  await p.untilRest();
  const line = await p.byId('status');
  assert.equal(await line.isDisplayed(), true);
  assert.match(await line.getText(), /^Пауза: скачано \d+,\d из \d+,\d ГБ\. Загрузка продолжится с того же места\.$/);
  const bar = await paintedBar(driver);
  assert.ok(bar > 0 && bar < 1, `the bar shows the bytes on disk (${bar} of the track painted)`);
});

test('too little disk space names what has to be freed', async (t) => {
  const realm = await startRealm(t);
  // The client goes to a memory file system that builds and logs of this machine do not write
  // to: on the shared disk they free and take space between the two measures around the check.
  const quiet = existsSync('/dev/shm') ? { under: '/dev/shm' } : {};
  const { driver, home } = await openWindow(t, { realm, home: await freshDir(t, 'home', quiet) });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');

  // a manifest whose files fit the free space, but not with the 512 MiB the download keeps free
  const file = path.join(realm.dir, 'manifest.json');
  const manifest = JSON.parse(await readFile(file, 'utf8'));
  const freeNow = async () => {
    const { bavail, bsize } = await statfs(home);
    return bavail * bsize;
  };
  const before = await freeNow();
  const needed = before + 512 * 2 ** 20 - 250e6;
  const size = needed - manifest.files.reduce((sum, f) => sum + f.size, 0);
  manifest.files.push({ path: 'Data/huge.MPQ', size, sha256: '0'.repeat(64) });
  manifest.total += size;
  await writeFile(file, JSON.stringify(manifest));

  await p.press('action');
  await p.untilShown('error');
  const after = await freeNow();
  const shown = await p.byId('error');
  assert.equal(await shown.isDisplayed(), true);
  const m = /^Не хватает места на диске: нужно ещё (\d+\.\d) ГБ, свободно (\d+\.\d) ГБ\.$/.exec(await shown.getText());
  assert.ok(m, await shown.getText());
  // the free space of the moment of the check lies between the two measures taken around it
  const [toFree, free] = [Number(m[1]), Number(m[2])];
  const [low, high] = [Math.min(before, after), Math.max(before, after)];
  assert.ok(free >= Math.floor(low / 1e8) / 10 && free <= Math.ceil(high / 1e8) / 10, `free ${free} ГБ, measured ${low}–${high}`);
  const wanted = needed + 512 * 2 ** 20;
  assert.ok(
    toFree >= Math.ceil((wanted - high) / 1e8) / 10 && toFree <= Math.ceil((wanted - low) / 1e8) / 10,
    `to be freed ${toFree} ГБ, free measured ${low}–${high}`,
  );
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

test('after «Игра запущена» the button, the line and the meter are drawn from the status of that moment', async (t) => {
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
  const startGame = async () => {
    await p.press('action');
    await p.untilText('action-verb', 'Игра запущена');
    assert.equal(await p.js('return document.getElementById("action").disabled'), true);
    assert.equal(await (await p.byId('status')).isDisplayed(), true);
    assert.match(await p.text('status'), /^Игра запускается/);
  };

  // the start is over: back to the client's state, no «Игра запускается…» left on the meter
  await startGame();
  await p.js('window.heldTimers.pop()()');
  await p.untilText('action-verb', 'Играть');
  await p.untilShown('meter', false);
  assert.equal(await p.text('state'), 'скачан и проверен');
  assert.equal(await p.js('return document.getElementById("action").disabled'), false);

  // meanwhile the player picks an empty folder
  await startGame();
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

test('a session that expired while the launcher was closed keeps the account name and says why', async (t) => {
  const realm = await startRealm(t);
  const first = await openWindow(t, { realm });
  await logIn(pageOf(first.driver));
  await pageOf(first.driver).untilShown('client');

  await realmCli(realm, 'revoke');
  const second = await reopenWindow(t, realm, first.home);
  const p = pageOf(second.driver);
  await p.untilShown('login');
  await p.untilText('login-error', 'Сессия устарела, войдите снова.');
  assert.equal(await (await p.byId('login-error')).isDisplayed(), true);
  const name = await p.byId('username');
  assert.equal(await name.getAttribute('value'), 'demo');
  assert.equal(await name.isDisplayed(), true);
  assert.equal(await p.shown('client'), false);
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
  await p.inModule('realm.js', 'm.loadRealm();');
  await p.untilText('realm-title', 'Мир закрыт');
  assert.equal(await p.attr('realm', 'data-state'), 'down');
  assert.equal(await p.attr('realm', 'data-changed'), '');
  assert.match(await p.text('realm-note'), /^Сервер не отвечает/);
  assert.equal(await p.text('r-players'), '—');
  assert.equal(await p.text('r-phase'), '—');
  assert.equal(await p.shown('r-since'), false);
  await checkAccessibility(driver, 'realm down');

  // the site answers with an error: its own trouble, not the player's internet
  await realmCli(realm, 'fault', '--path', '/api/status', '--status', '503', '--body', '{"detail":"Обслуживание"}');
  await p.inModule('realm.js', 'm.loadRealm();');
  await p.untilText('realm-title', 'Сайт ответил ошибкой');
  assert.equal(await p.attr('realm', 'data-state'), 'unknown');
  const note = await p.byId('realm-note');
  assert.equal(await note.isDisplayed(), true);
  assert.doesNotMatch(await note.getText(), /интернет/);

  // no site at all
  await realm.stop();
  await p.inModule('realm.js', 'm.loadRealm();');
  await p.untilText('realm-title', 'Нет связи с сайтом');
  assert.equal(await p.attr('realm', 'data-state'), 'unknown');
  assert.equal(await note.getText(), 'Проверьте интернет. Если он есть, сайт мира временно недоступен.');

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
  await p.inModule('news.js', 'return m.loadNews();');
  assert.equal(await p.text('count'), '4 из 5');
  assert.equal(await p.js('return document.querySelector("#news > .post.is-active").scrollTop'), scrolled);
  assert.equal(await p.js('return document.querySelector("#news > .post.is-active") === arguments[0]', before), true);

  await writeFile(path.join(realm.dir, 'news.json'), '[]');
  await p.inModule('news.js', 'return m.loadNews();');
  await p.untilText('news', /^Пока тихо\./);
  assert.equal(await p.shown('pager'), false);
  assert.equal(await p.js('return document.querySelector("#news img.news__phase").getAttribute("src")'), 'art/phases/zg.webp');
});

test('news by keyboard: a visible ring on the focused post, focus moves with the slide and stays on the pager', async (t) => {
  const realm = await startRealm(t);
  const posts = Array.from({ length: 3 }, (_, i) => ({ title: `Новость ${i + 1}`, at: '2025-05-01T10:00:00Z', author: 'Хранитель', body: 'Текст. '.repeat(200) }));
  await writeFile(path.join(realm.dir, 'news.json'), JSON.stringify(posts));
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await p.untilText('count', '1 из 3');
  const active = 'document.querySelector("#news > .post.is-active")';
  // the focus ring, where it is drawn, lies inside what the list shows
  const ringShown = () =>
    p.js(`const post = document.activeElement, list = document.getElementById('news');
      const style = getComputedStyle(post), r = post.getBoundingClientRect(), clip = list.getBoundingClientRect();
      const out = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
      return post.matches(':focus-visible') && style.outlineStyle !== 'none' &&
        r.left - out >= clip.left && r.top - out >= clip.top && r.right + out <= clip.right && r.bottom + out <= clip.bottom;`);

  await p.js('document.getElementById("next").focus()');
  await driver.actions().sendKeys(Key.TAB).perform();
  assert.equal(await p.js(`return document.activeElement === ${active}`), true, 'Tab reaches the post');
  assert.equal(await ringShown(), true, 'the focused post shows its ring');

  await driver.actions().sendKeys(Key.ARROW_RIGHT).perform();
  await p.untilText('count', '2 из 3');
  await p.until('the slide to come to rest', () => p.js(`return ${active}.getAnimations().length === 0`));
  assert.equal(await p.js(`return document.activeElement === ${active}`), true, 'focus moved with the slide');
  assert.equal(await p.js('return document.activeElement.querySelector(".post__title").textContent'), 'Новость 2');
  assert.equal(await ringShown(), true);

  // «›» on the last slide disables itself: focus goes to «‹», not to the page
  await p.js('document.getElementById("next").focus()');
  await driver.actions().sendKeys(Key.ENTER).perform();
  await p.untilText('count', '3 из 3');
  assert.equal(await p.js('return document.activeElement.id'), 'prev');

  // in the black band the ring is light enough to see
  await p.js('document.querySelector("#guest [data-site]").focus()');
  const contrast = await p.js(`
    const rgb = (c) => c.match(/[\\d.]+/g).slice(0, 3).map(Number);
    const lum = (c) => { const [r, g, b] = rgb(c).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; }); return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
    const link = document.activeElement;
    if (!link.closest('.band') || !link.matches(':focus-visible')) return 0;
    const [a, b] = [lum(getComputedStyle(link).outlineColor), lum(getComputedStyle(document.querySelector('.band')).backgroundColor)];
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);`);
  assert.ok(contrast >= 3, `focus ring contrast in the band ${contrast.toFixed(2)} : 1`);
});

test('a link that does not open says why next to what was clicked', async (t) => {
  const realm = await startRealm(t);
  const posts = [{ title: 'Новость', at: '2025-05-01T10:00:00Z', author: 'Хранитель', body: 'Смотрите https://elsewhere.example/page и всё.' }];
  await writeFile(path.join(realm.dir, 'news.json'), JSON.stringify(posts));
  // a PATH with the driver alone: no browser can start
  const bin = await freshDir(t, 'bin');
  const driverPath = (await promisify(execFile)('sh', ['-c', 'command -v WebKitWebDriver'])).stdout.trim();
  await symlink(driverPath, path.join(bin, 'WebKitWebDriver'));
  const { driver } = await openWindow(t, { realm, env: { PATH: bin } });
  const p = pageOf(driver);
  await p.untilShown('guest');
  await p.until('the post', () => p.js('return document.querySelector("#news .post.is-active [data-url]") !== null'));
  const cases = [
    // what is clicked → the sentence right after it
    ['#guest [data-site]', /^Не удалось открыть браузер/],
    ['.news__foot [data-site]', /^Не удалось открыть браузер/],
    ['#news .post.is-active [data-url]', /^Ссылки на elsewhere\.example лаунчер не открывает\.$/],
  ];
  for (const [selector, want] of cases) {
    const control = await driver.findElement(By.css(selector));
    await control.click();
    await p.until(`a note for ${selector}`, () => p.js('return document.querySelectorAll(".linknote").length === 1'));
    const note = await driver.findElement(By.css('.linknote'));
    assert.equal(await note.isDisplayed(), true, selector);
    assert.match(await note.getText(), want, selector);
    // next to the control, inside the window and not under another part of the page
    const placed = await p.js(`const [control, note] = arguments;
      const part = (e) => e.closest('.band, .news__foot, .post');
      const c = control.getBoundingClientRect(), n = note.getClientRects()[0];
      return part(note) === part(control) && n.top - c.bottom < 40 && n.right <= innerWidth && n.bottom <= innerHeight &&
        note.contains(document.elementFromPoint(n.left + 2, n.top + n.height / 2));`, control, note);
    assert.equal(placed, true, selector);
  }
  assert.equal(await p.shown('error'), false, 'nothing in the client block');
});

test('news pictures from the dev realm load, and a long word wraps inside the post', async (t) => {
  const realm = await startRealm(t);
  const posts = JSON.parse(await readFile(path.join(realm.dir, 'news.json'), 'utf8'));
  const pictured = posts.find((post) => post.image);
  assert.ok(pictured, 'the demo news has a picture');
  const word = 'Слово'.repeat(80);
  await writeFile(path.join(realm.dir, 'news.json'), JSON.stringify([{ ...pictured, body: `Начало ${word} конец.` }]));
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await p.until('the picture to load', () => p.js('const i = document.querySelector("#news .post__img"); return i && i.complete && i.naturalWidth > 0'));
  assert.equal(await (await driver.findElement(By.css('#news .post__img'))).isDisplayed(), true);
  const post = 'document.querySelector("#news > .post.is-active")';
  assert.equal(await p.js(`return ${post}.scrollWidth <= ${post}.clientWidth`), true, 'no horizontal scroll');
  // the title's apostrophe keeps a little room before the next letter
  assert.match(await p.js(`return ${post}.querySelector('.post__title').textContent`), /Зул'Гуруб/);
  const room = await p.js(`const title = ${post}.querySelector('.post__title');
    const text = [...title.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && n.data.startsWith('Гуруб'));
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, 1);
    return range.getBoundingClientRect().left - text.previousSibling.getBoundingClientRect().right;`);
  assert.ok(room >= 1, `room after the apostrophe ${room} px`);
});

test('folds at 880 × 700: the realm shuts first, never the one just opened or in use, and reopens when there is room', async (t) => {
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

  // the player works in the client fold: short of room again, it stays and the realm gives way
  await p.press('dir');
  await driver.manage().window().setRect({ width: 880, height: 700 });
  await p.until('the realm fold to shut, not the client', async () => (await folds()).join() === 'false,true');
});

test('right after login the rail does not jump: a fold that does not fit is never painted open', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await driver.manage().window().setRect({ width: 1000, height: 700 });
  await p.untilShown('login');
  // where the client block's heading is, every few milliseconds from the login on
  await p.js(`
    window.framesSeen = [];
    const look = () => {
      const head = document.getElementById('client-toggle');
      if (head.getClientRects().length > 0) window.framesSeen.push(Math.round(head.getBoundingClientRect().top));
      setTimeout(look, 5);
    };
    look();`);
  await logIn(p);
  await p.untilShown('client');
  // the login's redraws and fits are over once the page is at rest
  await p.untilRest();
  assert.ok(await p.js('const r = document.querySelector(".rail"); return r.scrollHeight - r.clientHeight <= 1'), 'the rail fits');
  const tops = await p.js('return window.framesSeen');
  assert.ok(tops.length > 0, 'the client block was shown');
  assert.ok(Math.max(...tops) - Math.min(...tops) <= 1, `the client heading moved: ${[...new Set(tops)].join(', ')}`);
});

test('two quick verb changes end on the second verb with no animation left', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.until('the verb to come to rest', () => p.js('return document.getElementById("action-verb").getAnimations().length === 0'));
  const after = await p.inModule('dom.js', `
    const verb = document.getElementById('action-verb');
    m.setVerb(verb, 'Пауза');
    m.setVerb(verb, 'Продолжить загрузку');
    return [verb.textContent, verb.getAnimations().length];`);
  assert.deepEqual(after, ['Продолжить загрузку', 0]);
  assert.equal(await p.js('return getComputedStyle(document.getElementById("action-verb")).opacity'), '1');
});
