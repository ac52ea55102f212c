// The login form: checks the fields, signs in through the native side and
// loads what a signed-in player sees; keeps the account name when a session
// ends by itself.
(function () {
  'use strict';

  const Bridge = globalThis.HollowmereBridge;
  const Page = globalThis.HollowmerePage;
  const { el } = Page;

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
      Page.showLoginError('Введите логин и пароль.');
      (username === '' ? nameField : passField).focus();
      return;
    }
    Page.showLoginError('');
    const button = el['login-btn'];
    button.disabled = true;
    button.setAttribute('aria-busy', 'true');
    Page.setVerb(el.loginVerb, 'Вхожу…');
    try {
      await Bridge.call('login', { username, password });
      passField.value = '';
      await Page.refresh();
      Page.checkClient();
      Page.loadExtras();
    } catch (err) {
      Page.showLoginError(Bridge.textOf(err));
      passField.select();
    } finally {
      button.disabled = false;
      button.removeAttribute('aria-busy');
      Page.setVerb(el.loginVerb, 'Войти');
    }
  }

  // A session that ended without the player logging out: the account name
  // stays in the login field, so only the password is left to type.
  function keepAccount(username) {
    if (!username) return;
    const form = el['login-form'];
    form.elements.username.value = username;
    markInvalid(form.elements.username, false);
  }

  // The saved session was rejected while the launcher was closed.
  function sessionExpired(username) {
    keepAccount(username);
    Page.showLoginError('Сессия устарела, войдите снова.');
  }

  function markInvalid(field, invalid) {
    if (invalid) field.setAttribute('aria-invalid', 'true');
    else field.removeAttribute('aria-invalid');
  }

  Object.assign(Page, { submitLogin, keepAccount, sessionExpired, markInvalid });
})();
