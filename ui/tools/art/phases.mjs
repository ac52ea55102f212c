// One ink medallion per content phase, shown under an empty news column: a ringed roundel, the
// scene clipped inside it, line and hatch only. 480 x 480, ink at half strength on a transparent
// ground, so the picture needs no blending to lie on the sheet.

import { Ink, arc, spline } from './ink.mjs';

const S = 480;
const C = 240;
const R = 214;

// Starts a picture: the rings, and a clip for the scene inside them.
function medallion(seed) {
  const ink = new Ink(seed);
  const inside = arc(C, C, R - 14, R - 14, 0, 360, 3);
  const clip = ink.clip(inside);
  const scene = [];
  const finish = () => {
    ink.raw(`<g clip-path="url(#${clip})">${scene.join('')}</g>`);
    ink.ring(C, C, R, R, 4, { start: -94, wobble: 0.6 });
    ink.ring(C, C, R - 9, R - 9, 1.2, { start: 70, wobble: 0.4 });
    return ink.svg(S, S, { rough: 1, strength: 0.5 });
  };
  // Scene drawing goes through these so it lands inside the clip.
  const d = {
    stroke: (pts, w, o = {}) => ink.stroke(pts, w, { ...o, into: scene }),
    raw: (svg) => scene.push(svg),
    path: (pathData) => scene.push(`<path d="${pathData}"/>`),
    fill: (pts) => scene.push(`<path d="M${pts.map((p) => `${p[0].toFixed(1)} ${p[1].toFixed(1)}`).join('L')}Z"/>`),
    white: (pts) => scene.push(`<path fill="#fff" d="M${pts.map((p) => `${p[0].toFixed(1)} ${p[1].toFixed(1)}`).join('L')}Z"/>`),
    whiteStroke: (pts, w, o = {}) => {
      const part = [];
      ink.stroke(pts, w, { ...o, into: part });
      scene.push(`<g fill="#fff">${part.join('')}</g>`);
    },
    hatch: (pts, o = {}) => {
      const before = ink.parts.length;
      ink.hatch(pts, o);
      scene.push(...ink.parts.splice(before));
    },
    outline: (pts, w, o = {}) => ink.stroke(pts.concat([pts[0]]), w, { taper: 0.01, start: 1, end: 1, smooth: false, ...o, into: scene }),
  };
  return { ink, d, finish };
}

// Level lines of sky, thinning upward.
function sky(ink, d, top, bottom, gap = 6, skip) {
  for (let y = top; y < bottom; y += gap) {
    const t = (y - top) / (bottom - top);
    const w = 0.35 + 0.55 * t;
    let segs = [[C - R, C + R]];
    if (skip) segs = skip(y) ?? segs;
    for (const [a, b] of segs) if (b - a > 4) d.stroke([[a, y], [b, y]], w, { taper: 0.03, start: 0.7, end: 0.7, wobble: 0.6 });
  }
}

function cloud(d, x, y, w, h, weight = 1.4) {
  const n = Math.max(3, Math.round(w / 26));
  const pts = [];
  for (let i = 0; i <= n; i++) {
    const cx = x - w / 2 + (w * i) / n;
    pts.push([cx, y - h * (0.5 + 0.5 * Math.sin((i / n) * Math.PI))]);
  }
  for (let i = 0; i < n; i++) {
    const [x0, y0] = pts[i];
    const [x1, y1] = pts[i + 1];
    const mx = (x0 + x1) / 2;
    const r = (x1 - x0) / 2;
    d.stroke(arc(mx, (y0 + y1) / 2, r, r * 0.8, 180, 360, 2), weight, { taper: 0.2, start: 0.3, end: 0.3 });
  }
  d.stroke([[x - w / 2 - 6, y + 2], [x + w / 2 + 6, y + 2]], weight * 0.7, { taper: 0.3, wobble: 0.5 });
}

function bat(d, x, y, s) {
  const wing = (dir) => [[x, y], [x + dir * s * 0.4, y - s * 0.35], [x + dir * s * 0.7, y - s * 0.2], [x + dir * s, y - s * 0.45], [x + dir * s * 0.85, y + s * 0.05], [x + dir * s * 0.55, y - s * 0.02], [x + dir * s * 0.3, y + s * 0.15]];
  d.fill(wing(1));
  d.fill(wing(-1));
  d.fill(arc(x, y + s * 0.05, s * 0.12, s * 0.18, 0, 360, 1));
}

function palm(d, x, y, h, lean) {
  const top = [x + lean, y - h];
  const trunk = [[x, y], [x + lean * 0.3, y - h * 0.5], top];
  d.stroke(trunk, 5, { taper: 0.15, start: 1, end: 0.6 });
  const tp = spline(trunk, 3);
  for (let i = 4; i < tp.length - 2; i += 5) {
    const [tx, ty] = tp[i];
    d.stroke([[tx - 3, ty + 1], [tx + 3, ty - 1]], 0.9, { taper: 0.2 });
  }
  for (const [ang, len, droop] of [[-170, 52, 18], [-140, 46, 12], [-100, 38, 6], [-60, 44, 10], [-20, 54, 18], [10, 46, 24], [190, 44, 24]]) {
    const a = (ang * Math.PI) / 180;
    const end = [top[0] + Math.cos(a) * len, top[1] + Math.sin(a) * len * 0.6 + droop];
    const mid = [top[0] + Math.cos(a) * len * 0.5, top[1] + Math.sin(a) * len * 0.5 - 4];
    d.stroke([top, mid, end], 2.2, { taper: 0.4, start: 0.8, end: 0.05 });
    const leaf = spline([top, mid, end], 3);
    for (let i = 3; i < leaf.length - 1; i += 2) {
      const [lx, ly] = leaf[i];
      d.stroke([[lx, ly], [lx + Math.cos(a + 1.1) * 9, ly + 8]], 0.8, { taper: 0.4, start: 0.8, end: 0.05 });
    }
  }
}

function snowflakes(d, ink, n, yMax) {
  for (let i = 0; i < n; i++) {
    const x = ink.rand(40, 440);
    const y = ink.rand(40, yMax);
    const s = ink.rand(1.2, 3);
    d.stroke([[x - s, y], [x + s, y]], 0.9, { taper: 0.5, start: 0.2, end: 0.2 });
    d.stroke([[x, y - s], [x, y + s]], 0.9, { taper: 0.5, start: 0.2, end: 0.2 });
  }
}

// A wing of bone and skin: finger bones from the wrist, the skin sagging toward the body between
// them, hatched at the given angle and spacing.
function wing(d, shoulder, wrist, tips, anchor, { angle = 72, gap = 3.2, bone = 6 } = {}) {
  const mem = [shoulder, wrist, tips[0]];
  const edge = [tips[0]];
  const ends = tips.concat([anchor]);
  for (let i = 0; i < ends.length - 1; i++) {
    const p0 = ends[i];
    const p1 = ends[i + 1];
    const mid = [(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2];
    const c = [mid[0] + (shoulder[0] - mid[0]) * 0.32, mid[1] + (shoulder[1] - mid[1]) * 0.32];
    for (let k = 1; k <= 12; k++) {
      const t = k / 12;
      const q = [(1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0], (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]];
      mem.push(q);
      edge.push(q);
    }
  }
  d.white(mem);
  d.hatch(mem, { angle, gap, width: 0.85, wobble: 0.4 });
  d.stroke(edge, 1.5, { taper: 0.04, start: 0.6, end: 0.6, smooth: false });
  d.stroke([shoulder, [(shoulder[0] + wrist[0]) / 2 - 4, (shoulder[1] + wrist[1]) / 2], wrist], bone, { taper: 0.2, start: 1, end: 0.7 });
  for (const t of tips) d.stroke([wrist, t], bone * 0.37, { taper: 0.25, start: 1, end: 0.15 });
  d.fill([[wrist[0] - 4, wrist[1] + 3], [wrist[0] + 2, wrist[1] - 14], [wrist[0] + 5, wrist[1] + 4]]);
}

// A broad leaf on a curved midrib: white, outlined, veined, its lee half hatched.
function leaf(d, base, angle, len, width) {
  const a = (angle * Math.PI) / 180;
  const bend = 0.35;
  const rib = [];
  for (let i = 0; i <= 16; i++) {
    const t = i / 16;
    const b = a + bend * t * (angle < -90 ? -1 : 1);
    const prev = rib[i - 1] ?? base;
    rib.push(i === 0 ? base : [prev[0] + Math.cos(b) * (len / 16), prev[1] + Math.sin(b) * (len / 16)]);
  }
  const side = (sgn) => rib.map((p, i) => {
    const t = i / 16;
    const q = rib[Math.min(16, i + 1)];
    const o = rib[Math.max(0, i - 1)];
    const dx = q[0] - o[0];
    const dy = q[1] - o[1];
    const l = Math.hypot(dx, dy) || 1;
    const h = width * Math.sin(Math.PI * t) ** 0.8 * (t < 0.5 ? 1 : 1 - (t - 0.5) * 0.6);
    return [p[0] - (dy / l) * h * sgn, p[1] + (dx / l) * h * sgn];
  });
  const left = side(1);
  const right = side(-1);
  const outline = left.concat(right.slice().reverse());
  d.white(outline);
  d.hatch(rib.concat(right.slice().reverse()), { angle: angle + 60, gap: 2.6, width: 0.8 });
  d.stroke(outline.concat([outline[0]]), 1.4, { taper: 0.02, start: 1, end: 1, smooth: false });
  d.stroke(rib, 1.2, { taper: 0.2, start: 1, end: 0.1, smooth: false });
  for (let i = 3; i < 15; i += 2) {
    for (const edge of [left, right]) d.stroke([rib[i], [(rib[i + 1][0] + edge[i + 1][0]) / 2, (rib[i + 1][1] + edge[i + 1][1]) / 2]], 0.7, { taper: 0.3 });
  }
}

// Molten Core and Onyxia: a dragon with spread wings over a cracked basin of lava.
function mcOnyxia() {
  const { ink, d, finish } = medallion(41);
  sky(ink, d, 40, 300, 6.5);
  // Rock walls of the basin, hatched dark.
  const wallL = [[20, 250], [70, 230], [110, 262], [150, 300], [170, 330], [20, 340]];
  const wallR = [[460, 240], [410, 228], [370, 268], [330, 300], [310, 330], [460, 340]];
  for (const wall of [wallL, wallR]) {
    d.white(wall);
    d.hatch(wall, { angle: 65, gap: 3.6, width: 1.1 });
    d.stroke(wall.slice(0, 5), 2.2, { taper: 0.1 });
  }
  // The lava floor: dark plates of crust split by glowing cracks.
  const floor = [[0, 320], [480, 320], [480, 480], [0, 480]];
  d.white(floor);
  d.hatch(floor, { angle: -20, gap: 3.2, width: 1 });
  d.hatch(floor, { angle: 35, gap: 4.4, width: 0.8 });
  const cracks = [
    [[20, 350], [90, 342], [160, 360], [240, 348], [330, 366], [400, 352], [470, 360]],
    [[0, 400], [70, 392], [120, 410], [200, 398], [260, 420], [340, 404], [480, 418]],
    [[60, 460], [130, 440], [210, 452], [300, 440], [380, 458], [460, 446]],
    [[160, 360], [150, 400]], [[260, 420], [250, 452]], [[330, 366], [340, 404]], [[90, 342], [70, 392]], [[400, 352], [420, 412]],
  ];
  cracks.forEach((c, i) => d.whiteStroke(c, i < 3 ? 9 : 5, { taper: 0.2, start: 0.4, end: 0.4, wobble: 1.5 }));
  for (const c of cracks.slice(0, 3)) d.stroke(c.map(([x, y]) => [x, y + 4.5]), 1, { taper: 0.2, wobble: 1.5 });
  // Smoke curling up off the lava, and tongues of fire along the far crack.
  for (const [x, top] of [[150, 250], [330, 236], [250, 270]]) {
    for (let k = 0; k < 3; k++) {
      const pts = [];
      for (let y = 330; y > top; y -= 8) pts.push([x + k * 7 + Math.sin(y * 0.06 + k) * 8, y]);
      d.stroke(pts, 1, { taper: 0.5, start: 0.8, end: 0.05 });
    }
  }
  for (const [x, y, h, lean] of [[60, 346, 34, -6], [130, 346, 48, 4], [190, 350, 30, -3], [270, 350, 56, 6], [350, 354, 40, -5], [420, 356, 32, 4], [230, 414, 26, 3], [96, 398, 22, -4]]) {
    const left = spline([[x - h * 0.28, y], [x - h * 0.3 + lean * 0.2, y - h * 0.4], [x - h * 0.08 + lean * 0.6, y - h * 0.72], [x + lean, y - h]], 2);
    const right = spline([[x + lean, y - h], [x + h * 0.16 + lean * 0.5, y - h * 0.6], [x + h * 0.1 + lean * 0.3, y - h * 0.42], [x + h * 0.28, y]], 2);
    const tongue = left.concat(right);
    d.white(tongue);
    d.stroke(tongue, 1.5, { taper: 0.1, start: 0.5, end: 0.5, smooth: false });
    d.stroke([[x - h * 0.06, y - 2], [x - h * 0.1 + lean * 0.3, y - h * 0.35], [x + lean * 0.5, y - h * 0.6]], 0.9, { taper: 0.4 });
  }

  // The dragon: a black body along a curving spine, a horned head, two wings of bone and skin.
  const spine = [[92, 204], [122, 192], [152, 200], [190, 212], [234, 212], [278, 202], [316, 208], [350, 230], [382, 248], [414, 246], [436, 228]];
  const prof = (t) => {
    if (t < 0.06) return 16;
    if (t < 0.2) return 12 + 10 * ((t - 0.06) / 0.14);
    if (t < 0.32) return 22 + 14 * ((t - 0.2) / 0.12);
    if (t < 0.5) return 36 - 12 * ((t - 0.32) / 0.18);
    return Math.max(1.2, 24 * (1 - (t - 0.5) / 0.5) ** 1.3);
  };
  d.path(ink.shape(spine, prof, { step: 1.5 }));
  // Spines along the back and a barbed tail.
  for (let k = 0; k < 9; k++) {
    const x = 150 + k * 26;
    const y = 190 + Math.abs(k - 3) * 2 + (k > 5 ? (k - 5) * 8 : 0);
    d.fill([[x - 5, y + 6], [x + 2, y - 6], [x + 5, y + 6]]);
  }
  d.fill([[430, 232], [452, 214], [446, 238], [436, 236]]);
  // Head, jaw and horns.
  d.fill([[72, 206], [90, 192], [110, 190], [112, 208], [92, 214]]);
  d.fill([[74, 210], [96, 214], [108, 220], [88, 220]]);
  d.fill([[98, 192], [100, 168], [108, 190]]);
  d.fill([[106, 192], [120, 172], [112, 194]]);
  d.white(arc(96, 200, 2, 1.6, 0, 360, 1));
  for (const [x, y, h, lean] of [[76, 206, 14, -10], [70, 212, 10, -14]]) d.stroke([[x, y], [x + lean * 0.5, y - h * 0.4], [x + lean, y - h]], 1, { taper: 0.3 });
  // Legs tucked under.
  d.stroke([[214, 224], [226, 250], [214, 266]], 6, { taper: 0.3, start: 1, end: 0.3 });
  d.stroke([[290, 216], [304, 242], [294, 260]], 6, { taper: 0.3, start: 1, end: 0.3 });
  // Wings.
  wing(d, [200, 204], [150, 92], [[60, 70], [34, 124], [52, 170], [104, 196]], [176, 212]);
  wing(d, [244, 200], [318, 66], [[414, 52], [450, 104], [442, 154], [400, 188]], [292, 206]);
  return finish();
}

// Blackwing Lair: a clawed black spire on a crag of Blackrock under wheeling wings and storm.
function bwl() {
  const { ink, d, finish } = medallion(42);
  sky(ink, d, 40, 360, 6);
  // Great black wings spread behind the spire.
  wing(d, [226, 236], [150, 132], [[60, 150], [50, 200], [78, 246], [130, 276]], [200, 280], { angle: 60, gap: 2.2, bone: 7 });
  wing(d, [254, 236], [330, 132], [[420, 150], [430, 200], [402, 246], [350, 276]], [280, 280], { angle: 120, gap: 2.2, bone: 7 });
  // The crag.
  const crag = [[20, 480], [60, 380], [120, 340], [170, 300], [210, 292], [270, 292], [310, 306], [360, 350], [420, 370], [470, 480]];
  d.white(crag);
  d.hatch(crag, { angle: 60, gap: 4, width: 1 });
  d.stroke(crag.slice(1, -1), 2.4, { taper: 0.05 });
  for (const [x0, y0, x1, y1] of [[170, 300, 150, 380], [310, 306, 330, 390], [120, 340, 110, 420], [360, 350, 380, 430]]) d.stroke([[x0, y0], [(x0 + x1) / 2 + 6, (y0 + y1) / 2], [x1, y1]], 1.6, { taper: 0.3 });
  // The spire: a tapering black tower with claws rising round its crown.
  const tower = [[200, 300], [212, 140], [228, 96], [240, 60], [252, 96], [268, 140], [280, 300]];
  d.fill(tower);
  for (const side of [-1, 1]) {
    for (const [dy, len, up] of [[150, 36, 40], [190, 30, 34], [230, 26, 30]]) {
      const bx = C + side * (14 + (dy - 140) * 0.12);
      d.stroke([[bx, dy], [bx + side * len * 0.6, dy - up * 0.4], [bx + side * len, dy - up]], 5, { taper: 0.4, start: 1, end: 0.05 });
    }
  }
  // Lit windows and a gate.
  for (const [x, y] of [[240, 130], [234, 180], [246, 200], [240, 240]]) d.white([[x - 2, y + 6], [x - 2, y], [x, y - 3], [x + 2, y], [x + 2, y + 6]]);
  d.white([[228, 300], [228, 282], [240, 270], [252, 282], [252, 300]]);
  // Wings in the storm.
  for (const [x, y, s] of [[150, 118, 14], [330, 112, 12], [60, 300, 12], [420, 310, 14]]) bat(d, x, y, s);
  return finish();
}

// Zul'Gurub: a stepped temple in the jungle, a serpent idol on top, palms on either hand.
function zg() {
  const { ink, d, finish } = medallion(43);
  sky(ink, d, 40, 260, 7);
  // Sun behind the temple, ringed.
  d.stroke(arc(240, 150, 56, 56, -90, 272, 3), 1.4, { taper: 0.05 });
  // Terraces.
  const steps = [[70, 400, 410], [100, 360, 380], [130, 320, 350], [160, 280, 320], [186, 240, 294]];
  for (const [x0, y, x1] of steps) {
    const h = 40;
    const block = [[x0, y], [x1, y], [x1, y - h + 4], [x0, y - h + 4]];
    d.white(block);
    d.hatch([[x1 - 40, y], [x1, y], [x1, y - h + 4], [x1 - 40, y - h + 4]], { angle: 90, gap: 3, width: 0.9 });
    d.outline(block, 1.8);
    for (let bx = x0 + 16; bx < x1 - 10; bx += 22) d.stroke([[bx, y - 4], [bx, y - h + 10]], 0.8, { taper: 0.2 });
  }
  // The stair up the middle.
  const stair = [[216, 400], [264, 400], [256, 212], [224, 212]];
  d.white(stair);
  for (let y = 396; y > 214; y -= 7) {
    const t = (400 - y) / 188;
    const half = 24 - 8 * t;
    d.stroke([[240 - half, y], [240 + half, y]], 1, { taper: 0.05 });
  }
  d.stroke([[216, 400], [224, 212]], 1.8, { taper: 0.05 });
  d.stroke([[264, 400], [256, 212]], 1.8, { taper: 0.05 });
  // Shrine and the serpent idol.
  const shrine = [[206, 212], [274, 212], [270, 170], [210, 170]];
  d.white(shrine);
  d.hatch(shrine, { angle: 45, gap: 3, width: 0.9 });
  d.outline(shrine, 2);
  d.white([[230, 212], [230, 188], [240, 180], [250, 188], [250, 212]]);
  d.stroke([[200, 170], [280, 170]], 3, { taper: 0.05 });
  const coil = [[240, 166], [226, 156], [232, 138], [252, 136], [256, 118], [240, 104], [226, 110]];
  d.stroke(coil, 6, { taper: 0.25, start: 0.3, end: 0.9 });
  d.fill([[222, 102], [238, 98], [234, 112], [220, 114]]);
  d.stroke([[218, 108], [210, 104], [206, 110]], 0.9, { taper: 0.3 });
  // Jungle.
  palm(d, 70, 430, 190, 24);
  palm(d, 410, 430, 170, -30);
  palm(d, 130, 450, 120, -10);
  // Undergrowth: broad jungle leaves rising round the foot of the temple.
  const leaves = [[56, 400, -78, 100, 20], [100, 446, -58, 120, 24], [160, 460, -96, 84, 17], [204, 462, -70, 60, 13],
    [424, 400, -102, 100, 20], [380, 446, -122, 120, 24], [320, 460, -84, 84, 17], [276, 462, -110, 60, 13]];
  for (const [x, y, ang, len, w] of leaves) leaf(d, [x, y], ang, len, w);
  return finish();
}

// Ahn'Qiraj: the scarab wall and its gate standing in the dunes under a hard sun.
function aq() {
  const { ink, d, finish } = medallion(44);
  // Sun and its rays.
  d.stroke(arc(240, 130, 40, 40, -90, 272, 3), 2, { taper: 0.05 });
  for (let k = 0; k < 24; k++) {
    const a = (k * Math.PI) / 12;
    const r0 = 50;
    const r1 = k % 2 ? 72 : 92;
    d.stroke([[240 + Math.cos(a) * r0, 130 + Math.sin(a) * r0], [240 + Math.cos(a) * r1, 130 + Math.sin(a) * r1]], 1.2, { taper: 0.4, start: 0.8, end: 0.05 });
  }
  // Heat shimmer low over the horizon.
  for (let y = 196; y < 250; y += 7) d.stroke([[30 + ink.rand(0, 30), y], [450 - ink.rand(0, 30), y]], 0.5 + (y - 196) / 110, { taper: 0.2, wobble: 1.2 });
  // The wall, with a tall gate between two tapering towers.
  const wall = [[20, 330], [20, 250], [460, 250], [460, 330]];
  d.white(wall);
  d.hatch(wall, { angle: 0, gap: 9, width: 0.8, wobble: 0.3 });
  for (let y = 259; y < 330; y += 18) for (let x = 30 + ((y / 18) % 2) * 20; x < 460; x += 40) d.stroke([[x, y], [x, y + 9]], 0.8, { taper: 0.1 });
  d.outline(wall, 1.8);
  for (const side of [-1, 1]) {
    const cx = 240 + side * 88;
    const tower = [[cx - 34, 340], [cx - 24, 170], [cx + 24, 170], [cx + 34, 340]];
    d.white(tower);
    d.hatch(tower, { angle: side > 0 ? 90 : 90, gap: side > 0 ? 2.6 : 4.5, width: 0.9 });
    d.outline(tower, 2);
    d.stroke([[cx - 30, 170], [cx + 30, 170]], 4, { taper: 0.05 });
    d.fill([[cx - 10, 170], [cx, 150], [cx + 10, 170]]);
  }
  const gate = [[182, 340], [182, 222], [240, 180], [298, 222], [298, 340]];
  d.white(gate);
  d.outline(gate, 2.4);
  const door = [[204, 340], [204, 236], [240, 210], [276, 236], [276, 340]];
  d.fill(door);
  // The scarab seal over the door.
  d.white(arc(240, 258, 22, 22, 0, 360, 2));
  d.stroke(arc(240, 258, 22, 22, -90, 272, 2), 1.4, { taper: 0.05 });
  d.fill(arc(240, 262, 9, 12, 0, 360, 1));
  d.fill(arc(240, 246, 6, 5, 0, 360, 1));
  for (const s of [-1, 1]) {
    for (const [dy, dx] of [[-4, 12], [2, 14], [8, 12]]) d.stroke([[240 + s * 7, 262 + dy], [240 + s * dx, 262 + dy - 3], [240 + s * (dx + 4), 262 + dy + 2]], 1.2, { taper: 0.2 });
    d.stroke([[240 + s * 2, 242], [240 + s * 8, 234]], 1, { taper: 0.2 });
  }
  // Dunes.
  const dunes = [[[0, 380], [80, 350], [170, 368], [260, 346], [360, 372], [480, 350]], [[0, 430], [120, 398], [230, 424], [340, 396], [480, 420]]];
  const sand = [[0, 480], [0, 360], [80, 346], [170, 364], [260, 342], [360, 368], [480, 346], [480, 480]];
  d.white(sand);
  for (const dn of dunes) {
    d.stroke(dn, 1.8, { taper: 0.1, wobble: 0.6 });
    for (let i = 0; i < dn.length - 1; i++) {
      const [x0, y0] = dn[i];
      const [x1, y1] = dn[i + 1];
      if (y1 < y0) continue;
      for (let k = 1; k < 6; k++) {
        const x = x0 + ((x1 - x0) * k) / 6;
        const y = y0 + ((y1 - y0) * k) / 6;
        d.stroke([[x, y + 4], [x + 10, y + 16]], 0.8, { taper: 0.4 });
      }
    }
  }
  // Sand: a stipple thickening toward the foot of each dune.
  for (let i = 0; i < 420; i++) {
    const x = ink.rand(20, 460);
    const y = ink.rand(350, 470);
    const band = (y - 350) % 56;
    if (ink.r() > 0.25 + band / 70) continue;
    d.fill(arc(x, y, 0.9, 0.9, 0, 360, 1));
  }
  return finish();
}

// The Burning Crusade: the Dark Portal, two horned pillars round a swirling void.
function tbc() {
  const { ink, d, finish } = medallion(45);
  sky(ink, d, 40, 330, 5.5);
  // Floating rocks of a broken world.
  for (const [x, y, s] of [[64, 262, 14], [420, 250, 12], [190, 76, 10], [300, 62, 8]]) {
    const rock = [[x - s, y], [x - s * 0.4, y - s * 0.6], [x + s * 0.6, y - s * 0.5], [x + s, y], [x + s * 0.2, y + s * 1.3]];
    d.white(rock);
    d.hatch(rock, { angle: 70, gap: 3, width: 0.9 });
    d.outline(rock, 1.6);
  }
  // The void: a spiral of strokes inside the arch.
  const cx = 240;
  const cy = 240;
  const voidShape = [[150, 350], [150, 200], [175, 150], [240, 128], [305, 150], [330, 200], [330, 350]];
  d.white(voidShape);
  // The void: arms of a vortex, thin at the eye, swelling outward.
  const spiralPart = [];
  for (let arm = 0; arm < 7; arm++) {
    const sp = [];
    for (let a = 0; a < 3.4 * Math.PI; a += 0.08) {
      const r = 5 * Math.exp(0.27 * a);
      const th = a + (arm * 2 * Math.PI) / 7;
      sp.push([cx + Math.cos(th) * r, cy + 16 + Math.sin(th) * r * 1.1]);
    }
    ink.stroke(sp, 3.4, { taper: 0.5, start: 0.05, end: 0.6, smooth: false, into: spiralPart });
  }
  const clipV = ink.clip(voidShape);
  d.raw(`<g clip-path="url(#${clipV})">${spiralPart.join('')}</g>`);
  // Pillars and lintel.
  for (const side of [-1, 1]) {
    const x = cx + side * 108;
    const pillar = [[x - 26, 360], [x - 20, 150], [x + 20, 150], [x + 26, 360]];
    d.white(pillar);
    d.hatch(pillar, { angle: side > 0 ? 100 : 80, gap: side > 0 ? 2.6 : 4, width: 0.9 });
    d.outline(pillar, 2.2);
    for (let y = 180; y < 350; y += 34) d.stroke([[x - 22, y], [x + 22, y]], 1.2, { taper: 0.05 });
  }
  const lintel = [[120, 160], [150, 136], [240, 116], [330, 136], [360, 160], [330, 160], [240, 140], [150, 160]];
  d.white(lintel);
  d.hatch(lintel, { angle: 0, gap: 3, width: 0.9 });
  d.outline(lintel, 2);
  // Ram's horns curling from the capitals.
  for (const side of [-1, 1]) {
    const x = cx + side * 108;
    const hc = [x + side * 30, 116];
    const t0 = Math.atan2(150 - hc[1], x - hc[0]);
    const horn = [];
    for (let a = 0; a <= 1.7 * Math.PI; a += 0.08) {
      const r = 36 - a * 5.6;
      const th = t0 + side * a;
      horn.push([hc[0] + Math.cos(th) * r, hc[1] + Math.sin(th) * r]);
    }
    d.stroke(horn, 13, { taper: 0.8, start: 1, end: 0.1, smooth: false });
    for (let k = 2; k < horn.length - 12; k += 4) {
      const [hx, hy] = horn[k];
      d.whiteStroke([[hx - 3, hy - 3], [hx + 3, hy + 3]], 0.9, { taper: 0.2 });
    }
  }
  // Steps and cracked ground.
  for (let k = 0; k < 4; k++) {
    const y = 360 + k * 14;
    const half = 140 + k * 26;
    const step = [[cx - half, y + 14], [cx - half, y], [cx + half, y], [cx + half, y + 14]];
    d.white(step);
    d.hatch([[cx - half, y + 14], [cx - half, y + 6], [cx + half, y + 6], [cx + half, y + 14]], { angle: 0, gap: 2.4, width: 0.8 });
    d.outline(step, 1.4);
  }
  const ground = [[0, 480], [0, 420], [480, 420], [480, 480]];
  d.hatch([[0, 480], [0, 410], [60, 410], [60, 480]], { angle: 30, gap: 4, width: 0.9 });
  d.hatch([[420, 480], [420, 410], [480, 410], [480, 480]], { angle: 30, gap: 4, width: 0.9 });
  void ground;
  return finish();
}

// Wrath of the Lich King: a frozen citadel of spires on an ice peak, snow in the air.
function wotlk() {
  const { ink, d, finish } = medallion(46);
  // Aurora bands.
  for (let k = 0; k < 5; k++) {
    const pts = [];
    for (let x = 20; x <= 460; x += 20) pts.push([x, 80 + k * 9 + Math.sin(x * 0.018 + k * 0.6) * 18]);
    d.stroke(pts, 0.9, { taper: 0.3, start: 0.1, end: 0.1 });
  }
  snowflakes(d, ink, 40, 260);
  // Far ranges of ice behind.
  for (const side of [-1, 1]) {
    const ridge = [[240 + side * 60, 300], [240 + side * 110, 236], [240 + side * 136, 256], [240 + side * 170, 196], [240 + side * 200, 240], [240 + side * 240, 220], [240 + side * 240, 430]];
    const shape = ridge.concat([[240 + side * 60, 430]]);
    d.white(shape);
    d.hatch(shape, { angle: side > 0 ? 70 : 110, gap: 4.5, width: 0.7 });
    d.stroke(ridge.slice(0, -1), 1.4, { taper: 0.1, smooth: false });
  }
  // The peak of ice.
  const peak = [[0, 480], [0, 410], [40, 380], [70, 392], [100, 352], [128, 338], [150, 312], [190, 302], [240, 298], [290, 302], [330, 312], [352, 338], [382, 330], [410, 362], [440, 352], [480, 384], [480, 480]];
  d.white(peak);
  d.stroke(peak.slice(1, -1), 2.2, { taper: 0.05 });
  // Ice faces: long strokes falling from the ridge, darker on the right.
  for (let i = 1; i < peak.length - 2; i++) {
    const [x0, y0] = peak[i];
    const [x1, y1] = peak[i + 1];
    for (let k = 0; k < 6; k++) {
      const x = x0 + ((x1 - x0) * k) / 6;
      const y = y0 + ((y1 - y0) * k) / 6;
      const right = x > 240;
      const len = right ? 60 + ink.rand(0, 50) : 20 + ink.rand(0, 30);
      d.stroke([[x, y + 4], [x + (right ? -8 : 8), y + len]], right ? 1.2 : 0.8, { taper: 0.4, start: 0.9, end: 0.05 });
    }
  }
  // The citadel: a crown of tiered spires, the tallest in the middle, dark on their lee faces.
  const hall = [[140, 300], [140, 246], [340, 246], [340, 300]];
  const spires = [[240, 58, 22, 250], [200, 112, 15, 250], [280, 110, 15, 250], [168, 156, 12, 256], [312, 152, 12, 256], [146, 196, 9, 262], [334, 192, 9, 262]];
  spires.sort((p, q) => q[1] - p[1]);
  for (const [x, top, w, base] of spires) {
    const h = base - top;
    const notch = base - h * 0.42;
    const sp = [
      [x - w, base], [x - w * 0.9, notch], [x - w * 0.62, notch - 4], [x - w * 0.5, base - h * 0.78], [x, top],
      [x + w * 0.5, base - h * 0.78], [x + w * 0.62, notch - 4], [x + w * 0.9, notch], [x + w, base],
    ];
    d.white(sp);
    d.hatch([[x, base], [x, top], [x + w * 0.5, base - h * 0.78], [x + w * 0.62, notch - 4], [x + w * 0.9, notch], [x + w, base]], { angle: 86, gap: 2, width: 0.9, wobble: 0.2 });
    d.stroke([[x - w * 0.25, base - 4], [x - w * 0.2, base - h * 0.5]], 0.8, { taper: 0.3 });
    d.stroke(sp, 1.6, { taper: 0.02, start: 1, end: 1, smooth: false });
    d.stroke([[x, top], [x, base]], 0.9, { taper: 0.1 });
    // Barbs thrust out from the tier.
    for (const side of [-1, 1]) d.fill([[x + side * w * 0.85, notch + 2], [x + side * (w + 12), notch - 16], [x + side * w * 0.62, notch - 4]]);
  }
  d.white(hall);
  d.hatch(hall, { angle: 84, gap: 3, width: 0.9 });
  d.outline(hall, 1.8);
  for (let x = 150; x < 336; x += 14) d.fill([[x, 246], [x + 5, 238], [x + 10, 246]]);
  d.fill([[226, 300], [226, 270], [240, 258], [254, 270], [254, 300]]);
  // Crevasses down the ice below the walls.
  for (const [x, len] of [[120, 60], [170, 90], [300, 80], [350, 70], [400, 50], [90, 40]]) {
    d.stroke([[x, 330], [x - 4, 330 + len * 0.5], [x + 2, 330 + len]], 1.4, { taper: 0.3 });
  }
  // Snow lying on the near slope.
  for (let k = 0; k < 5; k++) {
    const y = 400 + k * 16;
    d.stroke([[20 + k * 30, y], [160 + k * 20, y - 6], [300 + k * 10, y + 2], [460, y - 4]], 0.8, { taper: 0.2, wobble: 1 });
  }
  return finish();
}

export const PHASES = {
  'mc-onyxia': mcOnyxia,
  bwl,
  zg,
  aq,
  tbc,
  wotlk,
};
