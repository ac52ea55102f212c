// The page under Chromium, the engine of the Windows window: hollowmere-webview-standin hosts the
// packed page and runs its calls against a dev realm (its header comment says what it does
// otherwise than the WebView2 host), headless Chromium shows it, and chromedriver drives it
// through the same WebDriver client and helpers as the Linux window's tests.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { Builder } from 'selenium-webdriver';
import { BUILD, ROOT, checkAccessibility, freePort, freshDir, onCleanup, pageReady, portOpen, screenshot, stop } from '../e2e/harness.mjs';

const STANDIN = join(BUILD, 'tools/webview-standin/hollowmere-webview-standin');
const PAGE = join(BUILD, 'page');
const SCREENS = join(ROOT, 'build/chromium-screens');
const CHROMIUM = process.env.HOLLOWMERE_CHROMIUM ?? '/usr/bin/chromium';
const CHROMEDRIVER = process.env.HOLLOWMERE_CHROMEDRIVER ?? '/usr/bin/chromedriver';

// The page's room in the window as it opens (the window's tests see the same inner size).
const PAGE_SIZE = { width: 1000, height: 700 };
// Headless, and nothing of Chromium's own reaching out (updates, sync, translation, metrics).
const CHROMIUM_ARGS = [
  '--headless=new',
  '--no-sandbox',
  '--disable-dev-shm-usage',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-features=Translate,OptimizationHints,MediaRouter',
  '--metrics-recording-only',
];

// Records every breach of the page policy the browser reports, from the first script on.
const POLICY_WATCH = `window.__policyBreaches = [];
document.addEventListener('securitypolicyviolation', (e) => window.__policyBreaches.push(e.violatedDirective + ' ' + e.blockedURI));`;

// A fresh HOME for one program, as the Linux window's tests give theirs.
function homeEnv(home) {
  const inherited = Object.fromEntries(Object.entries(process.env).filter(([name]) => !name.startsWith('HOLLOWMERE_')));
  return {
    ...inherited,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
  };
}

// Starts the host on `realm` with a fresh HOME (plus `env`, such as HOLLOWMERE_TEST_PICK_DIR) and
// resolves with the origin it serves the page at and that HOME.
async function startHost(t, realm, env) {
  const home = await freshDir(t, 'standin-home');
  const host = spawn(STANDIN, ['--page', PAGE], { env: { ...homeEnv(home), ...realm.env, ...env }, stdio: ['ignore', 'pipe', 'inherit'] });
  onCleanup(t, () => stop(host));
  const lines = createInterface({ input: host.stdout });
  for await (const line of lines) {
    if (/^http:\/\/127\.0\.0\.1:\d+$/.test(line)) return { origin: line, home };
    throw new Error(`hollowmere-webview-standin said ${line}`);
  }
  throw new Error('hollowmere-webview-standin did not start');
}

// Opens the page under Chromium on `realm`. After the test its last state is saved to
// build/chromium-screens/<test>.png, checked with axe-core and for breaches of the page policy,
// and the browser closed. Resolves with the session and the host's HOME.
export async function openPage(t, { realm, env = {} }) {
  const { origin, home } = await startHost(t, realm, env);
  const port = await freePort();
  const driverHome = await freshDir(t, 'chromium-home');
  const chromedriver = spawn(CHROMEDRIVER, [`--port=${port}`], { env: homeEnv(driverHome), stdio: 'ignore' });
  onCleanup(t, () => stop(chromedriver));
  await portOpen(port, chromedriver);

  const driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({
      browserName: 'chrome',
      // The dev realm's test CA is the tests' own: the news pictures come from its site.
      acceptInsecureCerts: true,
      'goog:chromeOptions': { binary: CHROMIUM, args: [...CHROMIUM_ARGS, `--user-data-dir=${join(driverHome, 'profile')}`] },
    })
    .build();
  onCleanup(t, async () => {
    try {
      await screenshot(driver, t.name, SCREENS);
      await checkAccessibility(driver, 'last state');
      const breaches = await driver.executeScript(() => window.__policyBreaches);
      if (breaches.length > 0) throw new Error(`the page broke its policy: ${breaches.join('; ')}`);
    } finally {
      await driver.quit();
    }
  });
  // Headless Chromium still counts a browser's frame around the page: the window grows by it.
  const [frameWidth, frameHeight] = await driver.executeScript(() => [outerWidth - innerWidth, outerHeight - innerHeight]);
  await driver.manage().window().setRect({ width: PAGE_SIZE.width + frameWidth, height: PAGE_SIZE.height + frameHeight });
  const script = await (await fetch(`${origin}/webview-standin.js`)).text();
  for (const source of [POLICY_WATCH, script]) {
    await driver.sendDevToolsCommand('Page.addScriptToEvaluateOnNewDocument', { source });
  }
  await driver.get(`${origin}/index.html`);
  await pageReady(driver);
  const size = await driver.executeScript(() => ({ width: innerWidth, height: innerHeight }));
  if (size.width !== PAGE_SIZE.width || size.height !== PAGE_SIZE.height) throw new Error(`the page has ${JSON.stringify(size)}`);
  return { driver, home };
}
