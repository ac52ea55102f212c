// The realm's mark: a mere lying in a hollow between two hills under a crescent moon, in a ringed
// medallion between two rules, over the spaced word HOLLOWMERE. Ink on transparency, 640 x 332.
// The application icon is the medallion alone on a paper disc, 256 x 256.

import { Ink, arc, spline, word, wordWidth } from './ink.mjs';

const R = 100;

export function drawLogo() {
  const ink = new Ink(1337);
  const cx = 320;
  const cy = 118;

  medallion(ink, cx, cy, () => {
    // The rules that run out of the rings.
    for (const side of [-1, 1]) {
      const x0 = cx + side * (R + 12);
      const x1 = cx + side * 292;
      ink.stroke([[x0, cy - 3], [x1, cy - 3]], 2.2, { taper: 0.12, start: 0.9, end: 0.1, wobble: 0.3 });
      ink.stroke([[x0 + side * 6, cy + 3], [x1 - side * 30, cy + 3]], 0.9, { taper: 0.1, start: 0.9, end: 0.1 });
      const dx = cx + side * (R + 22);
      ink.fill([[dx - 4, cy], [dx, cy - 7], [dx + 4, cy], [dx, cy + 7]]);
    }
  });

  // The word.
  const size = 48;
  const opts = { weight: 0.17, track: 0.42, thin: 0.16, angle: -30 };
  const w = wordWidth('HOLLOWMERE', size, opts);
  word(ink, 'HOLLOWMERE', cx - w / 2, 304, size, opts);
  // Small diamonds at the word's ends.
  for (const x of [cx - w / 2 - 26, cx + w / 2 + 26]) ink.fill([[x - 3.5, 280], [x, 274], [x + 3.5, 280], [x, 286]]);

  return ink.svg(640, 332, { paper: null, rough: 0.6 });
}

// The icon keeps the logo's seed, so its medallion is the logo's stroke for stroke wherever the
// rules did not draw in between.
export function drawIcon() {
  const ink = new Ink(1337);
  const c = 128;
  const paper = `<circle cx="${c}" cy="${c}" r="${R + 24}" fill="#f7f6f2"/>`;
  medallion(ink, c, c, () => {});
  return ink.svg(256, 256, { paper: null, rough: 0.6 }).replace('</defs>', `</defs>${paper}`);
}

// The ringed scene centred on (cx, cy); `between` draws what lies between the rings and the scene.
function medallion(ink, cx, cy, between) {
  ink.ring(cx, cy, R, R, 3.4, { start: -96, wobble: 0.5 });
  ink.ring(cx, cy, R - 8, R - 8, 1.1, { start: 80, wobble: 0.3 });
  between();

  const inside = arc(cx, cy, R - 13, R - 13, 0, 360, 3);
  const scene = ink.clip(inside);
  const parts = [];
  const into = parts;
  const top = cy - 100;
  const shore = cy + 34;
  const moon = [cx + 36, cy - 46];

  // The two near hills fall into the hollow and meet behind the mere.
  const left = spline([[cx - 98, cy - 6], [cx - 72, cy - 30], [cx - 50, cy - 20], [cx - 30, cy + 2], [cx - 12, cy + 24], [cx, shore - 3]], 2);
  const right = spline([[cx, shore - 3], [cx + 12, cy + 22], [cx + 32, cy + 2], [cx + 56, cy - 20], [cx + 78, cy - 27], [cx + 98, cy - 14]], 2);
  const far = spline([[cx - 98, cy + 4], [cx - 64, cy - 14], [cx - 38, cy - 6], [cx - 10, cy - 22], [cx + 20, cy - 10], [cx + 54, cy - 30], [cx + 98, cy - 4]], 2);
  const above = (ridge) => ridge.concat([[ridge[ridge.length - 1][0], top], [ridge[0][0], top]]);

  // Far hills: a thin line, hidden where the near hills stand in front of it.
  const fl = [];
  ink.stroke(far, 1.2, { taper: 0.1, wobble: 0.3, into: fl });
  const nearSkyline = left.concat(right).sort((p, q) => p[0] - q[0]).reduce((acc, p) => {
    const last = acc[acc.length - 1];
    if (!last || p[0] - last[0] >= 2) acc.push(p);
    else if (p[1] < last[1]) acc[acc.length - 1] = p;
    return acc;
  }, []);
  parts.push(`<g clip-path="url(#${ink.clip(above(nearSkyline))})">${fl.join('')}</g>`);

  // Near hills and the hatching that follows their fall.
  ink.stroke(left, 2.6, { taper: 0.12, start: 0.2, end: 0.5, wobble: 0.3, into });
  ink.stroke(right, 2.6, { taper: 0.12, start: 0.5, end: 0.2, wobble: 0.3, into });
  const slope = (ridge, dir, from, to) => {
    for (let i = from; i < to; i += 2) {
      const [x, y] = ridge[i];
      const room = shore - 3 - y;
      const len = Math.min(room, 8 + 12 * Math.abs(Math.sin(x * 0.13 + i)) * ink.rand(0.6, 1));
      if (len < 3) continue;
      ink.stroke([[x + dir, y + 3.5], [x + dir * (2 + len * 0.35), y + 3.5 + len]], 0.85, { taper: 0.45, start: 0.7, end: 0.05, into });
    }
  };
  slope(left, 1, Math.floor(left.length * 0.18), left.length - 4);
  slope(right, -1, 4, Math.floor(right.length * 0.8));

  // Pines on the shoulders.
  for (const [px, py, h] of [[cx - 76, cy - 27, 13], [cx - 68, cy - 30, 17], [cx - 58, cy - 25, 12], [cx + 70, cy - 24, 13], [cx + 80, cy - 27, 17], [cx + 89, cy - 23, 11]]) {
    ink.stroke([[px, py + 2], [px, py - h]], 1.1, { taper: 0.3, start: 1, end: 0.1, into });
    for (let k = 0; k < 4; k++) {
      const yy = py - h + 3 + k * (h / 4.4);
      const ww = 1.4 + k * 1.3;
      ink.stroke([[px - ww, yy + 2.4], [px, yy - 0.4], [px + ww, yy + 2.4]], 0.9, { taper: 0.3, smooth: false, into });
    }
  }

  // The mere: its far shore is the hills' foot; the water lies in the bowl beneath.
  const rx = 64;
  const ry = 22;
  ink.stroke([[cx - rx - 6, shore + 0.5], [cx + rx + 6, shore - 0.5]], 1.4, { taper: 0.15, wobble: 0.2, into });
  for (let k = 1; k < 6; k++) {
    const y = shore + k * 3.5;
    const half = rx * Math.sqrt(Math.max(0, 1 - ((y - shore) / ry) ** 2)) - 7;
    if (half < 8) continue;
    const gx = moon[0] - 2;
    const gw = 3 + k * 1.3;
    const l = (x0, x1, w) => x1 - x0 > 2 && ink.stroke([[x0, y], [x1, y]], w, { taper: 0.25, start: 0.2, end: 0.2, into });
    l(cx - half, gx - gw - 2, 0.65);
    l(gx + gw + 2, cx + half, 0.65);
    l(gx - gw, gx + gw, 1.5);
  }

  // Near bank: reeds and grass falling away toward the ring.
  for (const [x0, h, lean] of [[cx - 70, 24, -3], [cx - 64, 30, -1], [cx - 58, 20, 2], [cx + 58, 22, 2], [cx + 64, 28, 4], [cx + 71, 18, 5]]) {
    const y0 = shore + 24;
    ink.stroke([[x0, y0], [x0 + lean * 0.4, y0 - h * 0.6], [x0 + lean, y0 - h]], 1, { taper: 0.4, start: 1, end: 0.05, into });
  }
  ink.stroke([[cx - 75, shore + 10], [cx - 74.5, shore + 3]], 3.2, { taper: 0.45, start: 0.4, end: 0.4, into });
  ink.stroke([[cx + 77, shore + 12], [cx + 77.5, shore + 5]], 3, { taper: 0.45, start: 0.4, end: 0.4, into });
  for (let x = cx - 96; x < cx + 96; x += 4.2) {
    const d = Math.abs(x - cx);
    const yb = d < rx ? shore + ry * Math.sqrt(1 - (d / rx) ** 2) + 5 : shore + 6;
    const len = 6 + 5 * Math.abs(Math.sin(x * 0.3));
    ink.stroke([[x, yb], [x - 2.5, yb + len]], 0.75, { taper: 0.35, start: 0.8, end: 0.05, into });
  }

  // Moon: a crescent drawn as one swelling stroke, and a few stars.
  ink.stroke(arc(moon[0], moon[1], 15, 15, 62, 298, 1.5), 10.5, { taper: 0.5, start: 0.02, end: 0.02, into });
  for (const [sx, sy, s] of [[cx - 52, cy - 62, 4], [cx - 22, cy - 76, 3], [cx - 70, cy - 40, 2.6], [cx + 72, cy - 66, 2.4], [cx - 2, cy - 52, 2], [cx + 6, cy - 84, 2.2]]) {
    ink.stroke([[sx - s, sy], [sx + s, sy]], 1, { taper: 0.5, start: 0.05, end: 0.05, into });
    ink.stroke([[sx, sy - s], [sx, sy + s]], 1, { taper: 0.5, start: 0.05, end: 0.05, into });
  }
  ink.raw(`<g clip-path="url(#${scene})">${parts.join('')}</g>`);
}
