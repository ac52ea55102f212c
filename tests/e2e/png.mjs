// Reads the PNG screenshots WebDriver returns (8-bit RGB or RGBA, not interlaced) into pixels,
// so tests can check what is actually on screen.
import { inflateSync } from 'node:zlib';

const CHANNELS = { 2: 3, 6: 4 };

// Undoes one scanline's filter in place; `prev` is the previous unfiltered line (or zeros).
function unfilter(type, line, prev, bpp) {
  for (let i = 0; i < line.length; i++) {
    const a = i >= bpp ? line[i - bpp] : 0;
    const b = prev[i];
    const c = i >= bpp ? prev[i - bpp] : 0;
    let predicted = 0;
    if (type === 1) predicted = a;
    else if (type === 2) predicted = b;
    else if (type === 3) predicted = (a + b) >> 1;
    else if (type === 4) {
      const p = a + b - c;
      const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
      predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    line[i] = (line[i] + predicted) & 0xff;
  }
}

// {width, height, at(x, y) -> [r, g, b]} of a PNG given as a base64 string or a buffer.
export function decodePng(data) {
  const png = Buffer.isBuffer(data) ? data : Buffer.from(data, 'base64');
  let width = 0;
  let height = 0;
  let bpp = 0;
  const idat = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      bpp = CHANNELS[body[9]];
      if (body[8] !== 8 || !bpp || body[12] !== 0) throw new Error('decodePng: only 8-bit RGB(A), not interlaced');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const pixels = Buffer.alloc(stride * height);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    unfilter(raw[y * (stride + 1)], line, prev, bpp);
    line.copy(pixels, y * stride);
    prev = line;
  }
  const at = (x, y) => [...pixels.subarray(y * stride + x * bpp, y * stride + x * bpp + 3)];
  return { width, height, at };
}
