// The page's fixed structure: the identifiers and texts the script and the player rely on, the
// page policy (no inline script or style), and the built page folder holding every file the page
// names, with the pictures at their sizes.
//
// The built folder is HOLLOWMERE_PAGE_DIR, else build/dev/page (the dev preset's), else the most
// recently assembled build/*/page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const html = readFileSync(join(root, 'ui/index.html'), 'utf8');
const css = readFileSync(join(root, 'ui/app.css'), 'utf8');
const built = process.env.HOLLOWMERE_PAGE_DIR ?? builtPage();

function builtPage() {
  const dev = join(root, 'build/dev/page');
  if (existsSync(join(dev, 'index.html'))) return dev;
  const builds = join(root, 'build');
  const found = (existsSync(builds) ? readdirSync(builds) : [])
    .map((name) => join(builds, name, 'page.stamp'))
    .filter((stamp) => existsSync(stamp))
    .sort((a, b) => statSync(b).mtimeMs - statSync(a).mtimeMs);
  return found.length > 0 ? join(dirname(found[0]), 'page') : dev;
}

// The files a style sheet loads: its url() references, leaving out inline data pictures (whose own
// text holds url() of its filters).
function cssFiles(source) {
  const plain = source.replace(/url\(\s*"data:[^"]*"\s*\)|url\(\s*'data:[^']*'\s*\)/g, '');
  return [...plain.matchAll(/url\(\s*["']?([^"')]+)/g)].map((m) => m[1]);
}

// Our own markup is regular enough for a tag scanner: every start tag with its attributes.
function tags(source) {
  const out = [];
  for (const m of source.matchAll(/<([a-zA-Z][\w-]*)((?:\s+[\w:-]+(?:="[^"]*")?)*)\s*\/?>/g)) {
    const attrs = {};
    for (const a of m[2].matchAll(/([\w:-]+)(?:="([^"]*)")?/g)) attrs[a[1]] = a[2] ?? '';
    out.push({ name: m[1].toLowerCase(), attrs, index: m.index });
  }
  return out;
}
const all = tags(html);
const byId = new Map();
for (const t of all) if ('id' in t.attrs) byId.set(t.attrs.id, [...(byId.get(t.attrs.id) ?? []), t]);
const text = html
  .replace(/<[^>]*>/g, ' ')
  .replace(/&nbsp;/g, ' ')
  .replace(/\s+/g, ' ');

test('every identifier the script uses is on exactly one element, and no identifier repeats', () => {
  const ids = `version guest who who-name logout realm realm-toggle realm-title r-since realm-sum realm-body
    r-players r-bots r-phase r-cap realm-note login login-form login-error login-btn client client-toggle
    client-sum client-body dir state pick verify own extras extras-toggle extras-sum extras-body extras-list
    foreign meter bar status error action action-verb updating up-version up-bar up-status news-title pager
    prev next count news`.split(/\s+/);
  for (const id of ids) assert.equal(byId.get(id)?.length, 1, `#${id}`);
  for (const [id, found] of byId) assert.equal(found.length, 1, `#${id} appears ${found.length} times`);
});

test('elements start in the state the script expects', () => {
  const cases = [
    // id, tag, classes, attributes that must be present (value or true for bare presence)
    ['guest', 'div', 'who', { hidden: true }],
    ['who', 'div', 'who', { hidden: true }],
    ['who-name', 'span', 'who__name', {}],
    ['version', 'span', 'num', {}],
    ['realm', 'section', 'realm fold', { 'data-state': 'unknown', 'data-open': true, 'aria-live': 'polite' }],
    ['realm-toggle', 'button', 'fold__btn', { 'aria-expanded': 'true', 'aria-controls': 'realm-body' }],
    ['r-since', 'span', 'realm__since num', { hidden: true }],
    ['realm-sum', 'p', 'fold__sum', { hidden: true }],
    ['realm-note', 'p', 'realm__note', { hidden: true }],
    ['login', 'section', 'act', { hidden: true }],
    ['login-form', 'form', '', { novalidate: true }],
    ['login-error', 'p', 'note note--error', { role: 'alert', hidden: true }],
    ['login-btn', 'button', 'btn', { type: 'submit' }],
    ['client', 'section', 'act fold', { 'data-open': true, hidden: true }],
    ['client-toggle', 'button', 'fold__btn', { 'aria-expanded': 'true', 'aria-controls': 'client-body' }],
    ['client-sum', 'span', 'fold__sum', {}],
    ['verify', 'button', 'linkbtn', { hidden: true }],
    ['own', 'input', '', { type: 'checkbox' }],
    ['extras', 'section', 'extras fold', { 'data-open': true, hidden: true }],
    ['extras-toggle', 'button', 'fold__btn', { 'aria-expanded': 'true', 'aria-controls': 'extras-body' }],
    ['foreign', 'p', 'note note--warn', { hidden: true }],
    ['meter', 'div', 'meter', { hidden: true }],
    ['status', 'p', '', { role: 'status' }],
    ['error', 'p', 'note note--error', { role: 'alert', hidden: true }],
    ['action', 'button', 'btn btn--wide btn--big', {}],
    ['action-verb', 'span', 'btn__verb', {}],
    ['updating', 'section', 'act', { hidden: true }],
    ['pager', 'div', '', { hidden: true }],
    ['prev', 'button', '', { 'aria-label': 'Предыдущая новость' }],
    ['next', 'button', '', { 'aria-label': 'Следующая новость' }],
    ['news', 'div', '', { role: 'region', 'aria-roledescription': 'листалка', tabindex: '-1' }],
  ];
  for (const [id, tag, classes, attrs] of cases) {
    const [el] = byId.get(id);
    assert.equal(el.name, tag, `#${id} is a ${tag}`);
    const have = (el.attrs.class ?? '').split(/\s+/);
    for (const c of classes.split(' ').filter(Boolean)) assert.ok(have.includes(c), `#${id} has class ${c}`);
    for (const [name, want] of Object.entries(attrs)) {
      assert.ok(name in el.attrs, `#${id} has ${name}`);
      if (want !== true) assert.equal(el.attrs[name], want, `#${id} ${name}`);
    }
  }
  const login = byId.get('login-form')[0];
  const inputs = all.filter((t) => t.name === 'input' && t.index > login.index && ['username', 'password'].includes(t.attrs.name));
  const [user, pass] = inputs;
  assert.deepEqual(
    [user.attrs.autocomplete, user.attrs.maxlength, user.attrs.spellcheck, 'required' in user.attrs],
    ['username', '16', 'false', true],
  );
  assert.deepEqual(
    [pass.attrs.type, pass.attrs.autocomplete, pass.attrs.maxlength, 'required' in pass.attrs],
    ['password', 'current-password', '16', true],
  );
});

test('the page carries its fixed texts', () => {
  assert.match(html, /<html lang="ru">/);
  assert.match(html, /<title>Hollowmere<\/title>/);
  for (const fixed of [
    'HOLLOWMERE', 'лаунчер', 'Нет аккаунта?', 'Активировать ключ на сайте', 'Выйти',
    'Узнаю, как дела в мире…', 'Игроков в мире', 'Ботов', 'Фаза', 'Уровень',
    'Вход', 'Логин и пароль — те же, что в игре.', 'Логин', 'Пароль', 'Войти',
    'Клиент', 'Папка', 'Состояние', 'Изменить папку', 'Проверить файлы', 'Свой клиент — файлы не трогать',
    'Улучшения',
    'Здесь уже есть клиент. «Скачать» вернёт оригинальные файлы, и моды пропадут. Играете со своим — отметьте галочку выше.',
    'Играть', 'Обновляю лаунчер', 'До версии . Это меньше минуты, потом лаунчер откроется сам.', 'Скачиваю…',
    'Новости', 'Загружаю…', 'Все новости на сайте',
  ]) {
    assert.ok(text.includes(fixed), `text "${fixed}"`);
  }
  for (const id of ['r-players', 'r-bots', 'r-phase', 'r-cap']) {
    assert.match(html, new RegExp(`id="${id}"[^>]*>—<`), `#${id} reads — at first`);
  }
  const own = all.find((t) => t.name === 'label' && t.attrs.title);
  assert.equal(
    own.attrs.title,
    'Для клиента с модами и HD-текстурами: лаунчер не проверяет и не меняет файлы игры, только прописывает адрес мира, кладёт маленький патч автовхода (если ваш Wow.exe его принимает) и запускает игру',
  );
  assert.deepEqual(
    all.filter((t) => 'data-site' in t.attrs).map((t) => t.attrs['data-site']),
    ['/', '/#news'],
  );
  assert.ok(all.some((t) => t.name === 'aside' && t.attrs['aria-label'] === 'Мир и клиент'));
});

test('the page policy holds: no inline script, style or handler, nothing from the network', () => {
  for (const t of all) {
    if (t.name === 'script') assert.ok(t.attrs.src, 'every script is a file');
    assert.notEqual(t.name, 'style', 'no style element');
    assert.ok(!('style' in t.attrs), `<${t.name}> has no style attribute`);
    for (const name of Object.keys(t.attrs)) assert.ok(!/^on/i.test(name), `<${t.name}> has no ${name} handler`);
    for (const name of ['src', 'href']) {
      if (name in t.attrs) assert.doesNotMatch(t.attrs[name], /^(?:[a-z]+:|\/\/)/i, `${name}="${t.attrs[name]}" is a page file`);
    }
  }
  for (const file of cssFiles(css)) assert.doesNotMatch(file, /^(?:[a-z]+:|\/\/)/i, `url(${file}) is a page file`);
  assert.doesNotMatch(css, /@import/);
});

// The size of a WebP picture and whether it keeps an alpha channel, read from its header.
function webp(path) {
  const b = readFileSync(path);
  assert.equal(b.toString('latin1', 0, 4), 'RIFF', path);
  assert.equal(b.toString('latin1', 8, 12), 'WEBP', path);
  const kind = b.toString('latin1', 12, 16);
  if (kind === 'VP8X') {
    return { width: 1 + b.readUIntLE(24, 3), height: 1 + b.readUIntLE(27, 3), alpha: (b[20] & 0x10) !== 0 };
  }
  if (kind === 'VP8L') {
    const bits = b.readUInt32LE(21);
    return { width: 1 + (bits & 0x3fff), height: 1 + ((bits >> 14) & 0x3fff), alpha: ((bits >> 28) & 1) === 1 };
  }
  assert.equal(kind, 'VP8 ', path);
  return { width: b.readUInt16LE(26) & 0x3fff, height: b.readUInt16LE(28) & 0x3fff, alpha: false };
}

test('the built page folder holds every file the page names', () => {
  assert.ok(existsSync(join(built, 'index.html')), `no built page in ${built}: build the hollowmere_page target`);
  const named = new Set();
  for (const t of tags(readFileSync(join(built, 'index.html'), 'utf8'))) {
    for (const name of ['src', 'href']) if (name in t.attrs) named.add(t.attrs[name]);
  }
  for (const file of cssFiles(readFileSync(join(built, 'app.css'), 'utf8'))) named.add(file);
  for (const file of ['app.css', 'app.js', 'art/logo.webp', 'art/map.webp', 'fonts/tenor-cyr.woff2']) {
    assert.ok(named.has(file), `the page names ${file}`);
  }
  for (const file of named) assert.ok(existsSync(join(built, file)), `${file} is in the page folder`);
  for (const script of readdirSync(join(root, 'ui')).filter((f) => f.endsWith('.js') || f.endsWith('.json'))) {
    assert.ok(existsSync(join(built, script)), `${script} ships`);
  }
  const fonts = readdirSync(join(built, 'fonts')).sort();
  assert.deepEqual(fonts, [
    'ptmono-cyr.woff2', 'ptmono-lat.woff2', 'ptsans-400-cyr.woff2', 'ptsans-400-lat.woff2',
    'ptsans-700-cyr.woff2', 'ptsans-700-lat.woff2', 'tenor-cyr.woff2', 'tenor-lat.woff2',
  ]);
  for (const font of fonts) assert.equal(readFileSync(join(built, 'fonts', font)).toString('latin1', 0, 4), 'wOF2', font);
});

test('the pictures have their sizes, and each its metadata', () => {
  const pictures = [
    ['art/logo.webp', 640, 332, true],
    ['art/map.webp', 2400, 1018, false],
    ...['mc-onyxia', 'bwl', 'zg', 'aq', 'tbc', 'wotlk'].map((id) => [`art/phases/${id}.webp`, 480, 480, false]),
  ];
  for (const [file, width, height, alpha] of pictures) {
    const got = webp(join(built, file));
    assert.deepEqual([got.width, got.height], [width, height], file);
    if (alpha) assert.ok(got.alpha, `${file} keeps its transparency`);
    const meta = JSON.parse(readFileSync(join(built, `${file}.json`), 'utf8'));
    assert.equal(typeof meta.prompt, 'string', `${file}.json prompt`);
    assert.ok(meta.prompt.length > 0, `${file}.json prompt`);
    assert.ok(Number.isInteger(meta.created), `${file}.json creation time`);
  }
});
