// Small views of the window's page for the end-to-end tests' assertions: reading texts and
// states by element id, waiting for them, pressing controls, and logging in.
import { By } from 'selenium-webdriver';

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
  // Clicks once the control can take it: a fold may still be moving the
  // rail's content when a test reaches for the button under it.
  const press = (id) =>
    until(`#${id} to take a click`, async () => {
      const target = await byId(id);
      await driver.executeScript('arguments[0].scrollIntoView({block: "nearest"})', target);
      await target.click();
      return true;
    });
  // Every text the meter's line takes from now on, and whether it was on screen.
  const recordLines = () =>
    js(`const line = document.getElementById('status');
      window.seenLines = [];
      new MutationObserver(() => window.seenLines.push({ text: line.textContent, shown: line.getClientRects().length > 0 }))
        .observe(line, { childList: true, characterData: true, subtree: true });`);
  const seenLines = () => js('return window.seenLines');
  return { js, byId, text, shown, attr, until, untilText, untilShown, barFraction, isOpen, press, recordLines, seenLines };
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
