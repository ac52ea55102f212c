// The page's words and rules. The rules the terminal follows too are held to the one table of
// cases that the terminal's tests read as well (tests/cases/format.json); the page's own helpers
// (link extraction from news text, the stable key of a news list) are tested here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import * as fmt from '../../ui/format.js';

const shared = JSON.parse(readFileSync(new URL('../cases/format.json', import.meta.url), 'utf8'));

// An object case names only the members it is about; anything else is compared whole.
function expectLike(got, want, message) {
  if (want !== null && typeof want === 'object' && !Array.isArray(want)) {
    for (const [name, value] of Object.entries(want)) assert.deepEqual(got[name], value, `${message}: ${name}`);
  } else {
    assert.deepEqual(got, want, message);
  }
}

for (const [name, { about, cases }] of Object.entries(shared)) {
  test(`${name}: ${about}`, () => {
    assert.equal(typeof fmt[name], 'function', `format.js exports ${name}`);
    for (const [args, want] of cases) expectLike(fmt[name](...args), want, `${name}(${args.map((v) => JSON.stringify(v)).join(', ')})`);
  });
}

function table(name, fn, cases) {
  test(name, () => {
    for (const [input, want] of cases) {
      assert.deepEqual(fn(...input), want, `${name}(${input.map((v) => JSON.stringify(v)).join(', ')})`);
    }
  });
}

table('addresses in news text', fmt.splitLinks, [
  [['без ссылок'], [{ text: 'без ссылок' }]],
  [['http://plain.example не ссылка'], [{ text: 'http://plain.example не ссылка' }]],
  [['Сайт: https://a.example/x.'], [{ text: 'Сайт: ' }, { url: 'https://a.example/x' }, { text: '.' }]],
  [['(см. https://a.example/p?q=1).'], [{ text: '(см. ' }, { url: 'https://a.example/p?q=1' }, { text: ').' }]],
  [['«https://a.example/»,'], [{ text: '«' }, { url: 'https://a.example/' }, { text: '»,' }]],
  [['https://a.example/what?!;:'], [{ url: 'https://a.example/what' }, { text: '?!;:' }]],
  [['<https://a.example/x>"'], [{ text: '<' }, { url: 'https://a.example/x' }, { text: '>"' }]],
  [['https://a.example/(x)y end'], [{ url: 'https://a.example/(x)y' }, { text: ' end' }]],
  [['a https://a.example\tb https://b.example/'], [
    { text: 'a ' }, { url: 'https://a.example' }, { text: '\tb ' }, { url: 'https://b.example/' },
  ]],
  [['https://.'], [{ text: 'https://.' }]],
]);

table('link labels', fmt.hostLabel, [
  [['https://www.example.org/news'], 'example.org'],
  [['https://example.org:8443/a'], 'example.org:8443'],
  [['https://wwwx.example/'], 'wwwx.example'],
  [['https://[bad'], 'https://[bad'],
]);

test('news key ignores member order', () => {
  const a = [{ title: 'A', at: '2025-01-01', body: 'x', extra: { b: 1, a: [{ y: 2, x: 1 }] } }];
  const b = [{ extra: { a: [{ x: 1, y: 2 }], b: 1 }, body: 'x', at: '2025-01-01', title: 'A' }];
  assert.equal(fmt.stableJson(a), fmt.stableJson(b));
  assert.notEqual(fmt.stableJson(a), fmt.stableJson([{ ...b[0], body: 'y' }]));
});
