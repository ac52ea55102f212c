// One home for the words: every sentence the page's scripts or the terminal say lives in
// ui/words.json, which both read. A Russian word spelled in a page module or a source of the
// terminal (outside its comments) would be a second home for a sentence.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

// The source with its comments blanked; strings and templates stay, so their words are seen.
function withoutComments(source) {
  return source.replace(/\/\/[^\n]*|\/\*[\s\S]*?\*\/|"(?:[^"\\\n]|\\.)*"|`(?:[^`\\]|\\.)*`|'(?:[^'\\\n]|\\.)*'/g, (m) =>
    m.startsWith('//') || m.startsWith('/*') ? ' ' : m,
  );
}

function sources(folder, pattern) {
  return readdirSync(join(root, folder))
    .filter((name) => pattern.test(name))
    .map((name) => join(folder, name));
}

test('no page module and no terminal source spells a sentence of its own', () => {
  for (const file of [...sources('ui', /\.js$/), ...sources('src/cli', /\.(?:cpp|hpp)$/)]) {
    const lines = withoutComments(readFileSync(join(root, file), 'utf8')).split('\n');
    for (const [i, line] of lines.entries()) {
      assert.doesNotMatch(line, /\p{Script=Cyrillic}/u, `${file}:${i + 1} spells a word that belongs in ui/words.json`);
    }
  }
});

// The page's markup keeps its fixed texts; where the terminal says one of them too, words.json
// holds it as the markup reads.
test("the terminal's words for what the page's markup says read as the markup does", () => {
  const html = readFileSync(join(root, 'ui/index.html'), 'utf8');
  const words = JSON.parse(readFileSync(join(root, 'ui/words.json'), 'utf8'));
  const markup = (pattern) => pattern.exec(html)?.[1].replace(/\s+/g, ' ').trim();
  assert.ok(markup(/<p id="foreign"[^>]*>([^<]*)</).startsWith(`${words.client.foreign} `), '#foreign');
  assert.equal(markup(/<dt>([^<]*)<\/dt><dd id="dir"/), words.client.labels.folder, 'the folder label');
  assert.equal(markup(/<dt>([^<]*)<\/dt><dd id="state"/), words.client.labels.state, 'the state label');
  assert.ok(words.news.all.startsWith(`${markup(/data-site="\/#news">([^<]*)</)}: `), 'all the news');
});
