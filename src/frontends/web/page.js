// The page around the program: the canvas it is drawn into, the keyboard,
// the beep, the downloads and what the browser says of its system. The
// machine (web_machine.cpp) calls LogarixPage, which page_keys.js,
// page_text.js and page_layout.js add to; the colours from the address
// become the program's two colour arguments.
var LogarixPage = (function() {
  var canvas = document.getElementById('screen');
  var frame = document.getElementById('frame');
  var context = canvas.getContext('2d');
  var face = -1, ink = -1;
  var image = null;
  var queue = [];
  var wake = null;
  var audio = null;
  var locks = 0;
  var kInputKeyDown = 1, kInputKeyUp = 2, kInputFocusLost = 3, kInputText = 4, kInputTap = 5;

  // KeyboardEvent.code names the key by its place, as USB HID usages do.
  var usages = {
    Enter: 0x28, Escape: 0x29, Backspace: 0x2A, Tab: 0x2B, Space: 0x2C, Minus: 0x2D,
    Equal: 0x2E, BracketLeft: 0x2F, BracketRight: 0x30, Backslash: 0x31, IntlHash: 0x32,
    Semicolon: 0x33, Quote: 0x34, Backquote: 0x35, Comma: 0x36, Period: 0x37, Slash: 0x38,
    CapsLock: 0x39, PrintScreen: 0x46, ScrollLock: 0x47, Insert: 0x49, Home: 0x4A,
    PageUp: 0x4B, Delete: 0x4C, End: 0x4D, PageDown: 0x4E, ArrowRight: 0x4F, ArrowLeft: 0x50,
    ArrowDown: 0x51, ArrowUp: 0x52, NumLock: 0x53, NumpadDivide: 0x54, NumpadMultiply: 0x55,
    NumpadSubtract: 0x56, NumpadAdd: 0x57, NumpadEnter: 0x58, Numpad0: 0x62,
    NumpadDecimal: 0x63, IntlBackslash: 0x64, ContextMenu: 0x65, ControlLeft: 0xE0,
    ShiftLeft: 0xE1, AltLeft: 0xE2, MetaLeft: 0xE3, OSLeft: 0xE3, ControlRight: 0xE4,
    ShiftRight: 0xE5, AltRight: 0xE6, MetaRight: 0xE7, OSRight: 0xE7
  };
  var i;
  for (i = 0; i < 26; ++i) usages['Key' + String.fromCharCode(65 + i)] = 0x04 + i;
  for (i = 1; i <= 9; ++i) usages['Digit' + i] = 0x1D + i;
  usages.Digit0 = 0x27;
  for (i = 1; i <= 12; ++i) usages['F' + i] = 0x39 + i;
  for (i = 1; i <= 9; ++i) usages['Numpad' + i] = 0x58 + i;

  // F2 to F8 are the browser's (F5 reloads); the program has no use for
  // them.
  var browserKeys = {F2: 1, F3: 1, F4: 1, F5: 1, F6: 1, F7: 1, F8: 1};

  // The keys the program may use stay with the page: all but the browser's
  // own shortcuts with Ctrl, Meta or Alt, apart from Ctrl-C, Alt X and
  // Alt with digits on the keypad.
  function keptFromBrowser(event, usage) {
    if (!usage || browserKeys[event.code]) return false;
    if (event.metaKey) return false;
    if (event.ctrlKey && !event.getModifierState('AltGraph')) return event.code == 'KeyC';
    if (event.altKey && !event.getModifierState('AltGraph'))
      return event.code == 'KeyX' || /^Numpad\d$/.test(event.code);
    return true;
  }

  // The lock keys as the browser says, sent with every input.
  function takeLocks(event) {
    if (!event.getModifierState) return;
    locks = (event.getModifierState('CapsLock') ? 1 : 0) |
            (event.getModifierState('NumLock') ? 2 : 0) |
            (event.getModifierState('ScrollLock') ? 4 : 0);
  }

  // An input as the machine reads it (PageInput in web_machine.h): kind,
  // usage, character, repeat, AltGr, locks, column, row.
  function push(kind, usage, character, repeat, altGraph, column, row) {
    queue.push([kind, usage || 0, character || 0, repeat ? 1 : 0, altGraph ? 1 : 0, locks,
                column || 0, row || 0]);
    if (wake) wake();
  }

  // The character of KeyboardEvent.key when it names one.
  function characterOf(key) {
    key = key || '';
    return key.length > 0 && key.length == String.fromCodePoint(key.codePointAt(0)).length
        ? key.codePointAt(0) : 0;
  }

  // Browsers let sound start only after the user has done something.
  function startAudio() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!audio && Context) audio = new Context();
    if (audio && audio.state == 'suspended') audio.resume();
  }

  // Ctrl-C over a selection of the screen's text copies it; the program's
  // user break is Ctrl-C with nothing selected.
  function copying(event) {
    var selection = window.getSelection();
    return event.code == 'KeyC' && event.ctrlKey && selection && !selection.isCollapsed;
  }

  function onKey(kind, event) {
    if (copying(event)) return;
    var usage = usages[event.code] || 0;
    takeLocks(event);
    push(kind, usage, characterOf(event.key), event.repeat,
         event.getModifierState && event.getModifierState('AltGraph'));
    if (keptFromBrowser(event, usage)) event.preventDefault();
  }

  window.addEventListener('keydown', function(event) {
    startAudio();
    onKey(kInputKeyDown, event);
  });
  window.addEventListener('keyup', function(event) { onKey(kInputKeyUp, event); });
  window.addEventListener('pointerdown', startAudio);
  window.addEventListener('blur', function() { push(kInputFocusLost); });

  function hex(rgb) {
    return '#' + (0x1000000 | rgb).toString(16).slice(1);
  }

  // The system as the title line names it: a short name, and a version of
  // two numbers, each at most 255.
  function versionOf(text) {
    var numbers = (text || '').split(/[._]/);
    var major = parseInt(numbers[0], 10) || 0;
    var minor = parseInt(numbers[1], 10) || 0;
    return [Math.min(major, 255), Math.min(minor, 255)];
  }

  function systemFromAgent(agent) {
    var m;
    if ((m = /Windows NT (\d+[._]\d+)/.exec(agent))) return ['Windows', m[1]];
    if ((m = /Android (\d+(?:[._]\d+)?)/.exec(agent))) return ['Android', m[1]];
    if ((m = /(?:iPhone|iPad|iPod).* OS (\d+[._]\d+)/.exec(agent))) return ['iOS', m[1]];
    if ((m = /Mac OS X (\d+[._]\d+)/.exec(agent))) return ['macOS', m[1]];
    if ((m = /CrOS .* Chrome\/(\d+[._]\d+)/.exec(agent))) return ['ChromeOS', m[1]];
    if (/Linux/.test(agent)) return ['Linux', ''];
    return ['', ''];
  }

  // Where the system keeps its version to itself (Linux does), the browser
  // is named instead, with its own.
  function browserFromAgent(agent) {
    var m;
    if ((m = /Edg\/(\d+\.\d+)/.exec(agent))) return ['Edge', m[1]];
    if ((m = /Firefox\/(\d+\.\d+)/.exec(agent))) return ['Firefox', m[1]];
    if ((m = /Chrome\/(\d+\.\d+)/.exec(agent))) return ['Chrome', m[1]];
    if ((m = /Version\/(\d+\.\d+).*Safari/.exec(agent))) return ['Safari', m[1]];
    return ['Browser', ''];
  }

  return {
    // A key of the page's own goes the way of a key event: its code,
    // character and repeat as KeyboardEvent has them.
    pushKey: function(down, code, key, repeat) {
      push(down ? kInputKeyDown : kInputKeyUp, usages[code] || 0, characterOf(key), repeat);
    },
    pushText: function(character) { push(kInputText, 0, character); },
    pushTap: function(column, row) { push(kInputTap, 0, 0, 0, 0, column, row); },
    startAudio: startAudio,

    // The page in the canvas, the border around it, and the colours of the
    // page's keys: those of the menu box (attribute 2Fh).
    present: function(rgb, width, height, border, keyFace, keyInk) {
      if (!image) image = context.createImageData(width, height);
      var pixels = image.data;
      for (var s = 0, d = 0; s < rgb.length; s += 3, d += 4) {
        pixels[d] = rgb[s];
        pixels[d + 1] = rgb[s + 1];
        pixels[d + 2] = rgb[s + 2];
        pixels[d + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      frame.style.background = hex(border);
      if (keyFace != face || keyInk != ink) {
        face = keyFace;
        ink = keyInk;
        document.documentElement.style.setProperty('--key-face', hex(face));
        this.paintKeyLabels(ink);
      }
      if (!window.logarixFirstFrame) window.logarixFirstFrame = performance.now();
    },

    waitForInput: function(milliseconds) {
      return new Promise(function(resolve) {
        if (queue.length) return resolve();
        var timer = setTimeout(done, milliseconds);
        function done() {
          clearTimeout(timer);
          wake = null;
          resolve();
        }
        wake = done;
      });
    },

    takeInput: function(address) {
      var input = queue.shift();
      if (!input) return 0;
      HEAP32.set(input, address >> 2);
      return 1;
    },

    // Sounds only once a gesture has let the page make sound; a tone asked
    // for while the audio is still starting plays as it starts.
    tone: function(frequency, milliseconds) {
      if (!audio) return;
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      gain.gain.value = 0.1;
      oscillator.connect(gain);
      gain.connect(audio.destination);
      var now = audio.currentTime;
      oscillator.start(now);
      oscillator.stop(now + milliseconds / 1000);
    },

    offerDownload: function(name, bytes) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    },

    hostSystem: async function() {
      var agent = navigator.userAgent || '';
      var found = systemFromAgent(agent);
      var data = navigator.userAgentData;
      if (data && data.platform) {
        found[0] = data.platform.replace('Chrome OS', 'ChromeOS');
        try {
          var values = await data.getHighEntropyValues(['platformVersion']);
          if (values.platformVersion) found[1] = values.platformVersion;
        } catch (e) {
        }
        // ChromeOS numbers its builds, which go with the browser's version.
        if (found[0] == 'ChromeOS') found = systemFromAgent(agent);
        // Windows 11 reports 13 and up; 10 reports 1 to 10.
        if (found[0] == 'Windows' && found[1]) {
          var major = versionOf(found[1])[0];
          found[1] = major >= 13 ? '11.0' : major > 0 ? '10.0' : systemFromAgent(agent)[1];
        }
      }
      if (!found[0] || !versionOf(found[1])[0]) found = browserFromAgent(agent);
      var version = versionOf(found[1]);
      return {name: found[0].slice(0, 12), major: version[0], minor: version[1]};
    }
  };
})();

// A fault the module cannot route to the program's exit handler (it has
// run out of memory, say) stops it: the page says so instead of freezing.
Module['onAbort'] = function(what) {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d');
  context.fillStyle = '#0000AA';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = '#FFFFFF';
  context.font = '16px monospace';
  context.fillText('LOGARIX has stopped: ' + String(what).slice(0, 60), 16, 32);
  context.fillText('Reload the page to start it again.', 16, 64);
};

// The colours from the address (logarix.html?bg=6&menu=12), judged as the
// command line judges its colour arguments; the blank in front, which that
// judging skips, keeps a value from being read as an option.
(function() {
  var query = new URLSearchParams(window.location.search);
  Module['arguments'] = [' ' + (query.get('bg') || ''), ' ' + (query.get('menu') || '')];
})();

// The site (the page beside its manifest) keeps itself, to open with no
// network; the page alone, and a page opened from disk, keep nothing.
if (document.querySelector('link[rel="manifest"]') && navigator.serviceWorker &&
    location.protocol != 'file:') {
  window.addEventListener('load', function() {
    navigator.serviceWorker.register('sw.js').catch(function() {});
  });
}
