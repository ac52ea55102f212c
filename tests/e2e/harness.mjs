// The end-to-end harness: a fresh dev realm and a fresh HOME per test, the real
// `hollowmere --automation` window driven by WebKitWebDriver, axe-core checks and screenshots.
// Tests import these helpers; scripts/test-e2e runs them under Xvfb.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { rmSync } from 'node:fs';
import { cp, mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer, connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { Builder } from 'selenium-webdriver';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const BUILD = resolve(ROOT, process.env.HOLLOWMERE_BUILD ?? 'build/dev');
export const SCREENS = join(ROOT, 'build/e2e-screens');
export const WINDOW = join(BUILD, 'src/window/hollowmere');
const REALM = join(BUILD, 'tools/realm/hollowmere-realm');
const AXE = join(ROOT, 'node_modules/axe-core/axe.min.js');
// The name the window reports to WebDriver; browserName must equal it.
const APPLICATION = 'Hollowmere';
const DEADLINE_MS = 20000;

// What a test set up is taken down after it in reverse order (the window before its home and
// realm), every step even when one fails.
const cleanups = new WeakMap();
export function onCleanup(t, step) {
  if (!cleanups.has(t)) {
    const steps = [];
    cleanups.set(t, steps);
    t.after(async () => {
      const failures = [];
      for (const undo of steps.reverse()) {
        await Promise.resolve()
          .then(undo)
          .catch((error) => failures.push(error));
      }
      if (failures.length > 0) throw failures[0];
    });
  }
  cleanups.get(t).push(step);
}

// A new empty folder (in the temporary folder, or `under` the given one), removed after the test.
export async function freshDir(t, label, { under = tmpdir() } = {}) {
  const dir = await mkdtemp(join(under, `hollowmere-e2e-${label}-`));
  onCleanup(t, () => rm(dir, { recursive: true, force: true, maxRetries: 3 }));
  return dir;
}

export async function stop(child) {
  if (child.exitCode === null && child.signalCode === null) {
    child.kill('SIGTERM');
    await once(child, 'exit');
  }
}

// Stops WebKitWebDriver and, should the session's end not have closed it, the window it started.
async function stopWithWindow(webdriver) {
  const pid = webdriver.pid;
  const children = await readFile(`/proc/${pid}/task/${pid}/children`, 'utf8').catch(() => '');
  await stop(webdriver);
  for (const child of children.split(/\s+/).filter(Boolean)) {
    try {
      process.kill(Number(child), 'SIGTERM');
    } catch {
      // already gone
    }
  }
}

export async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// Resolves once something accepts connections on the port; fails at the deadline.
export async function portOpen(port, child) {
  const deadline = Date.now() + DEADLINE_MS;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`${child.spawnfile} exited with ${child.exitCode}`);
    const reached = await new Promise((done) => {
      const socket = connect(port, '127.0.0.1');
      socket.once('connect', () => done(socket.end() && true));
      socket.once('error', () => done(false));
    });
    if (reached) return;
    if (Date.now() > deadline) throw new Error(`nothing listens on port ${port}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// `hollowmere-realm init` runs once per test file; each test serves its own copy of the result.
const templates = new Map();
function realmTemplate(clientSize) {
  if (!templates.has(clientSize)) {
    templates.set(
      clientSize,
      (async () => {
        const dir = await mkdtemp(join(tmpdir(), 'hollowmere-e2e-template-'));
        process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
        const init = spawn(REALM, ['init', join(dir, 'realm'), '--client-size', String(clientSize)], { stdio: 'ignore' });
        const [code] = await once(init, 'exit');
        if (code !== 0) throw new Error(`hollowmere-realm init failed with ${code}`);
        return join(dir, 'realm');
      })(),
    );
  }
  return templates.get(clientSize);
}

// A new dev realm folder served over HTTPS on loopback. Returns its folder, the environment
// that points the launcher at it, and `stop()`, which takes the server down (the site unreachable).
export async function startRealm(t, { clientSize = 2_000_000 } = {}) {
  const dir = join(await freshDir(t, 'realm'), 'realm');
  await cp(await realmTemplate(clientSize), dir, { recursive: true });

  const serve = spawn(REALM, ['serve', '--root', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
  onCleanup(t, () => stop(serve));
  const env = {};
  for await (const line of createInterface({ input: serve.stdout })) {
    const match = /^export (HOLLOWMERE_ORIGIN|HOLLOWMERE_RAW_FILE_ORIGIN|HOLLOWMERE_CA_FILE)=(.*)$/.exec(line);
    if (match) env[match[1]] = match[2];
    if (env.HOLLOWMERE_ORIGIN && env.HOLLOWMERE_CA_FILE && env.HOLLOWMERE_RAW_FILE_ORIGIN) break;
  }
  if (!env.HOLLOWMERE_ORIGIN) throw new Error('hollowmere-realm serve did not start');
  serve.stdout.resume();
  return { dir, origin: env.HOLLOWMERE_ORIGIN, env, stop: () => stop(serve) };
}

// A private X display for one test (Xvfb, the size of the suite's), stopped after its window: a
// test that reads the whole screen sees only its own window there. Returns its name (":N"), for
// DISPLAY.
export async function startDisplay(t) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  onCleanup(t, () => stop(server));
  let number = '';
  for await (const chunk of server.stdio[3]) {
    number += chunk;
    if (number.endsWith('\n')) break;
  }
  if (!/^\d+\n$/.test(number)) throw new Error('Xvfb did not start');
  return `:${number.trim()}`;
}

// Starts WebKitWebDriver and through it `binary --automation` with a fresh HOME (or the given
// one), the given realm (or none: the compiled-in origin, which the tests never reach) and extra
// environment such as HOLLOWMERE_TEST_PICK_DIR. Returns the session, the HOME and the driver's
// process (the window is its child); both are stopped after the test.
export async function startDriver(t, { binary = WINDOW, args = [], realm, home, env = {} } = {}) {
  home ??= await freshDir(t, 'home');
  const port = await freePort();
  // The window inherits WebKitWebDriver's environment; nothing of the caller's launcher settings.
  const inherited = Object.fromEntries(Object.entries(process.env).filter(([name]) => !name.startsWith('HOLLOWMERE_')));
  const driverEnv = {
    ...inherited,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    MESA_SHADER_CACHE_DISABLE: 'true',
    ...(realm ? realm.env : {}),
    ...env,
  };
  const webdriver = spawn('WebKitWebDriver', [`--port=${port}`], { env: driverEnv, stdio: 'ignore' });
  onCleanup(t, () => stopWithWindow(webdriver));
  await portOpen(port, webdriver);

  const driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({
      browserName: APPLICATION,
      'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] },
    })
    .build();
  return { driver, home, webdriver };
}

// Opens the launcher window for one test (see startDriver for the options). After the test its
// last state is saved to build/e2e-screens/<test>.png, checked with axe-core, and the window
// closed.
export async function openWindow(t, options = {}) {
  const { driver, home } = await startDriver(t, options);
  // Every test's last state is also checked for accessibility, whatever the test looked at.
  onCleanup(t, async () => {
    try {
      await screenshot(driver, t.name);
      await checkAccessibility(driver, 'last state');
    } finally {
      await driver.quit();
    }
  });
  await pageReady(driver);
  return { driver, home };
}

// Waits until the page has run its start-up (the version filled in by the first status).
export async function pageReady(driver) {
  await driver.wait(
    () => driver.executeScript(() => document.readyState === 'complete' && document.getElementById('version')?.textContent !== ''),
    DEADLINE_MS,
    'the page did not finish loading',
  );
}

// Waits until `condition` (run in the page) returns a truthy value and returns it.
export function until(driver, condition, message, ...args) {
  return driver.wait(() => driver.executeScript(condition, ...args), DEADLINE_MS, message);
}

// Waits until nothing on the page moves: no fold, verb or slide in motion and no fit of the rail
// waiting (the page marks that with data-drawn on its body).
export function untilDrawn(driver, message = 'the page did not stop moving') {
  return until(driver, () => document.body.hasAttribute('data-drawn'), message);
}

// Waits until the page is at rest: drawn, and every command it called has answered and its
// answer been drawn (data-idle). A job that runs (a download, an improvement's install, the
// launcher's update, a folder dialog) keeps its call unanswered: during one, wait on what it
// draws, or untilDrawn.
export function untilIdle(driver, message = 'the page did not come to rest') {
  return until(driver, () => document.body.hasAttribute('data-idle'), message);
}

// Calls a bridge command from the page: {ok, value} or {ok: false, error: {code, text}}.
export function invoke(driver, cmd, args) {
  return driver.executeAsyncScript(
    (cmd, args, done) => window.invoke(cmd, args).then((value) => done({ ok: true, value }), (error) => done({ ok: false, error })),
    cmd,
    args,
  );
}

// Saves the window as a player sees it once nothing moves (a verb still rising is half
// transparent and blurred), into `dir` (build/e2e-screens unless told).
export async function screenshot(driver, name, dir = SCREENS) {
  await untilDrawn(driver, `the page did not stop moving for the screenshot ${name}`);
  await mkdir(dir, { recursive: true });
  const file = join(dir, `${name.replace(/[^\p{L}\p{N}._-]+/gu, '-')}.png`);
  await writeFile(file, await driver.takeScreenshot(), 'base64');
  return file;
}

let axeSource;
// Runs axe-core on the page as it is now; serious and critical findings fail the test.
export async function checkAccessibility(driver, state) {
  axeSource ??= await readFile(AXE, 'utf8');
  if (!(await driver.executeScript(() => typeof window.axe === 'object'))) {
    await driver.executeScript(axeSource);
  }
  // Colours are judged on the settled page: a verb or fold mid-fade, or a colour mid-transition,
  // would read as low contrast.
  await untilDrawn(driver, `the page did not stop moving for the check of state "${state}"`);
  await driver.executeAsyncScript((done) => {
    const finite = document.getAnimations().filter((a) => a.effect?.getComputedTiming().endTime !== Infinity);
    Promise.all(finite.map((a) => a.finished.catch(() => undefined))).then(() => done());
  });
  const findings = await driver.executeAsyncScript((done) => {
    window.axe
      .run(document, { resultTypes: ['violations'] })
      .then((results) => done(results.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')) }))))
      .catch((error) => done([{ id: 'axe-error', impact: 'critical', help: String(error), nodes: [] }]));
  });
  const blocking = findings.filter((f) => f.impact === 'serious' || f.impact === 'critical');
  if (blocking.length > 0) {
    const lines = blocking.map((f) => `  ${f.impact} ${f.id}: ${f.help} (${f.nodes.join(', ')})`);
    throw new Error(`accessibility findings in state "${state}":\n${lines.join('\n')}`);
  }
}
