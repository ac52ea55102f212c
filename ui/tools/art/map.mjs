// The fold-out map of the Hollowmere lands that lies under the window: coasts with water lines,
// ranges of inked peaks, forests, rivers running to the mere, a compass rose and a few names.
// Drawn pale and kept sparse in the middle, where the sheets cover it. 2400 x 1018.

import { Ink, arc, spline, word, wordWidth } from './ink.mjs';

const W = 2400;
const H = 1018;

// Roughens a coarse closed outline by midpoint displacement.
function coast(ink, points, rounds = 5, rough = 0.22) {
  let pts = points;
  for (let r = 0; r < rounds; r++) {
    const next = [];
    for (let i = 0; i < pts.length; i++) {
      const a = pts[i];
      const b = pts[(i + 1) % pts.length];
      const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
      const off = (ink.r() - 0.5) * len * rough;
      const nx = -(b[1] - a[1]) / (len || 1);
      const ny = (b[0] - a[0]) / (len || 1);
      next.push(a, [(a[0] + b[0]) / 2 + nx * off, (a[1] + b[1]) / 2 + ny * off]);
    }
    pts = next;
  }
  return pts;
}

// The outline pushed out (positive d) along its vertex normals, for the water lines off a coast.
function offset(pts, d) {
  const n = pts.length;
  return pts.map((p, i) => {
    const a = pts[(i - 3 + n) % n];
    const b = pts[(i + 3) % n];
    const dx = b[0] - a[0];
    const dy = b[1] - a[1];
    const l = Math.hypot(dx, dy) || 1;
    return [p[0] + (dy / l) * d, p[1] - (dx / l) * d];
  });
}

function smoothClosed(pts, k = 2) {
  let out = pts;
  for (let r = 0; r < k; r++) {
    out = out.map((p, i) => {
      const a = out[(i - 1 + out.length) % out.length];
      const b = out[(i + 1) % out.length];
      return [(a[0] + 2 * p[0] + b[0]) / 4, (a[1] + 2 * p[1] + b[1]) / 4];
    });
  }
  return out;
}

function mountain(ink, x, y, h, w) {
  const peak = [x + ink.rand(-2, 2), y - h];
  ink.stroke([[x - w / 2, y], [x - w * 0.18, y - h * 0.62], peak], 2.2, { taper: 0.3, start: 0.3, end: 0.6 });
  ink.stroke([peak, [x + w * 0.2, y - h * 0.55], [x + w / 2, y + 1]], 1.6, { taper: 0.3, start: 0.6, end: 0.2 });
  // Shade the far face with strokes falling from the ridge.
  const n = Math.max(3, Math.round(w / 7));
  for (let i = 1; i < n; i++) {
    const t = i / n;
    const sx = peak[0] + (w / 2) * t * 0.92;
    const sy = peak[1] + h * t * 0.95 + 3;
    const len = (y - sy) * ink.rand(0.45, 0.8);
    if (len > 3) ink.stroke([[sx, sy], [sx - len * 0.25, sy + len]], 1, { taper: 0.4, start: 0.8, end: 0.05 });
  }
  // A snow line on the tall ones.
  if (h > 54) ink.stroke([[peak[0] - w * 0.1, peak[1] + h * 0.22], [peak[0] - w * 0.02, peak[1] + h * 0.16], [peak[0] + w * 0.07, peak[1] + h * 0.24]], 1, { taper: 0.3 });
}

function range(ink, path, count, size) {
  const pts = spline(path, 4);
  const peaks = [];
  for (let i = 0; i < count; i++) {
    const p = pts[Math.floor((i / count) * (pts.length - 1))];
    const h = size * ink.rand(0.55, 1.1);
    peaks.push([p[0] + ink.rand(-8, 8), p[1] + ink.rand(-10, 10), h, h * ink.rand(1.2, 1.6)]);
  }
  peaks.sort((a, b) => a[1] - b[1]);
  for (const [x, y, h, w] of peaks) mountain(ink, x, y, h, w);
}

function hill(ink, x, y, w) {
  ink.stroke(arc(x, y, w / 2, w * 0.32, 190, 350, 3), 1.5, { taper: 0.3, start: 0.2, end: 0.2 });
  for (let k = 0; k < 3; k++) {
    const sx = x + w * 0.12 + k * w * 0.1;
    ink.stroke([[sx, y - w * 0.2 + k * 2], [sx - 2, y - 2]], 0.8, { taper: 0.4, start: 0.7, end: 0.1 });
  }
}

function forest(ink, cx, cy, rx, ry, count) {
  const trees = [];
  for (let i = 0; i < count; i++) {
    const a = ink.rand(0, Math.PI * 2);
    const d = Math.sqrt(ink.r());
    trees.push([cx + Math.cos(a) * rx * d, cy + Math.sin(a) * ry * d, ink.rand(9, 14)]);
  }
  trees.sort((a, b) => a[1] - b[1]);
  for (const [x, y, s] of trees) {
    ink.stroke([[x, y], [x, y - s * 0.45]], 1.1, { taper: 0.3 });
    ink.stroke(arc(x, y - s * 0.85, s * 0.42, s * 0.45, 140, 400, 2), 1.2, { taper: 0.2, start: 0.3, end: 0.3 });
  }
}

function river(ink, path, w0, w1) {
  const pts = spline(path, 6);
  const wob = ink.wobble(pts, 3, 8);
  const d = ink.shape(wob, (t) => w0 + (w1 - w0) * t, { smooth: false, step: 3 });
  ink.raw(`<path d="${d}"/>`);
}

function rose(ink, x, y, r) {
  ink.ring(x, y, r * 0.62, r * 0.62, 1.4, { wobble: 0.2 });
  ink.ring(x, y, r * 0.56, r * 0.56, 0.8, { wobble: 0.2 });
  for (let k = 0; k < 8; k++) {
    const a = (k * Math.PI) / 4 - Math.PI / 2;
    const len = k % 2 === 0 ? r : r * 0.55;
    const side = k % 2 === 0 ? r * 0.13 : r * 0.09;
    const tip = [x + Math.cos(a) * len, y + Math.sin(a) * len];
    const l = [x + Math.cos(a - Math.PI / 2) * side, y + Math.sin(a - Math.PI / 2) * side];
    const rr = [x + Math.cos(a + Math.PI / 2) * side, y + Math.sin(a + Math.PI / 2) * side];
    // Each point half inked, half hatched, as engraved roses are.
    ink.fill([[x, y], l, tip]);
    ink.stroke([rr, tip], 1, { taper: 0.05, start: 1, end: 0.4, smooth: false });
    ink.stroke([[x, y], tip], 0.6, { taper: 0.05, start: 1, end: 0.4, smooth: false });
  }
  word(ink, 'N', x - 6, y - r - 10, 22, { weight: 0.12 });
}

// A name centred on x with its baseline at y; `clear` first blanks the paper under it, for names
// set over water lines.
function label(ink, text, x, y, size, opts = {}) {
  const { clear, ...rest } = opts;
  const o = { weight: 0.11, track: 0.6, thin: 0.25, ...rest };
  const w = wordWidth(text, size, o);
  if (clear) ink.raw(`<rect x="${x - w / 2 - 14}" y="${y - size - 8}" width="${w + 28}" height="${size + 16}" fill="#fff"/>`);
  word(ink, text, x - w / 2, y, size, o);
}

export function drawMap() {
  const ink = new Ink(20251214);

  // Land: one broad country with a bitten western coast and a few islands off the east.
  const main = smoothClosed(
    coast(ink, [
      [300, 190], [430, 120], [560, 150], [700, 90], [840, 140], [980, 80], [1130, 130], [1240, 100],
      [1330, 170], [1420, 110], [1560, 70], [1720, 130], [1850, 90], [1990, 160], [2080, 250],
      [1990, 330], [2060, 420], [2160, 500], [2090, 600], [1980, 620], [1940, 700], [2060, 760],
      [2110, 880], [1960, 940], [1780, 880], [1640, 930], [1500, 890], [1380, 960], [1230, 900],
      [1080, 940], [930, 880], [800, 950], [640, 920], [520, 960], [420, 880], [300, 900], [220, 820],
      [330, 760], [380, 650], [260, 600], [200, 500], [300, 430], [250, 330],
    ], 5, 0.3),
    2,
  );
  const isles = [
    [[2210, 230], [2290, 200], [2340, 280], [2270, 340], [2200, 300]],
    [[2220, 640], [2300, 610], [2330, 700], [2250, 730]],
    [[80, 690], [160, 650], [190, 760], [110, 790]],
    [[100, 250], [170, 230], [180, 320], [120, 330]],
    [[2260, 420], [2300, 410], [2310, 450], [2270, 460]],
  ].map((p) => smoothClosed(coast(ink, p, 4, 0.3), 2));

  for (const land of [main, ...isles]) {
    ink.stroke(land.concat([land[0]]), 2.4, { taper: 0.01, start: 1, end: 1, smooth: false });
    let area = 0;
    for (let i = 0; i < land.length; i++) {
      const [x0, y0] = land[i];
      const [x1, y1] = land[(i + 1) % land.length];
      area += x0 * y1 - x1 * y0;
    }
    const out = area > 0 ? 1 : -1;
    [10, 20, 33].forEach((d, i) => {
      const line = smoothClosed(offset(land, out * d), 3);
      ink.stroke(line.concat([line[0]]), 1.1 - i * 0.3, { taper: 0.01, start: 1, end: 1, smooth: false });
    });
  }

  // Waves on the open sea, a few here and there.
  for (const [x, y] of [[130, 480], [160, 900], [2240, 470], [2200, 880], [1000, 1000], [1560, 40], [640, 40], [2300, 110]]) {
    for (let k = 0; k < 3; k++) {
      const ox = x + k * 18;
      ink.stroke(arc(ox, y + (k % 2) * 6, 8, 4, 200, 340, 2), 1, { taper: 0.3 });
    }
  }

  // Ranges: the Greyfell along the north, a spur in the east, the Ashmoor fells in the south-west.
  range(ink, [[420, 260], [620, 220], [860, 250], [1100, 210], [1320, 240]], 26, 60);
  range(ink, [[1780, 260], [1880, 380], [1900, 520], [1850, 640]], 14, 58);
  range(ink, [[480, 700], [600, 780], [760, 800]], 9, 42);
  for (const [x, y] of [[1500, 300], [1560, 340], [1450, 380], [1020, 720], [1080, 760], [1700, 780], [1640, 820], [360, 560], [420, 600]]) hill(ink, x, y, 36);

  // Forests.
  forest(ink, 700, 480, 110, 60, 60);
  forest(ink, 1560, 528, 100, 52, 56);
  forest(ink, 1300, 820, 90, 45, 40);
  forest(ink, 860, 700, 60, 36, 24);

  // The mere in its hollow, with the rivers that feed it and the one that leaves for the sea.
  const mere = smoothClosed(coast(ink, arc(1190, 500, 95, 52, 0, 350, 40), 3, 0.25), 3);
  ink.stroke(mere.concat([mere[0]]), 2, { taper: 0.01, start: 1, end: 1, smooth: false });
  for (let k = 0; k < 7; k++) {
    const y = 470 + k * 9;
    const half = 95 * Math.sqrt(Math.max(0, 1 - ((y - 500) / 52) ** 2)) - 18;
    if (half > 10) ink.stroke([[1190 - half, y], [1190 + half * 0.8, y]], 0.8, { taper: 0.2, wobble: 0.6 });
  }
  river(ink, [[980, 260], [1020, 330], [1080, 390], [1110, 460]], 1, 3);
  river(ink, [[1400, 270], [1370, 350], [1300, 420], [1265, 470]], 1, 3);
  river(ink, [[1210, 552], [1240, 640], [1200, 740], [1250, 830], [1230, 935]], 3.4, 5);
  river(ink, [[1850, 660], [1900, 760], [1960, 850], [2030, 890], [2090, 915]], 1, 4);

  // Roads: dotted, between the towns.
  const road = (pts) => {
    const line = spline(pts, 3);
    for (let i = 0; i < line.length - 4; i += 9) ink.stroke([line[i], line[i + 3]], 1.3, { taper: 0.3, smooth: false });
  };
  road([[560, 560], [800, 560], [1000, 520], [1090, 505]]);
  road([[1290, 505], [1450, 470], [1640, 430], [1760, 440]]);
  road([[1195, 560], [1100, 640], [980, 820], [900, 900]]);

  // Towns: a ringed dot with a small keep.
  for (const [x, y] of [[560, 560], [1760, 440], [900, 900], [1120, 505]]) {
    ink.ring(x, y, 9, 9, 1.6, { wobble: 0 });
    ink.fill([[x - 3, y + 4], [x - 3, y - 4], [x, y - 7], [x + 3, y - 4], [x + 3, y + 4]]);
  }

  // Names.
  label(ink, 'HOLLOW MERE', 1425, 618, 20, { track: 0.75 });
  label(ink, 'GREYFELL', 900, 330, 28, { track: 1 });
  label(ink, 'THORNWOLD', 1545, 706, 22, { track: 0.8 });
  label(ink, 'ASHMOOR', 640, 850, 20, { track: 0.8 });
  label(ink, 'WESTREACH', 560, 600, 16);
  label(ink, 'KINGSFORD', 1760, 482, 16);
  label(ink, 'THE PALE SEA', 1700, 972, 16, { track: 0.8, clear: true });
  label(ink, 'SALTWASH', 700, 398, 16);

  rose(ink, 1800, 770, 64);

  // The sheet's border: a ruled double line with ticks.
  ink.stroke([[24, 24], [W - 24, 24], [W - 24, H - 24], [24, H - 24], [24, 24]], 2.4, { taper: 0.01, start: 1, end: 1, smooth: false });
  ink.stroke([[34, 34], [W - 34, 34], [W - 34, H - 34], [34, H - 34], [34, 34]], 0.8, { taper: 0.01, start: 1, end: 1, smooth: false });
  for (let x = 60; x < W - 40; x += 60) {
    ink.stroke([[x, 24], [x, 34]], 0.8, { smooth: false, taper: 0.01 });
    ink.stroke([[x, H - 34], [x, H - 24]], 0.8, { smooth: false, taper: 0.01 });
  }

  // Fold creases of a map that has lived in a box: faint shaded bands, drawn unroughened.
  const creases = [];
  for (const x of [600, 1200, 1800]) {
    creases.push(`<rect x="${x - 14}" y="0" width="14" height="${H}" fill="url(#creaseL)"/>`);
    creases.push(`<rect x="${x}" y="0" width="10" height="${H}" fill="url(#creaseR)"/>`);
  }
  creases.push(`<rect x="0" y="${H / 2 - 12}" width="${W}" height="12" fill="url(#creaseT)"/>`);
  creases.push(`<rect x="0" y="${H / 2}" width="${W}" height="8" fill="url(#creaseB)"/>`);

  const svg = ink.svg(W, H, { rough: 1.2, opacity: 0.3 });
  const grads =
    '<linearGradient id="creaseL"><stop offset="0" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity=".07"/></linearGradient>' +
    '<linearGradient id="creaseR"><stop offset="0" stop-color="#fff" stop-opacity=".0"/><stop offset="0" stop-color="#000" stop-opacity=".03"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>' +
    '<linearGradient id="creaseT" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity=".06"/></linearGradient>' +
    '<linearGradient id="creaseB" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity=".03"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>';
  return svg.replace('<defs>', `<defs>${grads}`).replace('</svg>', `${creases.join('')}</svg>`);
}
