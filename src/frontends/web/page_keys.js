// The page's own keys, the phone's keyboard and taps on the screen, for a
// device without a PC keyboard. A key of the page is a key event as a PC
// keyboard's would be (its code, character, Shift or Alt held, repeating
// while held); the phone's keyboard gives characters, each typed by the key
// that types it; a tap names the cell it hit.
(function(page) {
  // Written as codes, which the build's optimiser keeps in ASCII as the
  // page's checksum needs.
  function glyph(code) { return String.fromCharCode(code); }

  // Where each key stands (its area in the key grids), its label as a PC
  // keyboard prints it, its name where that differs, and the key it is.
  var pageKeys = [
    {area: 'esc', label: 'Esc', code: 'Escape'},
    {area: 'f1', label: 'F1', code: 'F1'},
    {area: 'altx', label: 'Alt X', code: 'KeyX', key: 'x', alt: true},
    {area: 'f9', label: 'F9', code: 'F9'},
    {area: 'f10', label: 'F10', code: 'F10'},
    {area: 'f11', label: 'F11', code: 'F11'},
    {area: 'f12', label: 'F12', code: 'F12'},
    {area: 'ins', label: 'Ins', code: 'Insert'},
    {area: 'del', label: 'Del', code: 'Delete'},
    {area: 'home', label: 'Home', code: 'Home'},
    {area: 'end', label: 'End', code: 'End'},
    {area: 'pgup', label: 'PgUp', code: 'PageUp'},
    {area: 'pgdn', label: 'PgDn', code: 'PageDown'},
    {area: 'up', label: glyph(0x2191), name: 'Up', code: 'ArrowUp'},
    {area: 'down', label: glyph(0x2193), name: 'Down', code: 'ArrowDown'},
    {area: 'left', label: glyph(0x2190), name: 'Left', code: 'ArrowLeft'},
    {area: 'right', label: glyph(0x2192), name: 'Right', code: 'ArrowRight'},
    {area: 'bksp', label: glyph(0x232B), name: 'Backspace', code: 'Backspace'},
    {area: 'space', label: 'Space', code: 'Space', key: ' '},
    {area: 'kbd', label: glyph(0x2328), name: 'Keyboard', opensKeyboard: true},
    {area: 'enter', label: 'Enter', code: 'Enter', pad: true},
    {area: 'point', label: '.', code: 'Period', key: '.', pad: true},
    {area: 'comma', label: ',', code: 'Comma', key: ',', pad: true},
    {area: 'minus', label: '-', code: 'Minus', key: '-', pad: true},
    {area: 'exp', label: 'E', code: 'KeyE', key: 'E', shift: true, pad: true}
  ];
  var i;
  for (i = 0; i <= 9; ++i)
    pageKeys.push({area: 'd' + i, label: String(i), code: 'Digit' + i, key: String(i), pad: true});
  [['pico', 'p'], ['nano', 'n'], ['micro', 'u'], ['milli', 'm'], ['kilo', 'k'], ['mega', 'M'],
   ['volt', 'V'], ['watt', 'W']].forEach(function(unit) {
    var letter = unit[1];
    pageKeys.push({area: unit[0], label: letter, code: 'Key' + letter.toUpperCase(), key: letter,
                   shift: letter != letter.toLowerCase(), pad: true});
  });
  // Where the keys are not shown of themselves, a button shows them.
  var showKeys = {label: 'Keys', name: 'Show keys', showsKeys: true};
  pageKeys.push(showKeys);

  // A PC's keyboard repeats a held key after half a second, 10.9 times a
  // second.
  var kRepeatDelay = 500, kRepeatPeriod = 92;

  var typing = document.getElementById('typing');
  var display = document.getElementById('display');
  var screen = document.getElementById('screen');
  var labelInk = 0xFFFFFF;
  var labelScale = 1;

  function press(def, repeat) {
    if (def.shift && !repeat) page.pushKey(true, 'ShiftLeft', 'Shift');
    if (def.alt && !repeat) page.pushKey(true, 'AltLeft', 'Alt');
    page.pushKey(true, def.code, def.key || def.code, repeat);
  }

  function release(def) {
    page.pushKey(false, def.code, def.key || def.code);
    if (def.alt) page.pushKey(false, 'AltLeft', 'Alt');
    if (def.shift) page.pushKey(false, 'ShiftLeft', 'Shift');
  }

  // The system's keyboard comes up for a focused text field, and goes
  // when it loses the focus.
  function toggleSystemKeyboard() {
    if (document.activeElement === typing) {
      screen.focus({preventScroll: true});
    } else {
      typing.focus({preventScroll: true});
      resetTyping();
    }
  }

  function act(def) {
    if (def.opensKeyboard) toggleSystemKeyboard();
    if (def.showsKeys) page.toggleKeys();
  }

  function makeKey(def) {
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'key';
    button.tabIndex = -1;
    button.setAttribute('aria-label', def.name || def.label);
    if (def.area) button.style.gridArea = def.area;
    def.canvas = document.createElement('canvas');
    def.canvas.setAttribute('aria-hidden', 'true');
    button.appendChild(def.canvas);
    def.button = button;

    var held = null, timer = null;
    function up() {
      if (held === null) return;
      held = null;
      clearTimeout(timer);
      button.classList.remove('down');
      if (def.code) release(def);
    }
    button.addEventListener('pointerdown', function(event) {
      // The focus stays where it is (the phone's keyboard stays up), and no
      // text is selected.
      event.preventDefault();
      page.startAudio();
      if (held !== null || (event.pointerType == 'mouse' && event.button != 0)) return;
      held = event.pointerId;
      button.setPointerCapture(event.pointerId);
      button.classList.add('down');
      if (!def.code) return;
      press(def, false);
      if (def.alt) return;  // Alt X repeated would end the program again and again
      timer = setTimeout(function repeat() {
        press(def, true);
        timer = setTimeout(repeat, kRepeatPeriod);
      }, kRepeatDelay);
    });
    button.addEventListener('pointerup', function(event) {
      if (event.pointerId !== held) return;
      up();
      act(def);
    });
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    // A press without a pointer: a screen reader's, or the keyboard's.
    button.addEventListener('click', function(event) {
      if (event.detail !== 0) return;
      if (def.code) {
        press(def, false);
        release(def);
      }
      act(def);
    });
    button.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    return button;
  }

  var moves = document.getElementById('moves');
  var pad = document.getElementById('pad');
  pageKeys.forEach(function(def) {
    var button = makeKey(def);
    if (def.showsKeys) {
      button.id = 'show-keys';
      button.setAttribute('aria-pressed', 'false');
      document.getElementById('app').appendChild(button);
    } else {
      (def.pad ? pad : moves).appendChild(button);
    }
  });

  function sizeLabel(def) {
    if (!def.dots) return;
    def.canvas.style.width = def.dotsWidth * labelScale + 'px';
    def.canvas.style.height = def.dotsHeight * labelScale + 'px';
  }

  function paintLabel(def) {
    if (!def.dots) return;
    var context = def.canvas.getContext('2d');
    var image = context.createImageData(def.dotsWidth, def.dotsHeight);
    for (var d = 0; d < def.dots.length; ++d) {
      image.data[4 * d] = labelInk >> 16;
      image.data[4 * d + 1] = labelInk >> 8 & 0xFF;
      image.data[4 * d + 2] = labelInk & 0xFF;
      image.data[4 * d + 3] = def.dots[d] ? 255 : 0;
    }
    context.putImageData(image, 0, 0);
  }

  // The labels in the page's letters, drawn by the machine, in the size
  // the layout gives them; painted once the page's first frame gives their
  // colour.
  page.keyLabel = function(index) {
    return index < pageKeys.length ? pageKeys[index].label : null;
  };
  page.drawKeyLabel = function(index, dots, width, height) {
    var def = pageKeys[index];
    def.dots = dots.slice();
    def.dotsWidth = def.canvas.width = width;
    def.dotsHeight = def.canvas.height = height;
    sizeLabel(def);
  };
  // ink: 0xRRGGBB.
  page.paintKeyLabels = function(ink) {
    labelInk = ink;
    pageKeys.forEach(paintLabel);
  };
  page.scaleKeyLabels = function(scale) {
    labelScale = scale;
    pageKeys.forEach(sizeLabel);
  };
  page.showingKeys = function(shown) {
    showKeys.button.setAttribute('aria-pressed', String(shown));
  };

  // The phone's keyboard types into a text field kept holding a few blanks,
  // so that its Backspace always has something to take: what it adds is
  // typed, each character taken away is a Backspace, a new line is Enter.
  var kKept = '    ';
  var kept = kKept;
  function resetTyping() {
    typing.value = kKept;
    kept = kKept;
    typing.setSelectionRange(kKept.length, kKept.length);
  }
  function tapKey(code) {
    page.pushKey(true, code, code);
    page.pushKey(false, code, code);
  }
  typing.addEventListener('input', function(event) {
    var now = typing.value;
    var same = 0;
    while (same < now.length && same < kept.length && now[same] === kept[same]) ++same;
    for (var gone = kept.length; gone > same; --gone) tapKey('Backspace');
    for (var c of now.slice(same)) {
      if (c == '\n' || c == '\r') tapKey('Enter');
      else page.pushText(c.codePointAt(0));
    }
    kept = now;
    // An input method may still be putting a word together.
    if (!event.isComposing) resetTyping();
  });
  typing.addEventListener('compositionend', resetTyping);
  resetTyping();
  screen.focus({preventScroll: true});

  // A tap or a click: a press and a release close together in place and
  // time that selected nothing. A drag selects the text over the screen.
  var kTapSlop = 10, kTapMilliseconds = 600;
  var touchDown = null;
  display.addEventListener('pointerdown', function(event) {
    page.startAudio();
    touchDown = event.isPrimary && (event.pointerType != 'mouse' || event.button == 0)
        ? {id: event.pointerId, x: event.clientX, y: event.clientY, at: performance.now()}
        : null;
  });
  display.addEventListener('pointercancel', function() { touchDown = null; });
  display.addEventListener('pointerup', function(event) {
    var down = touchDown;
    touchDown = null;
    if (!down || down.id !== event.pointerId) return;
    var moved = Math.max(Math.abs(event.clientX - down.x), Math.abs(event.clientY - down.y));
    if (moved > kTapSlop || performance.now() - down.at > kTapMilliseconds) return;
    var selection = window.getSelection();
    if (selection && !selection.isCollapsed) return;
    var box = screen.getBoundingClientRect();
    var column = Math.floor((event.clientX - box.left) / box.width * 80);
    var row = Math.floor((event.clientY - box.top) / box.height * 25);
    if (column < 0 || column >= 80 || row < 0 || row >= 25) return;
    if (document.activeElement !== typing) screen.focus({preventScroll: true});
    page.pushTap(column, row);
  });
})(LogarixPage);
