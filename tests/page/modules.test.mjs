// The page's scripts as ES modules: index.html loads app.js alone as a module, every import
// names a module of the page (a script, or the JSON of its words) and a name it exports, every
// module is reached from app.js, the imports never run in a circle, and no module puts anything on
// the global object (the page's state lives in the module that owns it, never in a shared record)
// but the bridge its own entry points.
//
// Our own modules are regular enough to read with patterns: imports and exports are statements
// at the start of a line, and the source is read with its comments and strings blanked.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ui = resolve(dirname(fileURLToPath(import.meta.url)), '../../ui');
const html = readFileSync(join(ui, 'index.html'), 'utf8');
const names = readdirSync(ui).filter((f) => f.endsWith('.js') || f.endsWith('.json')).sort();

// The source with comments and the insides of strings and templates blanked, so that a word in a
// comment or a sentence is never read as code. Import specifiers are read before blanking.
function code(source) {
  return source.replace(/\/\/[^\n]*|\/\*[\s\S]*?\*\/|'(?:[^'\\\n]|\\.)*'|"(?:[^"\\\n]|\\.)*"|`(?:[^`\\]|\\.)*`/g, (m) =>
    m.startsWith('/') ? ' ' : `${m[0]}${m[0]}`,
  );
}

// name -> { imports: [{ from, names: [...], namespace }], exports: Set, body }
function readModule(name) {
  const source = readFileSync(join(ui, name), 'utf8');
  // A JSON module is its value: what it exports is that, as the default.
  if (name.endsWith('.json')) return { imports: [], exports: new Set(['default']), body: '' };
  const imports = [];
  for (const m of source.matchAll(/^import\s+([^'";]*?)\s*from\s*'([^']+)'(\s*with\s*\{\s*type:\s*'json'\s*\})?;/gms)) {
    const [clause, from] = [m[1].trim(), m[2]];
    const spec = { from, names: [], namespace: null, json: m[3] !== undefined };
    const ns = /^\*\s+as\s+([\w$]+)$/.exec(clause);
    if (ns) spec.namespace = ns[1];
    else if (/^\{[\s\S]*\}$/.test(clause)) {
      spec.names = clause.slice(1, -1).split(',').map((s) => s.trim().split(/\s+as\s+/)[0]).filter(Boolean);
    } else spec.names = ['default'];
    imports.push(spec);
  }
  const body = code(source);
  const exports = new Set();
  for (const m of body.matchAll(/^export\s+(?:async\s+)?(?:function\*?|const|let|var|class)\s+([\w$]+)/gm)) exports.add(m[1]);
  for (const m of body.matchAll(/^export\s*\{([^}]*)\}/gm)) {
    for (const part of m[1].split(',')) if (part.trim()) exports.add(part.trim().split(/\s+as\s+/).at(-1));
  }
  if (/^export\s+default\b/m.test(body)) exports.add('default');
  return { imports, exports, body };
}
const modules = new Map(names.map((name) => [name, readModule(name)]));

test('index.html loads app.js, and only app.js, as a module script', () => {
  const scripts = [...html.matchAll(/<script\b([^>]*)>/g)].map((m) => m[1].trim());
  assert.deepEqual(scripts, ['type="module" src="app.js"']);
});

test('every import names a module of the page and what it exports', () => {
  for (const [name, { imports, body }] of modules) {
    for (const { from, names: wanted, namespace, json } of imports) {
      const target = /^\.\/([\w-]+\.js(?:on)?)$/.exec(from)?.[1];
      assert.ok(target && modules.has(target), `${name} imports ${from}, which is not a page module`);
      assert.equal(json, target.endsWith('.json'), `${name} imports ${from} with type json exactly when it is JSON`);
      const { exports } = modules.get(target);
      for (const wantedName of wanted) assert.ok(exports.has(wantedName), `${name}: ${target} exports no ${wantedName}`);
      if (namespace) {
        for (const m of body.matchAll(new RegExp(`(?<![\\w$.])${namespace.replace('$', '\\$')}\\.([\\w$]+)`, 'g'))) {
          assert.ok(exports.has(m[1]), `${name}: ${target} exports no ${m[1]} (${namespace}.${m[1]})`);
        }
      }
    }
  }
});

test('every module is reached from app.js and no import runs in a circle', () => {
  const reached = new Set();
  const path = [];
  const visit = (name) => {
    const at = path.indexOf(name);
    assert.equal(at, -1, `import cycle: ${[...path.slice(at), name].join(' -> ')}`);
    if (reached.has(name)) return;
    path.push(name);
    for (const { from } of modules.get(name).imports) visit(from.slice(2));
    path.pop();
    reached.add(name);
  };
  visit('app.js');
  assert.deepEqual(names.filter((name) => !reached.has(name)), [], 'modules app.js never reaches');
});

test('no module writes to the global object but bridge.js, which puts only the bridge there, fixed', () => {
  const host = String.raw`(?:globalThis|window|self|top|parent|document\.defaultView)`;
  // The window's tests and the inspector reach the bridge there; which names, and that no script
  // can replace them, the bridge's own test checks.
  const publishing = { 'bridge.js': /^\s*Object\.defineProperty\(globalThis, name, \{ value, writable: false, configurable: false \}\);$/ };
  const write = [
    new RegExp(String.raw`(?<![\w$.])${host}\s*(?:\.\s*[\w$]+|\[[^\]]*\])\s*(?:[-+*/%&|^]|\*\*|<<|>>>?|&&|\|\||\?\?)?=(?!=)`),
    new RegExp(String.raw`(?:Object\.(?:assign|defineProperty|defineProperties|setPrototypeOf)|Reflect\.(?:set|defineProperty))\(\s*${host}\b`),
    new RegExp(String.raw`(?<![\w$.])(?:delete\s+)${host}\s*[.[]`),
  ];
  for (const [name, { body }] of modules) {
    for (const [i, line] of body.split('\n').entries()) {
      if (publishing[name]?.test(line)) continue;
      for (const pattern of write) assert.doesNotMatch(line, pattern, `${name}:${i + 1} writes to the global object`);
    }
  }
});
