// The login form: checks the fields, signs in through the native side and
// hands over to what a signed-in player sees; its error line; keeps the
// account name when a session ends by itself.
import * as Bridge from './bridge.js';
import { el, handFocus, setVerb, show } from './dom.js';
import { answerText, words } from './format.js';

// What follows a login the site accepted: the client module's refresh and checks, given by
// wireLogin.
let signedIn = async () => {};

// The form signs in on submit; a field typed into is no longer marked as missing.
export function wireLogin({ afterLogin }) {
  signedIn = afterLogin;
  el['login-form'].addEventListener('submit', submitLogin);
  for (const field of el['login-form'].querySelectorAll('input')) {
    field.addEventListener('input', () => {
      if (field.value !== '') markInvalid(field, false);
    });
  }
}

// The form has just come up in place of what had the focus: the player types on in the login, or
// in the password once the login is filled in.
export function focusLogin() {
  const { username, password } = el['login-form'].elements;
  handFocus(username.value === '' ? username : password, username);
}

export function showLoginError(text) {
  el['login-error'].textContent = text;
  show(el['login-error'], text !== '');
}

// ---- login ---------------------------------------------------------------

async function submitLogin(e) {
  e.preventDefault();
  const form = el['login-form'];
  const nameField = form.elements.username;
  const passField = form.elements.password;
  const username = nameField.value.trim();
  const password = passField.value;
  markInvalid(nameField, username === '');
  markInvalid(passField, password === '');
  if (username === '' || password === '') {
    showLoginError(words.login.missing);
    (username === '' ? nameField : passField).focus();
    return;
  }
  showLoginError('');
  const button = el['login-btn'];
  button.disabled = true;
  button.setAttribute('aria-busy', 'true');
  setVerb(el.loginVerb, words.login.signingIn);
  try {
    await Bridge.call('login', { username, password });
    passField.value = '';
    await signedIn();
  } catch (err) {
    showLoginError(Bridge.textOf(err));
    passField.select();
  } finally {
    button.disabled = false;
    button.removeAttribute('aria-busy');
    setVerb(el.loginVerb, words.login.signIn);
  }
}

// A session that ended without the player logging out: the account name
// stays in the login field, so only the password is left to type.
export function keepAccount(username) {
  if (!username) return;
  const form = el['login-form'];
  form.elements.username.value = username;
  markInvalid(form.elements.username, false);
  focusLogin();
}

// The saved session was rejected while the launcher was closed.
export function sessionExpired(username) {
  keepAccount(username);
  showLoginError(answerText('check_session', false));
}

function markInvalid(field, invalid) {
  if (invalid) field.setAttribute('aria-invalid', 'true');
  else field.removeAttribute('aria-invalid');
}
