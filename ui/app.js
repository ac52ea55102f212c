// The window's behaviour starts here: wires each part's controls and native
// events, draws the first state, then repeats the realm, news and client
// checks. All network and disk work is native; the page only calls commands
// through the bridge and listens to its events.
//
// Each module wires its own controls (a control's behaviour is found by its id
// in one module) and owns the state it draws; the parts below the client area
// that have to redraw it get its functions here, so no import runs in a circle.
// The inspector reaches a module the same way the page does:
// `await import('./client.js')`.
import * as Bridge from './bridge.js';
import { checkClient, refresh, wireClient } from './client.js';
import { loadExtras, wireExtras } from './extras.js';
import { wireFolds } from './folds.js';
import { wireLinks } from './links.js';
import { sessionExpired, wireLogin } from './login.js';
import { loadNews, wireNews } from './news.js';
import { loadRealm, wireRealm } from './realm.js';
import { selfUpdate, wireSelfUpdate } from './self-update.js';
import { status } from './status.js';

const REALM_EVERY = 30000;
const NEWS_EVERY = 600000;
const CLIENT_CHECK_EVERY = 600000;

// ---- start ---------------------------------------------------------------

function wire() {
  wireClient();
  wireLogin({
    afterLogin: async () => {
      await refresh();
      checkClient();
      loadExtras();
    },
  });
  wireExtras({ redraw: refresh });
  wireLinks();
  wireRealm();
  wireNews();
  wireFolds();
  wireSelfUpdate();
}

async function start() {
  wire();

  await refresh();
  loadRealm();
  loadNews();
  setInterval(loadRealm, REALM_EVERY);
  setInterval(loadNews, NEWS_EVERY);

  const account = status?.username ?? '';
  let valid = true;
  try {
    valid = (await Bridge.call('check_session')) !== false;
  } catch {
    valid = true;
  }
  if (!valid) {
    await refresh();
    // a launcher that was logged out already has nothing to say here
    if (account) sessionExpired(account);
  }

  await checkClient();
  await loadExtras();
  setInterval(checkClient, CLIENT_CHECK_EVERY);

  await selfUpdate();
}

// Module scripts run once the document is parsed.
start();
