// The browser build's figures, printed against their budgets (never asserted):
//   node web_page.js WEB_DIR [NATIVE_KEY_TO_PIXELS]
// - the sizes of the page's files, raw and gzipped (level 9);
// - the time from the page's navigation to its first painted frame in headless Chromium: on a cold
//   start (a new browser profile each time) and on a reload in the same browser;
// - the time from a typed key (the key event's time stamp) to the frame that shows it, in the page,
//   beside the same keys natively (the key_to_pixels benchmark, when given); also the part of it from
//   the page's first key listener on (the program's share, without the browser's delivery of the
//   key), and the first key alone (it makes the page's audio when the page was not idle before).
// The page is served cross-origin isolated, so that its clock is read to 5 us rather than 100 us.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { serve, Browser, waitFor } = require("../tests/web/page_test.js");

const COLD_LOADS = 5;
const WARM_LOADS = 5;
const KEYS = 50;
const MB = 1024 * 1024;
const BUDGET = { wasmGzip: 1 * MB, dataGzip: 2 * MB, firstPaintMs: 500, keyToPixelsRatio: 2 };

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

function figure(name, value, unit, budget) {
  const verdict = budget === undefined ? "" : value <= budget ? "  (within " + budget + ")" : "  (OVER " + budget + ")";
  console.log("figure " + name + " " + value + " " + unit + verdict);
}

function reportSizes(webDir) {
  const sizes = {};
  for (const name of ["tallix.html", "tallix.js", "tallix.wasm", "tallix.data"]) {
    const data = fs.readFileSync(path.join(webDir, name));
    sizes[name] = { raw: data.length, gzip: zlib.gzipSync(data, { level: 9 }).length };
  }
  for (const [name, size] of Object.entries(sizes)) {
    const budget = name === "tallix.wasm" ? BUDGET.wasmGzip : name === "tallix.data" ? BUDGET.dataGzip : undefined;
    figure(name + "-bytes", size.raw, "B");
    figure(name + "-gzip-bytes", size.gzip, "B", budget);
  }
}

// The first frame's time, and when the page's files had arrived, all from the navigation's start.
async function loadPage(page, url) {
  await page.send("Page.navigate", { url });
  const firstPaint = await waitFor(page, "typeof Module === 'object' && Module.tallixFirstPaint", "the first frame");
  const arrived = await page.evaluate(
    "Object.fromEntries(performance.getEntriesByType('resource').map((e) => [e.name.replace(/.*\\//, ''), e.responseEnd]))");
  return { firstPaint, arrived };
}

async function measureFirstPaint(base) {
  const cold = [];
  let arrived = {};
  for (let i = 0; i < COLD_LOADS; ++i) {
    const browser = new Browser();
    try {
      const load = await loadPage(await browser.open(), base + "/tallix.html");
      cold.push(load.firstPaint);
      arrived = load.arrived;
    } finally {
      await browser.close();
    }
  }
  figure("first-paint-cold-ms-median", median(cold).toFixed(1), "ms", BUDGET.firstPaintMs);
  console.log("       cold loads: " + cold.map((t) => t.toFixed(0)).join(" ") + " ms; files arrived at " +
              Object.entries(arrived).map(([name, t]) => name + " " + t.toFixed(0)).join(", ") + " ms");
  const browser = new Browser();
  const warm = [];
  try {
    const page = await browser.open();
    await loadPage(page, base + "/tallix.html");
    for (let i = 0; i < WARM_LOADS; ++i) warm.push((await loadPage(page, base + "/tallix.html?" + i)).firstPaint);
  } finally {
    await browser.close();
  }
  figure("first-paint-warm-ms-median", median(warm).toFixed(1), "ms", BUDGET.firstPaintMs);
}

// The same keys as the native benchmark, on a new profile's empty data folder: "1+2*3-" over and
// over, each of which changes the expression shown (a number's digits beyond its 17th would not).
async function measureKeys(base) {
  const browser = new Browser();
  const times = [];
  const handling = [];
  try {
    const page = await browser.open();
    await loadPage(page, base + "/tallix.html");
    await page.evaluate("window.addEventListener('keydown', (e) => { window.benchKeyTime = e.timeStamp; " +
                        "window.benchListenerTime = performance.now(); }, true)");
    for (let i = 0; i < KEYS; ++i) {
      const key = "1+2*3-"[i % 6];
      const shown = await page.evaluate("Module.tallixPresents");
      await page.send("Input.dispatchKeyEvent", { type: "keyDown", key, text: key });
      await page.send("Input.dispatchKeyEvent", { type: "keyUp", key });
      await waitFor(page, "Module.tallixPresents > " + shown, "a frame after a key");
      const [time, handled] = await page.evaluate(
        "[Module.tallixLastPresent - window.benchKeyTime, Module.tallixLastPresent - window.benchListenerTime]");
      times.push(time);
      handling.push(handled);
    }
  } finally {
    await browser.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  figure("page-key-to-pixels-ms-median", median(times).toFixed(3), "ms");
  console.log("       page keys: min " + sorted[0].toFixed(3) + ", max " + sorted[sorted.length - 1].toFixed(3) +
              " ms; the first key " + times[0].toFixed(3) + " ms");
  figure("page-key-listener-to-pixels-ms-median", median(handling).toFixed(3), "ms");
  return median(times);
}

// Cross-origin isolation: the page's clock is then precise to 5 us.
function isolate(server) {
  server.prependListener("request", (request, response) => {
    response.setHeader("Cross-Origin-Opener-Policy", "same-origin");
    response.setHeader("Cross-Origin-Embedder-Policy", "require-corp");
  });
  return server;
}

function nativeKeyToPixels(program) {
  const run = spawnSync(program, { encoding: "utf8" });
  const match = run.status === 0 && run.stdout.match(/^figure native-key-to-pixels-ms-median (\S+)$/m);
  if (!match) {
    console.log("       the native benchmark failed: " + (run.stderr || run.error));
    return null;
  }
  return Number(match[1]);
}

async function main() {
  const [webDir, nativeProgram] = process.argv.slice(2);
  if (!webDir) {
    console.error("usage: node web_page.js WEB_DIR [NATIVE_KEY_TO_PIXELS]");
    process.exit(2);
  }
  reportSizes(webDir);
  const server = isolate(await serve(webDir));
  const base = "http://127.0.0.1:" + server.address().port;
  try {
    await measureFirstPaint(base);
    const page = await measureKeys(base);
    const native = nativeProgram ? nativeKeyToPixels(path.resolve(nativeProgram)) : null;
    if (native !== null) {
      figure("native-key-to-pixels-ms-median", native.toFixed(3), "ms");
      figure("key-to-pixels-page-per-native", (page / native).toFixed(2), "x", BUDGET.keyToPixelsRatio);
    }
  } finally {
    server.close();
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
