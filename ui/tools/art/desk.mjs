// The desk under the whole window as one finished picture, so the page only has to draw an image:
// the cardboard, the fold-out map multiplied onto it, and over both a fine paper-fibre grain
// (fractal noise at about 7 % dark). The blending happens here, when the art is rendered.
// 2400 x 1018, the map's size; the page scales it to cover the window (about 0.7 at 1000 x 700,
// which the grain's frequency allows for).

import { drawMap } from './map.mjs';

const CARDBOARD = '#d3cdc1';

export function drawDesk() {
  const map = drawMap();
  const [, width, height] = /width="(\d+)" height="(\d+)"/.exec(map);
  const grain =
    `<filter id="grain" filterUnits="userSpaceOnUse" x="0" y="0" width="${width}" height="${height}">` +
    `<feTurbulence type="fractalNoise" baseFrequency=".6" numOctaves="3" seed="3"/>` +
    `<feColorMatrix values="0 0 0 0 .09 0 0 0 0 .08 0 0 0 0 .06 0 0 0 -.9 .62"/></filter>`;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
    `<defs>${grain}</defs><rect width="${width}" height="${height}" fill="${CARDBOARD}"/>` +
    `<g style="mix-blend-mode:multiply">${map}</g>` +
    `<rect width="${width}" height="${height}" filter="url(#grain)" opacity=".4"/></svg>\n`
  );
}
