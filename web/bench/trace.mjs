// A performance trace of the page's start (chromium's, through the DevTools protocol): the
// main thread's long tasks, the code's compile and instantiation, the fetches, the workers, up to
// the first title frame. For finding where the start-up time goes; web/figures.mjs measures it.
// usage: node web/bench/trace.mjs [index.html|bench/minimal.html] [--save FILE]
import fs from 'node:fs';
import {launchBrowser, openPage, startServer, waitFor} from '../../tests/web/harness.mjs';

const argv = process.argv.slice(2);
const which = argv.find((a) => a.endsWith('.html')) || 'index.html';
const saveAt = argv.indexOf('--save');
const server = await startServer();
const {browser, close} = await launchBrowser();
try {
  // one warm-up, so that the browser's own first start is not measured
  for (const round of [0, 1]) {
    const context = await browser.createBrowserContext();
    const {page} = await openPage(context);
    if (round) {
      await page.tracing.start({categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'v8.wasm',
        'disabled-by-default-v8.wasm.detailed', 'blink.user_timing', 'loading', 'netlog', 'gpu', 'toplevel',
        'disabled-by-default-devtools.timeline.frame']});
    }
    await page.goto(`${server.base}/${which}`);
    await waitFor('the first frame', () => page.evaluate(() => document.documentElement.dataset.torqalTitle || null), 60000);
    if (!round) { await context.close(); continue; }
    const title = Number(await page.evaluate(() => document.documentElement.dataset.torqalTitle));
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
    await context.close();
    if (saveAt >= 0) fs.writeFileSync(argv[saveAt + 1], JSON.stringify(trace));
    const events = trace.traceEvents;
    const nav = events.find((e) => e.name === 'navigationStart' || e.name === 'NavigationTiming' );
    const threads = {};
    for (const e of events) if (e.name === 'thread_name') threads[e.pid + ':' + e.tid] = e.args.name;
    const t0 = (events.find((e) => e.name === 'navigationStart') || nav || events[0]).ts;
    const ms = (ts) => ((ts - t0) / 1000).toFixed(1);
    console.log(`first title frame at ${title.toFixed(1)} ms (performance.now)`);
    const wanted = /^(RunTask|v8\.compile|v8\.wasm|wasm|EvaluateScript|v8\.run|FunctionCall|ResourceSendRequest|ResourceReceiveResponse|ResourceFinish|ParseHTML|TimerFire|FireAnimationFrame|V8\.|GPUTask|Compile|ProfileCall|MajorGC|MinorGC|XHRLoad|WebAssembly|v8\.wasm\.)/;
    const rows = events.filter((e) => e.ts >= t0 && (e.ph === 'X' || e.ph === 'I' || e.ph === 'i' || e.ph === 'R' || e.ph === 'b' || e.ph === 'B') &&
      (e.dur === undefined || e.dur > 1500 || /Resource|navigationStart|torqal|Compil|wasm/i.test(e.name)))
      .sort((a, b) => a.ts - b.ts);
    for (const e of rows) {
      if ((e.ts - t0) / 1000 > title + 20) break;
      const thread = threads[e.pid + ':' + e.tid] || e.tid;
      let detail = '';
      if (e.args && e.args.data) {
        const d = e.args.data;
        detail = d.url || d.name || d.functionName || d.message || '';
        if (d.requestId && !d.url) detail = d.requestId;
      }
      if (e.args && e.args.url) detail = e.args.url;
      console.log(`${ms(e.ts).padStart(7)} ${e.dur ? (e.dur / 1000).toFixed(1).padStart(6) : '     .'} ${String(thread).slice(0, 22).padEnd(22)} ${e.name} ${String(detail).replace(/^http:\/\/[^/]*\//, '').slice(0, 60)}`);
    }
  }
} finally {
  await close();
  await server.close();
}
