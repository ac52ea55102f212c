// bench/window's measuring side: the launcher window and the yardstick window (bench/trivial_window
// showing bench/trivial_page.html), each started the same way through WebKitWebDriver on the
// same display, in interleaved runs. Per run: time from start to the realm line and news on
// screen (in the page and drawn), then, once every animation has ended, PSS of the window's
// processes and idle CPU, then the press of the main button (to the first frame showing its meter)
// and CPU while the meter moves on a paced download (the launcher) or on the same pace of events
// (the yardstick). CPU counts the window's processes and the X server.
// Prints medians and ratios against the yardstick. The dev realm's client is large enough that
// each progress event moves the meter by less than a hundredth, as on the real 16 GB client.
// Then, in runs of their own (capturing the screen costs CPU), the time from start to the
// window's first frame that is not blank white, read from xwd captures of the display.
//
// usage: node bench/window.mjs TRIVIAL_BINARY TRIVIAL_PAGE XSERVER_PID   (WINDOW_RUNS, default 7)
import { readFile, readdir } from 'node:fs/promises';
import { By } from 'selenium-webdriver';
import { startDriver, startRealm } from '../tests/e2e/harness.mjs';
import { recordScreen } from '../tests/e2e/screen.mjs';

const [trivialBinary, trivialPage, xserverPid] = process.argv.slice(2);
const RUNS = Number(process.env.WINDOW_RUNS ?? 7);
const IDLE_S = 10;
const BUSY_S = 15;
const SETTLE_MS = 3000;
const TICKS_PER_S = 100;
const REALM_LINES = ['Мир открыт', 'Мир закрыт', 'Нет связи с сайтом'];

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A minimal test context for the harness: cleanups run when the run ends.
function runContext(name) {
  const steps = [];
  return { t: { name, after: (step) => steps.push(step) }, end: async () => { for (const step of steps) await step(); } };
}

async function descendants(pid) {
  const children = await readdir(`/proc/${pid}/task`)
    .then((tasks) => Promise.all(tasks.map((task) => readFile(`/proc/${pid}/task/${task}/children`, 'utf8').catch(() => ''))))
    .catch(() => []);
  const direct = children.join(' ').split(/\s+/).filter(Boolean).map(Number);
  return [...direct, ...(await Promise.all(direct.map(descendants))).flat()];
}

// utime + stime of a process, in clock ticks (0 once it is gone).
async function cpuTicks(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, 'utf8').catch(() => null);
  if (!stat) return 0;
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]);
}

// Share of one core used by the window's processes and the X server over `seconds`.
async function cpuShare(webdriver, seconds) {
  const pids = [...(await descendants(webdriver.pid)), Number(xserverPid)];
  const before = await Promise.all(pids.map(cpuTicks));
  await sleep(seconds * 1000);
  const after = await Promise.all(pids.map(cpuTicks));
  const ticks = after.reduce((sum, t, i) => sum + Math.max(0, t - before[i]), 0);
  return ticks / TICKS_PER_S / seconds;
}

// PSS and USS (private pages only, which other programs sharing the libraries do not change) of
// the window's processes, in MB.
async function memoryMb(webdriver) {
  const kb = { pss: 0, uss: 0 };
  for (const pid of await descendants(webdriver.pid)) {
    const rollup = await readFile(`/proc/${pid}/smaps_rollup`, 'utf8').catch(() => '');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0);
    kb.pss += field('Pss');
    kb.uss += field('Private_Clean') + field('Private_Dirty');
  }
  return { pss: kb.pss / 1024, uss: kb.uss / 1024 };
}

async function until(driver, what, condition, ...args) {
  const deadline = Date.now() + 60000;
  for (;;) {
    if (await driver.executeScript(condition, ...args).catch(() => false)) return;
    if (Date.now() > deadline) throw new Error(`bench/window: waited in vain for ${what}`);
    await sleep(10);
  }
}

// Resolves at the next frame, the one that draws what the page holds now.
const drawn = (driver) => driver.executeAsyncScript((done) => requestAnimationFrame(() => done()));

// Waits (at most a minute) until no finite animation or transition runs in the page.
const settled = (driver) =>
  until(driver, 'the animations to end', () =>
    document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().endTime === Infinity),
  );

// The main button's answer: milliseconds from its press (the click event's time) to the end of the first
// frame that shows the meter with a line, that is, to the next frame's start, once the frame
// holding the change was drawn and handed to the screen.
async function pressToFirstChange(driver, id) {
  await driver.executeScript((button) => {
    delete window.pressAnswered;
    document.getElementById(button).addEventListener(
      'click',
      (event) => {
        const pressed = event.timeStamp;
        const meter = document.getElementById('meter');
        const shown = () => !meter.hidden && getComputedStyle(meter).visibility === 'visible' && document.getElementById('status').textContent !== '';
        const frame = () => {
          if (!shown()) requestAnimationFrame(frame);
          else requestAnimationFrame(() => (window.pressAnswered = performance.now() - pressed));
        };
        requestAnimationFrame(frame);
      },
      { capture: true, once: true },
    );
  }, id);
  await driver.findElement(By.id(id)).click();
  await until(driver, 'the press to show', () => window.pressAnswered !== undefined);
  return driver.executeScript(() => window.pressAnswered);
}

const contentShown = (lines) => {
  const realm = document.getElementById('realm-title')?.textContent;
  const news = document.getElementById('news')?.textContent ?? '';
  return lines.includes(realm) && news !== '' && !news.includes('Загружаю');
};

const kinds = {
  async launcher(t, realm) {
    const started = performance.now();
    const { driver, webdriver } = await startDriver(t, { realm });
    await until(driver, 'the realm line and news', contentShown, REALM_LINES);
    await drawn(driver);
    const startMs = performance.now() - started;
    const form = await driver.findElement(By.id('login-form'));
    await form.findElement(By.name('username')).sendKeys('demo');
    await form.findElement(By.name('password')).sendKeys('demo');
    await driver.findElement(By.id('login-btn')).click();
    await until(driver, 'the download button', () => document.getElementById('action-verb')?.textContent.startsWith('Скачать'));
    const startDownload = async () => {
      const pressMs = await pressToFirstChange(driver, 'action');
      await until(driver, 'the download to run', () => document.getElementById('action-verb')?.textContent === 'Пауза');
      return pressMs;
    };
    return { driver, webdriver, startMs, startDownload };
  },
  async trivial(t) {
    const started = performance.now();
    const { driver, webdriver } = await startDriver(t, { binary: trivialBinary, args: [trivialPage] });
    await until(driver, 'the realm line and news', contentShown, REALM_LINES);
    await drawn(driver);
    const startMs = performance.now() - started;
    const startDownload = () => pressToFirstChange(driver, 'start');
    return { driver, webdriver, startMs, startDownload };
  },
};

async function measure(kind, realm, index) {
  const { t, end } = runContext(`${kind}-${index}`);
  try {
    const { driver, webdriver, startMs, startDownload } = await kinds[kind](t, realm);
    await settled(driver);
    await sleep(SETTLE_MS);
    const { pss, uss } = await memoryMb(webdriver);
    const idle = await cpuShare(webdriver, IDLE_S);
    const pressMs = await startDownload();
    await settled(driver);
    await sleep(2000);
    const busy = await cpuShare(webdriver, BUSY_S);
    await driver.quit();
    return { startMs, pss, uss, idle, busy, pressMs };
  } finally {
    await end();
  }
}

// ---- first frames -----------------------------------------------------------
// One start of a window while the screen is captured (a frame every 50 to 100 ms, so each time is
// when a capture had it): when the window first showed on screen, when it first showed something
// other than a blank white or near-white area, and how long the blank one was on screen.
async function firstFrames(kind, realm, index) {
  const { t, end } = runContext(`${kind}-frames-${index}`);
  try {
    const recording = await recordScreen(process.env.DISPLAY);
    const started = performance.now();
    const options = kind === 'launcher' ? { realm } : { binary: trivialBinary, args: [trivialPage] };
    const { driver } = await startDriver(t, options);
    await until(driver, 'the realm line and news', contentShown, REALM_LINES);
    const painted = await recording.until((frame) => frame.kind === 'painted');
    const frames = await recording.stop();
    await driver.quit();
    const since = (frame) => frame.ms - (started - recording.started);
    const shown = frames.find((frame) => frame.kind !== 'empty');
    return { shownMs: since(shown), paintedMs: since(painted), blankMs: since(painted) - since(shown) };
  } finally {
    await end();
  }
}

async function reportFirstFrames(realm) {
  const runs = { launcher: [], trivial: [] };
  for (let i = 0; i < RUNS; ++i) {
    for (const kind of i % 2 === 0 ? ['launcher', 'trivial'] : ['trivial', 'launcher']) {
      const r = await firstFrames(kind, realm, i);
      runs[kind].push(r);
      console.log(`   frames ${i + 1} ${kind.padEnd(8)} shown ${(r.shownMs / 1000).toFixed(2)} s, first non-white ${(r.paintedMs / 1000).toFixed(2)} s`);
    }
  }
  const s = (kind, key) => `${(median(runs[kind].map((r) => r[key])) / 1000).toFixed(2)} s`;
  console.log(`medians of ${RUNS} (frames captured every 50 to 100 ms):`);
  console.log(`time to the first non-white frame: launcher ${s('launcher', 'paintedMs')}, trivial ${s('trivial', 'paintedMs')}`);
  console.log(`white on screen after the window showed: launcher ${s('launcher', 'blankMs')}, trivial ${s('trivial', 'blankMs')}`);
}

const { t: realmContext, end: stopRealm } = runContext('realm');
try {
  const realm = await startRealm(realmContext, { clientSize: 1_200_000_000 });
  const results = { launcher: [], trivial: [] };
  for (let i = 0; i < RUNS; ++i) {
    for (const kind of i % 2 === 0 ? ['launcher', 'trivial'] : ['trivial', 'launcher']) {
      const r = await measure(kind, realm, i);
      results[kind].push(r);
      console.log(`   run ${i + 1} ${kind.padEnd(8)} start ${(r.startMs / 1000).toFixed(2)} s, press ${r.pressMs.toFixed(0)} ms, PSS ${r.pss.toFixed(0)} MB, USS ${r.uss.toFixed(0)} MB, idle ${(r.idle * 100).toFixed(1)} %, download ${(r.busy * 100).toFixed(0)} %`);
    }
  }
  const stat = (kind, key) => median(results[kind].map((r) => r[key]));
  const line = (label, key, show, target) => {
    const ours = stat('launcher', key);
    const theirs = stat('trivial', key);
    const goal = target ? ` (target <= ${target})` : '';
    console.log(`${label}: launcher ${show(ours)}, trivial ${show(theirs)}: ratio ${(ours / theirs).toFixed(2)}${goal}`);
  };
  const pct = (x) => `${(x * 100).toFixed(1)} % of a core`;
  console.log(`medians of ${RUNS}:`);
  line('CPU during a paced download', 'busy', pct, '1.2');
  line('time to the realm line and news', 'startMs', (ms) => `${(ms / 1000).toFixed(2)} s`, '1.5');
  line('main button, press to its first visible change', 'pressMs', (ms) => `${ms.toFixed(0)} ms`);
  line('PSS', 'pss', (mb) => `${mb.toFixed(0)} MB`, '1.3');
  line('USS (for reference: PSS moves with what else shares the libraries)', 'uss', (mb) => `${mb.toFixed(0)} MB`);
  console.log(`idle CPU: launcher ${pct(stat('launcher', 'idle'))}, trivial ${pct(stat('trivial', 'idle'))} (target launcher <= 1 % of a core)`);
  await reportFirstFrames(realm);
} finally {
  await stopRealm();
}
