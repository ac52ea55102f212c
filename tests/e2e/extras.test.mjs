// The improvements block in the real window against the dev realm: an improvement switched on
// with its progress under its own row and then off again, one paused mid-download that continues
// from where it stopped when ticked again, and the list as a player sees it in a 700 px high
// window. Each test publishes its own improvement, and the realm serves its files at a set pace
// where the test has to see the progress or press in the middle.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, mkdir, readFile, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { By } from 'selenium-webdriver';
import { BUILD, checkAccessibility, invoke, openWindow, screenshot, startRealm, untilDrawn } from './harness.mjs';
import { decodePng } from './png.mjs';
import { logIn, pageOf } from './page-view.mjs';

const REALM_TOOL = path.join(BUILD, 'tools/realm/hollowmere-realm');
const ADDON = 'Interface/AddOns/HollowmereAtlas';
const MAPS = `${ADDON}/Maps.blp`;
const ATLAS = {
  id: 'hollowmere-atlas',
  title: 'Атлас карт',
  note: 'Подробные карты подземелий в окне карты мира.',
  dir: ADDON,
  files: {
    [`${ADDON}/HollowmereAtlas.toc`]: Buffer.from('## Interface: 30300\r\n## Title: Hollowmere Atlas\r\nAtlas.lua\r\n'),
    [MAPS]: Buffer.alloc(48_000_000, 0x5a),
  },
};
const { id: ID, title: TITLE, note: NOTE, files: FILES } = ATLAS;
const SIZE = Object.values(FILES).reduce((sum, bytes) => sum + bytes.length, 0);
const PROGRESS_LINE = new RegExp(`^Ставлю «${TITLE}»: \\d+(,\\d)? из 48 МБ$`);

// Adds add-on improvements ({id, title, note, dir, files: {name: bytes}}) to the realm's
// catalogue, after the first `keep` of the ones the realm publishes itself.
async function publishExtras(realm, extras, keep = Infinity) {
  const root = path.join(realm.dir, 'client/_extras');
  const catalogue = JSON.parse(await readFile(path.join(root, 'extras.json'), 'utf8'));
  catalogue.extras = catalogue.extras.slice(0, keep);
  for (const { id, title, note, dir, files } of extras) {
    for (const [name, bytes] of Object.entries(files)) {
      await mkdir(path.dirname(path.join(root, id, name)), { recursive: true });
      await writeFile(path.join(root, id, name), bytes);
    }
    const records = Object.keys(files).map((name) => ({ path: name, size: 0, sha256: '' }));
    catalogue.extras.push({ id, title, note, version: '1.0', size: 0, files: records, dirs: [dir] });
  }
  await writeFile(path.join(root, 'extras.json'), JSON.stringify(catalogue));
  await promisify(execFile)(REALM_TOOL, ['publish', path.join(realm.dir, 'client')]);
}

// The realm serves the improvement's files at `bytesPerSecond` from the next request on, or at
// full speed again without it.
function paceExtra(realm, bytesPerSecond) {
  const pace = bytesPerSecond ? ['--path', `/client/_extras/${ID}/*`, '--bytes-per-second', String(bytesPerSecond)] : ['--clear'];
  return promisify(execFile)(REALM_TOOL, ['fault', '--root', realm.dir, ...pace]);
}

// A window logged in with the server's client downloaded, the improvements listed.
async function readyWindow(t, extras = [ATLAS]) {
  const realm = await startRealm(t);
  await publishExtras(realm, extras);
  const { driver } = await openWindow(t, { realm });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilText('action-verb', 'Скачать клиент · 16,2 ГБ');
  await p.press('action');
  await p.untilText('action-verb', 'Играть', 60000);
  await p.untilShown('extras');
  const status = await invoke(driver, 'status', {});
  // Every `extra` event the page gets, for what the meter cannot keep.
  await p.js('window.seenExtra = []; window.hollowmere.on("extra", (e) => window.seenExtra.push(e))');
  return { driver, p, realm, client: status.value.install_dir };
}

// What the player sees of an improvement's row.
async function row(driver, id = ID) {
  const box = await driver.findElement(By.css(`#extras-list input[data-extra="${id}"]`));
  const label = await box.findElement(By.xpath('./ancestor::label'));
  return {
    box,
    text: await label.getText(),
    tooltip: await label.getAttribute('title'),
    checked: await box.isSelected(),
    enabled: await box.isEnabled(),
    shown: await box.isDisplayed(),
  };
}

// The line under an improvement's row: its progress while it switches, then the outcome.
const lineOf = (id = ID) => `extra-line-${id}`;

// Clicks an improvement's check box as the player would, opening the improvements fold first
// when the fitting of the rail has shut it and bringing the row into sight in its list.
async function tick(driver, p, id = ID) {
  await openExtras(p);
  // the boxes stay disabled until the page has redrawn after the last job; a click then is lost
  await p.until(`the box of ${id} to take a click`, async () => (await row(driver, id)).enabled);
  // the list scrolls in its block: the player brings the row into sight before clicking it
  await p.pressOn(`the box of ${id}`, async () => (await row(driver, id)).box);
}

async function openExtras(p) {
  if (!(await p.isOpen('extras'))) await p.press('extras-toggle');
  await p.until('the improvements to be open', () =>
    p.js('return !document.getElementById("extras-body").getAnimations().some((a) => a.id === "fold")'));
}

// A meter's line as the player reads it: displayed, inside the window, not covered by anything.
async function readableLine(driver, id) {
  const line = await driver.findElement(By.id(id));
  assert.equal(await line.isDisplayed(), true, `#${id} is displayed`);
  const onTop = await driver.executeScript((id) => {
    const e = document.getElementById(id);
    e.scrollIntoView({ block: 'nearest' });
    const r = e.getBoundingClientRect();
    const inside = r.width > 0 && r.height > 0 && r.bottom <= innerHeight && r.right <= innerWidth && r.top >= 0;
    const hit = document.elementFromPoint(r.left + Math.min(r.width, 40) / 2, r.top + r.height / 2);
    return inside && e.contains(hit);
  }, id);
  assert.equal(onTop, true, `#${id} is in view and on top`);
  return line.getText();
}

const exists = (file) => access(file).then(() => true, () => false);

test('an improvement switched on shows its progress, then is switched off', async (t) => {
  const { driver, p, realm, client } = await readyWindow(t);
  // some seconds of progress to watch
  await paceExtra(realm, 8_000_000);
  await openExtras(p);
  let r = await row(driver);
  assert.deepEqual([r.text, r.checked, r.enabled, r.shown], [`${TITLE} — 48 МБ`, false, true, true]);
  assert.equal(await p.text(`extra-note-${ID}`), NOTE);
  // the realm's own defaults may already be ticked; the summary counts them too
  const [ticked, listed] = await p.inModule('extras.js', 'const l = m.extrasList; return [l.filter((i) => i.on).length, l.length];');
  assert.equal(await p.text('extras-sum'), `включено ${ticked} из ${listed}`);
  // the realm's one with files on the raw-file host passes the filter: the window knows that host
  assert.ok(await p.inModule('extras.js', 'return m.extrasList.some((i) => i.id === "hollowmere-map");'));

  await tick(driver, p);
  // while it downloads: the bar under its row moves, the line counts megabytes, the button pauses,
  // the boxes wait
  const bar = `extra-bar-${ID}`;
  await p.until('a progress line', async () => PROGRESS_LINE.test(await readableLine(driver, lineOf())));
  const early = await p.barFraction(bar);
  await p.until('the bar to move', async () => (await p.barFraction(bar)) > early);
  await p.untilText('action-verb', 'Пауза');
  // the client is not what runs: it keeps its own state, folded or not, and its meter stays away
  // from the improvements; the progress is drawn under the improvement's own row
  assert.deepEqual([await p.text('state'), await p.text('client-sum')], ['скачан и проверен', 'скачан и проверен']);
  assert.equal(await p.shown('meter'), false, "the client's meter is not shown for an improvement");
  const placed = await p.js((id) => {
    const row = document.querySelector(`#extras-list input[data-extra="${id}"]`).closest('label').getBoundingClientRect();
    const line = document.getElementById(`extra-line-${id}`).getBoundingClientRect();
    const list = document.getElementById('extras-list').getBoundingClientRect();
    return line.top >= row.bottom - 0.5 && line.bottom <= list.bottom + 0.5;
  }, ID);
  assert.equal(placed, true, "the progress line is under the improvement's row, inside the list");
  const during = await p.js('return [...document.querySelectorAll("#extras-list input")].map((i) => i.disabled)');
  assert.ok(during.length === listed && during.every(Boolean), 'every box is disabled while it installs');
  const fraction = await p.barFraction(bar);
  assert.ok(fraction > 0 && fraction < 1, `bar at ${fraction}`);
  await screenshot(driver, 'improvement installing');

  await p.until('the outcome', async () => (await readableLine(driver, lineOf())) === `«${TITLE}» стоит. Видно со следующего входа в игру.`, 60000);
  assert.equal(await p.attr(`extra-run-${ID}`, 'data-done'), '');
  assert.equal(await p.barFraction(bar), 1);
  assert.equal(await p.shown('meter'), false);
  r = await row(driver);
  assert.deepEqual([r.checked, r.enabled], [true, true]);
  assert.equal(await p.text('action-verb'), 'Играть');
  assert.equal(await p.text('extras-sum'), `включено ${ticked + 1} из ${listed}`);
  assert.equal(await p.shown('error'), false);
  for (const [name, bytes] of Object.entries(FILES)) assert.equal((await stat(path.join(client, name))).size, bytes.length, name);
  const events = await p.js('return window.seenExtra');
  assert.ok(events.length >= 2, `${events.length} extra events`);
  assert.ok(events.every((e, i) => e.title === TITLE && e.total === SIZE && (i === 0 || e.done >= events[i - 1].done)));
  assert.equal(events.at(-1).done, SIZE);
  await checkAccessibility(driver, 'improvement on');
  await screenshot(driver, 'improvement on');

  await tick(driver, p);
  await p.until('the removal', async () => (await readableLine(driver, lineOf())) === `«${TITLE}» убрано из клиента.`);
  r = await row(driver);
  assert.deepEqual([r.checked, r.enabled], [false, true]);
  assert.equal(await p.text('extras-sum'), `включено ${ticked} из ${listed}`);
  assert.equal(await exists(path.join(client, ADDON)), false, 'the add-on folder is gone');
});

test('a pause mid-download, then ticked again, continues from the bytes already there', async (t) => {
  const { driver, p, realm, client } = await readyWindow(t);
  const staged = path.join(client, '.hollowmere', `extra-${ID}`, `${MAPS}.part`);
  // slow enough that the pause always comes in the middle
  await paceExtra(realm, 1_000_000);
  await tick(driver, p);
  await p.untilText('action-verb', 'Пауза');
  await p.until('a progress line', async () => PROGRESS_LINE.test(await p.text(lineOf())));
  await p.press('action');

  await p.until('the pause', async () => (await readableLine(driver, lineOf())) === `Пауза. «${TITLE}» докачается с того же места, когда снова отметите галочку.`);
  await p.untilText('action-verb', 'Играть');
  let r = await row(driver);
  assert.deepEqual([r.checked, r.enabled], [false, true]);
  assert.equal(await p.shown('error'), false);
  assert.equal(await exists(path.join(client, ADDON)), false, 'nothing is placed before the whole improvement is there');
  const present = (await stat(staged)).size;
  assert.ok(present > 0 && present < FILES[MAPS].length, `${present} bytes kept`);
  await screenshot(driver, 'improvement paused');
  await paceExtra(realm);

  await p.js('window.seenExtra = []');
  await tick(driver, p);
  await p.until('the outcome', async () => (await readableLine(driver, lineOf())) === `«${TITLE}» стоит. Видно со следующего входа в игру.`, 60000);
  const events = await p.js('return window.seenExtra');
  assert.ok(events[0].done >= present, `the first event counts the ${present} bytes kept (${events[0].done})`);
  assert.equal(events.at(-1).done, SIZE);
  r = await row(driver);
  assert.deepEqual([r.checked, r.enabled], [true, true]);
  assert.equal((await stat(path.join(client, MAPS))).size, FILES[MAPS].length);
});

test('switching on one that shares a patch slot unticks the installed one and says so', async (t) => {
  const { driver, p } = await readyWindow(t, []);
  await tick(driver, p, 'textures-classic');
  await p.until('the first one in', async () => (await readableLine(driver, lineOf('textures-classic'))) === '«Классические текстуры» стоит. Видно со следующего входа в игру.', 60000);
  await tick(driver, p, 'textures-hd');
  const said = 'Галочка «Классические текстуры» снята: вместе с «Чёткие текстуры» это не работает.';
  await p.until('the displacement', async () => (await readableLine(driver, lineOf('textures-hd'))) === said, 60000);
  const hd = await row(driver, 'textures-hd');
  const classic = await row(driver, 'textures-classic');
  assert.deepEqual([hd.checked, classic.checked, hd.enabled, classic.enabled], [true, false, true, true]);
  assert.equal(await p.shown('error'), false);
  await checkAccessibility(driver, 'improvement displaced');
  await screenshot(driver, 'improvement displaced');
});

test('eight improvements at 880 × 700: folds give way in their order, then the list scrolls in its block', async (t) => {
  const realm = await startRealm(t);
  await publishExtras(realm, [], 8);
  const { driver } = await openWindow(t, { realm });
  await driver.manage().window().setRect({ width: 880, height: 700 });
  const p = pageOf(driver);
  await logIn(p);
  await p.untilShown('extras');
  assert.equal(await p.inModule('extras.js', 'return m.extrasList.length;'), 8);
  const view = () =>
    p.js(() => {
      const rail = document.querySelector('.rail');
      const list = document.getElementById('extras-list');
      return {
        open: ['realm', 'extras', 'client'].filter((n) => document.getElementById(n).hasAttribute('data-open')),
        overflow: rail.scrollHeight - rail.clientHeight,
        listHeight: list.getBoundingClientRect().height,
        listScrolls: list.scrollHeight > list.clientHeight + 1,
        moving: document.getAnimations().some((a) => a.id === 'fold'),
      };
    });
  const settled = async (what, want) => {
    let last;
    try {
      await p.until(what, async () => {
        last = await view();
        return !last.moving && last.overflow <= 1 && want(last);
      });
    } catch (error) {
      error.message += ` (last: ${JSON.stringify(last)})`;
      throw error;
    }
    return last;
  };

  // the realm gives way first, then the improvements; the client stays
  await settled('the realm and the improvements to shut', (v) => v.open.join() === 'client');
  assert.equal(await p.shown('extras-sum'), true);
  assert.match(await p.text('extras-sum'), /^включено \d+ из \d+$/);

  // the player opens the improvements: the client gives way, and the list scrolls in its block
  await p.press('extras-toggle');
  const v = await settled('the client to shut and the list to fit', (v) => v.open.join() === 'extras');
  assert.ok(v.listHeight >= 84, `list ${v.listHeight} px high`);
  assert.equal(v.listScrolls, true, 'the list scrolls inside its block');
  await screenshot(driver, 'eight improvements at 700');
});

// The list as it is painted: for each row (by id) its main line's box, whether that box lies whole
// inside the list's scroll box, whether its description shows and where, and the row's text;
// and the scroll box itself.
function listView(p) {
  return p.js(() => {
    const list = document.getElementById('extras-list');
    const box = list.getBoundingClientRect();
    const plain = (r) => ({ top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: r.height });
    const rows = [...list.querySelectorAll('input[data-extra]')].map((input) => {
      const id = input.dataset.extra;
      const label = input.closest('label');
      const r = label.getBoundingClientRect();
      const note = document.getElementById(`extra-note-${id}`);
      return {
        id,
        text: label.textContent,
        tooltip: label.closest('[title]')?.title ?? '',
        label: plain(r),
        inside: r.height > 0 && r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5,
        note: note && note.getClientRects().length > 0 ? plain(note.getBoundingClientRect()) : null,
        box: plain(input.getBoundingClientRect()),
      };
    });
    const rail = document.querySelector('.rail');
    return { rows, list: plain(box), scrollTop: list.scrollTop, railOverflow: rail.scrollHeight - rail.clientHeight, scale: devicePixelRatio };
  });
}

// Mean lightness (0 black to 255 white) inside each check box's border, read from the screenshot.
async function paintedBoxes(driver, view) {
  const shot = decodePng(await driver.takeScreenshot());
  const lightness = {};
  for (const { id, box } of view.rows) {
    let sum = 0;
    let n = 0;
    for (let y = Math.ceil(box.top) + 2; y < Math.floor(box.bottom) - 2; y++) {
      for (let x = Math.ceil(box.left) + 2; x < Math.floor(box.right) - 2; x++) {
        const [r, g, b] = shot.at(Math.round(x * view.scale), Math.round(y * view.scale));
        sum += (r + g + b) / 3;
        n += 1;
      }
    }
    lightness[id] = n > 0 ? sum / n : null;
  }
  return lightness;
}

const overlaps = (a, b) => a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5 && a.left < b.right && b.left < a.right;

for (const [width, height] of [[1000, 700], [880, 700]]) {
  test(`the list at ${width} × ${height}: the rail's room, descriptions under their row, defaults not shown as installed, the place kept after an install`, async (t) => {
    const realm = await startRealm(t);
    const { driver } = await openWindow(t, { realm });
    await driver.manage().window().setRect({ width, height });
    const p = pageOf(driver);
    await logIn(p);
    await p.untilShown('extras');
    const defaults = await p.inModule('extras.js', 'return m.extrasList.filter((i) => i.on).map((i) => i.id);');
    assert.ok(defaults.length > 0, 'the dev realm switches some on by default');

    // before there is a client, what is on by default says it comes with it, and its box is not
    // painted as an installed one (black)
    await openExtras(p);
    await untilDrawn(driver);
    let view = await listView(p);
    for (const r of view.rows.filter((r) => defaults.includes(r.id))) assert.match(r.text, /, поставится вместе с клиентом$/, r.id);
    let painted = await paintedBoxes(driver, view);
    for (const id of defaults) {
      assert.ok(painted[id] === null || painted[id] > 170, `the box of ${id}, on but not installed, is painted light (${painted[id]})`);
    }

    await p.press('action');
    await p.untilText('action-verb', 'Играть', 60000);
    await openExtras(p);
    await untilDrawn(driver);
    view = await listView(p);
    // the client is there: the game's start installs them
    for (const r of view.rows.filter((r) => defaults.includes(r.id))) assert.match(r.text, /, поставится при запуске игры$/, r.id);
    // the list takes the rail's room: more than three rows fit whole, and the rail does not scroll
    const whole = view.rows.filter((r) => r.inside).length;
    assert.ok(whole > 3, `${whole} of ${view.rows.length} rows fit whole in the list (${JSON.stringify(view.list)})`);
    assert.ok(view.railOverflow <= 1, `the rail overflows by ${view.railOverflow} px`);
    await screenshot(driver, `improvements at ${width}`);

    // a description shows under the row the pointer is on, covering no other row; none is a tooltip
    const pointed = view.rows.filter((r) => r.inside)[1];
    await driver.actions().move({ origin: await driver.findElement(By.css(`#extras-list input[data-extra="${pointed.id}"]`)) }).perform();
    await p.until('the description under the pointed row', async () => (await listView(p)).rows.find((r) => r.id === pointed.id).note !== null);
    await untilDrawn(driver);
    view = await listView(p);
    const under = view.rows.find((r) => r.id === pointed.id);
    assert.ok(under.note.top >= under.label.bottom - 0.5 && under.note.bottom <= view.list.bottom + 0.5, `the description lies under its row inside the list (${JSON.stringify(under)})`);
    for (const other of view.rows.filter((r) => r.id !== pointed.id)) {
      assert.equal(overlaps(under.note, other.label), false, `the description of ${pointed.id} covers ${other.id}`);
      assert.equal(other.note, null, `only the pointed row shows its description (${other.id})`);
    }
    assert.deepEqual(view.rows.filter((r) => r.tooltip !== '').map((r) => r.id), [], 'no row has a tooltip');
    await screenshot(driver, `improvement description at ${width}`);

    // scrolled down the list, the player switches on the first whole row: the list stays where it
    // was through the install, and the box is then painted as an installed one
    await p.js(() => {
      const list = document.getElementById('extras-list');
      list.scrollTop = list.querySelector('input[data-extra="hollowmere-icons"]').closest('label').offsetTop - list.offsetTop;
    });
    const before = (await listView(p)).scrollTop;
    assert.ok(before > 0, 'the list scrolls');
    const icons = await driver.findElement(By.css('#extras-list input[data-extra="hollowmere-icons"]'));
    await icons.click();
    await p.until('the outcome', async () => (await readableLine(driver, lineOf('hollowmere-icons'))) === '«Значки заданий» стоит. Видно со следующего входа в игру.', 60000);
    await untilDrawn(driver);
    view = await listView(p);
    assert.equal(view.scrollTop, before, 'the list keeps its scroll position');
    assert.equal(view.rows.find((r) => r.id === 'hollowmere-icons').inside, true, 'the switched row stays in view');
    painted = await paintedBoxes(driver, view);
    assert.ok(painted['hollowmere-icons'] < 120, `the installed box is painted dark (${painted['hollowmere-icons']})`);
    await screenshot(driver, `improvement installed at ${width}`);
  });
}
