// Whether the page is at rest, as two attributes of the body the window's tests wait on before
// they read or press what a player would (as a player waits for the window to stop moving):
// `data-drawn` while nothing moves (no fold opening or shutting, no fit of the rail waiting, no
// verb rising, no news slide coming in), and `data-idle` while it is drawn and every command call
// has answered, its answer drawn. Each is set once the change that ended the work has been
// painted. This module owns both; the others hold them off while they work.

const UNPAINTED_MS = 1000;

const moving = { count: 0, attribute: 'data-drawn' };
const calling = { count: 0, attribute: 'data-idle' };
// Each release asks for a mark after the next paint; only the latest one's mark counts.
let latest = 0;

function take(kind) {
  kind.count += 1;
  const body = globalThis.document?.body;
  body?.removeAttribute(kind.attribute);
  body?.removeAttribute(calling.attribute);
  let released = false;
  return () => {
    if (released) return;
    released = true;
    kind.count -= 1;
    markAfterPaint();
  };
}

// Something moves until the returned function is called (once; later calls do nothing).
export const holdDrawing = () => take(moving);
// A command call waits for its answer until the returned function is called.
export const holdCall = () => take(calling);

// The marks follow the state once the last change has been painted: a call's answer is drawn by
// the code awaiting it, and a frame shows the result.
function markAfterPaint() {
  const body = globalThis.document?.body;
  if (!body) return;
  const mine = (latest += 1);
  const mark = () => {
    if (mine !== latest) return;
    latest += 1;
    const drawn = moving.count === 0;
    body.toggleAttribute(moving.attribute, drawn);
    body.toggleAttribute(calling.attribute, drawn && calling.count === 0);
  };
  // a window that draws no frames (hidden, not composited) still comes to rest, a while later
  globalThis.requestAnimationFrame?.(() => setTimeout(mark, 0));
  setTimeout(mark, UNPAINTED_MS);
}

// The page starts at rest: nothing has been asked yet.
markAfterPaint();
