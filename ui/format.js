// The page's words and the rules that fill them: every sentence either front end says comes from
// words.json (the terminal reads the same file), and the rules below (decimals with a comma,
// Russian plurals, dates in the realm's zone, the client's state rows, the realm block) are the
// ones the terminal follows too; tests/cases/format.json holds both to the same cases. Also the
// page's own helpers: link extraction from news text and the stable key of a news list. No DOM
// here, so the node unit tests import it as it is.
import words from './words.json' with { type: 'json' };

export { words };

// `text` with each {name} replaced by values[name]; a name without a value stays as it is.
export function fill(text, values) {
  return text.replace(/\{(\w+)\}/g, (whole, name) => (Object.hasOwn(values, name) ? String(values[name]) : whole));
}

// Fixed decimals with a comma as the decimal separator.
export function decimal(value, digits) {
  return value.toFixed(digits).replace('.', ',');
}

export function gb(bytes) {
  return decimal(bytes / 1e9, 1);
}

export function mb(bytes) {
  return decimal(bytes / 1e6, bytes < 1e7 ? 1 : 0);
}

export function speedText(bytesPerSecond) {
  return fill(words.figures.speed, { n: decimal((bytesPerSecond * 8) / 1e6, 1) });
}

export function timeLeft(bytesLeft, bytesPerSecond) {
  if (!bytesPerSecond) return '';
  const s = Math.round(bytesLeft / bytesPerSecond);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? fill(words.figures.hoursLeft, { h, m }) : fill(words.figures.minutesLeft, { m: Math.max(m, 1) });
}

// forms: [one, few, many], e.g. words.realm.players.
export function plural(n, forms) {
  const d10 = n % 10;
  const d100 = n % 100;
  if (d10 === 1 && d100 !== 11) return forms[0];
  if (d10 >= 2 && d10 <= 4 && !(d100 >= 12 && d100 <= 14)) return forms[1];
  return forms[2];
}

// A count from an outside document: a number without its fraction, text that is a whole number
// read as one; anything else, and anything past 2^53, is 0.
export function count(value) {
  const n = typeof value === 'number' ? Math.trunc(value) : typeof value === 'string' && /^-?\d+$/.test(value) ? Number(value) : 0;
  return Number.isSafeInteger(n) ? n + 0 : 0;
}

// An ISO 8601 time stamp as JavaScript's date format writes it: "YYYY", "YYYY-MM" or
// "YYYY-MM-DD", optionally followed by "T" (or a space), "HH:MM", optionally ":SS" with a fraction,
// and "Z", "±HH:MM" or "±HHMM". A time without a zone counts as UTC, on every machine alike.
const STAMP = /^(\d{4})(?:-(\d{2})(?:-(\d{2}))?)?(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(?:Z|([+-])(\d{2}):?(\d{2}))?)?$/;
const two = (n) => String(n).padStart(2, '0');

function daysInMonth(year, month) {
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  return [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1];
}

// The stamp's day, month and time in the realm's zone (Europe/Samara, UTC+4 all year since 2011):
// "2025-05-03T10:00:00Z" -> "3 мая в 14:00". Anything else, an impossible day or time included,
// is words.unknown.
export function dateTime(stamp) {
  const m = typeof stamp === 'string' ? STAMP.exec(stamp) : null;
  if (!m) return words.unknown;
  const [year, month, day, hour, minute, second] = m.slice(1, 7).map((part, i) => Number(part ?? (i < 3 ? 1 : 0)));
  const [sign, offsetHours, offsetMinutes] = [m[7] === '-' ? -1 : 1, Number(m[8] ?? 0), Number(m[9] ?? 0)];
  const fits =
    month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
    minute <= 59 && second <= 59 && (hour < 24 || (hour === 24 && minute === 0 && second === 0)) &&
    offsetHours <= 23 && offsetMinutes <= 59;
  if (!fits) return words.unknown;
  const local = new Date(0);
  local.setUTCFullYear(year, month - 1, day);
  local.setUTCHours(hour, minute - sign * (offsetHours * 60 + offsetMinutes) + words.dates.utcOffsetMinutes, second);
  return fill(words.dates.dateTime, {
    day: local.getUTCDate(),
    month: words.dates.months[local.getUTCMonth()],
    time: `${two(local.getUTCHours())}:${two(local.getUTCMinutes())}`,
  });
}

// News text → paragraphs, split at every run of two or more line breaks (CR LF, LF or CR; a line
// of spaces and tabs between two of them counts as empty), each trimmed.
export function paragraphs(body) {
  return String(body ?? '')
    .split(/(?:\r\n|\n|\r(?!\n))(?:[ \t]*(?:\r\n|\n|\r(?!\n)))+/)
    .map((p) => p.trim())
    .filter((p) => p !== '');
}

const TRAILING = '.,;:!?)»';

// Splits text into pieces: {text} for plain runs and {url} for https
// addresses. An address runs to white space, "<", ">" or a double quote and
// never ends with sentence punctuation or a closing bracket or guillemet.
export function splitLinks(text) {
  const parts = [];
  const re = /https:\/\/[^\s<>"]+/g;
  let from = 0;
  for (let m = re.exec(text); m; m = re.exec(text)) {
    let url = m[0];
    while (url.length > 0 && TRAILING.includes(url[url.length - 1])) url = url.slice(0, -1);
    if (url.length <= 'https://'.length) continue;
    if (m.index > from) parts.push({ text: text.slice(from, m.index) });
    parts.push({ url });
    from = m.index + url.length;
    re.lastIndex = from;
  }
  if (from < text.length) parts.push({ text: text.slice(from) });
  return parts;
}

export function hostLabel(url) {
  try {
    const host = new URL(url).host;
    if (!host) return url;
    return host.startsWith('www.') ? host.slice(4) : host;
  } catch {
    return url;
  }
}

export function extraHint(size) {
  return size >= 1e9 ? fill(words.figures.sizeInGigabytes, { n: gb(size) }) : fill(words.figures.sizeInMegabytes, { n: mb(size) });
}

// The folded improvements block: how many of the listed ones are ticked.
export function extrasSummary(list) {
  return fill(words.extras.summary, { on: list.filter((item) => item.on === true).length, all: list.length });
}

// Line under the meter for an `extra` event.
export function extraLine(ev) {
  return fill(words.extras.installing, {
    title: ev.title,
    figures: fill(words.figures.megabytes, { done: mb(ev.done), total: mb(ev.total) }),
  });
}

// The sentence for a command's answer, by its kind: words.answers[command] has one for "true",
// "false", "null", or "text" (which takes the answer as {result}); '' when it has none.
export function answerText(command, value) {
  const said = words.answers[command] ?? {};
  const kind = typeof value === 'boolean' ? String(value) : value === null ? 'null' : typeof value === 'string' ? 'text' : '';
  return Object.hasOwn(said, kind) ? fill(said[kind], { result: value }) : '';
}

// What the page says once a switch of an improvement has ended: a message
// for the full meter or an error for the error line (the other one empty).
// answer: {value} after success, {paused: true} after the player's pause,
// else {error: text}.
export function extraOutcome(title, on, answer) {
  const said = words.answers.set_extra;
  if (answer.paused === true) return { message: fill(said.paused, { title }), error: '' };
  if (typeof answer.error === 'string') return { message: '', error: answer.error };
  if (typeof answer.value === 'string' && answer.value !== '') return { message: answer.value, error: '' };
  return { message: fill(said[String(on === true)], { title }), error: '' };
}

function gigabytesOf(done, total) {
  return fill(words.figures.gigabytes, { done: gb(done), total: gb(total) });
}

// Line under the meter for a `progress` event; null keeps the current line.
export function progressLine(ev) {
  const said = words.progress;
  switch (ev.phase) {
    case 'manifest':
      return said.manifest;
    case 'check':
      return fill(said.check, { file: ev.file ?? '' });
    case 'resume':
      return fill(said.resume, { figures: gigabytesOf(ev.done, ev.total) });
    case 'download': {
      const figures = gigabytesOf(ev.done, ev.total);
      // a file waits to be tried again: say so rather than show a line that stands still
      if (ev.retry === true) return fill(said.retry, { figures });
      // no speed until the native side has measured one over a second of data
      if (!(ev.speed > 0)) return figures;
      const left = Math.max(0, ev.total - ev.done);
      return fill(said.pace, { figures, speed: speedText(ev.speed), left: timeLeft(left, ev.speed) });
    }
    default:
      return null;
  }
}

export function fraction(done, total) {
  return total > 0 ? done / total : 0;
}

// Line of the self-update view for an `update` event.
export function updateLine(ev) {
  if (ev.total > 0 && ev.done >= ev.total) return words.update.installing;
  if (ev.total > 0) return fill(words.figures.megabytes, { done: decimal(ev.done / 1e6, 1), total: decimal(ev.total / 1e6, 1) });
  return words.update.downloading;
}

// The client block's state line and action button: the first of words.client.rows whose `when`
// holds for the status (with the page's lastRun and outdated) wins. meter: 'keep' leaves it as it
// is, 'hide' hides it, 'resume' shows what is on disk when it is hidden. foreign: the warning
// about a folder that holds someone else's client shows.
export function clientView(st, lastRun = '', outdated = false) {
  const facts = { ...st, lastRun, outdated };
  const row = words.client.rows.find((r) => Object.entries(r.when).every(([name, value]) => facts[name] === value));
  return {
    state: words.client.states[row.state],
    action: row.action,
    verb: words.client.verbs[row.verb],
    meter: row.meter,
    good: row.good === true,
    quiet: row.quiet === true,
    disabled: row.disabled === true,
    note: row.note === true ? (st.client_note ?? '') : null,
    foreign: st.foreign_client === true && st.busy !== true,
    download: row.download,
    session: row.session === true,
  };
}

// What the meter shows for a paused download when the window was reopened.
export function pausedOnDisk(st) {
  if (st.partial_total > 0) {
    return {
      fraction: st.partial_done / st.partial_total,
      line: fill(words.client.pausedOnDisk, { figures: gigabytesOf(st.partial_done, st.partial_total) }),
    };
  }
  return { fraction: null, line: words.answers.download.paused };
}

// The realm block drawn from the site's status document (null: no answer;
// failureCode: the code of the failed call, "server" when the site answered
// with an error: then the player's internet is fine).
export function realmView(answer, failureCode = '') {
  const said = words.realm;
  const known = answer !== null && typeof answer === 'object' && !Array.isArray(answer);
  const state = !known ? 'unknown' : answer.online === true ? 'up' : 'down';
  const siteError = !known && failureCode === 'server';
  const up = state === 'up';
  const phase = known && answer.phase && typeof answer.phase === 'object' ? answer.phase : null;
  const timeline = phase && Array.isArray(phase.timeline) ? phase.timeline : [];
  const current = phase && typeof phase.current === 'string' ? phase.current : '';
  const entry = current ? timeline.find((p) => p && p.id === current) : undefined;
  const given = (v) => v !== undefined && v !== null && v !== '';
  const phaseTitle = entry && given(entry.title) ? String(entry.title) : words.unknown;
  const cap = entry && given(entry.cap) ? fill(said.cap, { cap: entry.cap }) : words.unknown;
  let summary = '';
  if (up) {
    const players = count(answer.players);
    const bots = count(answer.bots);
    summary = fill(said.summary, {
      players,
      playersNoun: plural(players, said.players),
      bots,
      botsNoun: plural(bots, said.bots),
    });
    if (entry) summary = fill(said.summaryWithPhase, { summary, phase: phaseTitle, cap });
  }
  return {
    state,
    title: siteError ? said.titles.siteError : said.titles[state],
    up,
    players: up ? String(count(answer.players)) : words.unknown,
    bots: up ? String(count(answer.bots)) : words.unknown,
    since: up && answer.since ? fill(said.since, { date: dateTime(answer.since) }) : '',
    phaseId: current,
    phaseTitle,
    cap,
    summary,
    note: siteError ? said.notes.siteError : (said.notes[state] ?? null),
  };
}

// JSON text with object members in sorted order: two answers with the same
// content give the same text whatever order the bridge delivered them in.
export function stableJson(value) {
  return JSON.stringify(value, (key, v) =>
    v && typeof v === 'object' && !Array.isArray(v)
      ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, v[k]]))
      : v,
  );
}
