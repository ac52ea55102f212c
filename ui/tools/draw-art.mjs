#!/usr/bin/env node
// Draws the page's art as SVG into the folder given as the only argument:
// logo.svg, icon.svg, map.svg (the whole desk under the window) and phases/<id>.svg. The build
// renders them to WebP (the icon to PNG in the desktop's usual sizes).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { drawIcon, drawLogo } from './art/logo.mjs';
import { drawDesk } from './art/desk.mjs';
import { PHASES } from './art/phases.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: draw-art.mjs OUTPUT_FOLDER');
  process.exit(2);
}
mkdirSync(join(out, 'phases'), { recursive: true });
writeFileSync(join(out, 'logo.svg'), drawLogo());
writeFileSync(join(out, 'icon.svg'), drawIcon());
writeFileSync(join(out, 'map.svg'), drawDesk());
for (const [id, draw] of Object.entries(PHASES)) writeFileSync(join(out, 'phases', `${id}.svg`), draw());
