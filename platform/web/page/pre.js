// The page's side of the browser host (browser_display.cpp): the input
// events the program takes at its polls, the wait they end, the canvas, the
// title; and the editor's folder, an IndexedDB mount (IDBFS) at /px kept
// across visits: /px/files is the current folder, /px/state the state
// directory (the recovery copies).
/* global FS, IDBFS, ENV, addRunDependency, removeRunDependency */
Module.pxPage = (function () {
  const page = {
    events: [],
    storage: "ok", // "ok", "full" or "refused"
    firstFrameMs: 0,
  };
  let wake = null;
  let context = null;

  page.push = function (event) {
    page.events.push(event);
    if (wake) wake();
  };

  // Resolves at the next event, or after ms.
  page.wait = function (ms) {
    if (page.events.length) return Promise.resolve();
    return new Promise(function (resolve) {
      const timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        wake = null;
        resolve();
      }
      wake = done;
    });
  };

  page.show = function (buffer, at, w, h, x, y, rw, rh) {
    const canvas = Module.canvas;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      context = null;
    }
    if (!context) context = canvas.getContext("2d", { alpha: false });
    const image = new ImageData(new Uint8ClampedArray(buffer, at, w * h * 4), w, h);
    context.putImageData(image, 0, 0, x, y, rw, rh);
    if (!page.firstFrameMs) {
      page.firstFrameMs = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame(page.firstFrameMs);
    }
  };

  page.setTitle = function (title) {
    document.title = title;
  };

  page.setStorage = function (state, error) {
    page.storage = state;
    if (Module.onStorage) Module.onStorage(state, error);
  };

  // Brings the browser's copy of /px up to date: 0 done, 1 the storage is
  // full, 2 it is refused. One sync at a time, in the order asked.
  let chain = Promise.resolve(0);
  page.persist = function () {
    chain = chain.then(function () {
      if (page.storage === "refused") return 2;
      return new Promise(function (resolve) {
        FS.syncfs(false, function (error) {
          if (!error) {
            if (page.storage === "full") page.setStorage("ok");
            resolve(0);
            return;
          }
          const full = error.name === "QuotaExceededError" || /quota/i.test(String(error.message));
          page.setStorage(full ? "full" : "refused", error);
          resolve(full ? 1 : 2);
        });
      });
    });
    return chain;
  };

  // A rename or removal under /px is the end of a write (a Save, a recovery
  // copy): the browser's copy follows once the program waits.
  let scheduled = false;
  function persistSoon(path) {
    if (scheduled || !String(path).startsWith("/px/")) return;
    scheduled = true;
    setTimeout(function () {
      scheduled = false;
      page.persist();
    }, 0);
  }

  Module.preRun = (Module.preRun || []).concat(function () {
    const rename = FS.rename;
    FS.rename = function (from, to) {
      rename.call(FS, from, to);
      persistSoon(to);
    };
    const unlink = FS.unlink;
    FS.unlink = function (path) {
      unlink.call(FS, path);
      persistSoon(path);
    };
    FS.mkdir("/px");
    FS.mount(IDBFS, {}, "/px");
    addRunDependency("px-storage");
    FS.syncfs(true, function (error) {
      if (error) page.setStorage("refused", error);
      for (const dir of ["/px/files", "/px/state"]) {
        if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
      }
      FS.chdir("/px/files");
      ENV.XDG_STATE_HOME = "/px/state";
      removeRunDependency("px-storage");
    });
  });

  return page;
})();

// The folder for the page's bar: list, read and put files.
Module.pxFiles = {
  folder: "/px/files",
  list: function () {
    return FS.readdir("/px/files")
      .filter(function (name) {
        return !name.startsWith(".") && FS.isFile(FS.stat("/px/files/" + name).mode);
      })
      .sort();
  },
  read: function (name) {
    return FS.readFile("/px/files/" + name);
  },
  // Written beside and renamed over, as the programs replace files.
  put: function (name, bytes) {
    const temp = "/px/files/." + name + ".upload";
    FS.writeFile(temp, bytes);
    FS.rename(temp, "/px/files/" + name);
    return Module.pxPage.persist();
  },
  recoveryCopies: function () {
    const dir = "/px/state/pixellary";
    if (!FS.analyzePath(dir).exists) return [];
    return FS.readdir(dir).filter(function (name) {
      return /^unsaved-.*\.ICS$/.test(name);
    });
  },
};
