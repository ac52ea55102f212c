// The page's rest marks on the body, which the window's tests wait on: `data-drawn` once nothing
// moves, `data-idle` once it is drawn and every command call has answered, each set only after
// the frame that follows the last release (or a second later when no frames are drawn).
import { mock, test } from 'node:test';
import assert from 'node:assert/strict';

// A body that keeps its attributes, frames that come when a step says "paint", and the timers
// under the test's control; all in place before the modules load, as idle.js marks its start.
const attributes = new Set();
globalThis.document = {
  body: {
    hasAttribute: (name) => attributes.has(name),
    removeAttribute: (name) => attributes.delete(name),
    toggleAttribute: (name, on) => (on ? attributes.add(name) : attributes.delete(name)),
  },
};
let frames = [];
globalThis.requestAnimationFrame = (fn) => frames.push(fn);
mock.timers.enable({ apis: ['setTimeout'] });

// Commands answer when a step says so: "call a" leaves `a` waiting, "answer a" or "fail a" ends
// it. The window's message handler stands in WebKit's place.
const waiting = new Map();
globalThis.webkit = {
  messageHandlers: {
    hollowmere: {
      postMessage({ cmd }) {
        if (cmd === 'throws') throw new TypeError('no channel');
        return new Promise((resolve) => waiting.set(cmd, resolve));
      },
    },
  },
};
const { holdDrawing } = await import('../../ui/idle.js');
const Bridge = await import('../../ui/bridge.js');

const marks = () => ['data-drawn', 'data-idle'].filter((name) => attributes.has(name)).join(' ');
const settle = () => new Promise((done) => setImmediate(done));
function paint() {
  const due = frames;
  frames = [];
  for (const fn of due) fn();
  mock.timers.tick(0);
}

const moving = new Map();
async function run(step) {
  const [verb, name] = step.split(' ');
  if (verb === 'call') Bridge.call(name).catch(() => {});
  else if (verb === 'answer') waiting.get(name)({ ok: true, value: null });
  else if (verb === 'fail') waiting.get(name)({ ok: false, error: 'Нет связи.', code: 'network' });
  else if (verb === 'move') moving.set(name, holdDrawing());
  else if (verb === 'stop') moving.get(name)();
  else if (verb === 'paint') paint();
  else if (verb === 'wait') mock.timers.tick(Number(name));
  else throw new Error(`unknown step ${step}`);
  await settle();
}

test('the page starts at rest once its first frame is painted', () => {
  assert.equal(marks(), '');
  paint();
  assert.equal(marks(), 'data-drawn data-idle');
});

test('the marks follow the holds, and come back only after the frame that follows the last release', async () => {
  const DRAWN = 'data-drawn';
  const REST = 'data-drawn data-idle';
  const cases = [
    // what happens → the marks right after each step
    ['a call keeps the page from idle but not from drawn', [['call a', DRAWN], ['answer a', DRAWN], ['paint', REST]]],
    ['a failed call ends its hold as an answer does', [['call a', DRAWN], ['fail a', DRAWN], ['paint', REST]]],
    ['a call that cannot be posted ends its hold at once', [['call throws', DRAWN], ['paint', REST]]],
    ['the page waits for the last of two calls', [['call a', DRAWN], ['call b', DRAWN], ['answer a', DRAWN], ['paint', DRAWN], ['answer b', DRAWN], ['paint', REST]]],
    ['something moving takes both marks, and a call answered meanwhile gives none back', [['move x', ''], ['call a', ''], ['answer a', ''], ['paint', ''], ['stop x', ''], ['paint', REST]]],
    ['a call still running when the motion stops leaves the page drawn', [['call a', DRAWN], ['move x', ''], ['stop x', ''], ['paint', DRAWN], ['answer a', DRAWN], ['paint', REST]]],
    ['a hold ended twice counts once', [['move x', ''], ['move y', ''], ['stop x', ''], ['stop x', ''], ['paint', ''], ['stop y', ''], ['paint', REST]]],
    ['a hold taken before the frame of a release keeps the marks off', [['move x', ''], ['stop x', ''], ['move y', ''], ['paint', ''], ['stop y', ''], ['paint', REST]]],
    ['a window that paints no frames comes to rest a second after the last release', [
      ['move x', ''], ['stop x', ''], ['wait 500', ''], ['move y', ''], ['stop y', ''], ['wait 999', ''], ['wait 1', REST], ['paint', REST],
    ]],
  ];
  for (const [name, steps] of cases) {
    assert.equal(marks(), REST, `${name}: at rest before`);
    for (const [step, want] of steps) {
      await run(step);
      assert.equal(marks(), want, `${name}: after "${step}"`);
    }
    // the fallback of every release has run
    mock.timers.tick(1000);
  }
});
