// Small views of the window's page for the end-to-end tests' assertions: reading texts and
// states by element id, waiting for them, pressing controls, and logging in.
import { By } from 'selenium-webdriver';
import { untilIdle } from './harness.mjs';
import { decodePng } from './png.mjs';

const WAIT = 20000;

// Reads and waits on the page by element id.
export function pageOf(driver) {
  const js = (script, ...args) => driver.executeScript(script, ...args);
  const byId = (id) => driver.findElement(By.id(id));
  const text = (id) => js('return document.getElementById(arguments[0]).textContent', id);
  const shown = (id) => js('const e = document.getElementById(arguments[0]); return !e.hidden && e.getClientRects().length > 0', id);
  const attr = (id, name) => js('return document.getElementById(arguments[0]).getAttribute(arguments[1])', id, name);
  const until = (what, fn, timeout = WAIT) =>
    driver.wait(async () => {
      try {
        return await fn();
      } catch {
        return false;
      }
    }, timeout, `waiting for ${what}`);
  const untilText = (id, want, timeout) =>
    until(`#${id} to read ${want}`, async () => {
      const t = await text(id);
      return want instanceof RegExp ? want.test(t) : t === want;
    }, timeout);
  const untilShown = (id, visible = true) => until(`#${id} ${visible ? 'shown' : 'hidden'}`, async () => (await shown(id)) === visible);
  const barFraction = (id = 'bar') =>
    js('const m = /scaleX\\(([\\d.]+)\\)/.exec(document.getElementById(arguments[0]).style.transform); return m ? Number(m[1]) : null', id);
  const isOpen = (name) => js('return document.getElementById(arguments[0]).hasAttribute("data-open")', name);
  // Clicks the control `find` gives once it can take the click, as a player would: a fold shut
  // over the control is opened first by its heading, and the click waits until nothing on the
  // page moves (the page marks that with data-drawn; a fold opening or the rail being fitted
  // would carry the control away from under the pointer). Focusing the control first marks its
  // fold as the one in use, which the rail's fitting then leaves open.
  const pressOn = (what, find) =>
    until(`${what} to take a click`, async () => {
      const target = await find();
      const where = () =>
        js(`const target = arguments[0];
          const fold = target.closest('.fold__body')?.closest('.fold');
          const shut = fold && !fold.hasAttribute('data-open') ? fold.id + '-toggle' : '';
          if (!shut) target.focus({ preventScroll: true });
          return { shut, drawn: document.body.hasAttribute('data-drawn') };`, target);
      await driver.executeScript('arguments[0].scrollIntoView({block: "nearest"})', target);
      const before = await where();
      if (before.shut) {
        const heading = await byId(before.shut);
        await driver.executeScript('arguments[0].scrollIntoView({block: "nearest"})', heading);
        await heading.click();
        return false;
      }
      if (!before.drawn) return false;
      await target.click();
      return true;
    });
  const press = (id) => pressOn(`#${id}`, () => byId(id));
  // Every text the meter's line takes from now on, and whether it was on screen.
  const recordLines = () =>
    js(`const line = document.getElementById('status');
      window.seenLines = [];
      new MutationObserver(() => window.seenLines.push({ text: line.textContent, shown: line.getClientRects().length > 0 }))
        .observe(line, { childList: true, characterData: true, subtree: true });`);
  const seenLines = () => js('return window.seenLines');
  // From now on, what every painted frame shows (read at the frame, as it is drawn): the meter
  // (shown, the fraction its bar is drawn at and its line), the rail's overflow, where the logo and the fold
  // headings sit and which folds are open, and the progress phases that had arrived by then.
  // With `pressOf` set, the recording starts at that control's press instead, in the same task.
  const recordFrames = (pressOf = null) =>
    js(`const pressOf = arguments[0];
      window.framesPainted = [];
      const seen = [];
      window.hollowmere.on('progress', (ev) => seen.push(ev.phase));
      const byId = (id) => document.getElementById(id);
      const frame = () => {
        const meter = byId('meter');
        const rail = document.querySelector('.rail');
        window.framesPainted.push({
          meter: !meter.hidden && getComputedStyle(meter).visibility === 'visible',
          bar: Number(byId('bar').dataset.fraction ?? 0),
          line: byId('status').textContent,
          overflow: rail.scrollHeight - rail.clientHeight,
          logo: document.querySelector('.rail__logo').getBoundingClientRect().top,
          heads: ['realm-toggle', 'client-toggle', 'extras-toggle'].map((id) => Math.round(byId(id).getBoundingClientRect().top)),
          open: ['realm', 'client', 'extras'].filter((id) => byId(id).hasAttribute('data-open')).join(),
          phases: seen.join(),
        });
        requestAnimationFrame(frame);
      };
      if (pressOf) byId(pressOf).addEventListener('click', () => requestAnimationFrame(frame), { capture: true, once: true });
      else requestAnimationFrame(frame);`, pressOf);
  const framesPainted = () => js('return window.framesPainted');
  // Runs `body` in the page with the exports of the page module `name` as `m`, resolving with what
  // it returns. import() hands over the very module the page runs, as it does in the inspector.
  const inModule = (name, body) => js(`return import(arguments[0]).then((m) => { ${body} });`, `./${name}`);
  const untilRest = () => untilIdle(driver);
  return { js, untilRest, byId, text, shown, attr, until, untilText, untilShown, barFraction, isOpen, press, pressOn, recordLines, seenLines, recordFrames, framesPainted, inModule };
}

// The share of an element's box that is drawn darker than its lightest pixels, in a screenshot
// taken now: 0 for an empty stretch of sheet, more where a track or text is on screen.
export async function inkIn(driver, id) {
  const shot = decodePng(await driver.takeScreenshot());
  const box = await driver.executeScript((name) => {
    const r = document.getElementById(name).getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height) };
  }, id);
  const light = [];
  for (let y = box.y; y < box.y + box.h; y += 1) {
    for (let x = box.x; x < box.x + box.w; x += 1) {
      const [r, g, b] = shot.at(x, y);
      light.push((r + g + b) / 3);
    }
  }
  const lightest = Math.max(...light);
  return light.filter((l) => l < lightest - 12).length / light.length;
}

// The meter's bar as painted in a screenshot taken now: the share of its track's middle row
// drawn in the bar's dark ink.
export async function paintedBar(driver) {
  const shot = decodePng(await driver.takeScreenshot());
  const track = await driver.executeScript(() => {
    const r = document.getElementById('bar').parentElement.getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top + r.height / 2), w: Math.round(r.width) };
  });
  let dark = 0;
  for (let x = track.x; x < track.x + track.w; x += 1) {
    const [r, g, b] = shot.at(x, track.y);
    if ((r + g + b) / 3 < 100) dark += 1;
  }
  return dark / track.w;
}

export async function logIn(p, username = 'demo', password = 'demo') {
  await p.untilShown('login');
  const form = await p.byId('login-form');
  const name = await form.findElement(By.name('username'));
  const pass = await form.findElement(By.name('password'));
  await name.clear();
  await name.sendKeys(username);
  await pass.clear();
  await pass.sendKeys(password);
  await p.press('login-btn');
}
