// A worker of the page (page.js, decodePictures): decodes pictures with the engine's own decoder
// (pictures.wasm, web/pictures/decode.cpp) beside the page's thread.
//   in:  {module}: the decoder's compiled code, first
//        {id, bytes, opaque}: a picture file (an ArrayBuffer); opaque: the packages say no pixel
//        of it is see-through
//   out: {id, width, height, pixels, by}: straight-alpha RGBA, 4 bytes a pixel (an ArrayBuffer),
//        by 'browser' or 'engine' (the decoder that decoded it)
//        {id, error}: it could not be decoded here (the engine decodes it itself)
// The page runs it with the decoder's glue before it (page.js, decodePictures); on its own, it
// fetches the glue itself.
'use strict';
if (typeof createPictureDecoder === 'undefined') importScripts('pictures.js');

let codeCame;  // resolves code with the decoder's compiled code
const code = new Promise((resolve) => { codeCame = resolve; });
const decoder = code.then((compiled) => new Promise((resolve, reject) => {
  createPictureDecoder({
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
      return {};
    },
  }).then(resolve, reject);
}));

function decode(d, {id, bytes}) {
  const input = d._malloc(bytes.byteLength);
  const sizes = d._malloc(8);
  try {
    d.HEAPU8.set(new Uint8Array(bytes), input);
    const at = d._torqal_decode(input, bytes.byteLength, sizes, sizes + 4);
    if (!at) {
      postMessage({id, error: 'not a picture the decoder reads'});
      return;
    }
    const width = d.HEAP32[sizes >> 2];
    const height = d.HEAP32[(sizes + 4) >> 2];
    const pixels = d.HEAPU8.slice(at, at + width * height * 4).buffer;
    d._torqal_release(at);
    postMessage({id, width, height, pixels, by: 'engine'}, [pixels]);
  } finally {
    d._free(input);
    d._free(sizes);
  }
}

// An opaque picture is decoded by the browser's own decoder, which needs no compiled code and is
// quicker: exact where every pixel is opaque (a 2D canvas keeps colours unchanged only where
// alpha is 255), which is checked; null where it cannot be had so, and the engine's decoder decodes it.
async function decodeNatively({id, bytes}) {
  if (typeof createImageBitmap !== 'function' || typeof OffscreenCanvas !== 'function') return null;
  try {
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                           {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    const {width, height} = bitmap;
    const context = new OffscreenCanvas(width, height).getContext('2d', {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const pixels = context.getImageData(0, 0, width, height).data;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] !== 255) return null;
    return {id, width, height, pixels: pixels.buffer, by: 'browser'};
  } catch (e) {
    return null;
  }
}

onmessage = ({data}) => {
  if (data.module) {
    codeCame(data.module);
    return;
  }
  (data.opaque ? decodeNatively(data) : Promise.resolve(null)).then((picture) => {
    if (picture) postMessage(picture, [picture.pixels]);
    else return decoder.then((d) => decode(d, data));
  }).catch((error) => postMessage({id: data.id, error: String(error)}));
};
