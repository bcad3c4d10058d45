// The page on a phone, in headless Chromium emulating one (touch, a phone's
// screen and user agent): the program used by taps on the page's keys and
// on its screen, and by a virtual keyboard's typing, the canvas held to the
// native program's picture of the same keys; the text over the canvas,
// copied and in the accessibility tree; the pictures for the README.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, test} = require('node:test');
const web = require('./support.js');

let browser;
before(async () => { browser = await web.launch(); });
after(async () => { await browser.close(); });

// The line that names the system: the phone's Android here, DOS natively.
const kHostLine = [[45, 80, 24, 24]];

// 100 W in dBm: conversion 3's field 1 shows " 1.000 W" with the cursor on
// its 1; typing 100 over it leaves "10000 W", and two Deletes "100 W".
const kHundredWattsScript = '3100<Del><Del><Enter>';

test('100 W in dBm by taps on the page\'s keys alone', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  await web.tapKeys(page, ['3', '1', '0', '0', 'Del', 'Del', 'Enter']);
  assert.equal(await web.differingPixels(page, web.nativePicture(kHundredWattsScript), kHostLine),
               0);
  await page.close();
});

test('100 W in dBm with the digits typed on the phone\'s own keyboard', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  await web.tapKeys(page, ['Keyboard']);
  assert.equal(await page.evaluate('document.activeElement.id'), 'typing');
  // What a virtual keyboard sends: text input, and no key events that name
  // a key.
  for (const c of '3100') await page.keyboard.sendCharacter(c);
  await web.tapKeys(page, ['Del', 'Del', 'Enter']);
  assert.equal(await web.differingPixels(page, web.nativePicture(kHundredWattsScript), kHostLine),
               0);
  // Its Backspace takes a character as the PC's does; the focus stayed
  // with the field, so the keyboard stays up.
  await page.keyboard.sendCharacter('7');
  await page.evaluate(() => {
    const typing = document.getElementById('typing');
    typing.value = typing.value.slice(0, -1);
    typing.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward'}));
  });
  await web.tapKeys(page, ['Enter']);
  const typed = web.nativePicture(kHundredWattsScript + '7<Backspace><Enter>');
  assert.equal(await web.differingPixels(page, typed, kHostLine), 0);
  assert.equal(await page.evaluate('document.activeElement.id'), 'typing');
  await page.close();
});

test('a held key repeats as a keyboard\'s does', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  await web.tapKeys(page, ['3']);
  const key = await (await page.$('button[aria-label="Del"]')).boundingBox();
  const session = await page.target().createCDPSession();
  const point = [{x: key.x + key.width / 2, y: key.y + key.height / 2}];
  await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point});
  await new Promise(resolve => setTimeout(resolve, 1500));
  await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  // Half a second, then 10.9 a second: a dozen Deletes empty the field.
  assert.equal(
      await web.differingPixels(page, web.nativePicture('3' + '<Del>'.repeat(24)), kHostLine), 0);
  await page.close();
});

test('Shift and Alt go with the keys that need them', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  await web.tapKeys(page, ['3', 'Home', 'M', 'W', 'E']);
  assert.equal(await web.differingPixels(page, web.nativePicture('3<Home>MWE'), kHostLine), 0);
  await web.tapKeys(page, ['Esc', 'Alt X']);
  await page.waitForFunction(() => document.getElementById('text').children[0].textContent
                                       .startsWith('LOGARIX has ended.'));
  await page.close();
});

test('a tap on a menu line opens its conversion', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  // Menu line (6) is on screen row 11, columns 8 to 39; (C) beside it.
  await web.tapCell(page, 20, 11);
  assert.equal(await web.differingPixels(page, web.nativePicture('6'), kHostLine), 0);
  await web.tapKeys(page, ['Esc']);
  await web.tapCell(page, 60, 11);
  assert.equal(await web.differingPixels(page, web.nativePicture('6<Esc>C'), kHostLine), 0);
  await page.close();
});

test('a tap on a form\'s row moves to its field', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  await web.tapKeys(page, ['3', '1', '0', '0', 'Del', 'Del']);
  // Field 2 is on screen row 19; the move recalculates the edited field 1
  // first, as Down does.
  await web.tapCell(page, 30, 19);
  const moved = web.nativePicture('3100<Del><Del><Down>');
  assert.equal(await web.differingPixels(page, moved, kHostLine), 0);
  await page.close();
});

test('the help opened and paged by taps', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  await web.tapKeys(page, ['F1']);
  await web.tapCell(page, 40, 20);
  await web.tapCell(page, 40, 20);
  assert.equal(await web.differingPixels(page, web.nativePicture('<F1><PgDn><PgDn>')), 0);
  await web.tapCell(page, 40, 3);
  assert.equal(await web.differingPixels(page, web.nativePicture('<F1><PgDn><PgDn><PgUp>')), 0);
  await page.close();
});

test('characters the phone\'s keyboard types at once each page the help', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  await web.tapKeys(page, ['F1', 'Keyboard']);
  // A word chosen from the keyboard's suggestions, or pasted, comes as one
  // input event.
  await page.evaluate(() => {
    const typing = document.getElementById('typing');
    typing.value += '  ';
    typing.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: '  '}));
  });
  assert.equal(await web.differingPixels(page, web.nativePicture('<F1>  ')), 0);
  await page.close();
});

// The text of what a drag over the screen selected, as Ctrl-C copies it
// (the selection; Ctrl-C goes to the program only when nothing is
// selected).
async function dragAndCopy(page, fromCell, toCell) {
  const box = await (await page.$('#screen')).boundingBox();
  // From the left of the first cell to the right of the last.
  const at = ([column, row], within) => [box.x + (column - 1 + within) * box.width / 80,
                                         box.y + (row - 0.5) * box.height / 25];
  await page.mouse.move(...at(fromCell, 0.2));
  await page.mouse.down();
  await page.mouse.move(...at(toCell, 0.8), {steps: 10});
  await page.mouse.up();
  const copied = page.evaluate(() => new Promise(resolve => {
    document.addEventListener('copy', () => resolve(window.getSelection().toString()),
                              {once: true});
  }));
  await page.keyboard.down('ControlLeft');
  await page.keyboard.press('KeyC', {commands: ['copy']});
  await page.keyboard.up('ControlLeft');
  return copied;
}

test('a drag over a result selects its cells, and a copy gives their text', async () => {
  const page = await web.openPage(browser);
  await web.type(page, ['Digit3', 'Digit1', 'Digit0', 'Digit0', 'Delete', 'Delete', 'Enter']);
  await page.waitForFunction(() => document.getElementById('text').children[18].textContent
                                       .includes('dBm'));
  const copied = await dragAndCopy(page, [10, 19], [70, 19]);
  assert.match(copied, /-130 to \+130 Reference to 1mW {2}50\.00 dBm/);
  // The drag was no tap: the form is as it was.
  assert.equal(await web.differingPixels(page, web.nativePicture(kHundredWattsScript), kHostLine),
               0);
  await page.close();
});

test('the text over the canvas lies in the cells it stands for', async () => {
  const page = await web.openPage(browser);
  // Each character's box over its own cell, to a pixel, across a row.
  const drift = await page.evaluate(() => {
    const row = document.getElementById('text').children[5];
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const range = document.createRange();
    let worst = 0;
    for (const column of [0, 7, 40, 79]) {
      range.setStart(row.firstChild, column);
      range.setEnd(row.firstChild, column + 1);
      const box = range.getBoundingClientRect();
      // The box is the font's height, centred on the row.
      worst = Math.max(worst, Math.abs(box.left - canvas.left - column * canvas.width / 80),
                       Math.abs(box.top + box.height / 2 - canvas.top - 5.5 * canvas.height / 25));
    }
    return worst;
  });
  assert.ok(drift < 1, `characters are ${drift} pixels off their cells`);
  await page.close();
});

function flatten(node, out = []) {
  if (node.name) out.push(node.name);
  for (const child of node.children || []) flatten(child, out);
  return out;
}

test('a screen reader finds the menu, the fields and the row under the cursor', async () => {
  const page = await web.openPage(browser, {device: web.phone()});
  let texts = flatten(await page.accessibility.snapshot()).join('\n');
  assert.match(texts, /\(3\) Power <> dBm or dBW/);
  assert.match(texts, /\(C\) Yagi gain \(approximate\) dBi/);
  // The keys by the names a PC keyboard gives them.
  for (const name of ['Esc', 'F1', 'Alt X', 'Backspace', 'Up', 'Enter', 'PgDn', 'Keyboard'])
    assert.ok(texts.split('\n').includes(name), name);
  await web.tapKeys(page, ['3']);
  await page.waitForFunction(() => document.getElementById('screen').getAttribute('aria-label') !=
                                   'LOGARIX');
  texts = flatten(await page.accessibility.snapshot()).join('\n');
  assert.match(texts, /1E-16 to 1E10 \.\. Power \(units\) {2}1\.000 W/);
  assert.match(texts, /-130 to \+130 Reference to 1mW {2}30\.00 dBm/);
  // The row under the cursor names the focused element: the field's
  // limits, label and value.
  const named = await page.evaluate(() => ({
    focused: document.activeElement.id,
    name: document.activeElement.getAttribute('aria-label'),
    live: document.getElementById('text').getAttribute('aria-live'),
  }));
  assert.deepEqual(named, {focused: 'screen', name: '1E-16 to 1E10 .. Power (units) 1.000 W',
                           live: 'polite'});
  await page.close();
});

test('the layout: the screen across a phone upright, beside the keys on its side', async () => {
  const pictures = process.env.LOGARIX_PICTURES_DIR || web.temporaryDirectory();
  for (const landscape of [false, true]) {
    const page = await web.openPage(browser, {device: web.phone(landscape)});
    const boxes = await page.evaluate(() => {
      const box = id => document.getElementById(id).getBoundingClientRect().toJSON();
      return {screen: box('screen'), moves: box('moves'), pad: box('pad'),
              width: window.innerWidth, height: window.innerHeight,
              smooth: !document.getElementById('screen').classList.contains('crisp')};
    });
    const {screen, moves, pad, width, height} = boxes;
    for (const box of [screen, moves, pad]) {
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 &&
                box.bottom <= height + 0.5, JSON.stringify(box));
    }
    assert.ok(boxes.smooth, 'a screen narrower than the page is scaled smoothly');
    assert.ok(Math.abs(screen.width / screen.height - 720 / 400) < 0.01);
    if (landscape) {
      assert.ok(moves.right <= screen.left && pad.left >= screen.right);
      assert.ok(screen.height > 0.6 * height);
    } else {
      assert.ok(screen.width > 0.9 * width);
      assert.ok(moves.top >= screen.bottom && pad.top >= moves.bottom);
    }
    // The README's pictures: conversion 6 after a return loss of 14 dB.
    await web.tapKeys(page, ['6', 'Down', 'Down', 'Home', ...Array(8).fill('Del'), '1', '4',
                             'Enter']);
    await web.differingPixels(page, web.nativePicture(
        '6<Down><Down><Home><Del><Del><Del><Del><Del><Del><Del><Del>14<Enter>'), kHostLine);
    await page.screenshot(
        {path: path.join(pictures, landscape ? 'phone-landscape.png' : 'phone-portrait.png')});
    await page.close();
  }
});

test('on a desktop the keys are behind a button', async () => {
  const page = await web.openPage(browser);
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('pad')).display);
  assert.equal(await shown(), 'none');
  await page.click('button[aria-label="Show keys"]');
  assert.equal(await shown(), 'grid');
  // The keys are the keyboard's to the program: Del by a click.
  await web.type(page, ['Digit3']);
  await page.click('button[aria-label="Del"]');
  assert.equal(await web.differingPixels(page, web.nativePicture('3<Del>'), kHostLine), 0);
  await page.click('button[aria-label="Show keys"]');
  assert.equal(await shown(), 'none');
  await page.close();
});
