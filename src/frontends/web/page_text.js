// The screen as text too: the 25 lines laid over the canvas, cell over cell
// and invisible (as a PDF viewer lays text over a page), so that a drag
// selects the cells under it and a copy gives their characters; the lines
// that change are announced to a screen reader, and the canvas, which has
// the focus (or the field the phone's keyboard types into), is named by the
// row under the cursor.
(function(page) {
  var layer = document.getElementById('text');
  var screen = document.getElementById('screen');
  var typing = document.getElementById('typing');
  var rows = [];
  for (var r = 0; r < 25; ++r) rows.push(layer.appendChild(document.createElement('div')));

  // The font is sized to make its letters as wide as the page's cells
  // (spacing the letters instead leaves Chrome unable to find the letter
  // under a pointer, so that a drag selects nothing).
  var probe = document.createElement('span');
  probe.textContent = 'M'.repeat(80);
  layer.appendChild(probe);
  var advance = probe.getBoundingClientRect().width / 80;
  layer.removeChild(probe);
  if (advance > 0) layer.style.fontSize = Math.ceil(16 * 9 / advance * 100) / 100 + 'px';

  // What a screen reader should say of a row: its words, without the
  // frame's lines or the banner's blocks.
  function spoken(line) {
    return line.replace(/[\u2500-\u259F]/g, ' ').replace(/\s+/g, ' ').trim();
  }

  page.presentText = function(text, cursorRow) {
    var lines = text.split('\n');
    for (var r = 0; r < 25; ++r)
      if (rows[r].textContent !== lines[r]) rows[r].textContent = lines[r];
    var name = cursorRow >= 0 ? spoken(lines[cursorRow]) : '';
    name = name || 'LOGARIX';
    screen.setAttribute('aria-label', name);
    typing.setAttribute('aria-label', name);
  };

  page.scaleText = function(scale) { layer.style.transform = 'scale(' + scale + ')'; };
})(LogarixPage);
