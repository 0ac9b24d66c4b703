// The game on other renderers than chromium's WebGL: without WebGL (SDL's software renderer,
// as in a browser that has none or refuses it), the same window play as the window group's -
// the picture fits the canvas and presses land on what is drawn - at a large window (more CSS
// pixels than the game's 1136 x 640), a phone at 3 device pixels a point, and a small window at 2.
import {launchBrowser} from './harness.mjs';
import {windowPlay} from './page.mjs';

const kNoWebGlViews = [
  {name: 'large', width: 1400, height: 900},
  {name: 'phone_landscape', width: 844, height: 390, touch: true, mobile: true, scale: 3},
  {name: 'small_hidpi', width: 700, height: 420, scale: 2},
];

function noWebGl(env) {
  return env.otherBrowser('nowebgl', async () => {
    const {browser, close} = await launchBrowser({args: ['--disable-webgl', '--disable-3d-apis']});
    return {browser, close};
  });
}

async function windowWithoutWebGl(env, view) {
  const {browser} = await noWebGl(env);
  return windowPlay({...env, browser, software: true}, {...view, name: 'nowebgl_' + view.name});
}

export function rendererCases() {
  return kNoWebGlViews.map((view) => ({name: 'nowebgl.window_' + view.name, group: 'nowebgl',
                                       test: (env) => windowWithoutWebGl(env, view)}));
}
