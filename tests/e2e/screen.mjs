// What the X display shows while a window starts, frame by frame: xwd captures of the whole
// screen, each reduced to what a player would see of the window in it (nothing yet, a blank
// white or near-white area, or something painted). For the window's start in the tests and in
// bench/window.
import { execFile } from 'node:child_process';

// A sampled pixel is light when each channel is at least this; a shown window is blank when
// nearly all of it is light. The page's own paper (#f7f6f2) is light too, but it covers far less
// of the window: the band, the desk and the cardboard between the sheets are dark.
const LIGHT = 240;
const BLANK_SHARE = 0.95;
// Every STEP-th pixel of every STEP-th line is looked at.
const STEP = 4;

// One xwd capture of the root window, or null when it failed (xwd can lose a race with a window
// whose colour map is being made or freed).
function capture(display) {
  return new Promise((done) => {
    execFile('xwd', ['-display', display, '-root', '-silent'], { encoding: 'buffer', maxBuffer: 64 << 20 }, (error, stdout) =>
      done(error ? null : stdout),
    );
  });
}

// {width, height, value(x, y) -> the pixel as stored, rgb(value) -> [r, g, b]} of an XWD image of
// a true-colour screen (Z pixmap).
export function decodeXwd(xwd) {
  const field = (i) => xwd.readUInt32BE(i * 4);
  const [headerSize, width, height, byteOrder, bitsPerPixel, bytesPerLine] = [0, 4, 5, 7, 11, 12].map(field);
  const masks = [14, 15, 16].map(field);
  const bytes = bitsPerPixel / 8;
  if (field(2) !== 2 || ![2, 3, 4].includes(bytes)) throw new Error('decodeXwd: only Z pixmaps of 16, 24 or 32 bits');
  const pixels = headerSize + field(19) * 12;
  const value = (x, y) => {
    const offset = pixels + y * bytesPerLine + x * bytes;
    let v = 0;
    for (let i = 0; i < bytes; i++) v += xwd[offset + (byteOrder === 0 ? i : bytes - 1 - i)] * 2 ** (8 * i);
    return v;
  };
  // each channel scaled to 0..255 from where its mask puts it
  const rgb = (v) =>
    masks.map((mask) => {
      const low = 31 - Math.clz32(mask & -mask);
      return Math.round((((v & mask) >>> low) * 255) / (mask >>> low));
    });
  return { width, height, value, rgb };
}

// The window in one screen against the bare screen: 'empty' (nothing differs from it), 'blank'
// (what differs is nearly all white or near-white) or 'painted'; with the window's most common
// colour.
export function frameKind(screen, bare) {
  let count = 0;
  let light = 0;
  const tally = new Map();
  for (let y = 0; y < screen.height; y += STEP) {
    for (let x = 0; x < screen.width; x += STEP) {
      const v = screen.value(x, y);
      if (v === bare.value(x, y)) continue;
      count += 1;
      tally.set(v, (tally.get(v) ?? 0) + 1);
    }
  }
  if (count === 0) return { kind: 'empty', colour: null };
  for (const [v, n] of tally) if (Math.min(...screen.rgb(v)) >= LIGHT) light += n;
  const colour = screen.rgb([...tally].reduce((a, b) => (b[1] > a[1] ? b : a))[0]);
  return { kind: light / count >= BLANK_SHARE ? 'blank' : 'painted', colour };
}

// Starts capturing the X display's screen as it is now (the bare screen) and then as fast as xwd
// allows, each frame as {ms (when xwd had it, since `started`, a performance.now() time), kind,
// colour}. until(test) resolves with the first frame that passes the test (at most 20 s); stop()
// takes one more frame, begun after the call, ends and resolves with every frame.
export async function recordScreen(display) {
  let bare = null;
  while (!bare) {
    const xwd = await capture(display);
    if (xwd) bare = decodeXwd(xwd);
  }
  const started = performance.now();
  const frames = [];
  let stopAt = Infinity;
  const loop = (async () => {
    for (;;) {
      const begun = performance.now();
      const xwd = await capture(display);
      if (xwd) frames.push({ ms: performance.now() - started, ...frameKind(decodeXwd(xwd), bare) });
      if (xwd && begun >= stopAt) return;
    }
  })();
  const until = async (test) => {
    const deadline = performance.now() + 20000;
    for (;;) {
      const frame = frames.find(test);
      if (frame) return frame;
      if (performance.now() > deadline) throw new Error('recordScreen: no such frame in 20 s');
      await new Promise((done) => setTimeout(done, 20));
    }
  };
  const stop = async () => {
    stopAt = performance.now();
    await loop;
    return frames;
  };
  return { started, until, stop };
}
