// The launcher's last status as the native side told it: the account, the client folder and
// its state, whether a job runs. This module owns it; the client area redraws from it and the
// improvements read the account and the job from it.
import * as Bridge from './bridge.js';

// null until the first status arrives.
export let status = null;

// Asks for the status and keeps it; a failed call rejects and leaves the last one.
export async function readStatus() {
  status = await Bridge.call('status');
  return status;
}
