// The launcher's own update: its progress replaces the account areas.
import * as Bridge from './bridge.js';
import { hideUpdating, loggedIn, refresh, showUpdating, updating } from './client.js';
import { el, setBar, setText } from './dom.js';
import * as fmt from './format.js';
import { showLoginError } from './login.js';
import { showError } from './meter.js';

// The native side's update events draw the update's progress.
export function wireSelfUpdate() {
  Bridge.listen('update', onUpdate);
}

// ---- self-update ---------------------------------------------------------

function onUpdate(ev) {
  if (!ev) return;
  showUpdating();
  setText(el['up-version'], String(ev.version ?? ''));
  setBar(el['up-bar'], fmt.fraction(ev.done, ev.total));
  setText(el['up-status'], fmt.updateLine(ev));
}

export async function selfUpdate() {
  try {
    await Bridge.call('self_update');
  } catch (e) {
    if (!updating) return;
    hideUpdating();
    await refresh();
    if (loggedIn) showError(Bridge.textOf(e));
    else showLoginError(Bridge.textOf(e));
  }
}
