// The page's one door to the native side: calls commands, listens to events,
// names the site origin, and reads a failed call. Only this module knows how
// the window carries them and the shape of a failure ({code, text}); the other
// modules ask it what kind of failure they got and what to show.
//
// Two windows, two carriers, one set of messages:
// - WebKit (the Linux window): window.webkit.messageHandlers.hollowmere takes
//   {cmd, args} and its reply is the answer, {ok: true, value} or
//   {ok: false, error, code}; the window pushes {event, payload} as the data of
//   a 'hollowmere-message' event on the window.
// - WebView2 (the Windows window): chrome.webview.postMessage takes
//   {id, cmd, args}; answers ({id, ok, ...}) and events ({event, payload})
//   arrive as its 'message' events, each answer matched to its call by id.
// Either window names the site origin as window.HOLLOWMERE_SITE before any
// page script runs.

import { holdCall } from './idle.js';
import words from './words.json' with { type: 'json' };

// The session marker the texts of "auth" failures open with.
const AUTH_MARKER = /^AUTH:\s*/;
// The event the WebKit window dispatches on the window with a pushed message.
const WEBKIT_EVENT = 'hollowmere-message';

// A failure as the page gets it; fixed, so no handler can alter what others read.
const failure = (code, text) => Object.freeze({ code, text });

const isObject = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

// The answer's value, or the failure it carries; undefined when `message` reads as neither.
function settlement(message) {
  if (message.ok === true) return { value: message.value };
  if (message.ok === false && typeof message.code === 'string' && typeof message.error === 'string') {
    return { failure: failure(message.code, message.error) };
  }
  return undefined;
}

// The bridge over whichever carrier `host` (the page's window) offers: invoke(cmd, args), which
// always returns a promise of the command's value (rejected with the failure), on(event,
// handler), and the site origin without trailing slashes. Messages that read as neither an
// answer to a waiting call nor an event are ignored.
export function connect(host) {
  const listeners = new Map();
  const emit = (message) => {
    if (!isObject(message) || typeof message.event !== 'string') return;
    for (const handler of listeners.get(message.event) ?? []) {
      try {
        handler(message.payload);
      } catch (error) {
        console.error(error);
      }
    }
  };
  const on = (event, handler) => {
    if (!listeners.has(event)) listeners.set(event, []);
    listeners.get(event).push(handler);
  };

  let post;
  const webview = host.chrome?.webview;
  const webkit = host.webkit?.messageHandlers?.hollowmere;
  if (typeof webview?.postMessage === 'function') {
    const waiting = new Map();
    let lastId = 0;
    webview.addEventListener('message', ({ data }) => {
      if (!isObject(data)) return;
      if (!('id' in data)) {
        emit(data);
        return;
      }
      const call = waiting.get(data.id);
      const settled = call && settlement(data);
      if (!settled) return;
      waiting.delete(data.id);
      if (settled.failure) call.reject(settled.failure);
      else call.resolve(settled.value);
    });
    post = (cmd, args) =>
      new Promise((resolve, reject) => {
        lastId += 1;
        const id = lastId;
        waiting.set(id, { resolve, reject });
        try {
          webview.postMessage({ id, cmd, args });
        } catch (error) {
          waiting.delete(id);
          throw error;
        }
      });
  } else if (typeof webkit?.postMessage === 'function') {
    host.addEventListener?.(WEBKIT_EVENT, (event) => emit(event.data));
    post = async (cmd, args) => {
      const reply = await webkit.postMessage({ cmd, args });
      const settled = isObject(reply) ? settlement(reply) : undefined;
      if (!settled) throw failure('internal', words.bridge.unreadableAnswer);
      if (settled.failure) throw settled.failure;
      return settled.value;
    };
  } else {
    post = async () => {
      throw failure('internal', words.bridge.noWindow);
    };
  }

  const invoke = (cmd, args = {}) => {
    try {
      return Promise.resolve(post(String(cmd), args));
    } catch (error) {
      return Promise.reject(error);
    }
  };
  const site = typeof host.HOLLOWMERE_SITE === 'string' ? host.HOLLOWMERE_SITE.replace(/\/+$/, '') : '';
  return { invoke, on, site };
}

const bridge = connect(globalThis);

// The window's tests and the inspector reach the same bridge as window.invoke, window.on and
// window.hollowmere = {invoke, on, site}; fixed, so no script can put another in its place.
const published = { hollowmere: Object.freeze({ ...bridge }), invoke: bridge.invoke, on: bridge.on };
for (const [name, value] of Object.entries(published)) {
  Object.defineProperty(globalThis, name, { value, writable: false, configurable: false });
}

// The command's value, or a rejection with the failure (see codeOf, textOf). The page is not at
// rest until it answered.
export function call(cmd, args = {}) {
  const release = holdCall();
  const answer = bridge.invoke(cmd, args);
  answer.then(release, release);
  return answer;
}

export function listen(event, handler) {
  bridge.on(event, handler);
}

// The site origin the news pictures come from, as the window named it.
export function siteOrigin() {
  return bridge.site;
}

// The failure's code; anything that did not come from the native side
// (a call that could not even be posted) is "internal".
export function codeOf(err) {
  return err && typeof err.code === 'string' ? err.code : 'internal';
}

// A download or an improvement stopped on the player's request.
export const isPaused = (err) => codeOf(err) === 'paused';
// The site rejected the session: the player has to log in again.
export const isAuth = (err) => codeOf(err) === 'auth';

// The sentence for the player, without the session marker.
export function textOf(err) {
  let text;
  if (err && typeof err.text === 'string') text = err.text;
  else if (err && typeof err.message === 'string') text = err.message;
  else text = String(err);
  return text.replace(AUTH_MARKER, '');
}
