// What the page's tests share: the built files, headless Chromium driven by
// puppeteer-core (the system's browser, nothing downloaded), and the native
// program whose pictures and files the page must equal.
'use strict';
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const native = path.resolve(process.env.LOGARIX_BINARY || path.join(root, 'build/logarix'));
const webDir = process.env.LOGARIX_WEB_DIR || path.join(root, 'build-web');
const pageFile = path.join(webDir, 'logarix.html');
const nodeModule = path.join(webDir, 'logarix-node.js');

function temporaryDirectory() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'logarix-web-'));
}

// The native program run headless on a key script, in dir.
function runNative(args, options = {}) {
  const run = childProcess.spawnSync(native, args, {maxBuffer: 1 << 30, ...options});
  if (run.error) throw run.error;
  return run;
}

function nativePicture(script, args = []) {
  const dir = temporaryDirectory();
  const file = path.join(dir, 'screen.png');
  runNative(['--keys', script, '--png', file, ...args]);
  const png = fs.readFileSync(file);
  fs.rmSync(dir, {recursive: true});
  return png.toString('base64');
}

async function launch() {
  const args = [];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.LOGARIX_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args,
  });
}

// A phone as the page meets it: 390 x 844 CSS pixels at three device
// pixels each, touch, and an Android browser's user agent; on its side,
// 844 x 390.
const kPhoneAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 ' +
                    '(KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36';
function phone(landscape = false) {
  return {
    viewport: {width: landscape ? 844 : 390, height: landscape ? 390 : 844, deviceScaleFactor: 3,
               isMobile: true, hasTouch: true, isLandscape: landscape},
    userAgent: kPhoneAgent,
  };
}

// The page at address (file, with query, by default), on a desktop's
// 800 x 600 or on the device given; beforeLoad runs in it before its own
// scripts.
async function openPage(browser, {query = '', beforeLoad = null, file = pageFile, device = null,
                                  address = null} = {}) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  else await page.setViewport({width: 800, height: 600});
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(address || 'file://' + file + query);
  await page.waitForFunction('window.logarixFirstFrame', {timeout: 20000});
  return page;
}

// Taps the page's keys by their accessible names, one after the other.
async function tapKeys(page, names) {
  for (const name of names) {
    const key = await page.$(`button[aria-label="${name}"]`);
    if (!key) throw new Error(`no key named ${name}`);
    const box = await key.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }
}

// Taps the screen at a 1-based cell.
async function tapCell(page, column, row) {
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + (column - 0.5) * box.width / 80,
                             box.y + (row - 0.5) * box.height / 25);
}

// Keys as puppeteer names them (KeyboardEvent.code), shifted ones as
// ['ShiftLeft', 'KeyW'].
async function type(page, keys) {
  for (const key of keys) {
    if (Array.isArray(key)) {
      await page.keyboard.down(key[0]);
      await page.keyboard.press(key[1]);
      await page.keyboard.up(key[0]);
    } else {
      await page.keyboard.press(key);
    }
  }
}

// Waits until the canvas shows the native picture (a PNG with the border
// around the page), pixel for pixel: the cursor blinks, so the picture
// with the cursor on comes within a blink. Cells in `mask` (1-based column
// and row ranges) are left out. Returns the pixels that still differ.
async function differingPixels(page, pngBase64, mask = [], waitMilliseconds = 5000) {
  return page.evaluate(async (png, mask, wait) => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                           {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const border = (bitmap.width - 720) / 2;
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    const scratchContext = scratch.getContext('2d');
    scratchContext.drawImage(bitmap, 0, 0);
    const expected = scratchContext.getImageData(border, border, 720, 400).data;
    const borderPixel = scratchContext.getImageData(0, 0, 1, 1).data;
    const masked = (x, y) => mask.some(m => {
      const column = Math.floor(x / 9) + 1, row = Math.floor(y / 16) + 1;
      return column >= m[0] && column <= m[1] && row >= m[2] && row <= m[3];
    });
    const canvas = document.getElementById('screen');
    const started = performance.now();
    let differing = -1;
    while (differing !== 0 && performance.now() - started < wait) {
      const shown = canvas.getContext('2d').getImageData(0, 0, 720, 400).data;
      differing = 0;
      for (let y = 0; y < 400; ++y) {
        for (let x = 0; x < 720; ++x) {
          const i = 4 * (y * 720 + x);
          if (masked(x, y)) continue;
          if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] ||
              shown[i + 2] !== expected[i + 2])
            ++differing;
        }
      }
      const frame = getComputedStyle(document.getElementById('frame')).backgroundColor;
      if (frame !== `rgb(${borderPixel[0]}, ${borderPixel[1]}, ${borderPixel[2]})`) ++differing;
      if (differing) await new Promise(resolve => setTimeout(resolve, 25));
    }
    return differing;
  }, pngBase64, mask, waitMilliseconds);
}

module.exports = {
  differingPixels, launch, native, nativePicture, nodeModule, openPage, pageFile, phone, runNative,
  siteDir: path.join(webDir, 'site'), tapCell, tapKeys, temporaryDirectory, type,
};
