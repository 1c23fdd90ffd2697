// The page's side of the browser build, run before the program starts: the command line from the
// page's address, the data folder in the browser's storage, sound unlocked by a first gesture, and
// the HTML parser of the help page (the browser's own, or parse5 under node).
(function () {
  const inPage = typeof window === "object" && typeof document === "object";
  Module.thisProgram = "tallix";

  // ---- the HTML parser: a text node as a string, an element as [tag, {attributes}, children...]
  function fromDom(node) {
    if (node.nodeType === 3 || node.nodeType === 4) return node.nodeValue;
    if (node.nodeType !== 1) return null;
    const attributes = {};
    for (const attribute of node.attributes) attributes[attribute.name] = attribute.value;
    const out = [node.localName, attributes];
    for (const child of node.childNodes) {
      const converted = fromDom(child);
      if (converted !== null) out.push(converted);
    }
    return out;
  }
  function fromParse5(node) {
    if (node.nodeName === "#text") return node.value;
    if (!node.tagName) return null;
    const attributes = {};
    for (const attribute of node.attrs) attributes[attribute.name] = attribute.value;
    const out = [node.tagName, attributes];
    for (const child of (node.content || node).childNodes) {
      const converted = fromParse5(child);
      if (converted !== null) out.push(converted);
    }
    return out;
  }
  Module.tallixParseHtml = function (html) {
    if (inPage) return JSON.stringify(fromDom(new DOMParser().parseFromString(html, "text/html").documentElement));
    const document = require("parse5").parse(html);
    const root = document.childNodes.find((node) => node.tagName === "html");
    return JSON.stringify(fromParse5(root));
  };

  if (!inPage) return;

  // ---- waits: the program's main runs as a promise (WebAssembly.promising) and its wait import
  // suspends it (WebAssembly.Suspending) until the wait's promise is resolved. The runtime is kept
  // when the first call of main returns early, and the run ends when main's promise does.
  Module.noExitRuntime = true;
  Module.instantiateWasm = function (imports, receiveInstance) {
    if (typeof WebAssembly.Suspending !== "function" || typeof WebAssembly.promising !== "function") {
      abort("this browser cannot suspend WebAssembly (JavaScript promise integration), which the page needs");
      return {};
    }
    imports.env.tallix_wait = new WebAssembly.Suspending(imports.env.tallix_wait);
    const load = () => fetch(wasmBinaryFile, { credentials: "same-origin" });
    // A server that does not say the file is WebAssembly gets its bytes compiled after the download.
    const instantiating = WebAssembly.instantiateStreaming(load(), imports).catch(() =>
      load().then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.instantiate(bytes, imports)));
    instantiating.then(
      function (output) {
        const exports = Object.assign({}, output.instance.exports);
        const main = WebAssembly.promising(output.instance.exports.main);
        exports.main = function (argc, argv) {
          main(argc, argv).then(endRun, function (error) {
            if (error instanceof ExitStatus) endRun(error.status);
            else abort(error);
          });
          return 0;
        };
        receiveInstance({ exports: exports }, output.module);
      },
      function (error) {
        abort("cannot load the program: " + error);
      });
    return {};
  };
  function endRun(status) {
    noExitRuntime = false;
    try {
      exit(status);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  }

  // ---- the command line: a script in the address runs as --script does, on the virtual clock,
  // with a data folder of its own; otherwise the calculator runs on the persistent data folder.
  const DATA = "/data";
  const script = new URLSearchParams(window.location.search).get("script");
  Module.arguments =
    script === null
      ? ["--data-dir", DATA, "--res-dir", "/Res"]
      : ["--headless", "--script", "/tmp/script.txt", "--data-dir", "/tmp/script-data", "--res-dir", "/Res"];
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (script !== null) {
      FS.writeFile("/tmp/script.txt", script);
      return;
    }
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency("tallix-data");
    FS.syncfs(true, function (error) {
      if (error) console.error("cannot read the saved data: " + error);
      restoreUnsaved();
      removeRunDependency("tallix-data");
    });
    keepDataSaved();
  });

  // The data folder is written back to the browser's storage (IndexedDB) shortly after each change.
  // That storage cannot be written while the page goes away, so what changed since the last write
  // is then kept in localStorage, which can, and moved into the data folder at the next start.
  const UNSAVED = "tallix-unsaved-data";
  const LOG = DATA + "/Log.txt";
  const changed = new Set();
  let pending = null;

  function save() {
    pending = null;
    const saving = new Set(changed);
    FS.syncfs(false, function (error) {
      if (error) console.error("cannot save the data: " + error);
      else for (const path of saving) changed.delete(path);
    });
  }
  function note(path) {
    path = String(path);
    if (!path.startsWith(DATA + "/")) return;
    changed.add(path);
    if (pending === null) pending = setTimeout(save, 200);
  }

  function keepUnsaved() {
    const files = {};
    for (const path of changed) {
      if (path === LOG) continue;
      // A folder comes back with the files in it.
      const found = FS.analyzePath(path);
      if (found.exists && FS.isDir(found.object.mode)) continue;
      try {
        const data = FS.readFile(path);
        let text = "";
        for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
        files[path] = btoa(text);
      } catch (e) {
        files[path] = null;
      }
    }
    try {
      localStorage.setItem(UNSAVED, JSON.stringify(files));
    } catch (e) {
      console.error("cannot keep the unsaved data: " + e);
    }
  }

  function removeTree(path) {
    if (FS.isDir(FS.stat(path).mode)) {
      for (const name of FS.readdir(path)) if (name !== "." && name !== "..") removeTree(path + "/" + name);
      FS.rmdir(path);
    } else FS.unlink(path);
  }

  function restoreUnsaved() {
    let files = null;
    try {
      files = JSON.parse(localStorage.getItem(UNSAVED) || "null");
    } catch (e) {
      console.error("the unsaved data of the last visit is unreadable; it is dropped");
    }
    if (files === null || typeof files !== "object") return;
    for (const path of Object.keys(files)) {
      const data = files[path];
      if (!String(path).startsWith(DATA + "/")) continue;
      try {
        if (data === null) {
          if (FS.analyzePath(path).exists) removeTree(path);
        } else {
          const folder = path.substring(0, path.lastIndexOf("/"));
          if (!FS.analyzePath(folder).exists) FS.mkdirTree(folder);
          FS.writeFile(path, Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
        }
        changed.add(path);
      } catch (e) {
        console.error("cannot restore " + path + ": " + e);
      }
    }
    localStorage.removeItem(UNSAVED);
    save();
  }

  // The program tells of each file it has changed (its storage hook); it makes no file syncs of its
  // own. When the page goes away the program's wait ends at once and it does its stop work (it
  // resumes once this handler has returned); then what is not yet in the browser's storage is kept.
  function keepDataSaved() {
    Module.tallixStorageChanged = note;
    let stopWorkDone = false;
    function keepAll() {
      keepUnsaved();
      save();
    }
    Module.tallixStopWorkDone = function () {
      stopWorkDone = true;
      keepAll();
    };
    window.addEventListener("pagehide", function () {
      Module.tallixClosing = true;
      if (Module.tallixWake && !stopWorkDone) Module.tallixWake();
      else keepAll();
    });
  }

  // ---- sound: browsers start audio only after a gesture on the page. The audio context is made
  // once the page is idle after its start (making one takes a while) and resumed by the first gesture;
  // sounds are played from then on.
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  let audio = null;
  let unlocked = false;
  Module.tallixAudio = function () {
    return unlocked ? audio : null;
  };
  function makeAudio() {
    if (audio === null && AudioContext) audio = new AudioContext();
  }
  function unlockAudio() {
    makeAudio();
    if (audio === null) return;
    unlocked = true;
    if (audio.state !== "running") audio.resume();
  }
  for (const type of ["pointerdown", "touchstart", "keydown"])
    window.addEventListener(type, unlockAudio, { capture: true });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    if (window.requestIdleCallback) requestIdleCallback(makeAudio);
    else setTimeout(makeAudio, 0);
  });

  // ---- paste: the browser hands the text over only in its paste event.
  window.addEventListener("paste", function (event) {
    const text = event.clipboardData && event.clipboardData.getData("text/plain");
    if (!text || !Module._tallix_paste) return;
    Module.tallixClipboard = text;
    Module._tallix_paste();
    event.preventDefault();
  });

  // ---- the end of a script run, for whoever drives the page.
  Module.onExit = function (code) {
    if (script !== null) document.title = "DONE rc=" + code;
  };
  Module.onAbort = function (reason) {
    console.error("the program stopped: " + reason);
    document.title = "DONE rc=abort";
  };
})();
