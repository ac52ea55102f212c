// The page's pure helpers: number wording at its boundaries, plurals, link
// extraction from news text, and the rows of the action table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as fmt from '../../ui/format.js';

function table(name, fn, cases) {
  test(name, () => {
    for (const [input, want] of cases) {
      assert.deepEqual(fn(...input), want, `${name}(${input.map((v) => JSON.stringify(v)).join(', ')})`);
    }
  });
}

table('gigabytes: one decimal with a comma', fmt.gb, [
  [[0], '0,0'],
  [[49_999_999], '0,0'],
  [[50_000_000], '0,1'],
  [[1e9], '1,0'],
  [[16_200_000_000], '16,2'],
  [[16_249_999_999], '16,2'],
]);

table('megabytes: one decimal below 10 MB, none from 10 MB up', fmt.mb, [
  [[0], '0,0'],
  [[1_250_000], '1,3'],
  [[9_940_000], '9,9'],
  [[9_999_999], '10,0'],
  [[10_000_000], '10'],
  [[10_499_999], '10'],
  [[734_600_000], '735'],
]);

table('speed in megabits per second', fmt.speedText, [
  [[0], '0,0 Мбит/с'],
  [[125_000], '1,0 Мбит/с'],
  [[1_250_000], '10,0 Мбит/с'],
  [[10_000_000], '80,0 Мбит/с'],
  [[3_456_789], '27,7 Мбит/с'],
]);

table('time left', fmt.timeLeft, [
  [[1e9, 0], ''],
  [[0, 1e6], '≈ 1 мин'],
  [[29e6, 1e6], '≈ 1 мин'], // under a minute still shows one
  [[119e6, 1e6], '≈ 1 мин'],
  [[120e6, 1e6], '≈ 2 мин'],
  [[3599e6, 1e6], '≈ 59 мин'],
  [[3600e6, 1e6], '≈ 1 ч 0 мин'],
  [[7385e6, 1e6], '≈ 2 ч 3 мин'],
  [[3599.6e6, 1e6], '≈ 1 ч 0 мин'], // rounded to whole seconds first
]);

const PLAYERS = ['игрок', 'игрока', 'игроков'];
table('Russian plurals', (n) => fmt.plural(n, PLAYERS), [
  [[0], 'игроков'],
  [[1], 'игрок'],
  [[2], 'игрока'],
  [[4], 'игрока'],
  [[5], 'игроков'],
  [[11], 'игроков'],
  [[12], 'игроков'],
  [[14], 'игроков'],
  [[21], 'игрок'],
  [[22], 'игрока'],
  [[111], 'игроков'],
  [[112], 'игроков'],
  [[101], 'игрок'],
]);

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

table('news paragraphs', fmt.paragraphs, [
  [['one\ntwo'], ['one\ntwo']],
  [['  one \n\n two\n\n\n\nthree  '], ['one', 'two', 'three']],
  [['one\r\n\r\ntwo\n \nthree'], ['one', 'two', 'three']],
  [[''], []],
]);

table('improvement size hints', fmt.extraHint, [
  [[999_999_999], '— 1000 МБ'],
  [[1e9], '— 1,0 ГБ'],
  [[2_345_000], '— 2,3 МБ'],
]);

table('improvements: the folded summary counts only the ticked ones', fmt.extrasSummary, [
  [[[]], 'включено 0 из 0'],
  [[[{ on: true }, { on: false }, { on: true }]], 'включено 2 из 3'],
  [[[{ on: 'true' }, {}]], 'включено 0 из 2'],
]);

table('improvements: the meter line of an install', fmt.extraLine, [
  [[{ title: 'DXVK', done: 0, total: 0 }], 'Ставлю «DXVK»: 0,0 из 0,0 МБ'],
  [[{ title: 'DXVK', done: 1_250_000, total: 734_600_000 }], 'Ставлю «DXVK»: 1,3 из 735 МБ'],
]);

// What the player reads after a check box was switched, by the command's answer.
table('improvements: the outcome of a switch', fmt.extraOutcome, [
  [['DXVK', true, { value: null }], { message: '«DXVK» стоит. Видно со следующего входа в игру.', error: '' }],
  [['DXVK', true, { value: '' }], { message: '«DXVK» стоит. Видно со следующего входа в игру.', error: '' }],
  [['DXVK', false, { value: null }], { message: '«DXVK» убрано из клиента.', error: '' }],
  [
    ['DXVK', true, { value: 'Галочка «Курсоры» снята: вместе с «DXVK» это не работает.' }],
    { message: 'Галочка «Курсоры» снята: вместе с «DXVK» это не работает.', error: '' },
  ],
  [
    ['DXVK', true, { paused: true }],
    { message: 'Пауза. «DXVK» докачается с того же места, когда снова отметите галочку.', error: '' },
  ],
  [['DXVK', false, { error: 'Сначала поставьте загрузку на паузу.' }], { message: '', error: 'Сначала поставьте загрузку на паузу.' }],
]);

test('progress lines by phase', () => {
  const cases = [
    [{ phase: 'manifest', done: 0, total: 0, file: '', speed: 0 }, 'Получаю список файлов…'],
    [{ phase: 'check', done: 0, total: 9, file: 'Data/common.MPQ', speed: 0 }, 'Проверяю файлы: Data/common.MPQ'],
    [{ phase: 'resume', done: 1.5e9, total: 16.2e9, file: 'x', speed: 0 }, 'Сверяю уже скачанное: 1,5 из 16,2 ГБ'],
    [
      { phase: 'download', done: 6.2e9, total: 16.2e9, file: 'x', speed: 10e6 },
      '6,2 из 16,2 ГБ · 80,0 Мбит/с · ≈ 16 мин',
    ],
    // no speed or time left before the first measured speed
    [{ phase: 'download', done: 1e9, total: 2e9, file: 'x', speed: 0 }, '1,0 из 2,0 ГБ'],
    [
      { phase: 'download', done: 1e9, total: 2e9, file: 'x', speed: 0, retry: true },
      '1,0 из 2,0 ГБ · связь прервалась, пробую ещё раз…',
    ],
    // an older core sends no retry member; a false one reads as none
    [{ phase: 'download', done: 1e9, total: 2e9, file: 'x', speed: 1e6, retry: false }, '1,0 из 2,0 ГБ · 8,0 Мбит/с · ≈ 16 мин'],
    [{ phase: 'done', done: 2e9, total: 2e9, file: '', speed: 0 }, null],
  ];
  for (const [ev, want] of cases) assert.equal(fmt.progressLine(ev), want, ev.phase);
});

test('self-update line', () => {
  assert.equal(fmt.updateLine({ version: '0.6.0', done: 0, total: 0 }), 'Скачиваю…');
  assert.equal(fmt.updateLine({ version: '0.6.0', done: 1_500_000, total: 12_345_678 }), '1,5 из 12,3 МБ');
  assert.equal(fmt.updateLine({ version: '0.6.0', done: 12_345_678, total: 12_345_678 }), 'Устанавливаю и перезапускаю…');
});

test('dates in the realm time zone', () => {
  assert.equal(fmt.dateTime(''), '—');
  assert.equal(fmt.dateTime(null), '—');
  assert.equal(fmt.dateTime('not a date'), '—');
  // Samara is UTC+4 all year; the day changes with the zone.
  const text = fmt.dateTime('2025-01-31T21:30:00Z');
  assert.match(text, /^1 февраля/);
  assert.match(text, /01:30/);
});

test('the action table, first matching row wins', () => {
  const base = {
    username: 'DEMO', installed: false, busy: false, own_client: false, client_note: null,
    foreign_client: false, partial: false, partial_done: 0, partial_total: 0,
  };
  const cases = [
    // [status changes, lastRun, outdated] → [state, action, verb, meter]
    [{ busy: true, installed: true }, '', true, ['загружается', 'pause', 'Пауза', 'keep']],
    [{ own_client: true, installed: true, foreign_client: true }, '', true, ['свой, 3.3.5a (12340)', 'play', 'Играть', 'hide']],
    [{ own_client: true, client_note: 'Нет Wow.exe' }, 'error', false, ['не подходит', 'none', 'Играть', 'hide']],
    [{ installed: true }, 'error', true, ['есть обновление', 'download', 'Обновить клиент', 'hide']],
    [{ installed: true }, 'paused', false, ['скачан и проверен', 'play', 'Играть', 'hide']],
    [{ partial: true }, 'error', false, ['скачан не до конца', 'retry', 'Повторить', 'keep']],
    [{}, 'error', false, ['не скачан', 'retry', 'Повторить', 'keep']],
    [{ partial: true }, '', false, ['скачан не до конца', 'resume', 'Продолжить загрузку', 'resume']],
    [{}, 'paused', false, ['скачан не до конца', 'resume', 'Продолжить загрузку', 'resume']],
    [{ foreign_client: true }, '', false, ['чужой клиент', 'download', 'Скачать клиент · 16,2 ГБ', 'hide']],
    [{}, '', false, ['не скачан', 'download', 'Скачать клиент · 16,2 ГБ', 'hide']],
  ];
  for (const [changes, lastRun, outdated, want] of cases) {
    const v = fmt.clientView({ ...base, ...changes }, lastRun, outdated);
    assert.deepEqual([v.state, v.action, v.verb, v.meter], want, JSON.stringify({ changes, lastRun, outdated }));
  }
  const own = fmt.clientView({ ...base, own_client: true, client_note: 'Нет Wow.exe' }, '', false);
  assert.equal(own.disabled, true);
  assert.equal(own.note, 'Нет Wow.exe');
  assert.equal(fmt.clientView({ ...base, busy: true }, '', false).quiet, true);
  assert.equal(fmt.clientView({ ...base, installed: true }, '', false).good, true);
});

test('paused download as found on disk', () => {
  assert.deepEqual(fmt.pausedOnDisk({ partial_done: 4.1e9, partial_total: 16.4e9 }), {
    fraction: 0.25,
    line: 'Пауза: скачано 4,1 из 16,4 ГБ. Загрузка продолжится с того же места.',
  });
  assert.deepEqual(fmt.pausedOnDisk({ partial_done: 123, partial_total: 0 }), {
    fraction: null,
    line: 'Пауза. Загрузка продолжится с того же места.',
  });
});

test('realm block from the status document', () => {
  const timeline = [
    { id: 'mc-onyxia', title: 'Огненные Недра', cap: 60 },
    { id: 'tbc', title: 'Запределье', cap: 70 },
  ];
  const up = fmt.realmView({
    online: true, players: 21, bots: 112, since: '2025-01-31T21:30:00Z', phase: { current: 'tbc', timeline },
  });
  assert.equal(up.state, 'up');
  assert.equal(up.title, 'Мир открыт');
  assert.equal(up.summary, '21 игрок · 112 ботов · Запределье, до 70');
  assert.deepEqual([up.players, up.bots, up.phaseTitle, up.cap, up.note], ['21', '112', 'Запределье', 'до 70', null]);
  assert.match(up.since, /^с 1 февраля/);

  const bare = fmt.realmView({ online: true, players: 2, bots: 1, phase: { current: 'wotlk', timeline } });
  assert.equal(bare.since, '');
  assert.deepEqual([bare.phaseTitle, bare.cap], ['—', '—']);
  assert.equal(bare.summary, '2 игрока · 1 бот');

  const down = fmt.realmView({ online: false, players: 5, bots: 5, since: '2025-01-01T00:00:00Z', phase: { current: 'tbc', timeline } });
  assert.deepEqual([down.state, down.title, down.players, down.since, down.summary, down.phaseTitle], [
    'down', 'Мир закрыт', '—', '', '', 'Запределье',
  ]);
  assert.match(down.note, /^Сервер не отвечает/);

  for (const [answer, code] of [[null, ''], [null, 'network'], ['text', ''], [[1, 2], '']]) {
    const none = fmt.realmView(answer, code);
    assert.deepEqual([none.state, none.title, none.phaseTitle, none.summary], ['unknown', 'Нет связи с сайтом', '—', '']);
    assert.match(none.note, /^Проверьте интернет/);
  }
  // the site was reached and answered with an error: not the player's internet
  const failed = fmt.realmView(null, 'server');
  assert.deepEqual([failed.state, failed.title, failed.players], ['unknown', 'Сайт ответил ошибкой', '—']);
  assert.doesNotMatch(failed.note, /интернет/);
});

test('a phase entry missing its title or level shows a dash, never "undefined"', () => {
  const cases = [
    // entry of the current phase → [phase, level, summary]
    [{ id: 'x', title: 'Запределье', cap: 70 }, ['Запределье', 'до 70', '2 игрока · 1 бот · Запределье, до 70']],
    [{ id: 'x', cap: 70 }, ['—', 'до 70', '2 игрока · 1 бот · —, до 70']],
    [{ id: 'x', title: 'Запределье' }, ['Запределье', '—', '2 игрока · 1 бот · Запределье, —']],
    [{ id: 'x' }, ['—', '—', '2 игрока · 1 бот · —, —']],
    [{ id: 'x', title: null, cap: null }, ['—', '—', '2 игрока · 1 бот · —, —']],
    [{ id: 'x', title: '', cap: '' }, ['—', '—', '2 игрока · 1 бот · —, —']],
    [{ id: 'x', title: 'Фаза 0', cap: 0 }, ['Фаза 0', 'до 0', '2 игрока · 1 бот · Фаза 0, до 0']],
  ];
  for (const [entry, want] of cases) {
    const view = fmt.realmView({ online: true, players: 2, bots: 1, phase: { current: 'x', timeline: [entry] } });
    assert.deepEqual([view.phaseTitle, view.cap, view.summary], want, JSON.stringify(entry));
  }
});

test('news key ignores member order', () => {
  const a = [{ title: 'A', at: '2025-01-01', body: 'x', extra: { b: 1, a: [{ y: 2, x: 1 }] } }];
  const b = [{ extra: { a: [{ x: 1, y: 2 }], b: 1 }, body: 'x', at: '2025-01-01', title: 'A' }];
  assert.equal(fmt.stableJson(a), fmt.stableJson(b));
  assert.notEqual(fmt.stableJson(a), fmt.stableJson([{ ...b[0], body: 'y' }]));
});
