// The window itself: the packed page and its fixed texts, the page policy, the bridge's own
// errors, refused navigation, the window's size rules, the rail's layout, fonts, accessibility.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { WINDOW, checkAccessibility, freshDir, invoke, openWindow, startDisplay, startRealm, until, untilIdle } from './harness.mjs';
import { decodePng } from './png.mjs';
import { recordScreen } from './screen.mjs';

const PAGE = 'app://hollowmere/index.html';

// Every fixed text of the page, by element (whitespace collapsed).
const FIXED_TEXTS = [
  ['.mark__name', 'HOLLOWMERE'],
  ['#guest', 'Нет аккаунта? Активировать ключ на сайте'],
  ['#guest [data-site="/"]', 'Активировать ключ на сайте'],
  ['#logout', 'Выйти'],
  ['#realm-title', 'Узнаю, как дела в мире…'],
  ['.toc__row:has(#r-players) dt', 'Игроков в мире'],
  ['.toc__row:has(#r-bots) dt', 'Ботов'],
  ['.toc__row:has(#r-phase) dt', 'Фаза'],
  ['.toc__row:has(#r-cap) dt', 'Уровень'],
  ['#r-players', '—'],
  ['#r-bots', '—'],
  ['#r-phase', '—'],
  ['#r-cap', '—'],
  ['#login h2', 'Вход'],
  ['#login .act__hint', 'Логин и пароль — те же, что в игре.'],
  ['label:has(#username)', 'Логин'],
  ['label:has(#password)', 'Пароль'],
  ['#login-btn', 'Войти'],
  ['#client-toggle', 'Клиент'],
  ['#client-body .toc__row:has(#dir) dt', 'Папка'],
  ['#client-body .toc__row:has(#state) dt', 'Состояние'],
  ['#pick', 'Изменить папку'],
  ['#verify', 'Проверить файлы'],
  ['label:has(#own)', 'Свой клиент — файлы не трогать'],
  ['#extras-toggle', 'Улучшения'],
  ['#foreign', 'Здесь уже есть клиент. «Скачать» вернёт оригинальные файлы, и моды пропадут. Играете со своим — отметьте галочку выше.'],
  ['#action-verb', 'Играть'],
  ['#updating h2', 'Обновляю лаунчер'],
  ['#updating .act__hint', 'До версии . Это меньше минуты, потом лаунчер откроется сам.'],
  ['#up-status', 'Скачиваю…'],
  ['#news-title', 'Новости'],
  ['#news', 'Загружаю…'],
  ['#news ~ footer [data-site="/#news"]', 'Все новости на сайте'],
];

const FIXED_ATTRIBUTES = [
  ['html', 'lang', 'ru'],
  ['aside.rail', 'aria-label', 'Мир и клиент'],
  ['#prev', 'aria-label', 'Предыдущая новость'],
  ['#next', 'aria-label', 'Следующая новость'],
  ['#news', 'aria-roledescription', 'листалка'],
  [
    'label:has(#own)',
    'title',
    'Для клиента с модами и HD-текстурами: лаунчер не проверяет и не меняет файлы игры, только прописывает адрес мира, кладёт маленький патч автовхода (если ваш Wow.exe его принимает) и запускает игру',
  ],
];

// Where the rail's parts sit, measured in the page.
function railLayout() {
  const rail = document.querySelector('aside.rail');
  const style = getComputedStyle(rail);
  const railBox = rail.getBoundingClientRect();
  const visibleAct = [...rail.querySelectorAll('.act')].find((act) => !act.hidden);
  const button = visibleAct?.querySelector('.btn--wide');
  const logo = rail.querySelector('.rail__logo');
  const picture = logo.querySelector('img').getBoundingClientRect();
  return {
    railBottom: railBox.bottom - parseFloat(style.paddingBottom) - parseFloat(style.borderBottomWidth),
    railWidth: railBox.width,
    railOverflows: rail.scrollHeight > rail.clientHeight,
    buttonBottom: button ? button.getBoundingClientRect().bottom : null,
    logoHeight: logo.getBoundingClientRect().height,
    pictureInLogo: picture.height <= logo.getBoundingClientRect().height + 0.5,
    bandHeight: document.querySelector('header.band').getBoundingClientRect().height,
    pageScrolls:
      document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
    sheetsInside: [...document.querySelectorAll('.sheet')].every((sheet) => {
      const box = sheet.getBoundingClientRect();
      return box.left >= 0 && box.top >= 0 && box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5;
    }),
  };
}

function assertRailFits(layout, where) {
  assert.equal(layout.logoHeight, 158, `logo block height ${where}`);
  assert.ok(layout.pictureInLogo, `logo picture contained ${where}`);
  assert.equal(layout.railWidth, 362, `rail width ${where}`);
  assert.equal(layout.bandHeight, 56, `header band height ${where}`);
  assert.ok(!layout.pageScrolls, `the page itself does not scroll ${where}`);
  assert.ok(layout.sheetsInside, `both sheets inside the window ${where}`);
  assert.ok(!layout.railOverflows, `the rail fits without scrolling ${where}`);
  assert.ok(Math.abs(layout.buttonBottom - layout.railBottom) <= 1, `action button at the rail's bottom edge ${where}: ${JSON.stringify(layout)}`);
}

async function innerSize(driver) {
  return driver.executeScript(() => ({ width: innerWidth, height: innerHeight }));
}

async function logIn(driver) {
  await until(driver, () => !document.getElementById('login').hidden, 'the login form did not show');
  await driver.findElement(By.id('username')).sendKeys('demo');
  await driver.findElement(By.id('password')).sendKeys('demo');
  await driver.findElement(By.id('login-btn')).click();
  await until(driver, () => !document.getElementById('client').hidden, 'the client block did not show after login');
}

test('the page opens with every fixed text and the version', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  assert.equal(await driver.getCurrentUrl(), PAGE);
  assert.equal(await driver.getTitle(), 'Hollowmere');
  // The texts as packed: the script replaces some of them (the realm block) as soon as it runs.
  const packed = await driver.executeAsyncScript((texts, attributes, done) => {
    fetch('index.html')
      .then((reply) => reply.text())
      .then((html) => {
        const page = new DOMParser().parseFromString(html, 'text/html');
        done({
          texts: texts.map(([selector]) => page.querySelector(selector)?.textContent.replace(/\s+/g, ' ').trim() ?? null),
          attributes: attributes.map(([selector, name]) => page.querySelector(selector)?.getAttribute(name) ?? null),
        });
      }, (error) => done({ error: String(error) }));
  }, FIXED_TEXTS, FIXED_ATTRIBUTES);
  assert.deepEqual(packed.texts, FIXED_TEXTS.map(([, text]) => text));
  assert.deepEqual(packed.attributes, FIXED_ATTRIBUTES.map(([, , value]) => value));
  const shown = await driver.executeScript(() => ({
    login: !document.getElementById('login').hidden,
    guest: !document.getElementById('guest').hidden,
    client: !document.getElementById('client').hidden,
  }));
  assert.deepEqual(shown, { login: true, guest: true, client: false });
  assert.equal(await driver.findElement(By.css('.mark__sub')).getText(), 'лаунчер 0.5.4');
  await checkAccessibility(driver, 'logged out');
});

test('the page policy is sent and blocks inline scripts', async (t) => {
  const realm = await startRealm(t);
  const { driver } = await openWindow(t, { realm });
  const policy = await driver.executeAsyncScript((done) => {
    fetch('index.html').then((reply) => done(reply.headers.get('content-security-policy')), (error) => done(String(error)));
  });
  assert.equal(
    policy,
    `default-src 'self'; style-src 'self'; script-src 'self'; img-src 'self' data: ${realm.origin}; font-src 'self'`,
  );
  const blocked = await driver.executeAsyncScript((done) => {
    document.addEventListener('securitypolicyviolation', (event) => done({ directive: event.effectiveDirective, ran: window.inlineRan === true }), { once: true });
    const script = document.createElement('script');
    script.textContent = 'window.inlineRan = true;';
    document.body.append(script);
  });
  assert.deepEqual(blocked, { directive: 'script-src-elem', ran: false });
});

// The codes a failed call can carry.
const FAILURE_CODES = [
  'usage', 'auth', 'paused', 'busy', 'hash', 'network', 'server', 'disk', 'conflict', 'refused', 'unavailable',
  'internal', 'failed',
];

test('the bridge answers with the command table and rejects what is not in it', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  const cases = [
    ['status', {}, null],
    ['no_such_command', {}, 'Неизвестная команда «no_such_command».'],
    ['set_own_client', {}, 'Команде «set_own_client» не передан аргумент «enabled».'],
    ['set_own_client', { enabled: 'yes' }, 'Аргумент «enabled» команды «set_own_client» должен быть логическим значением.'],
    ['open_site', [], 'Аргументы команды «open_site» должны быть объектом JSON.'],
  ];
  for (const [cmd, args, failure] of cases) {
    const reply = await invoke(driver, cmd, args);
    if (failure === null) {
      assert.equal(reply.ok, true, `${cmd}: ${JSON.stringify(reply.error)}`);
      assert.equal(reply.value.version, '0.5.4');
    } else {
      assert.equal(reply.ok, false, cmd);
      assert.deepEqual(Object.keys(reply.error).sort(), ['code', 'text'], cmd);
      assert.equal(reply.error.text, failure, cmd);
      assert.ok(FAILURE_CODES.includes(reply.error.code), `${cmd}: code ${reply.error.code}`);
    }
  }
  // The page cannot alter a failure it was handed.
  const frozen = await driver.executeAsyncScript((done) => {
    window.invoke('no_such_command', {}).catch((error) => done(Object.isFrozen(error)));
  });
  assert.equal(frozen, true);
  assert.equal(await driver.executeScript(() => typeof window.hollowmere.site), 'string');
});

test('navigation away from the packed page and new windows are refused', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  await driver.executeScript(() => {
    window.stayedHere = true;
  });
  for (const target of ['https://example.org/', 'app://hollowmere/app.css', 'data:text/html,<p>away</p>']) {
    await driver.executeScript((url) => {
      location.href = url;
    }, target);
    // A round trip through the bridge lets the refused navigation settle first.
    assert.equal((await invoke(driver, 'pause', {})).ok, true);
    assert.equal(await driver.getCurrentUrl(), PAGE, target);
    assert.equal(await driver.executeScript(() => window.stayedHere), true, target);
  }
  assert.equal(await driver.executeScript(() => window.open('https://example.org/')), null);
  assert.equal((await driver.getAllWindowHandles()).length, 1);
});

test('the window opens at 1000 × 700 and stops at 880 × 700 when shrunk', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  assert.deepEqual(await innerSize(driver), { width: 1000, height: 700 });
  const resizes = [
    [{ width: 1200, height: 800 }, { width: 1200, height: 800 }],
    [{ width: 600, height: 480 }, { width: 880, height: 700 }],
  ];
  for (const [asked, expected] of resizes) {
    await driver.manage().window().setRect(asked);
    await until(
      driver,
      (size) => innerWidth === size.width && innerHeight === size.height,
      `asked for ${JSON.stringify(asked)}, expected ${JSON.stringify(expected)}`,
      expected,
    );
  }
});

test('the window starts on the page\'s cardboard, never white, until the page paints', async (t) => {
  const realm = await startRealm(t);
  const display = await startDisplay(t);
  const recording = await recordScreen(display);
  const { driver } = await openWindow(t, { realm, env: { DISPLAY: display } });
  await untilIdle(driver);
  const frames = await recording.stop();
  const hex = await driver.executeScript(() => getComputedStyle(document.documentElement).getPropertyValue('--cardboard').trim());
  const cardboard = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  const shown = frames.filter((frame) => frame.kind !== 'empty');
  const timeline = frames.map((frame) => `${frame.ms.toFixed(0)} ms ${frame.kind} ${frame.colour}`).join('\n');
  assert.ok(shown.length > 0, `no frame showed the window:\n${timeline}`);
  assert.ok(shown.every((frame) => frame.kind === 'painted'), `a white window was on screen:\n${timeline}`);
  // Before the page's own frames (the paper sheets, as at the end) only the cardboard shows.
  const page = shown.at(-1).colour.join();
  const beforePage = shown.slice(0, shown.findIndex((frame) => frame.colour.join() === page));
  for (const frame of beforePage) assert.deepEqual(frame.colour, cardboard, `before the page:\n${timeline}`);
});

// The top-level windows on the display, as xwininfo names them: title -> {width, height, x, y}.
// xwininfo writes a title in the locale's character set, so it runs in a UTF-8 one whatever the
// caller's is (in a bare environment the Cyrillic titles came out as escapes).
const XWININFO = { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' } };
function displayedWindows() {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], XWININFO);
  const windows = new Map();
  for (const [, title, width, height, x, y] of tree.matchAll(/"([^"]*)": \(.*?\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/g)) {
    windows.set(title, { width: Number(width), height: Number(height), x: Number(x), y: Number(y) });
  }
  const root = execFileSync('xwininfo', ['-root'], XWININFO);
  const screen = { width: Number(/Width: (\d+)/.exec(root)[1]), height: Number(/Height: (\d+)/.exec(root)[1]) };
  return { windows, screen };
}

test('the window opens centred and the folder dialog opens over it while the page keeps working', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  const { windows, screen } = displayedWindows();
  assert.deepEqual(windows.get('Hollowmere'), {
    width: 1000,
    height: 700,
    x: Math.floor((screen.width - 1000) / 2),
    y: Math.floor((screen.height - 700) / 2),
  });

  await driver.executeScript(() => {
    window.picked = 'waiting';
    window.invoke('pick_dir', {}).then((folder) => (window.picked = folder));
  });
  await driver.wait(() => displayedWindows().windows.has('Папка для World of Warcraft'), 20000, 'no folder dialog');
  assert.equal((await invoke(driver, 'status', {})).ok, true);
  assert.equal(await driver.executeScript(() => window.picked), 'waiting');
});

test('at the minimum size the action button sits at the rail bottom and the logo keeps 158 px', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  await driver.manage().window().setRect({ width: 880, height: 700 });
  await until(driver, () => innerWidth === 880 && innerHeight === 700 && !document.getElementById('login').hidden, 'no login form at 880 × 700');
  assertRailFits(await driver.executeScript(railLayout), 'logged out');

  await logIn(driver);
  await until(driver, () => document.getElementById('dir').textContent !== '', 'the client folder was not shown');
  // The page shuts folds until the rail fits; that takes a few frames.
  await untilIdle(driver, 'the page did not come to rest at 880 × 700');
  assertRailFits(await driver.executeScript(railLayout), 'logged in');
  await checkAccessibility(driver, 'logged in');
});

test('an error of up to four lines at 1000 × 700 leaves the rail unscrolled and the button on the sheet', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  await logIn(driver);
  await driver.manage().window().setRect({ width: 1000, height: 700 });
  // the longest sentence the download can end with, quoting a file name of the sample client;
  // each shorter cut ends its last line elsewhere, so one of them sits on the edge where the
  // scroll bar would take the width the fitting measured with
  const words =
    'Сервер прислал недопустимое имя файла «Data/ruRU/patch-ruRU-4.MPQ» — загрузка остановлена, ничего не записано. Напишите владельцу мира.'.split(' ');
  let longest = 0;
  for (let n = 6; n <= words.length; n += 1) {
    const lines = await driver.executeScript(
      (text) =>
        import('./meter.js').then((m) => {
          m.showError(text);
          const error = document.getElementById('error');
          return Math.round(error.getBoundingClientRect().height / parseFloat(getComputedStyle(error).lineHeight));
        }),
      words.slice(0, n).join(' '),
    );
    longest = Math.max(longest, lines);
    // the folds settle: a fit runs and nothing moves any more
    await untilIdle(driver, 'the folds did not settle');
    assertRailFits(await driver.executeScript(railLayout), `with ${n} words of the error (${lines} lines)`);
    assert.equal(await driver.findElement(By.id('error')).isDisplayed(), true);
  }
  assert.ok(longest >= 4, `the whole error takes ${longest} lines`);
});

test('a long client folder shows its end, cut at the start', async (t) => {
  const home = await freshDir(t, 'home');
  const folder = join(home, 'Игры', 'очень-длинное-имя-папки-'.repeat(4), 'World of Warcraft 3.3.5a');
  await mkdir(folder, { recursive: true });
  const { driver } = await openWindow(t, { realm: await startRealm(t), home, env: { HOLLOWMERE_TEST_PICK_DIR: folder } });
  await logIn(driver);
  await driver.findElement(By.id('pick')).click();
  await until(driver, (expected) => document.getElementById('dir').textContent === expected, 'the chosen folder was not shown', folder);
  // Measured once the fonts are in, the page at rest and no transition running.
  await untilIdle(driver);
  await until(driver, () => document.fonts.status === 'loaded' && document.getAnimations().length === 0, 'the page did not settle');
  const shown = await driver.executeScript(() => {
    const dir = document.getElementById('dir');
    const style = getComputedStyle(dir);
    const ellipsis = style.textOverflow;
    // Character boxes are only exact without the ellipsis; the line breaks the same way.
    dir.style.textOverflow = 'clip';
    const box = dir.getBoundingClientRect();
    const text = dir.firstChild;
    const charBox = (at) => {
      const range = document.createRange();
      range.setStart(text, at);
      range.setEnd(text, at + 1);
      return range.getBoundingClientRect();
    };
    const first = charBox(0);
    const last = charBox(text.length - 1);
    dir.style.textOverflow = '';
    return {
      oneLine: box.height < 2 * parseFloat(style.lineHeight),
      overflows: dir.scrollWidth > dir.clientWidth,
      ellipsis,
      lastVisible: last.left >= box.left - 0.5 && last.right <= box.right + 0.5,
      firstCut: first.right <= box.left + 0.5,
    };
  });
  assert.deepEqual(shown, { oneLine: true, overflows: true, ellipsis: 'ellipsis', lastVisible: true, firstCut: true });
  await checkAccessibility(driver, 'long folder');
});

test('the fonts load, and without them the page still lays out', async (t) => {
  const { driver } = await openWindow(t, { realm: await startRealm(t) });
  const faces = await driver.executeAsyncScript((done) => {
    const wanted = ['400 16px "Tenor Sans"', '400 16px "PT Sans"', '700 16px "PT Sans"', '400 16px "PT Mono"'];
    Promise.all(wanted.map((font) => document.fonts.load(font, 'Aa Яя')))
      .then(() => document.fonts.ready)
      .then(() => done([...document.fonts].map((face) => `${face.family} ${face.weight} ${face.status}`).sort()))
      .catch((error) => done([String(error)]));
  });
  assert.deepEqual(faces, [
    'PT Mono 400 loaded',
    'PT Mono 400 loaded',
    'PT Sans 400 loaded',
    'PT Sans 400 loaded',
    'PT Sans 700 loaded',
    'PT Sans 700 loaded',
    'Tenor Sans 400 loaded',
    'Tenor Sans 400 loaded',
  ]);
  assertRailFits(await driver.executeScript(railLayout), 'with the fonts');

  // Dropping the @font-face rules leaves only the fallback faces.
  const fallback = await driver.executeScript(() => {
    for (const sheet of document.styleSheets) {
      for (let i = sheet.cssRules.length - 1; i >= 0; i--) {
        if (sheet.cssRules[i] instanceof CSSFontFaceRule) sheet.deleteRule(i);
      }
    }
    return [...document.fonts].length;
  });
  assert.equal(fallback, 0);
  assertRailFits(await driver.executeScript(railLayout), 'without the fonts');
  await checkAccessibility(driver, 'fallback fonts');
});

test('the phase picture under empty news shows as ink on the sheet, with no paler square', async (t) => {
  const realm = await startRealm(t);
  await writeFile(join(realm.dir, 'news.json'), '[]');
  const { driver } = await openWindow(t, { realm });
  await until(driver, () => document.querySelector('#news img.news__phase')?.complete, 'the phase picture to load');
  // The screenshot is taken once the picture has been drawn at least once.
  await driver.executeAsyncScript((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const box = await driver.executeScript(() => {
    const r = document.querySelector('#news img.news__phase').getBoundingClientRect();
    return { x: Math.round(r.x), y: Math.round(r.y), size: Math.round(r.width), scale: devicePixelRatio };
  });
  const shot = decodePng(await driver.takeScreenshot());
  const at = (x, y) => shot.at(Math.round(x * box.scale), Math.round(y * box.scale));
  const light = ([r, g, b]) => (r + g + b) / 3;
  // Mean lightness of a 12 × 12 patch at (x, y) in page pixels.
  const patch = (x, y) => {
    let sum = 0;
    for (let dy = 0; dy < 12; dy++) for (let dx = 0; dx < 12; dx++) sum += light(at(x + dx, y + dy));
    return sum / 144;
  };
  const sheet = patch(box.x - 40, box.y + 20);
  // The picture's corner lies outside its round medallion: only the sheet may show there.
  const corner = patch(box.x + 4, box.y + 4);
  let darkest = 255;
  for (let x = box.x; x < box.x + box.size; x++) darkest = Math.min(darkest, light(at(x, box.y + box.size / 2)));
  assert.ok(Math.abs(corner - sheet) < 1.5, `the picture's corner (${corner.toFixed(1)}) differs from the sheet (${sheet.toFixed(1)})`);
  assert.ok(sheet - darkest > 60, `no ink shows across the picture (darkest ${darkest}, sheet ${sheet.toFixed(1)})`);
});

test('a shell that cannot start says why and fails', async (t) => {
  const home = await freshDir(t, 'home');
  const { DISPLAY, WAYLAND_DISPLAY, ...withoutDisplay } = process.env;
  const cases = [
    [[], { ...withoutDisplay, HOME: home }, 'cannot open the display'],
    [['--no-such-option'], { ...process.env, HOME: home }, 'unknown argument --no-such-option'],
  ];
  for (const [args, env, reason] of cases) {
    const run = spawnSync(WINDOW, args, { env, encoding: 'utf8', timeout: 20000 });
    assert.equal(run.status, 1, reason);
    assert.equal(run.stderr, `error while running the Hollowmere launcher: ${reason}\n`);
  }
});
