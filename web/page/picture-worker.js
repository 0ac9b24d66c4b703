// A worker of the page (page.js, decodePictures): decodes pictures with the engine's own decoder
// (pictures.wasm, web/pictures/decode.cpp) beside the page's thread.
//   in:  {module}: the decoder's compiled code, first
//        {id, bytes}: a picture file (an ArrayBuffer)
//   out: {id, width, height, pixels}: straight-alpha RGBA, 4 bytes a pixel (an ArrayBuffer)
//        {id, error}: it could not be decoded here (the engine decodes it itself)
'use strict';
importScripts('pictures.js');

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
    postMessage({id, width, height, pixels}, [pixels]);
  } finally {
    d._free(input);
    d._free(sizes);
  }
}

onmessage = ({data}) => {
  if (data.module) codeCame(data.module);
  else decoder.then((d) => decode(d, data)).catch((error) => postMessage({id: data.id, error: String(error)}));
};
