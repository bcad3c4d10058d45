// The page as a site (build-web/site/): served over HTTP, it installs its
// service worker, and opens and computes with the server gone; its manifest
// has what installing needs, with the icons it names in their sizes.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const {after, before, test} = require('node:test');
const web = require('./support.js');

let browser;
before(async () => { browser = await web.launch(); });
after(async () => { await browser.close(); });

const kHostLine = [[45, 80, 24, 24]];
const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json'};

// The site's folder over HTTP on a free port of this machine.
async function serveSite() {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.slice(1) || 'index.html';
    const file = path.join(web.siteDir, path.basename(name));
    if (!fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const type = kTypes[path.extname(file)] || 'application/octet-stream';
    response.writeHead(200, {'Content-Type': type});
    response.end(fs.readFileSync(file));
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return server;
}

test('the site opens and computes with its server gone', async () => {
  const server = await serveSite();
  const address = `http://127.0.0.1:${server.address().port}/index.html?bg=6`;
  const page = await web.openPage(browser, {device: web.phone(), address});
  await page.waitForFunction('navigator.serviceWorker.controller !== null', {timeout: 20000});
  await new Promise(resolve => {
    server.closeAllConnections();
    server.close(resolve);
  });
  // Nothing answers at the address now but the worker's cache.
  await page.reload();
  await page.waitForFunction('window.logarixFirstFrame', {timeout: 20000});
  await web.tapKeys(page, ['3', '1', '0', '0', 'Del', 'Del', 'Enter']);
  assert.equal(
      await web.differingPixels(page, web.nativePicture('3100<Del><Del><Enter>', ['6']), kHostLine),
      0);
  await page.close();
});

test('the page alone registers no worker', async () => {
  const page = await web.openPage(browser);
  await new Promise(resolve => setTimeout(resolve, 500));
  assert.equal(await page.evaluate('navigator.serviceWorker === undefined || ' +
                                   'navigator.serviceWorker.controller === null'),
               true);
  await page.close();
});

test('the manifest has what installing needs, and its icons are the sizes it names', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(web.siteDir, 'manifest.webmanifest')));
  assert.equal(manifest.name, 'LOGARIX');
  assert.equal(manifest.short_name, 'LOGARIX');
  assert.equal(manifest.display, 'standalone');
  const start = new URL(manifest.start_url, 'http://localhost/').pathname;
  assert.ok(fs.existsSync(path.join(web.siteDir, start)), start);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  const sizes = manifest.icons.map(icon => icon.sizes);
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'));
  assert.ok(manifest.icons.some(icon => icon.purpose === 'maskable'));

  // Each icon in the size it names: the banner's orange on its blue.
  const page = await browser.newPage();
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(web.siteDir, icon.src)).toString('base64');
    const found = await page.evaluate(async png => {
      const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const colours = new Set();
      for (let i = 0; i < pixels.length; i += 4)
        colours.add(((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]).toString(16));
      return {size: `${bitmap.width}x${bitmap.height}`, colours: [...colours].sort()};
    }, png);
    assert.equal(found.size, icon.sizes, icon.src);
    assert.deepEqual(found.colours, ['55aa', 'ffaa00'], icon.src);
    assert.equal(icon.type, 'image/png');
  }
  await page.close();

  // The page links the manifest, as installing needs.
  const index = fs.readFileSync(path.join(web.siteDir, 'index.html'), 'latin1');
  assert.match(index, /<link rel="manifest" href="manifest.webmanifest">/);
  assert.doesNotMatch(fs.readFileSync(web.pageFile, 'latin1'), /<link rel="manifest"|@SITE@/);
});
