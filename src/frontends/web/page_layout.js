// Where the screen and the page's keys go. Without keys the screen takes
// what room there is; with them, in a tall window the screen spans the
// width and the keys are below it, in a wide one the screen is as large as
// fits between the two blocks of keys. Whole multiples of the page's size
// keep its pixels crisp; below the page's own size it is scaled smoothly.
(function(page) {
  var app = document.getElementById('app');
  var frame = document.getElementById('frame');
  var display = document.getElementById('display');
  var screen = document.getElementById('screen');
  var moves = document.getElementById('moves');
  var pad = document.getElementById('pad');

  // The page with its border, 8 pixels a side.
  var kFullWidth = 736, kFullHeight = 416, kBorder = 8;
  // Keys are at least this low and wide (a label of five letters), at most
  // that large; four pixels apart.
  var kLowestKey = 40, kNarrowestKey = 50, kLargestKey = 72, kGap = 4;
  // Columns of the keys below the screen, rows of the two blocks there; the
  // same beside it, where the moves are on the left and the number pad on
  // the right.
  var kBelowColumns = 7, kBelowMoveRows = 3, kBelowPadRows = 4;
  var kMoveColumns = 3, kPadColumns = 4, kMoveRows = 7, kPadRows = 6;
  // Narrower than the page, or with a finger for a pointer, there is no PC
  // keyboard to hand.
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  var keysChosen = null;  // shown or hidden by the button; null: as the device is

  function place(element, x, y, width, height) {
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
  }

  function wholeWhereItFits(scale) { return scale >= 1 ? Math.floor(scale) : scale; }

  function fit() {
    // The room inside the safe area, above a phone's keyboard when it is up.
    var viewport = window.visualViewport;
    app.style.height = (viewport ? viewport.height : window.innerHeight) + 'px';
    var style = getComputedStyle(app);
    var left = parseFloat(style.paddingLeft) || 0, top = parseFloat(style.paddingTop) || 0;
    var width = app.clientWidth - left - (parseFloat(style.paddingRight) || 0);
    var height = app.clientHeight - top - (parseFloat(style.paddingBottom) || 0);

    var keyless = !(coarse && coarse.matches) && width >= kFullWidth;
    var withKeys = keysChosen !== null ? keysChosen : !keyless;
    app.classList.toggle('offer-keys', keyless);
    app.classList.toggle('with-keys', withKeys);
    page.showingKeys(withKeys);

    var scale, below = true, keyWidth = 0, keyHeight = 0;
    if (!withKeys) {
      scale = Math.min(width / kFullWidth, height / kFullHeight);
    } else {
      var belowRows = kBelowMoveRows + kBelowPadRows;
      var belowScale = Math.min(width / kFullWidth,
                                (height - belowRows * (kLowestKey + kGap)) / kFullHeight);
      var columns = kMoveColumns + kPadColumns;
      var besideScale = Math.min(
          (width - columns * (kNarrowestKey + kGap) - 4 * kGap) / kFullWidth, height / kFullHeight);
      below = belowScale >= besideScale;
      scale = Math.max(below ? belowScale : besideScale, 0.1);
    }
    scale = wholeWhereItFits(scale);
    var screenWidth = kFullWidth * scale, screenHeight = kFullHeight * scale;
    var screenX = left + (width - screenWidth) / 2, screenY = top + (height - screenHeight) / 2;

    if (withKeys && below) {
      // The keys at the bottom, where thumbs are; the screen above them.
      keyHeight = Math.min(kLargestKey,
                           (height - screenHeight) / (kBelowMoveRows + kBelowPadRows) - kGap);
      keyWidth = Math.min(kLargestKey * 1.5, (width - kGap) / kBelowColumns - kGap);
      var blockWidth = kBelowColumns * (keyWidth + kGap) - kGap;
      var blockX = left + (width - blockWidth) / 2;
      var padY = top + height - kBelowPadRows * (keyHeight + kGap);
      var movesY = padY - kBelowMoveRows * (keyHeight + kGap);
      place(moves, blockX, movesY, blockWidth, kBelowMoveRows * (keyHeight + kGap) - kGap);
      place(pad, blockX, padY, blockWidth, kBelowPadRows * (keyHeight + kGap) - kGap);
      screenY = top + Math.max(0, (movesY - top - screenHeight) / 2);
    } else if (withKeys) {
      // A gap at the edges, and beside the screen.
      keyWidth = Math.min(kLargestKey, (width - screenWidth - 4 * kGap) /
                                           (kMoveColumns + kPadColumns) - kGap);
      keyHeight = Math.min(kLargestKey, (height - kGap) / kMoveRows - kGap);
      var movesWidth = kMoveColumns * (keyWidth + kGap) - kGap;
      var padWidth = kPadColumns * (keyWidth + kGap) - kGap;
      var sides = (width - screenWidth - movesWidth - padWidth) / 4;
      place(moves, left + sides, top + (height - kMoveRows * (keyHeight + kGap)) / 2, movesWidth,
            kMoveRows * (keyHeight + kGap) - kGap);
      place(pad, left + width - sides - padWidth,
            top + (height - kPadRows * (keyHeight + kGap)) / 2, padWidth,
            kPadRows * (keyHeight + kGap) - kGap);
      screenX = left + sides * 2 + movesWidth;
    }
    app.classList.toggle('below', below);
    app.classList.toggle('beside', !below);

    frame.style.left = screenX + 'px';
    frame.style.top = screenY + 'px';
    frame.style.padding = kBorder * scale + 'px';
    display.style.width = (kFullWidth - 2 * kBorder) * scale + 'px';
    display.style.height = (kFullHeight - 2 * kBorder) * scale + 'px';
    screen.classList.toggle('crisp', scale >= 1);
    page.scaleText(scale);
    // Labels twice their size once the keys have room for it.
    page.scaleKeyLabels(keyWidth >= 110 && keyHeight >= 56 ? 2 : 1);
  }

  page.toggleKeys = function() {
    keysChosen = !app.classList.contains('with-keys');
    fit();
  };

  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
  if (coarse && coarse.addEventListener) coarse.addEventListener('change', fit);
  fit();
})(LogarixPage);
