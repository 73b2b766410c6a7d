// Helpers of the page's test and bench: a static server for the bundle,
// Debian's chromium through puppeteer-core, the screen of a PNG shot, the
// canvas's pixels.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const kTypes = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// Serves dir on 127.0.0.1 at a free port; resolves to { url, close }.
function serve(dir) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                              "Cache-Control": "no-cache" });
    fs.createReadStream(file).pipe(response);
  });
  const sockets = new Set();
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
          for (const socket of sockets) socket.destroy();
          server.close(done);
        }),
      });
    });
  });
}

// Debian's chromium, headless, in a fresh profile; no sandbox only as root.
async function launch(puppeteer) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "px-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true, args, defaultViewport: { width: 800, height: 640 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// An indexed PNG as { width, height, index: Uint8Array, palette: [[r, g, b]...] }.
function readIndexedPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, depth = 0, type = 0;
  const data = [];
  const palette = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
    } else if (kind === "PLTE") {
      for (let i = 0; i < length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (kind === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  if (type !== 3) throw new Error(`${file}: not an indexed PNG`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  const bpp = Math.max(1, depth / 8);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? rows[y * stride + x - bpp] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const index = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const bit = x * depth;
      const byte = rows[y * stride + (bit >> 3)];
      index[y * width + x] = (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
    }
  }
  return { width, height, index, palette };
}

// The canvas's pixels as { width, height, rgba: Buffer }.
async function canvasPixels(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(base64, "base64") };
}

// How many pixels of the canvas differ from the shot; the first few named.
function differences(canvas, shot) {
  if (canvas.width !== shot.width || canvas.height !== shot.height) {
    return { count: Infinity, first: [`size ${canvas.width}x${canvas.height} vs ${shot.width}x${shot.height}`] };
  }
  let count = 0;
  const first = [];
  for (let i = 0; i < shot.index.length; ++i) {
    const [r, g, b] = shot.palette[shot.index[i]];
    const at = i * 4;
    if (canvas.rgba[at] !== r || canvas.rgba[at + 1] !== g || canvas.rgba[at + 2] !== b) {
      if (++count <= 5) {
        first.push(`(${i % shot.width}, ${Math.floor(i / shot.width)}): ` +
                   `${canvas.rgba.subarray(at, at + 3).join(",")} vs ${r},${g},${b}`);
      }
    }
  }
  return { count, first };
}

// The page's point over the centre of screen pixel (x, y).
async function pagePoint(page, x, y) {
  return page.evaluate((sx, sy) => {
    const canvas = document.getElementById("screen");
    const box = canvas.getBoundingClientRect();
    return { x: box.left + ((sx + 0.5) * box.width) / canvas.width,
             y: box.top + ((sy + 0.5) * box.height) / canvas.height };
  }, x, y);
}

function waitForFirstFrame(page, timeout = 15000) {
  return page.waitForFunction(() => window.Module && Module.pxPage && Module.pxPage.firstFrameMs > 0,
                              { timeout });
}

module.exports = { serve, launch, readIndexedPng, canvasPixels, differences, pagePoint,
                   waitForFirstFrame };
