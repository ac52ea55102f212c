// The page's bridge module: what kind of failure a rejected call is (by its code, never by its
// text) and the sentence the player sees; calls that cannot be posted still reject.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as Bridge from '../../ui/bridge.js';

// A rejection as the shell's bootstrap script makes it.
const failure = (code, text) => Object.freeze({ code, text });

test('a failure is told by its code and shown by its text', () => {
  const cases = [
    // rejection → [code, paused, auth, text shown]
    [failure('paused', 'PAUSED'), ['paused', true, false, 'PAUSED']],
    [failure('auth', 'AUTH: Сессия устарела, войдите снова.'), ['auth', false, true, 'Сессия устарела, войдите снова.']],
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

test('calls go to the bootstrap\'s invoke and always settle as a promise', async (t) => {
  const calls = [];
  globalThis.hollowmere = {
    invoke(cmd, args) {
      calls.push([cmd, args]);
      if (cmd === 'throws') throw new TypeError('no channel');
      if (cmd === 'fails') return Promise.reject(failure('paused', 'PAUSED'));
      return Promise.resolve({ version: '0.5.4' });
    },
    site: 'https://hollowmere.example//',
  };
  t.after(() => delete globalThis.hollowmere);

  assert.deepEqual(await Bridge.call('status'), { version: '0.5.4' });
  await assert.rejects(Bridge.call('throws'), (err) => Bridge.codeOf(err) === 'internal' && Bridge.textOf(err) === 'no channel');
  await assert.rejects(Bridge.call('fails', { id: 'x' }), (err) => Bridge.isPaused(err));
  assert.deepEqual(calls, [['status', {}], ['throws', {}], ['fails', { id: 'x' }]]);
  assert.equal(Bridge.siteOrigin(), 'https://hollowmere.example');
});
