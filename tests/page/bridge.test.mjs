// The page's bridge module over both windows' carriers (a stand-in for WebKit's message handler
// and one for WebView2's chrome.webview): answers and failures reach the call that asked, events
// the listeners of their name, and whatever reads as neither is ignored. Then what kind of
// failure a rejected call is (by its code, never by its text) and the sentence the player sees.
import { mock, test } from 'node:test';
import assert from 'node:assert/strict';
import * as Bridge from '../../ui/bridge.js';

// A window's native side as the page meets it. `posted()` is what the page sent, without the
// carrier's own members; `answer(i, envelope)` answers the i-th call; `push(data)` delivers a
// message that no call asked for (an event, or anything else the native side might send).
// Both windows carry JSON: what the page keeps is never shared with the native side.
const carriers = {
  webkit() {
    const host = new EventTarget();
    const calls = [];
    host.webkit = {
      messageHandlers: {
        hollowmere: {
          postMessage(message) {
            const sent = structuredClone(message);
            return new Promise((reply) => calls.push({ sent, reply }));
          },
        },
      },
    };
    return {
      host,
      posted: () => calls.map((c) => c.sent),
      answer: (i, envelope) => calls[i].reply(envelope),
      push: (data) => host.dispatchEvent(new MessageEvent('hollowmere-message', { data })),
    };
  },
  webview() {
    const webview = new EventTarget();
    const calls = [];
    webview.postMessage = (message) => calls.push(structuredClone(message));
    const push = (data) => webview.dispatchEvent(new MessageEvent('message', { data }));
    return {
      host: { chrome: { webview } },
      posted: () => calls.map(({ id, ...call }) => call),
      answer: (i, envelope) => push({ id: calls[i].id, ...envelope }),
      push,
    };
  },
};

const settle = () => new Promise((done) => setImmediate(done));
// Where a call stands: still waiting, its value, or its failure.
function watch(promise) {
  const state = { now: 'waiting' };
  promise.then(
    (value) => (state.now = { value }),
    (error) => (state.now = { failure: error, frozen: Object.isFrozen(error) }),
  );
  return state;
}

const SESSION_GONE = 'AUTH: Сессия устарела, войдите снова.';
const UNREADABLE = { failure: { code: 'internal', text: 'Окно лаунчера ответило непонятно.' }, frozen: true };

// name, what the page and the native side do, and what the calls came to on each carrier
// ([webkit, webview] when they differ).
const cases = [
  ['an answer resolves the call with its value', async (page, native) => {
    const calls = [watch(page.invoke('status')), watch(page.invoke('pick_dir', {}))];
    native.answer(0, { ok: true, value: { version: '0.5.4' } });
    native.answer(1, { ok: true, value: null });
    return calls;
  }, [{ value: { version: '0.5.4' } }, { value: null }]],

  ['a failure rejects with its code and the text as the native side wrote it, fixed', async (page, native) => {
    const call = watch(page.invoke('download'));
    native.answer(0, { ok: false, error: SESSION_GONE, code: 'auth' });
    return [call];
  }, [{ failure: { code: 'auth', text: SESSION_GONE }, frozen: true }]],

  ['answers in another order than the calls still reach the call that asked', async (page, native) => {
    const calls = [watch(page.invoke('realm')), watch(page.invoke('news'))];
    native.answer(1, { ok: true, value: ['post'] });
    native.answer(0, { ok: false, error: 'Нет связи.', code: 'network' });
    return calls;
  }, [{ failure: { code: 'network', text: 'Нет связи.' }, frozen: true }, { value: ['post'] }]],

  ['an answer to no waiting call is ignored', async (page, native) => {
    const call = watch(page.invoke('status'));
    native.push({ id: 42, ok: true, value: 'not yours' });
    native.push({ id: null, ok: false, error: 'Неверный вызов команды.', code: 'usage' });
    await settle();
    const before = call.now;
    native.answer(0, { ok: true, value: 'yours' });
    return [{ now: before }, call];
  }, ['waiting', { value: 'yours' }]],

  ['a message that reads as nothing is ignored; an unreadable reply of WebKit fails its call', async (page, native) => {
    const call = watch(page.invoke('status'));
    for (const junk of ['{"id": 1}', null, 7, [1, 2], { event: 7 }, {}]) native.push(junk);
    native.answer(0, { ok: 'yes', value: 1 });
    await settle();
    const before = call.now;
    native.answer(0, { ok: true, value: 'late' });
    return [{ now: before }, call];
  }, [[UNREADABLE, UNREADABLE], ['waiting', { value: 'late' }]]],

  ['a call that cannot be posted rejects', async (page) => [watch(page.invoke('set_extra', { id: () => 'x' }))],
    [{ failure: 'DataCloneError', frozen: false }]],
];

for (const [name, run, want] of cases) {
  for (const [carrier, index] of [['webkit', 0], ['webview', 1]]) {
    test(`${carrier}: ${name}`, async () => {
      const native = carriers[carrier]();
      const page = Bridge.connect(native.host);
      const calls = await run(page, native);
      await settle();
      const seen = calls.map(({ now }) =>
        now.failure instanceof Error ? { failure: now.failure.name, frozen: now.frozen } : now,
      );
      assert.deepEqual(seen, Array.isArray(want[0]) ? want[index] : want);
    });
  }
}

test('each call is posted with its name and arguments ({} when it gave none)', async () => {
  for (const carrier of Object.keys(carriers)) {
    const native = carriers[carrier]();
    const page = Bridge.connect(native.host);
    page.invoke('status');
    page.invoke('login', { username: 'demo', password: 'demo' });
    assert.deepEqual(native.posted(), [
      { cmd: 'status', args: {} },
      { cmd: 'login', args: { username: 'demo', password: 'demo' } },
    ], carrier);
  }
});

test('an event reaches every listener of its name, past one that throws, and no other', async (t) => {
  const logged = mock.method(console, 'error', () => {});
  t.after(() => logged.mock.restore());
  for (const carrier of Object.keys(carriers)) {
    const native = carriers[carrier]();
    const page = Bridge.connect(native.host);
    const seen = [];
    page.on('progress', () => {
      throw new Error('a broken listener');
    });
    page.on('progress', (payload) => seen.push(['progress', payload]));
    page.on('extra', (payload) => seen.push(['extra', payload]));
    native.push({ event: 'progress', payload: { phase: 'download', done: 1, total: 2 } });
    native.push({ event: 'update', payload: { version: '0.6.0' } });
    assert.deepEqual(seen, [['progress', { phase: 'download', done: 1, total: 2 }]], carrier);
  }
  assert.equal(logged.mock.callCount(), 2);
});

test('the site origin is the one the window named, without trailing slashes', () => {
  const cases = [
    ['https://hollowmere.example//', 'https://hollowmere.example'],
    ['https://127.0.0.1:8443', 'https://127.0.0.1:8443'],
    [undefined, ''],
    [7, ''],
  ];
  for (const [named, want] of cases) {
    const host = { ...carriers.webview().host, HOLLOWMERE_SITE: named };
    assert.equal(Bridge.connect(host).site, want, String(named));
  }
});

test('outside a launcher window every call fails as internal', async () => {
  const page = Bridge.connect({});
  await assert.rejects(page.invoke('status'), (err) => Bridge.codeOf(err) === 'internal' && Object.isFrozen(err));
});

test('the bridge on the global object cannot be replaced', () => {
  const published = ['hollowmere', 'invoke', 'on'];
  for (const name of published) {
    assert.throws(() => {
      globalThis[name] = () => 'another';
    }, TypeError, name);
    assert.equal(Object.getOwnPropertyDescriptor(globalThis, name).configurable, false, name);
  }
  assert.ok(Object.isFrozen(globalThis.hollowmere));
  assert.deepEqual(Object.keys(globalThis.hollowmere).sort(), ['invoke', 'on', 'site']);
});

test('a failure is told by its code and shown by its text', () => {
  const failure = (code, text) => Object.freeze({ code, text });
  const cases = [
    // rejection → [code, paused, auth, text shown]
    [failure('paused', 'PAUSED'), ['paused', true, false, 'PAUSED']],
    [failure('auth', SESSION_GONE), ['auth', false, true, 'Сессия устарела, войдите снова.']],
    [failure('hash', 'HASH: Файл Data/x.MPQ пришёл повреждённым.'), ['hash', false, false, 'HASH: Файл Data/x.MPQ пришёл повреждённым.']],
    [failure('busy', 'Загрузка уже идёт.'), ['busy', false, false, 'Загрузка уже идёт.']],
    // the code decides, not what the text happens to look like
    [failure('failed', 'PAUSED'), ['failed', false, false, 'PAUSED']],
    [failure('failed', 'Ответ: AUTH: не метка'), ['failed', false, false, 'Ответ: AUTH: не метка']],
    // a call that never reached the native side
    [new TypeError('postMessage is not a function'), ['internal', false, false, 'postMessage is not a function']],
    [undefined, ['internal', false, false, 'undefined']],
  ];
  for (const [err, want] of cases) {
    assert.deepEqual([Bridge.codeOf(err), Bridge.isPaused(err), Bridge.isAuth(err), Bridge.textOf(err)], want, JSON.stringify(err));
  }
});
