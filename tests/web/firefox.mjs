// The same in Firefox (Debian's firefox-esr over WebDriver BiDi): every driver script against
// the same expected lines, the window play at a desktop's and a phone's size, and site data
// blocked as a player blocks it (network.cookie.cookieBehavior 2: cookies and storage refused
// to every site).
//
// WebGL: headless Firefox without an X display has none, whatever its preferences and
// environment say (webgl.force-enabled, webgl.out-of-process false, webgl.prefer-native-gl false,
// gfx.webrender.software, layers.acceleration.force-enabled, MOZ_WEBRENDER=0 or 1, MOZ_X11_EGL=1
// with gfx.x11-egl.force-enabled, LIBGL_ALWAYS_SOFTWARE=1: each time "WebGL creation failed:
// tryNativeGL () Exhausted GL driver options"), so the headless window cases draw with SDL's
// software renderer and say so. Given an X display (Xvfb), headless or with a real window, it
// finds Mesa's llvmpipe and gives WebGL. The window case with WebGL plays in a real window on an
// Xvfb of its own, as a player's Firefox shows the game, and checks that the game's canvas
// really draws through WebGL.
//
// Each window case has a Firefox of its own. Firefox shows one tab of a window at a time: a page
// whose tab another case's new tab covers is hidden (document.hidden; the game there ran no
// frame in 10 s, and a running battle pauses, as in a player's hidden tab), and a page in a
// window of its own loses the focus (a running battle pauses) to each window opened after it.
// Three cases side by side in one Firefox left a game now and then hidden before its title's
// first frame, never showing it (90 s), or answering a press only once the tab in front closed.
//
// What Firefox cannot do here, and so only chromium's cases test: touch events (BiDi has no
// touch emulation), the sound's autoplay policy, a hidden tab's focus and a crashed tab (those
// need chromium's DevTools protocol).
import {isFirefox, launchFirefox, openPage} from './harness.mjs';
import {windowPlay} from './page.mjs';
import {runScriptCase, scriptCases} from './scripts.mjs';
import {playsOnWithTheNotice} from './storage.mjs';

// A Firefox (`key`: one a key), and whether it gives the game WebGL and with which renderer,
// asked once.
function firefox(env, key, options = {}) {
  return env.otherBrowser(key, async () => {
    const launched = await launchFirefox(options);
    const {page} = await openPage(launched.browser.defaultBrowserContext());
    launched.webgl = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return gl && gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
    });
    await page.close();
    return launched;
  });
}

// (A mouse at the phone's size: no touch in Firefox's emulation.)
const kViews = [
  {name: 'firefox_desktop', width: 1280, height: 720},
  {name: 'firefox_phone_size', width: 844, height: 390, scale: 3},
  {name: 'firefox_webgl_phone_size', width: 844, height: 390, scale: 3, webgl: true},
];

async function windowInFirefox(env, view) {
  const {browser, webgl} = await firefox(env, view.name, {window: !!view.webgl});
  if (!isFirefox(browser)) throw new Error('not Firefox');
  if (view.webgl && !webgl) throw new Error('Firefox in a window on Xvfb gives no WebGL');
  const detail = await windowPlay({...env, browser, software: !webgl}, view);
  return `${webgl ? 'WebGL (' + webgl + ')' : 'no WebGL, the software renderer'}: ${detail}`;
}

async function siteDataBlocked(env) {
  const {browser} = await env.otherBrowser('firefox-blocked', () => launchFirefox({prefs: {'network.cookie.cookieBehavior': 2}}));
  return playsOnWithTheNotice({...env, browser}, {what: 'site data blocked in Firefox', install: null});
}

export function firefoxCases() {
  return [
    ...scriptCases().map((c) => ({...c, name: 'firefox.' + c.name, group: 'firefox', test: async (env) => {
      const {browser} = await firefox(env, 'firefox');
      return runScriptCase(c, {...env, browser, context: browser.defaultBrowserContext()});
    }})),
    ...kViews.map((view) => ({name: 'firefox.window_' + view.name.replace('firefox_', ''), group: 'firefox', weight: 3,
                              test: (env) => windowInFirefox(env, view)})),
    {name: 'firefox.site_data_blocked', group: 'firefox', weight: 2, test: siteDataBlocked},
  ];
}
