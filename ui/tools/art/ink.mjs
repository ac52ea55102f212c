// Ink drawing kit for the page's art: brush strokes of varying width, hatching clipped to a shape,
// and a broad-nib stroke lettering. Everything is seeded, so the same script draws the same SVG.

export const INK = '#17140f';

// A small seeded generator (mulberry32): the art must not change between builds.
export function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const f = (n) => (Math.round(n * 100) / 100).toString();

// Catmull-Rom through the points, sampled every `step` pixels.
export function spline(points, step = 2) {
  if (points.length < 3) return densify(points, step);
  const out = [];
  for (let i = 0; i < points.length - 1; i++) {
    const p0 = points[Math.max(0, i - 1)];
    const p1 = points[i];
    const p2 = points[i + 1];
    const p3 = points[Math.min(points.length - 1, i + 2)];
    const len = Math.hypot(p2[0] - p1[0], p2[1] - p1[1]);
    const n = Math.max(1, Math.ceil(len / step));
    for (let k = 0; k < n; k++) {
      const t = k / n;
      const t2 = t * t;
      const t3 = t2 * t;
      const c = (a, b, cc, d) =>
        0.5 * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 + (-a + 3 * b - 3 * cc + d) * t3);
      out.push([c(p0[0], p1[0], p2[0], p3[0]), c(p0[1], p1[1], p2[1], p3[1])]);
    }
  }
  out.push(points[points.length - 1]);
  return out;
}

export function densify(points, step = 2) {
  const out = [];
  for (let i = 0; i < points.length - 1; i++) {
    const [x0, y0] = points[i];
    const [x1, y1] = points[i + 1];
    const n = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0) / step));
    for (let k = 0; k < n; k++) out.push([x0 + ((x1 - x0) * k) / n, y0 + ((y1 - y0) * k) / n]);
  }
  out.push(points[points.length - 1]);
  return out;
}

export function arc(cx, cy, rx, ry, a0, a1, step = 6) {
  const n = Math.max(2, Math.ceil((Math.abs(a1 - a0) * Math.PI * Math.max(rx, ry)) / 180 / step));
  const out = [];
  for (let i = 0; i <= n; i++) {
    const a = ((a0 + ((a1 - a0) * i) / n) * Math.PI) / 180;
    out.push([cx + rx * Math.cos(a), cy + ry * Math.sin(a)]);
  }
  return out;
}

export function pathOf(points, close = false) {
  let d = `M${f(points[0][0])} ${f(points[0][1])}`;
  for (let i = 1; i < points.length; i++) d += `L${f(points[i][0])} ${f(points[i][1])}`;
  return close ? d + 'Z' : d;
}

function lengths(pts) {
  const acc = [0];
  for (let i = 1; i < pts.length; i++) acc.push(acc[i - 1] + Math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]));
  return acc;
}

// A drawing: collects SVG elements; strokes are filled outlines so their width can swell and taper.
export class Ink {
  constructor(seed, color = INK) {
    this.r = rng(seed);
    this.color = color;
    this.defs = [];
    this.parts = [];
    this.ids = 0;
  }

  rand(a = 0, b = 1) {
    return a + (b - a) * this.r();
  }

  // Adds a slow wobble across a polyline so a ruler-straight line looks drawn by hand.
  wobble(points, amount = 1, step = 6) {
    const pts = densify(points, step);
    const phase = this.rand(0, 6.28);
    const freq = this.rand(0.02, 0.05);
    const acc = lengths(pts);
    return pts.map((p, i) => {
      const a = pts[Math.max(0, i - 1)];
      const b = pts[Math.min(pts.length - 1, i + 1)];
      const dx = b[0] - a[0];
      const dy = b[1] - a[1];
      const l = Math.hypot(dx, dy) || 1;
      const off = amount * (Math.sin(acc[i] * freq + phase) * 0.7 + (this.r() - 0.5) * 0.3);
      return [p[0] - (dy / l) * off, p[1] + (dx / l) * off];
    });
  }

  // A stroke whose width follows widthAt(t, angle) along a smooth curve through the points.
  shape(points, widthAt, { smooth = true, step = 1.5 } = {}) {
    const pts = smooth ? spline(points, step) : densify(points, step);
    if (pts.length < 2) return '';
    const acc = lengths(pts);
    const total = acc[acc.length - 1] || 1;
    const left = [];
    const right = [];
    for (let i = 0; i < pts.length; i++) {
      const a = pts[Math.max(0, i - 1)];
      const b = pts[Math.min(pts.length - 1, i + 1)];
      const dx = b[0] - a[0];
      const dy = b[1] - a[1];
      const l = Math.hypot(dx, dy) || 1;
      const w = Math.max(0.15, widthAt(acc[i] / total, Math.atan2(dy, dx))) / 2;
      left.push([pts[i][0] - (dy / l) * w, pts[i][1] + (dx / l) * w]);
      right.push([pts[i][0] + (dy / l) * w, pts[i][1] - (dx / l) * w]);
    }
    return pathOf(left.concat(right.reverse()), true);
  }

  // A brush line: full width in the middle, tapering at both ends.
  stroke(points, width = 2, { taper = 0.25, start = 0.25, end = 0.2, smooth = true, wobble = 0, into } = {}) {
    const pts = wobble ? this.wobble(points, wobble) : points;
    const d = this.shape(
      pts,
      (t) => {
        let k = 1;
        if (t < taper) k = start + (1 - start) * Math.sin(((t / taper) * Math.PI) / 2);
        else if (t > 1 - taper) k = end + (1 - end) * Math.sin((((1 - t) / taper) * Math.PI) / 2);
        return width * k;
      },
      { smooth },
    );
    (into ?? this.parts).push(`<path d="${d}"/>`);
  }

  // A broad-nib stroke: thin along the nib's angle, thick across it.
  nib(points, width, { angle = -35, thin = 0.18, smooth = false, into } = {}) {
    const nibA = (angle * Math.PI) / 180;
    const d = this.shape(points, (t, a) => width * (thin + (1 - thin) * Math.abs(Math.sin(a - nibA))), {
      smooth,
      step: 1,
    });
    (into ?? this.parts).push(`<path d="${d}"/>`);
  }

  // Hand-drawn ring: a closed ellipse with a slight wobble and an overlap where the pen lifts.
  ring(cx, cy, rx, ry, width, { start = -100, wobble = 0.6, into } = {}) {
    const pts = arc(cx, cy, rx, ry, start, start + 372, 4);
    this.stroke(pts, width, { taper: 0.04, start: 0.3, end: 0.3, wobble, into });
  }

  clip(points) {
    const id = `c${++this.ids}`;
    this.defs.push(`<clipPath id="${id}"><path d="${pathOf(points, true)}"/></clipPath>`);
    return id;
  }

  // Parallel strokes at an angle across the bounding box of a shape, clipped to it.
  hatch(shapePts, { angle = 45, gap = 6, width = 1, wobble = 0.6, jitter = 0.25, clipId, fade } = {}) {
    const id = clipId ?? this.clip(shapePts);
    const xs = shapePts.map((p) => p[0]);
    const ys = shapePts.map((p) => p[1]);
    const x0 = Math.min(...xs);
    const x1 = Math.max(...xs);
    const y0 = Math.min(...ys);
    const y1 = Math.max(...ys);
    const cx = (x0 + x1) / 2;
    const cy = (y0 + y1) / 2;
    const half = Math.hypot(x1 - x0, y1 - y0) / 2 + 4;
    const a = (angle * Math.PI) / 180;
    const ux = Math.cos(a);
    const uy = Math.sin(a);
    const out = [];
    for (let s = -half; s <= half; s += gap) {
      const o = s + (this.r() - 0.5) * gap * jitter;
      const px = cx - uy * o;
      const py = cy + ux * o;
      let w = width;
      if (fade) w *= fade((s + half) / (2 * half));
      if (w < 0.12) continue;
      this.stroke(
        [
          [px - ux * half, py - uy * half],
          [px + ux * half, py + uy * half],
        ],
        w,
        { taper: 0.02, start: 0.8, end: 0.8, wobble, into: out },
      );
    }
    this.parts.push(`<g clip-path="url(#${id})">${out.join('')}</g>`);
    return id;
  }

  fill(points, color = null) {
    this.parts.push(`<path d="${pathOf(points, true)}"${color ? ` fill="${color}"` : ''}/>`);
  }

  raw(svg) {
    this.parts.push(svg);
  }

  // Wraps the drawing; `paper` null keeps the background transparent. A slight displacement
  // roughens every edge the way ink bleeds into paper. `strength` (0..1) instead gives a picture
  // with a transparent background whose ink is laid at that strength: drawn on white as usual,
  // then each pixel's darkness becomes the alpha of the ink colour, so white parts that cover
  // lines behind them vanish with the paper and the picture lies on any sheet as ink would.
  svg(width, height, { paper = '#ffffff', rough = 0.9, opacity = 1, strength = null } = {}) {
    const bg = paper || strength !== null ? `<rect width="${width}" height="${height}" fill="${paper ?? '#ffffff'}"/>` : '';
    const filter = rough
      ? `<filter id="bleed" x="-2%" y="-2%" width="104%" height="104%"><feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="2" seed="7"/><feDisplacementMap in="SourceGraphic" scale="${rough}" xChannelSelector="R" yChannelSelector="G"/></filter>`
      : '';
    const drawing = `${bg}<g fill="${this.color}" opacity="${opacity}"${rough ? ' filter="url(#bleed)"' : ''}>${this.parts.join('')}</g>`;
    return (
      `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
      `<defs>${filter}${strength === null ? '' : darknessToInk(this.color, strength, width, height)}${this.defs.join('')}</defs>` +
      `${strength === null ? drawing : `<g filter="url(#ink-alpha)">${drawing}</g>`}</svg>\n`
    );
  }
}

// The filter #ink-alpha: colour `ink`, alpha `strength` x (1 - luminance), in sRGB.
function darknessToInk(ink, strength, width, height) {
  const [r, g, b] = [1, 3, 5].map((i) => (parseInt(ink.slice(i, i + 2), 16) / 255).toFixed(4));
  const [lr, lg, lb] = [0.2126, 0.7152, 0.0722].map((k) => (-k * strength).toFixed(4));
  return (
    `<filter id="ink-alpha" filterUnits="userSpaceOnUse" x="0" y="0" width="${width}" height="${height}" color-interpolation-filters="sRGB">` +
    `<feColorMatrix type="matrix" values="0 0 0 0 ${r} 0 0 0 0 ${g} 0 0 0 0 ${b} ${lr} ${lg} ${lb} 0 ${strength}"/></filter>`
  );
}

// Capital letters as pen paths on a grid ten units high; each letter is a list of strokes and an
// advance width. Curves come from `arc`.
const A = (cx, cy, rx, ry, a0, a1) => arc(cx, cy, rx, ry, a0, a1, 0.5);
export const LETTERS = {
  A: [8, [[[0, 10], [4, 0], [8, 10]], [[1.7, 6.6], [6.3, 6.6]]]],
  B: [7, [[[0, 0], [0, 10]], [[0, 0], [3.6, 0], ...A(3.6, 2.4, 2.6, 2.4, -90, 90), [0, 4.8]], [[0, 4.8], [4, 4.8], ...A(4, 7.4, 3, 2.6, -90, 90), [0, 10]]]],
  C: [8, [A(4.6, 5, 4.6, 5, -40, -320).reverse()]],
  D: [8, [[[0, 0], [0, 10]], [[0, 0], [3, 0], ...A(3, 5, 5, 5, -90, 90), [0, 10]]]],
  E: [6.2, [[[0, 0], [0, 10]], [[0, 0], [6, 0]], [[0, 5], [4.8, 5]], [[0, 10], [6.2, 10]]]],
  F: [6, [[[0, 0], [0, 10]], [[0, 0], [6, 0]], [[0, 5], [4.8, 5]]]],
  G: [8.6, [A(4.6, 5, 4.6, 5, -40, -360).reverse().concat([[9.2, 5], [9.2, 9]]), [[5.4, 5.4], [9.2, 5.4]]]],
  H: [7, [[[0, 0], [0, 10]], [[7, 0], [7, 10]], [[0, 5], [7, 5]]]],
  I: [0, [[[0, 0], [0, 10]]]],
  J: [4, [[[4, 0], [4, 7.6], ...A(2, 7.6, 2, 2.4, 0, 150)]]],
  K: [6.8, [[[0, 0], [0, 10]], [[6.6, 0], [0, 6.2]], [[2.2, 4.2], [6.8, 10]]]],
  L: [5.8, [[[0, 0], [0, 10]], [[0, 10], [5.8, 10]]]],
  M: [9, [[[0, 10], [0.6, 0], [4.5, 10], [8.4, 0], [9, 10]]]],
  N: [7.2, [[[0, 10], [0, 0], [7.2, 10], [7.2, 0]]]],
  O: [10, [A(5, 5, 5, 5, -90, 272)]],
  P: [6.6, [[[0, 10], [0, 0]], [[0, 0], [3.8, 0], ...A(3.8, 2.7, 2.8, 2.7, -90, 90), [0, 5.4]]]],
  Q: [10, [A(5, 5, 5, 5, -90, 272), [[5.6, 7.4], [9.6, 11]]]],
  R: [7, [[[0, 10], [0, 0]], [[0, 0], [3.8, 0], ...A(3.8, 2.7, 2.8, 2.7, -90, 90), [0, 5.4]], [[3.2, 5.4], [7, 10]]]],
  S: [6.8, [[...A(3.5, 2.65, 3.1, 2.65, -25, -270), ...A(3.4, 7.4, 3.4, 2.6, -90, 150)]]],
  T: [7, [[[0, 0], [7, 0]], [[3.5, 0], [3.5, 10]]]],
  U: [7.4, [[[0, 0], [0, 6.4], ...A(3.7, 6.4, 3.7, 3.6, 180, 0), [7.4, 0]]]],
  V: [8, [[[0, 0], [4, 10], [8, 0]]]],
  W: [11.4, [[[0, 0], [2.85, 10], [5.7, 0.6], [8.55, 10], [11.4, 0]]]],
  X: [7.4, [[[0, 0], [7.4, 10]], [[7.4, 0], [0, 10]]]],
  Y: [7.4, [[[0, 0], [3.7, 5.2]], [[7.4, 0], [3.7, 5.2], [3.7, 10]]]],
  Z: [7, [[[0.2, 0], [7, 0], [0, 10], [7, 10]]]],
  "'": [0, [[[0, 0], [0, 2.6]]]],
  ' ': [4, []],
};

// Lengthens an open stroke at both ends, so strokes that meet at a corner overlap instead of
// leaving a notch where their square ends touch.
function extend(points, by) {
  if (points.length < 2) return points;
  const [a, b] = points;
  const [y, z] = points.slice(-2);
  const la = Math.hypot(b[0] - a[0], b[1] - a[1]) || 1;
  const lz = Math.hypot(z[0] - y[0], z[1] - y[1]) || 1;
  return [
    [a[0] - ((b[0] - a[0]) / la) * by, a[1] - ((b[1] - a[1]) / la) * by],
    ...points,
    [z[0] + ((z[0] - y[0]) / lz) * by, z[1] + ((z[1] - y[1]) / lz) * by],
  ];
}

// Letters a word along a baseline; returns its drawn width. `size` is the cap height in pixels.
export function word(ink, text, x, y, size, { weight = 0.13, track = 0.35, angle = -35, thin = 0.2, into, measure } = {}) {
  const u = size / 10;
  let cx = x;
  for (const ch of text) {
    const glyph = LETTERS[ch];
    if (!glyph) continue;
    const [adv, strokes] = glyph;
    if (!measure) {
      for (const s of strokes) {
        const pts = s.map(([gx, gy]) => [cx + gx * u, y - size + gy * u]);
        ink.nib(extend(pts, size * weight * 0.3), size * weight, { angle, thin, into });
      }
    }
    cx += adv * u + size * track + (adv === 0 ? size * 0.05 : 0);
  }
  return cx - x - size * track;
}

export function wordWidth(text, size, opts = {}) {
  return word(null, text, 0, 0, size, { ...opts, measure: true });
}
