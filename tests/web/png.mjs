// A reference PNG decoder for the tests (8-bit truecolour, with or without alpha, greyscale and
// palette images, not interlaced: what the game's pictures use): the exact straight-alpha RGBA
// bytes that the file holds, to check the pictures the browser decodes for the game against.
import zlib from 'node:zlib';

export function decodePng(bytes) {
  const b = Buffer.from(bytes);
  if (b.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  let palette = null, transparency = null;
  const data = [];
  while (at < b.length) {
    const length = b.readUInt32BE(at);
    const kind = b.toString('latin1', at + 4, at + 8);
    const body = b.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      [depth, type] = [body[8], body[9]];
      interlace = body[12];
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'tRNS') transparency = body;
    else if (kind === 'IDAT') data.push(body);
    else if (kind === 'IEND') break;
    at += 12 + length;
  }
  const channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[type];
  if (depth !== 8 || interlace !== 0 || !channels) throw new Error(`a PNG kind the reference does not read (depth ${depth}, type ${type}, interlace ${interlace})`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const c = x >= channels ? up[x - channels] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = up[x]; break;
        case 3: p = (a + up[x]) >> 1; break;
        case 4: {
          const e = a + up[x] - c;
          const [pa, pb, pc] = [Math.abs(e - a), Math.abs(e - up[x]), Math.abs(e - c)];
          p = pa <= pb && pa <= pc ? a : pb <= pc ? up[x] : c;
          break;
        }
        default: throw new Error('bad PNG filter ' + filter);
      }
      out[x] = (line[x] + p) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = rows.subarray(i * channels, (i + 1) * channels);
    let px;
    if (type === 6) px = [s[0], s[1], s[2], s[3]];
    else if (type === 2) px = [s[0], s[1], s[2], 255];
    else if (type === 0) px = [s[0], s[0], s[0], 255];
    else if (type === 4) px = [s[0], s[0], s[0], s[1]];
    else px = [palette[s[0] * 3], palette[s[0] * 3 + 1], palette[s[0] * 3 + 2],
               transparency && s[0] < transparency.length ? transparency[s[0]] : 255];
    rgba.set(px, i * 4);
  }
  return {width, height, rgba};
}
