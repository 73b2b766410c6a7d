// The editor's browser page, measured in headless chromium: the bundle's
// size gzipped, page load to the first frame, the main thread's work in an
// idle tab, and a click on a cell to the frame that shows it.
// Usage: node bench/web_page_bench.js build-web/bin   (after ./run web or ./test,
// which install tests/web's npm packages)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("../tests/web/node_modules/puppeteer-core");
const web = require("../tests/web/web_support");

const dir = path.resolve(process.argv[2] || "build-web/bin");
const kLoads = Number(process.env.LOADS || 7);
const kIdleSeconds = Number(process.env.IDLE_SECONDS || 10);
const kClicks = Number(process.env.CLICKS || 30);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function report(what, value, unit, target) {
  const ok = value <= target ? "ok" : "OVER";
  console.log(`${what.padEnd(34)} ${value.toFixed(unit === "KB" ? 1 : 2).padStart(9)} ${unit.padEnd(3)}` +
              `  target <= ${target} ${unit}  ${ok}`);
}

async function main() {
  let total = 0;
  for (const name of ["pixellary.wasm", "pixellary.js", "page.js", "page.css", "index.html"]) {
    const bytes = fs.readFileSync(path.join(dir, name));
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    total += gzipped;
    console.log(`  ${name.padEnd(16)} ${(bytes.length / 1024).toFixed(1).padStart(7)} KB, gzipped ${(gzipped / 1024).toFixed(1).padStart(6)} KB`);
  }
  report("bundle gzipped", total / 1024, "KB", 250);

  const server = await web.serve(dir);
  const browser = await web.launch(puppeteer);
  try {
    const page = await browser.newPage();
    // Load to first frame: from the navigation's start, served by the
    // network the first time, then from the HTTP cache or the service worker.
    const loads = [];
    for (let i = 0; i < kLoads; ++i) {
      if (i === 0) await page.goto(server.url);
      else await page.reload();
      await web.waitForFirstFrame(page);
      loads.push(await page.evaluate(() => Module.pxPage.firstFrameMs));
    }
    console.log(`  first frame, each load (ms): ${loads.map((ms) => ms.toFixed(0)).join(" ")}`);
    report("page load to first frame (median)", median(loads), "ms", 300);

    // Idle: the main thread's busy time while nobody touches the page.
    const session = await page.createCDPSession();
    await session.send("Performance.enable");
    const busy = async () => {
      const { metrics } = await session.send("Performance.getMetrics");
      return metrics.find((metric) => metric.name === "TaskDuration").value;
    };
    await new Promise((done) => setTimeout(done, 1000));
    const before = await busy();
    const start = Date.now();
    await new Promise((done) => setTimeout(done, kIdleSeconds * 1000));
    const idle = (100 * (await busy() - before)) / ((Date.now() - start) / 1000);
    report("idle tab, main thread", idle, "%", 1);

    // Click to cell shown: a press on an empty cell, timed in the page from
    // the event to the frame whose picture holds the cell's new colour.
    const latencies = await page.evaluate(async (clicks) => {
      const canvas = document.getElementById("screen");
      const box = canvas.getBoundingClientRect();
      const show = Module.pxPage.show;
      let waiting = null;
      Module.pxPage.show = function (buffer, at, w, h, x, y, rw, rh) {
        show.apply(this, arguments);
        if (waiting && waiting.x >= x && waiting.x < x + rw && waiting.y >= y && waiting.y < y + rh) {
          const done = waiting.done;
          waiting = null;
          done(performance.now());
        }
      };
      const fire = (type, sx, sy, buttons) => {
        canvas.dispatchEvent(new PointerEvent(type, {
          bubbles: true, pointerId: 1, isPrimary: true, button: 0, buttons,
          clientX: box.left + ((sx + 0.5) * box.width) / canvas.width,
          clientY: box.top + ((sy + 0.5) * box.height) / canvas.height,
        }));
      };
      const pause = (ms) => new Promise((done) => setTimeout(done, ms));
      const result = [];
      for (let i = 0; i < clicks; ++i) {
        // Cells of the 30 x 25 grid, 13 pixels apart from (170, 40), each once.
        const sx = 170 + 13 * (i % 25), sy = 40 + 13 * Math.floor(i / 25);
        fire("pointermove", sx, sy, 0);
        await pause(60);
        const shown = new Promise((done) => {
          waiting = { x: sx, y: sy, done };
        });
        const t0 = performance.now();
        fire("pointerdown", sx, sy, 1);
        const t1 = await Promise.race([shown, pause(1000).then(() => NaN)]);
        result.push(t1 - t0);
        fire("pointerup", sx, sy, 0);
        await pause(60);
      }
      return result;
    }, kClicks);
    const shown = latencies.filter((ms) => !Number.isNaN(ms));
    console.log(`  clicks shown: ${shown.length} of ${latencies.length}; max ${Math.max(...shown).toFixed(2)} ms`);
    report("click to cell shown (median)", median(shown), "ms", 16);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
