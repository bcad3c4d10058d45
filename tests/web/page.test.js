// The page in headless Chromium: the keys typed as key events, the canvas
// held to the native program's picture of the same keys, the help viewer's
// Shift keys, the download and the beep.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, test} = require('node:test');
const web = require('./support.js');

let browser;
before(async () => { browser = await web.launch(); });
after(async () => { await browser.close(); });

// The host line of the title screen names the browser's system, the
// native headless machine's DOS: those cells differ by design.
const kHostLine = [[45, 80, 24, 24]];

// The road of one entry: 5 mW in conversion 3.
const kRoadKeys = ['Digit3', 'Home', 'Delete', 'Delete', 'Delete', 'Delete', 'Delete', 'Delete',
                   'Delete', 'Digit5', 'Space', 'KeyM', ['ShiftLeft', 'KeyW'], 'Enter'];
const kRoadScript = '3<Home><Del><Del><Del><Del><Del><Del><Del>5 mW<Enter>';

test('one entry typed as key events shows what the native program shows', async () => {
  const page = await web.openPage(browser);
  assert.equal(await web.differingPixels(page, web.nativePicture(''), kHostLine), 0);
  await web.type(page, kRoadKeys);
  assert.equal(await web.differingPixels(page, web.nativePicture(kRoadScript), kHostLine), 0);
  await page.close();
});

test('the colours come from the address, judged as the command line judges them', async () => {
  for (const [query, args] of [['?bg=6&menu=12', ['6', '12']], ['?menu=$F', ['', '$F']],
                               ['?bg=--calc&menu=16', []], ['?bg=%2B7', ['+7']]]) {
    const page = await web.openPage(browser, {query});
    assert.equal(await web.differingPixels(page, web.nativePicture('', args), kHostLine), 0, query);
    await page.close();
  }
});

test('the page works the same from a web server', async () => {
  const http = require('node:http');
  const server = http.createServer((request, response) => {
    response.writeHead(200, {'Content-Type': 'text/html'});
    response.end(fs.readFileSync(web.pageFile));
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/logarix.html?bg=6`);
  await page.waitForFunction('window.logarixFirstFrame', {timeout: 20000});
  await web.type(page, kRoadKeys);
  assert.equal(
      await web.differingPixels(page, web.nativePicture(kRoadScript, ['6']), kHostLine), 0);
  await page.close();
  server.close();
});

test('a page whose code was changed says so, as a changed executable does', async () => {
  const dir = web.temporaryDirectory();
  const changedPage = path.join(dir, 'logarix.html');
  fs.writeFileSync(changedPage,
                   fs.readFileSync(web.pageFile, 'latin1').replace('</script>', ';void 0</script>'),
                   'latin1');
  // The native program that draws pictures, with a letter of its help text
  // changed.
  const changedProgram = path.join(dir, 'logarix-pixels');
  const program = fs.readFileSync(path.join(path.dirname(web.native), 'logarix-pixels'));
  const at = program.indexOf('Nepers');
  program[at + 4] ^= 0x20;
  fs.writeFileSync(changedProgram, program, {mode: 0o755});
  const run = require('node:child_process').spawnSync(
      changedProgram, ['--keys', '', '--png', path.join(dir, 'screen.png')]);
  assert.equal(run.status, 1);
  const page = await web.openPage(browser, {file: changedPage});
  const png = fs.readFileSync(path.join(dir, 'screen.png')).toString('base64');
  assert.equal(await web.differingPixels(page, png), 0);
  await page.close();
});

test('right Shift closes the help viewer and left Shift does not', async () => {
  const page = await web.openPage(browser);
  await web.type(page, ['F1']);
  const help = web.nativePicture('<F1>');
  assert.equal(await web.differingPixels(page, help), 0);
  await web.type(page, ['ShiftLeft']);
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.equal(await web.differingPixels(page, help), 0);
  await web.type(page, ['ShiftRight']);
  assert.equal(await web.differingPixels(page, web.nativePicture('<F1><RShift>'), kHostLine), 0);
  await page.close();
});

test('the lock, Windows and menu keys close the help viewer, left Ctrl and Alt do not', async () => {
  const help = web.nativePicture('<F1>');
  const menu = web.nativePicture('<F1><RShift>');
  for (const [key, closes] of [['CapsLock', true], ['NumLock', true], ['MetaLeft', true],
                               ['ContextMenu', true], ['ControlRight', true],
                               ['ControlLeft', false], ['AltLeft', false]]) {
    const page = await web.openPage(browser);
    await web.type(page, ['F1']);
    assert.equal(await web.differingPixels(page, help), 0, key);
    await web.type(page, [key]);
    if (!closes) await new Promise(resolve => setTimeout(resolve, 300));
    assert.equal(await web.differingPixels(page, closes ? menu : help, closes ? kHostLine : []), 0,
                 key);
    await page.close();
  }
});

test('W in the help viewer offers LOGARIX.DOC with the bytes the native export writes', async () => {
  const downloads = web.temporaryDirectory();
  const page = await web.openPage(browser);
  const session = await page.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await web.type(page, ['F1', 'KeyW']);
  const downloaded = path.join(downloads, 'LOGARIX.DOC');
  for (let waited = 0; !fs.existsSync(downloaded) && waited < 10000; waited += 50)
    await new Promise(resolve => setTimeout(resolve, 50));

  const exported = web.temporaryDirectory();
  web.runNative(['--keys', '<F1>w'], {cwd: exported});
  const expected = fs.readFileSync(path.join(exported, 'LOGARIX.DOC'));
  assert.equal(expected.length, 12956);
  assert.deepEqual(fs.readFileSync(downloaded), expected);
  await page.close();
});

test('a rejected entry beeps: an 877 Hz square wave for 0.4 s', async () => {
  const page = await web.openPage(browser, {
    beforeLoad: () => {
      window.tones = [];
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function() {
        const oscillator = create.call(this);
        const tone = {};
        window.tones.push(tone);
        const start = oscillator.start.bind(oscillator), stop = oscillator.stop.bind(oscillator);
        oscillator.start = when => {
          Object.assign(tone, {type: oscillator.type, hz: oscillator.frequency.value, start: when});
          start(when);
        };
        oscillator.stop = when => {
          tone.stop = when;
          stop(when);
        };
        return oscillator;
      };
    },
  });
  // A VSWR of 1.000 is below the field's limits.
  await web.type(page, ['Digit6', 'Home', 'Digit1', 'Period', 'Digit0', 'Digit0', 'Digit0',
                        'Enter']);
  await page.waitForFunction('window.tones.length > 0 && window.tones[0].stop !== undefined',
                             {timeout: 10000});
  const [tone] = await page.evaluate('window.tones');
  assert.equal(tone.type, 'square');
  assert.equal(tone.hz, 877);
  assert.ok(Math.abs(tone.stop - tone.start - 0.4) < 1e-9);
  await page.close();
});
