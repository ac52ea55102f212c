// The page's one door to the native side: calls commands, listens to events,
// names the site origin, and reads a failed call. Only this module knows the
// shape of a failure ({code, text} from the shell's bootstrap script); the
// other modules ask it what kind of failure they got and what to show.

import { holdCall } from './idle.js';

// The session marker the texts of "auth" failures open with.
const AUTH_MARKER = /^AUTH:\s*/;

// The bootstrap script gives the page invoke(cmd, args) and on(event,
// handler), either on a `hollowmere` object or as globals.
function native() {
  const b = globalThis.hollowmere;
  return b && typeof b.invoke === 'function' ? b : globalThis;
}

// The command's value, or a rejection with the failure (see codeOf, textOf). The page is not at
// rest until it answered.
export function call(cmd, args = {}) {
  const release = holdCall();
  let answer;
  try {
    answer = Promise.resolve(native().invoke(cmd, args));
  } catch (e) {
    answer = Promise.reject(e);
  }
  answer.then(release, release);
  return answer;
}

export function listen(event, handler) {
  const b = native();
  if (typeof b.on === 'function') b.on(event, handler);
}

// The site origin the news pictures come from; the bootstrap names it.
export function siteOrigin() {
  const b = native();
  const origin = b.site ?? b.origin ?? globalThis.HOLLOWMERE_SITE ?? '';
  return typeof origin === 'string' ? origin.replace(/\/+$/, '') : '';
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
