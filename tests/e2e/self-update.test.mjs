// The window's self-update view, driven through the real launcher installed as a per-user bundle
// (a copy of the build's window under HOME/.local/share/hollowmere/versions/) against a dev realm
// that offers a newer build signed with throwaway minisign keys. The package arrives slowly and
// with one byte changed near its end, so the view shows its progress and then the failure.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { copyFile, mkdir, readFile, stat, symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { BUILD, WINDOW, freshDir, openWindow, startRealm } from './harness.mjs';

const run = promisify(execFile);
const REALM_TOOL = path.join(BUILD, 'tools/realm/hollowmere-realm');
const CLI = path.join(BUILD, 'src/cli/hollowmere-cli');
const PACKAGE = '/download/hollowmere-0.6.0-linux-x86_64.tar.gz';
const FAILED = 'Не удалось обновить лаунчер: ';

// The launcher as a player's bundle install: the window in versions/<its version>/ and `current`.
async function installBundle(home) {
  const root = path.join(home, '.local/share/hollowmere');
  const { stdout } = await run(WINDOW, ['--version']);
  const version = stdout.trim().split(' ')[1];
  await mkdir(path.join(root, 'versions', version, 'bin'), { recursive: true });
  const program = path.join(root, 'versions', version, 'bin/hollowmere');
  await copyFile(WINDOW, program);
  await symlink(path.join('versions', version), path.join(root, 'current'));
  return program;
}

// Publishes 0.6.0 (about 3 MB that do not compress) signed with a new key pair; returns the key
// the launcher is to trust and the package's size.
async function publishNewBuild(t, realm) {
  const dir = await freshDir(t, 'build');
  await run('minisign', ['-G', '-W', '-p', path.join(dir, 'key.pub'), '-s', path.join(dir, 'key.sec')]);
  await mkdir(path.join(dir, 'bundle/bin'), { recursive: true });
  await writeFile(path.join(dir, 'bundle/bin/hollowmere'), randomBytes(3_000_000), { mode: 0o755 });
  await run('tar', ['-czf', path.join(dir, 'bundle.tar.gz'), '-C', path.join(dir, 'bundle'), 'bin']);
  await run(REALM_TOOL, ['publish-launcher', '--root', realm.dir, '--bundle', path.join(dir, 'bundle.tar.gz'),
    '--key', path.join(dir, 'key.sec'), '--version', '0.6.0']);
  const key = (await readFile(path.join(dir, 'key.pub'))).toString('base64');
  const { size } = await stat(path.join(realm.dir, PACKAGE));
  return { key, size };
}

// The package at 1 MB/s with a byte flipped near its end (the signature then fails); `extra`
// adds fault options such as --no-length.
async function slowBrokenPackage(realm, size, ...extra) {
  await run(REALM_TOOL, ['fault', '--root', realm.dir, '--path', PACKAGE, '--bytes-per-second', '1000000',
    '--flip-at', String(size - 100), ...extra]);
}

// Every text #up-status shows from now on, and whether #updating was ever shown.
function recordView(driver) {
  return driver.executeScript(() => {
    window.seenUpdate = { lines: [], shown: false };
    const note = () => {
      const view = document.getElementById('updating');
      if (!view.hidden) window.seenUpdate.shown = true;
      const line = document.getElementById('up-status').textContent;
      if (window.seenUpdate.lines.at(-1) !== line) window.seenUpdate.lines.push(line);
    };
    new MutationObserver(note).observe(document.querySelector('aside.rail'), { subtree: true, childList: true, characterData: true, attributes: true });
    note();
  });
}

async function openUpdatingWindow(t, { loggedIn, noLength }) {
  const realm = await startRealm(t);
  const home = await freshDir(t, 'home');
  const binary = await installBundle(home);
  const { key, size } = await publishNewBuild(t, realm);
  await slowBrokenPackage(realm, size, ...(noLength ? ['--no-length'] : []));
  const env = { HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), ...realm.env };
  if (loggedIn) {
    const login = run(CLI, ['login', 'username=demo'], { env: { ...process.env, ...env } });
    login.child.stdin.end('demo\n');
    await login;
  }
  const { driver } = await openWindow(t, { realm, home, binary, env: { HOLLOWMERE_TEST_UPDATER_KEY: key } });
  await recordView(driver);
  return driver;
}

// The update runs after the page's other start-up calls and takes seconds: a wider deadline.
const until = (driver, condition, message) => driver.wait(() => driver.executeScript(condition), 90000, message);
const text = (driver, id) => driver.executeScript((id) => document.getElementById(id).textContent, id);
const shown = (driver, id) => driver.executeScript((id) => !document.getElementById(id).hidden, id);

test('self-update with a known size: the version, megabytes of the total, then the failure at the login form', async (t) => {
  const driver = await openUpdatingWindow(t, { loggedIn: false, noLength: false });
  await until(driver, () => /^\d+,\d из 3,0 МБ$/.test(document.getElementById('up-status').textContent), 'a line with the total');
  assert.equal(await text(driver, 'up-version'), '0.6.0');
  assert.equal(await shown(driver, 'login'), false);
  assert.equal(await shown(driver, 'who'), false);

  await until(driver, () => document.getElementById('login-error').textContent !== '', 'the failure text');
  assert.ok((await text(driver, 'login-error')).startsWith(FAILED), await text(driver, 'login-error'));
  assert.equal(await shown(driver, 'updating'), false);
  assert.equal(await shown(driver, 'login'), true);
  const seen = await driver.executeScript(() => window.seenUpdate);
  const counted = seen.lines.filter((line) => / из 3,0 МБ$/.test(line));
  assert.ok(counted.length >= 2, JSON.stringify(seen.lines));
  const megabytes = counted.map((line) => Number(line.split(' ')[0].replace(',', '.')));
  assert.deepEqual(megabytes, [...megabytes].sort((a, b) => a - b), 'the count only grows');
});

test('self-update without a length: only «Скачиваю…» and an empty bar, then the failure in the client block', async (t) => {
  const driver = await openUpdatingWindow(t, { loggedIn: true, noLength: true });
  await until(driver, () => document.getElementById('error').textContent !== '', 'the failure text');
  assert.ok((await text(driver, 'error')).startsWith(FAILED), await text(driver, 'error'));
  assert.equal(await shown(driver, 'updating'), false);
  assert.equal(await shown(driver, 'client'), true);
  assert.equal(await shown(driver, 'who'), true);
  const seen = await driver.executeScript(() => window.seenUpdate);
  assert.ok(seen.shown);
  assert.deepEqual(seen.lines, ['Скачиваю…']);
  const bar = await driver.executeScript(() => document.getElementById('up-bar').style.transform);
  assert.equal(Number(/scaleX\(([\d.]+)\)/.exec(bar)?.[1]), 0, bar);
});
