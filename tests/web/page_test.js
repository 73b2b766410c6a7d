// The editor's page in headless chromium against the native pixellary-play:
// the same strokes and keys give the same ICS and ICN bytes and the same
// screen; the files stay over a reload; the page opens again with the
// server gone; a second tab is refused; leaving unsaved work asks; refused
// storage is said; unsaved work left behind is offered again.
// Usage: node page_test.js WEB_DIR PLAY
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const web = require("./web_support");

const [webDir, play] = process.argv.slice(2).map((arg) => path.resolve(arg));

// One session's actions, run by pixellary-play and by the page alike.
const kPaint = [
  ["move", 130, 12], ["down"], ["move", 145, 12], ["move", 160, 12], ["up"],
  ["shot", "painted"],
  ["key", "s"], ["type", "disk"], ["key", "enter"], ["type", "Small disk"], ["key", "enter"],
];
const kLoad = [["move", 160, 12], ["key", "l"], ["type", "disk"], ["key", "enter"], ["shot", "loaded"]];
const kQuit = [["key", "q"], ["key", "y"], ["key", "enter"]];

function scriptOf(steps) {
  return steps.map(([action, ...args]) => {
    if (action === "shot") return `shot ${args[0]}.png`;
    if (action === "down") return "down left";
    return [action, ...args].join(" ");
  }).join("\n") + "\n";
}

// The native files and shots, in a fresh directory.
function nativeRun(dir) {
  const env = { ...process.env, XDG_STATE_HOME: path.join(dir, "state") };
  for (const [name, steps] of [["paint", kPaint], ["load", kLoad]]) {
    fs.writeFileSync(path.join(dir, `${name}.play`), scriptOf(steps.concat(kQuit)));
    execFileSync(play, [`${name}.play`], { cwd: dir, env, stdio: ["ignore", "ignore", "inherit"] });
  }
  return {
    ics: fs.readFileSync(path.join(dir, "disk.ICS")),
    icn: fs.readFileSync(path.join(dir, "disk.ICN")),
    shots: { painted: web.readIndexedPng(path.join(dir, "painted.png")),
             loaded: web.readIndexedPng(path.join(dir, "loaded.png")) },
  };
}

const kPuppeteerKeys = { enter: "Enter", esc: "Escape", backspace: "Backspace" };

async function settle(page) {
  // Two frames' time for the program's poll and the picture after it.
  await page.evaluate(() => new Promise((done) => setTimeout(done, 150)));
}

async function runSteps(page, steps, shots) {
  for (const [action, ...args] of steps) {
    if (action === "move") {
      const at = await web.pagePoint(page, args[0], args[1]);
      await page.mouse.move(at.x, at.y);
    } else if (action === "down") {
      await page.mouse.down();
    } else if (action === "up") {
      await page.mouse.up();
    } else if (action === "key") {
      await page.keyboard.press(kPuppeteerKeys[args[0]] || args[0]);
    } else if (action === "type") {
      await page.keyboard.type(args.join(" "));
    } else if (action === "shot") {
      // The shot has no pointer: the page hides it when the pointer leaves.
      await settle(page);
      const box = await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().top);
      await page.mouse.move(2, box / 2);
      await settle(page);
      const diff = web.differences(await web.canvasPixels(page), shots[args[0]]);
      assert.strictEqual(diff.count, 0, `${args[0]}: ${diff.count} pixels differ: ${diff.first.join("; ")}`);
      continue;
    }
    await page.evaluate(() => new Promise((done) => setTimeout(done, 20)));
  }
}

async function folderFile(page, name) {
  const bytes = await page.evaluate((file) => Array.from(Module.pxFiles.read(file)), name);
  return Buffer.from(bytes);
}

// A browser that refuses storage (as private windows may): the page says so,
// and Save names the failure as a full disk is named, keeping nothing.
async function storageRefused(browser) {
  const server = await web.serve(webDir);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      indexedDB.open = () => {
        throw new DOMException("refused", "SecurityError");
      };
    });
    await page.goto(server.url);
    await web.waitForFirstFrame(page);
    assert.match(await page.$eval("#status", (status) => status.textContent), /storage refused/);
    await runSteps(page, kPaint.filter(([action]) => action !== "shot"), {});
    await settle(page);
    assert.strictEqual(await page.title(), "PIXELLARY*");
    assert.deepStrictEqual(await page.evaluate(() => Module.pxFiles.list()), []);
  } finally {
    await context.close();
    await server.close();
  }
}

// Unsaved work left by a page that went away is offered again: the title's
// notice, the bar's button, and the icon back, unsaved, after it.
async function recoveryFromThePage(browser) {
  const server = await web.serve(webDir);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.on("dialog", (dialog) => dialog.accept());
    await page.goto(server.url);
    await web.waitForFirstFrame(page);
    await runSteps(page, [["move", 130, 12], ["down"], ["up"]], {});
    // The copy is written at most once a second.
    await page.waitForFunction(() => Module.pxFiles.recoveryCopies().length === 1, { timeout: 5000 });
    await page.reload();
    await web.waitForFirstFrame(page);
    assert.strictEqual(await page.title(), "PIXELLARY - an unsaved icon is kept: pixellary --recover");
    assert.strictEqual(await page.$eval("#recover", (button) => button.hidden), false);
    await Promise.all([page.waitForNavigation(), page.click("#recover")]);
    await web.waitForFirstFrame(page);
    await page.waitForFunction(() => document.title === "PIXELLARY*", { timeout: 5000 });
    const canvas = await web.canvasPixels(page);
    const at = (12 * canvas.width + 130) * 4;
    assert.deepStrictEqual([...canvas.rgba.subarray(at, at + 3)], [0, 0, 170], "the painted cell");
  } finally {
    await context.close();
    await server.close();
  }
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "px-web-test-"));
  const native = nativeRun(work);
  const server = await web.serve(webDir);
  const browser = await web.launch(puppeteer);
  let serverUp = true;
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));

    // Paint and save; the bytes are the native ones.
    await page.goto(server.url);
    await web.waitForFirstFrame(page);
    assert.strictEqual(await page.title(), "PIXELLARY");
    await runSteps(page, kPaint, native.shots);
    await page.waitForFunction(() => document.title === "PIXELLARY - DISK", { timeout: 5000 });
    assert.deepStrictEqual(await folderFile(page, "disk.ICS"), native.ics, "DISK.ICS as saved");
    assert.deepStrictEqual(await folderFile(page, "disk.ICN"), native.icn, "DISK.ICN as saved");

    // Reloaded, the files are there, and Load shows the native screen.
    await page.reload();
    await web.waitForFirstFrame(page);
    assert.deepStrictEqual(await page.evaluate(() => Module.pxFiles.list()), ["disk.ICN", "disk.ICS"]);
    await runSteps(page, kLoad, native.shots);
    await page.waitForFunction(() => document.title === "PIXELLARY - DISK", { timeout: 5000 });
    assert.deepStrictEqual(await folderFile(page, "disk.ICS"), native.ics, "DISK.ICS after the reload");
    assert.deepStrictEqual(await folderFile(page, "disk.ICN"), native.icn, "DISK.ICN after the reload");

    // A second tab is refused and starts no editor of its own.
    const second = await browser.newPage();
    await second.goto(server.url);
    await second.waitForFunction(() => document.body.textContent.includes("open in another tab"),
                                 { timeout: 5000 });
    assert.strictEqual(await second.evaluate(() => typeof window.Module), "undefined");
    await second.close();

    // With the server gone the page opens from the service worker's copy.
    assert.ok(await page.evaluate(() => navigator.serviceWorker.ready.then(() => true)));
    await server.close();
    serverUp = false;
    await page.reload();
    await web.waitForFirstFrame(page);
    assert.deepStrictEqual(await page.evaluate(() => Module.pxFiles.list()), ["disk.ICN", "disk.ICS"]);

    // An unsaved stroke: leaving asks.
    await runSteps(page, [["move", 200, 100], ["down"], ["up"]], {});
    await page.waitForFunction(() => document.title.endsWith("*"), { timeout: 5000 });
    let asked = "";
    page.once("dialog", (dialog) => {
      asked = dialog.type();
      dialog.accept();
    });
    await page.reload();
    await web.waitForFirstFrame(page);
    assert.strictEqual(asked, "beforeunload");
    assert.deepStrictEqual(errors, []);
    await storageRefused(browser);
    await recoveryFromThePage(browser);
  } finally {
    await browser.close();
    if (serverUp) await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log("page test: passed");
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
