import { test } from 'node:test';
import { Builder } from 'selenium-webdriver';
import { spawn } from 'node:child_process';
test('debug', async () => {
  const wd = spawn('WebKitWebDriver', ['--port=45991'], { stdio: 'inherit', env: { ...process.env, HOME: '/tmp/hmhome' } });
  await new Promise((r) => setTimeout(r, 1000));
  const driver = await new Builder().usingServer('http://127.0.0.1:45991').withCapabilities({ browserName: 'Hollowmere', 'webkitgtk:browserOptions': { binary: process.env.BIN, args: ['--automation'] } }).build();
  await new Promise((r) => setTimeout(r, 3000));
  console.log('url', await driver.getCurrentUrl());
  console.log('html', (await driver.getPageSource()).slice(0, 600));
  console.log(await driver.executeScript('return [typeof window.invoke, typeof window.hollowmere, document.getElementById("version") && document.getElementById("version").textContent]'));
  console.log(await driver.executeAsyncScript('const done = arguments[0]; window.invoke("status").then(v => done(["ok", v]), e => done(["err", String(e)]))'));
  console.log(await driver.executeAsyncScript('const done = arguments[0]; fetch("app.js").then(r => r.text()).then(t => done(t.slice(0,80)), e => done(String(e)))'));
  console.log(await driver.executeScript('return [location.origin, getComputedStyle(document.body).backgroundColor]'));
  await driver.quit();
  wd.kill();
});
