// The page around the editor: one tab at a time (Web Locks), the canvas's
// pointer and keys queued for the program, the bar (files in and out,
// fullscreen, recovery), the question before leaving unsaved work.
(function () {
  "use strict";
  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const status = document.getElementById("status");
  const fileList = document.getElementById("files");
  const recoverButton = document.getElementById("recover");
  const recovering = new URLSearchParams(location.search).has("recover");
  const kMaxUpload = 16 * 1024 * 1024;
  let storageNote = "";

  function say(text) {
    status.textContent = [storageNote, text].filter(Boolean).join(" ");
  }

  function showMessage(text) {
    document.body.textContent = "";
    const message = document.createElement("p");
    message.className = "message";
    message.textContent = text;
    document.body.appendChild(message);
  }

  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch(function () {});
  }

  // One tab edits the folder; another would overwrite its files unseen. The
  // page this one replaces (a reload) may hold the lock a moment longer.
  function takeLock(tries) {
    navigator.locks.request("pixellary-editor", { ifAvailable: true }, function (lock) {
      if (!lock && tries > 0) {
        setTimeout(takeLock, 250, tries - 1);
        return undefined;
      }
      if (!lock) {
        showMessage("Pixellary is open in another tab. Close it there, then reload this tab.");
        document.title = "PIXELLARY - open in another tab";
        return undefined;
      }
      start();
      return new Promise(function () {}); // held while the tab is open
    });
  }
  if (navigator.locks) {
    takeLock(4);
  } else {
    start();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function () {});
    }
  }

  function pointerEvent(type, event) {
    return {
      type: type,
      x: event.offsetX,
      y: event.offsetY,
      w: canvas.clientWidth,
      h: canvas.clientHeight,
      buttons: event.buttons & 7,
    };
  }

  // Keys the page takes from the browser: what the editor types, not the
  // browser's own (Ctrl+R, Ctrl+W, F12 ...).
  function editorKey(event) {
    if (event.altKey || event.metaKey) return false;
    if (event.ctrlKey) return /^[a-zA-Z]$/.test(event.key) && !/^[rRwWtTnNlLqQ]$/.test(event.key);
    return event.key.length === 1 || /^(Enter|Escape|Backspace|Tab|Arrow.*|Home|End|Page(Up|Down)|Insert|Delete|F([1-9]|10))$/.test(event.key);
  }

  function listFiles() {
    const chosen = fileList.value;
    fileList.textContent = "";
    for (const name of Module.pxFiles.list()) {
      const option = document.createElement("option");
      option.value = option.textContent = name;
      fileList.appendChild(option);
    }
    if (chosen) fileList.value = chosen;
    if (!fileList.value && fileList.options.length) fileList.selectedIndex = 0;
  }

  function download(name) {
    const blob = new Blob([Module.pxFiles.read(name)], { type: "application/octet-stream" });
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 1000);
  }

  // A name from the computer, as the folder takes it: no path, no hidden
  // file, one of the suite's extensions.
  function folderName(name) {
    if (/[\/\\\0]/.test(name) || name.startsWith(".")) return null;
    return /\.(ics|icn|lib)$/i.test(name) ? name : null;
  }

  async function putFiles(files) {
    const done = [];
    for (const file of files) {
      const name = folderName(file.name);
      if (!name) {
        say(file.name + " is not an ICS, ICN or LIB file: not put into the folder.");
        return;
      }
      if (file.size > kMaxUpload) {
        say(file.name + " is larger than 16 MB: not put into the folder.");
        return;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const result = await Module.pxFiles.put(name, bytes);
      if (result !== 0) {
        say("Cannot keep " + name + ": " + (result === 1 ? "the browser's storage is full." : "the browser refuses storage."));
        listFiles();
        return;
      }
      done.push(name);
    }
    listFiles();
    if (done.length) say("Put into the folder: " + done.join(", ") + ".");
  }

  function start() {
    window.Module = {
      canvas: canvas,
      arguments: recovering ? ["--recover"] : [],
      print: function (line) {
        console.log(line);
      },
      printErr: function (line) {
        console.warn(line);
        if (/--recover/.test(line)) return; // the bar's button says it
        say(line);
      },
      onStorage: function (state) {
        storageNote =
          state === "full" ? "The browser's storage is full: files are not kept." :
          state === "refused" ? "The browser keeps no files for this page (storage refused): they last until the tab closes." : "";
        say("");
      },
      onRuntimeInitialized: function () {
        listFiles();
        if (!recovering && Module.pxFiles.recoveryCopies().length) recoverButton.hidden = false;
        // A reload starts as usual again.
        if (recovering) history.replaceState(null, "", location.pathname);
        canvas.focus();
      },
      onExit: function () {
        showMessage("The editor has ended. Reload the page to start it again.");
        document.title = "PIXELLARY";
      },
    };

    canvas.addEventListener("pointermove", function (event) {
      Module.pxPage.push(pointerEvent(1, event));
    });
    canvas.addEventListener("pointerdown", function (event) {
      canvas.focus();
      canvas.setPointerCapture(event.pointerId);
      Module.pxPage.push(pointerEvent(2, event));
      event.preventDefault();
    });
    canvas.addEventListener("pointerup", function (event) {
      Module.pxPage.push(pointerEvent(2, event));
    });
    canvas.addEventListener("pointerleave", function () {
      Module.pxPage.push({ type: 4 });
    });
    canvas.addEventListener("pointerenter", function (event) {
      Module.pxPage.push(pointerEvent(1, event));
    });
    canvas.addEventListener("contextmenu", function (event) {
      event.preventDefault();
    });
    window.addEventListener("blur", function () {
      Module.pxPage.push({ type: 6 });
    });
    window.addEventListener("keydown", function (event) {
      if (event.target instanceof HTMLSelectElement || event.target instanceof HTMLButtonElement) return;
      // The page's keys, never the editor's.
      if (event.key === "F11" || (event.key === "Enter" && event.altKey)) {
        event.preventDefault();
        if (!event.repeat) toggleFullscreen();
        return;
      }
      if (!editorKey(event)) return;
      event.preventDefault();
      const mods = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0);
      Module.pxPage.push({ type: 3, key: event.key, mods: mods });
    });
    // Unsaved changes: the title ends with "*".
    window.addEventListener("beforeunload", function (event) {
      if (document.title.endsWith("*")) {
        event.preventDefault();
        event.returnValue = "";
      }
    });

    document.getElementById("open").addEventListener("change", function (event) {
      putFiles(Array.from(event.target.files));
      event.target.value = "";
    });
    fileList.addEventListener("focus", listFiles);
    fileList.addEventListener("mousedown", listFiles);
    document.getElementById("download").addEventListener("click", function () {
      listFiles();
      if (fileList.value) download(fileList.value);
      else say("The folder holds no file yet.");
      canvas.focus();
    });
    document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);
    recoverButton.addEventListener("click", function () {
      location.search = "?recover";
    });

    const script = document.createElement("script");
    script.src = "pixellary.js";
    document.body.appendChild(script);
  }
})();
