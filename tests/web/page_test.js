// Opens the browser build's page in headless Chromium (through its DevTools protocol on a pipe) and
// checks it against the native headless program:
//   node page_test.js WEB_DIR NATIVE_TALLIX SCENARIO_DIR...
// Each scenario's script runs once natively and once in the page (tallix.html?script=...); the
// dump lines and the pictures of its `shot` lines must be identical. Then the interactive page must
// take typed keys and mouse clicks and show the same expression, settings and graph equations after
// a reload. The server and the browser are also what bench/web_page.js measures the page with.
"use strict";
const { spawn, spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const TIMEOUT_MS = 120000;
let failures = 0;
let passes = 0;

function check(ok, what) {
  if (ok) passes++;
  else failures++;
  console.log((ok ? "ok   " : "FAIL ") + what);
}

// ---- a static server for the page, on the loopback address only
function serve(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[\/\\])+/, ""));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- Chromium and its DevTools protocol over --remote-debugging-pipe (fd 3 in, fd 4 out)
class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "tallix-chromium-"));
    this.process = spawn(
      "chromium",
      ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
       "--autoplay-policy=no-user-gesture-required", "--remote-debugging-pipe",
       "--user-data-dir=" + this.profile, "about:blank"],
      { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = "";
    this.process.stdio[4].on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      let end;
      while ((end = buffer.indexOf("\0")) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else for (const listener of this.listeners) listener(message);
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.process.stdio[3].write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async open() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = {
      console: [],
      send: (method, params) => this.send(method, params, sessionId),
      evaluate: async (expression) => {
        const { result, exceptionDetails } = await page.send("Runtime.evaluate",
          { expression, awaitPromise: true, returnByValue: true });
        if (exceptionDetails) throw new Error(JSON.stringify(exceptionDetails));
        return result.value;
      },
    };
    this.listeners.push((message) => {
      if (message.sessionId === sessionId && message.method === "Runtime.consoleAPICalled")
        page.console.push(message.params.args.map((a) => a.value).join(" "));
    });
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    return page;
  }
  async close() {
    const exited = new Promise((resolve) => this.process.once("exit", resolve));
    this.send("Browser.close").catch(() => {});
    const timer = setTimeout(() => this.process.kill("SIGKILL"), 5000);
    await exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

async function waitFor(page, expression, what) {
  const start = Date.now();
  for (;;) {
    const value = await page.evaluate("(() => { try { return " + expression + "; } catch (e) { return false; } })()");
    if (value) return value;
    if (Date.now() - start > TIMEOUT_MS) throw new Error("timed out waiting for " + what);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

function shotsOf(script) {
  return script.split("\n").map((line) => line.trim().match(/^shot\s+(\S+)$/)).filter(Boolean).map((m) => m[1]);
}

async function compareScenario(browser, base, dir, nativeTallix) {
  const name = path.basename(dir);
  const script = fs.readFileSync(path.join(dir, "script.txt"), "utf8");
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tallix-native-"));
  const native = spawnSync(nativeTallix, ["--headless", "--script", path.join(dir, "script.txt"), "--data-dir",
                                          path.join(work, "data")], { cwd: work, encoding: "utf8", maxBuffer: 1 << 28 });
  const page = await browser.open();
  await page.send("Page.navigate", { url: base + "/tallix.html?script=" + encodeURIComponent(script) });
  const title = await waitFor(page, "document.title.startsWith('DONE') && document.title", name + " to end");
  const webLines = page.console.filter((line) => line.startsWith("{"));
  const nativeLines = native.stdout.split("\n").filter((line) => line.startsWith("{"));
  check(title === "DONE rc=" + native.status, name + ": the page ends as the native run does (" + title + ")");
  const firstDifference = nativeLines.findIndex((line, i) => line !== webLines[i]);
  check(webLines.length === nativeLines.length && firstDifference < 0,
        name + ": " + nativeLines.length + " dump lines the same" +
        (firstDifference >= 0 ? " (line " + (firstDifference + 1) + " differs:\n  native " +
          nativeLines[firstDifference] + "\n  page   " + webLines[firstDifference] + ")" : ""));
  for (const shot of shotsOf(script)) {
    const webPng = Buffer.from(await page.evaluate(
      "(() => { const d = FS.readFile('/" + shot + "'); let s = ''; " +
      "for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192)); " +
      "return btoa(s); })()"), "base64");
    const nativePng = fs.readFileSync(path.join(work, shot));
    check(webPng.equals(nativePng), name + ": picture " + shot + " the same as the native one");
  }
  fs.rmSync(work, { recursive: true, force: true });
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A tap with the mouse at a point of the 480×800 screen, wherever the page has put the canvas.
async function click(page, x, y) {
  const rect = await page.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect(); " +
                                   "return [r.left, r.top, r.width / 480, r.height / 800]; })()");
  const at = { x: rect[0] + (x + 0.5) * rect[2], y: rect[1] + (y + 0.5) * rect[3], button: "left", clickCount: 1 };
  await page.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: at.x, y: at.y });
  await page.send("Input.dispatchMouseEvent", { type: "mousePressed", ...at });
  await pause(50);
  await page.send("Input.dispatchMouseEvent", { type: "mouseReleased", ...at });
  await pause(400);
}

// A setting changed with the mouse and keys typed on the interactive page change what it shows, and
// a reload shows the same again: the settings and the expression are kept in the browser's storage.
async function checkReload(browser, base) {
  const page = await browser.open();
  await page.send("Page.navigate", { url: base + "/tallix.html" });
  await waitFor(page, "Module.tallixPresents > 0", "the first frame");
  const canvas = "document.getElementById('screen').toDataURL()";
  const before = await page.evaluate(canvas);
  // The header's menu, "Settings", Output Mode "SCI", "Save".
  for (const [x, y] of [[420, 20], [240, 301], [298, 668], [120, 765]]) await click(page, x, y);
  const set = await page.evaluate(canvas);
  check(set !== before, "clicks change a setting");
  for (const key of ["Escape", "1", "2", "+", "3"]) {
    const down = { type: "keyDown", key, text: key.length === 1 ? key : undefined };
    await page.send("Input.dispatchKeyEvent", down);
    await page.send("Input.dispatchKeyEvent", { type: "keyUp", key });
  }
  await pause(500);
  const typed = await page.evaluate(canvas);
  check(typed !== set, "typed keys change the screen");
  await page.send("Page.reload");
  await waitFor(page, "typeof Module === 'object' && Module.tallixPresents > 0", "the first frame after a reload");
  await pause(500);
  check((await page.evaluate(canvas)) === typed, "after a reload the screen shows the setting and the expression again");
}

// An equation saved in graph mode is kept in the browser's storage too: after a reload the "=" key
// shows the equation list as it was.
async function checkGraphReload(browser, base) {
  const page = await browser.open();
  await page.send("Page.navigate", { url: base + "/tallix.html" });
  await waitFor(page, "Module.tallixPresents > 0", "the first frame");
  const canvas = "document.getElementById('screen').toDataURL()";
  // The header's menu, "Graph", x, the save-equation key: the list shows the new equation.
  for (const [x, y] of [[420, 20], [240, 485], [180, 440], [300, 440]]) await click(page, x, y);
  const list = await page.evaluate(canvas);
  // Back to the calculator, and the page reloaded.
  await click(page, 80, 750);
  await page.send("Page.reload");
  await waitFor(page, "typeof Module === 'object' && Module.tallixPresents > 0", "the first frame after a reload");
  await pause(500);
  await page.send("Input.dispatchKeyEvent", { type: "keyDown", key: "=", text: "=" });
  await page.send("Input.dispatchKeyEvent", { type: "keyUp", key: "=" });
  await pause(500);
  check((await page.evaluate(canvas)) === list, "after a reload the equation list shows the saved equation again");
}

async function main() {
  const [webDir, nativeProgram, ...scenarios] = process.argv.slice(2);
  const server = await serve(webDir);
  const base = "http://127.0.0.1:" + server.address().port;
  const browser = new Browser();
  try {
    for (const dir of scenarios) await compareScenario(browser, base, path.resolve(dir), path.resolve(nativeProgram));
    await checkReload(browser, base);
    await checkGraphReload(browser, base);
  } catch (error) {
    failures++;
    console.log("FAIL " + error.message);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(passes + " passed, " + failures + " failed");
  process.exit(failures ? 1 : 0);
}

if (require.main === module) main();
module.exports = { serve, Browser, waitFor };
