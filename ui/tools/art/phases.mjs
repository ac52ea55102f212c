import { Ink } from './ink.mjs';
const blank = () => new Ink(1).svg(480, 480);
export const PHASES = { 'mc-onyxia': blank, bwl: blank, zg: blank, aq: blank, tbc: blank, wotlk: blank };
