// The same in Firefox (Debian's firefox-esr over WebDriver BiDi): every driver script against
// the same expected lines, the window play at a desktop's and a phone's size (headless Firefox
// here has no WebGL: SDL's software renderer draws, and the test says which it saw), and site
// data blocked as a player blocks it (network.cookie.cookieBehavior 2: cookies and storage
// refused to every site).
// What Firefox cannot do here, and so only chromium's cases test: touch events (BiDi has no
// touch emulation), the sound's autoplay policy, a hidden tab's focus and a crashed tab (those
// need chromium's DevTools protocol).
import {isFirefox, launchFirefox, openPage} from './harness.mjs';
import {windowPlay} from './page.mjs';
import {runScriptCase, scriptCases} from './scripts.mjs';
import {playsOnWithTheNotice} from './storage.mjs';

// Firefox, and whether it gives the game WebGL (else SDL's software renderer draws), asked once.
function firefox(env) {
  return env.otherBrowser('firefox', async () => {
    const launched = await launchFirefox();
    const {page} = await openPage(launched.browser.defaultBrowserContext());
    launched.webgl = await page.evaluate(() => !!document.createElement('canvas').getContext('webgl'));
    await page.close();
    return launched;
  });
}

// The phone's size (844 x 390 at 3 pixels a point) is left out of the test command for now: in
// three of about ten full runs, beside the other browser tests, Firefox there never finished
// loading the game (90 s) or took over 20 s to show a press, while alone it passes in 5 s every
// time. Not understood yet; TORQAL_WEB_FIREFOX_PHONE=1 runs it.
const kViews = [
  {name: 'firefox_desktop', width: 1280, height: 720},
  ...(process.env.TORQAL_WEB_FIREFOX_PHONE === '1'
    ? [{name: 'firefox_phone_size', width: 844, height: 390, scale: 3}]  // (a mouse: no touch in Firefox's emulation)
    : []),
];

async function windowInFirefox(env, view) {
  const {browser, webgl} = await firefox(env);
  if (!isFirefox(browser)) throw new Error('not Firefox');
  const detail = await windowPlay({...env, browser, software: !webgl}, view);
  return `${webgl ? 'WebGL' : 'no WebGL, the software renderer'}: ${detail}`;
}

async function siteDataBlocked(env) {
  const {browser} = await env.otherBrowser('firefox-blocked', () => launchFirefox({prefs: {'network.cookie.cookieBehavior': 2}}));
  return playsOnWithTheNotice({...env, browser}, {what: 'site data blocked in Firefox', install: null});
}

export function firefoxCases() {
  return [
    ...scriptCases().map((c) => ({...c, name: 'firefox.' + c.name, group: 'firefox', test: async (env) => {
      const {browser} = await firefox(env);
      return runScriptCase(c, {...env, browser, context: browser.defaultBrowserContext()});
    }})),
    ...kViews.map((view) => ({name: 'firefox.window_' + view.name.replace('firefox_', ''), group: 'firefox', weight: 3,
                              test: (env) => windowInFirefox(env, view)})),
    {name: 'firefox.site_data_blocked', group: 'firefox', weight: 2, test: siteDataBlocked},
  ];
}
