// Pure helpers of the page: number and date wording, Russian plurals, link
// extraction from news text, and the decisions the window draws from the
// native status (action button, realm block, progress lines). No DOM here,
// so the node unit tests import it as it is.

const TIME_ZONE = 'Europe/Samara';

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
  return decimal((bytesPerSecond * 8) / 1e6, 1) + ' Мбит/с';
}

export function timeLeft(bytesLeft, bytesPerSecond) {
  if (!bytesPerSecond) return '';
  const s = Math.round(bytesLeft / bytesPerSecond);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `≈ ${h} ч ${m} мин` : `≈ ${Math.max(m, 1)} мин`;
}

// forms: [one, few, many], e.g. ['игрок', 'игрока', 'игроков'].
export function plural(n, forms) {
  const d10 = n % 10;
  const d100 = n % 100;
  if (d10 === 1 && d100 !== 11) return forms[0];
  if (d10 >= 2 && d10 <= 4 && !(d100 >= 12 && d100 <= 14)) return forms[1];
  return forms[2];
}

let dateFormat = null;
export function dateTime(stamp) {
  if (!stamp) return '—';
  const date = new Date(stamp);
  if (Number.isNaN(date.getTime())) return '—';
  dateFormat ??= new Intl.DateTimeFormat('ru-RU', {
    timeZone: TIME_ZONE,
    day: 'numeric',
    month: 'long',
    hour: '2-digit',
    minute: '2-digit',
  });
  return dateFormat.format(date);
}

// News text → paragraphs, split at every run of two or more line breaks.
export function paragraphs(body) {
  return String(body ?? '')
    .split(/(?:\r?\n|\r)(?:[ \t]*(?:\r?\n|\r))+/)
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
  return size >= 1e9 ? `— ${gb(size)} ГБ` : `— ${mb(size)} МБ`;
}

// The folded improvements block: how many of the listed ones are ticked.
export function extrasSummary(list) {
  return `включено ${list.filter((item) => item.on === true).length} из ${list.length}`;
}

// Line under the meter for an `extra` event.
export function extraLine(ev) {
  return `Ставлю «${ev.title}»: ${mb(ev.done)} из ${mb(ev.total)} МБ`;
}

// What the page says once a switch of an improvement has ended: a message
// for the full meter or an error for the error line (the other one empty).
// answer: {value} after success, {paused: true} after the player's pause,
// else {error: text}.
export function extraOutcome(title, on, answer) {
  if (answer.paused === true) {
    return { message: `Пауза. «${title}» докачается с того же места, когда снова отметите галочку.`, error: '' };
  }
  if (typeof answer.error === 'string') return { message: '', error: answer.error };
  if (typeof answer.value === 'string' && answer.value !== '') return { message: answer.value, error: '' };
  const message = on ? `«${title}» стоит. Видно со следующего входа в игру.` : `«${title}» убрано из клиента.`;
  return { message, error: '' };
}

// Line under the meter for a `progress` event; null keeps the current line.
export function progressLine(ev) {
  switch (ev.phase) {
    case 'manifest':
      return 'Получаю список файлов…';
    case 'check':
      return 'Проверяю файлы: ' + (ev.file ?? '');
    case 'resume':
      return `Сверяю уже скачанное: ${gb(ev.done)} из ${gb(ev.total)} ГБ`;
    case 'download': {
      const figures = `${gb(ev.done)} из ${gb(ev.total)} ГБ`;
      // a file waits to be tried again: say so rather than show a line that stands still
      if (ev.retry === true) return `${figures} · связь прервалась, пробую ещё раз…`;
      // no speed until the native side has measured one over a second of data
      if (!(ev.speed > 0)) return figures;
      const left = Math.max(0, ev.total - ev.done);
      return `${figures} · ${speedText(ev.speed)} · ${timeLeft(left, ev.speed)}`;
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
  if (ev.total > 0 && ev.done >= ev.total) return 'Устанавливаю и перезапускаю…';
  if (ev.total > 0) return `${decimal(ev.done / 1e6, 1)} из ${decimal(ev.total / 1e6, 1)} МБ`;
  return 'Скачиваю…';
}

export const DOWNLOAD_VERB = 'Скачать клиент · 16,2 ГБ';

// The client block's state line and action button, first matching row wins.
// meter: 'keep' leaves it as it is, 'hide' hides it, 'resume' shows what is
// on disk when it is hidden.
export function clientView(st, lastRun, outdated) {
  const row = (state, action, verb, meter, extra = {}) => ({
    state,
    action,
    verb,
    meter,
    good: false,
    quiet: false,
    disabled: false,
    note: null,
    ...extra,
  });
  if (st.busy) return row('загружается', 'pause', 'Пауза', 'keep', { quiet: true });
  if (st.own_client && st.installed) return row('свой, 3.3.5a (12340)', 'play', 'Играть', 'hide', { good: true });
  if (st.own_client) {
    return row('не подходит', 'none', 'Играть', 'hide', { disabled: true, note: st.client_note ?? '' });
  }
  if (st.installed && outdated) return row('есть обновление', 'download', 'Обновить клиент', 'hide');
  if (st.installed) return row('скачан и проверен', 'play', 'Играть', 'hide', { good: true });
  if (lastRun === 'error') {
    return row(st.partial ? 'скачан не до конца' : 'не скачан', 'retry', 'Повторить', 'keep');
  }
  if (st.partial || lastRun === 'paused') return row('скачан не до конца', 'resume', 'Продолжить загрузку', 'resume');
  return row(st.foreign_client ? 'чужой клиент' : 'не скачан', 'download', DOWNLOAD_VERB, 'hide');
}

// What the meter shows for a paused download when the window was reopened.
export function pausedOnDisk(st) {
  if (st.partial_total > 0) {
    return {
      fraction: st.partial_done / st.partial_total,
      line: `Пауза: скачано ${gb(st.partial_done)} из ${gb(st.partial_total)} ГБ. Загрузка продолжится с того же места.`,
    };
  }
  return { fraction: null, line: 'Пауза. Загрузка продолжится с того же места.' };
}

const REALM_TITLES = { up: 'Мир открыт', down: 'Мир закрыт', unknown: 'Нет связи с сайтом' };
const REALM_NOTES = {
  down: 'Сервер не отвечает — скорее всего, перезапуск или обслуживание. Загляните через несколько минут.',
  unknown: 'Проверьте интернет. Если он есть, сайт мира временно недоступен.',
  up: null,
};
// The site was reached but answered with an error: the player's internet is fine.
const SITE_ERROR_TITLE = 'Сайт ответил ошибкой';
const SITE_ERROR_NOTE = 'Сайт мира сейчас не может ответить — скорее всего, его чинят. Загляните через несколько минут.';

// The realm block drawn from the site's status document (null: no answer;
// failureCode: the code of the failed call, "server" when the site answered
// with an error).
export function realmView(answer, failureCode = '') {
  const known = answer !== null && typeof answer === 'object' && !Array.isArray(answer);
  const state = !known ? 'unknown' : answer.online === true ? 'up' : 'down';
  const siteError = !known && failureCode === 'server';
  const up = state === 'up';
  const phase = known && answer.phase && typeof answer.phase === 'object' ? answer.phase : null;
  const timeline = phase && Array.isArray(phase.timeline) ? phase.timeline : [];
  const current = phase && typeof phase.current === 'string' ? phase.current : '';
  const entry = current ? timeline.find((p) => p && p.id === current) : undefined;
  const count = (v) => (typeof v === 'number' ? v : Number(v) || 0);
  const given = (v) => v !== undefined && v !== null && v !== '';
  const phaseTitle = entry && given(entry.title) ? String(entry.title) : '—';
  const cap = entry && given(entry.cap) ? 'до ' + entry.cap : '—';
  let summary = '';
  if (up) {
    const players = count(answer.players);
    const bots = count(answer.bots);
    summary =
      `${players} ${plural(players, ['игрок', 'игрока', 'игроков'])}` +
      ` · ${bots} ${plural(bots, ['бот', 'бота', 'ботов'])}`;
    if (entry) summary += ` · ${phaseTitle}, ${cap}`;
  }
  return {
    state,
    title: siteError ? SITE_ERROR_TITLE : REALM_TITLES[state],
    up,
    players: up ? String(count(answer.players)) : '—',
    bots: up ? String(count(answer.bots)) : '—',
    since: up && answer.since ? 'с ' + dateTime(answer.since) : '',
    phaseId: current,
    phaseTitle,
    cap,
    summary,
    note: siteError ? SITE_ERROR_NOTE : REALM_NOTES[state],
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
