// Every driver script under tests/scripts, run in the page through ?script= exactly as
// tests/run_script.sh runs it against the desktop program, against the same .expected lines.
import fs from 'node:fs';
import path from 'node:path';
import {clockOf, openPage, scriptsDir, splitRuns, waitForExit} from './harness.mjs';

// What the page cannot do as the desktop does, run by run: the lines it prints instead, and why.
const kPageDifferences = [
  {
    script: 'errors',
    run: 'screenshot /dev/full',
    why: 'the page has no /dev/full: its files are in memory, so the screenshot is written',
    desktop: 'error: line 1: cannot write the screenshot /dev/full\n[exit 2]\n',  // what the desktop prints
    prints: '',                                                                // what the page prints
  },
];

// The scripts with most runs (page loads) first, so that the longest start first.
export function scriptCases() {
  return fs.readdirSync(scriptsDir).filter((f) => f.endsWith('.script')).sort()
    .map((f) => {
      const file = path.join(scriptsDir, f);
      return {name: 'script.' + path.basename(f, '.script'), file, weight: splitRuns(fs.readFileSync(file, 'utf8')).length};
    })
    .sort((a, b) => b.weight - a.weight);
}

// One script: each run a page load on the same save name; the output put together as
// run_script.sh does ([exit N] and standard error after a run that fails, [stderr] otherwise).
export async function runScriptCase(c, {context, server}) {
  const name = path.basename(c.file, '.script');
  const runs = splitRuns(fs.readFileSync(c.file, 'utf8'));
  const save = 'test-' + name + '-' + Math.random().toString(36).slice(2, 8);
  const {page, log} = await openPage(context);
  let actual = '';
  const notes = [];
  try {
    for (let k = 0; k < runs.length; ++k) {
      const run = runs[k];
      const differs = kPageDifferences.find((d) => d.script === name && run.text.trim() === d.run);
      const url = `/runs/${save}/${k + 1}.script`;
      server.texts.set(url, run.text + '\n');
      const outFrom = log.out.length;
      const errFrom = log.err.length;
      await page.goto(`${server.base}/index.html?script=${encodeURIComponent(url.slice(1))}` +
                      `&clock=${encodeURIComponent(clockOf(run.args))}&data=${save}`);
      const {status, at} = await waitForExit(log, outFrom);
      const out = log.out.slice(outFrom, at);
      const err = log.err.slice(errFrom);
      let part = out.map((l) => l + '\n').join('');
      if (status !== 0) part += `[exit ${status}]\n` + err.map((l) => l + '\n').join('');
      else if (err.length) part += '[stderr]\n' + err.map((l) => l + '\n').join('');
      if (differs) {
        if (part !== differs.prints) throw new Error(`run ${k + 1} (${differs.run}): ${differs.why}, so it should print ` +
                                                     `${JSON.stringify(differs.prints)}, but printed ${JSON.stringify(part)}`);
        notes.push(`run ${k + 1} left out: ${differs.why}`);
        part = null;
      }
      if (part !== null) actual += part;
      server.texts.delete(url);
    }
    await page.evaluate((db) => new Promise((resolve) => {
      const r = indexedDB.deleteDatabase(db);
      r.onsuccess = r.onerror = r.onblocked = () => resolve();
    }), 'torqal-script-' + save);
  } finally {
    await page.close();
  }
  let expected = fs.readFileSync(c.file.replace(/\.script$/, '.expected'), 'utf8');
  // The desktop's lines of a run the page cannot do are taken out of the expected lines too.
  for (const d of kPageDifferences.filter((x) => x.script === name)) {
    if (!expected.includes(d.desktop)) throw new Error(`${name}.expected no longer has the lines of the run "${d.run}"`);
    expected = expected.replace(d.desktop, '');
  }
  if (actual !== expected) throw new Error('the page printed other lines than ' + path.basename(c.file, '.script') +
                                          '.expected:\n' + lineDiff(expected, actual));
  return notes.join('; ');
}

function lineDiff(expected, actual) {
  const a = expected.split('\n');
  const b = actual.split('\n');
  const out = [];
  for (let i = 0; i < Math.max(a.length, b.length) && out.length < 40; ++i) {
    if (a[i] === b[i]) continue;
    out.push(`line ${i + 1}:\n  - ${a[i] === undefined ? '(none)' : a[i]}\n  + ${b[i] === undefined ? '(none)' : b[i]}`);
  }
  return out.join('\n');
}
