import { Ink } from './ink.mjs';
export function drawMap() {
  const ink = new Ink(1);
  return ink.svg(2400, 1018);
}
