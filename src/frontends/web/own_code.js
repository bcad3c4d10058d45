// The program's own code for its integrity self-check: the module's bytes
// and the text of this script without them. The script begins with
//   var logarixWasm = "<the module in base64>";
// which the build writes and stamps; the module is decoded from it here.
(function() {
  var text = (typeof document !== 'undefined' && document.currentScript)
      ? document.currentScript.textContent
      : require('fs').readFileSync(__filename, 'latin1');
  var opening = 'logarixWasm = ' + '"';
  var start = text.indexOf(opening) + opening.length;
  var end = text.indexOf('"', start);
  var binary = atob(logarixWasm);
  var wasm = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i) wasm[i] = binary.charCodeAt(i);
  Module['wasmBinary'] = wasm;
  Module['logarixOwnCode'] = function() {
    var rest = text.slice(0, start) + text.slice(end);
    var code = new Uint8Array(wasm.length + rest.length);
    code.set(wasm);
    for (var i = 0; i < rest.length; ++i) code[wasm.length + i] = rest.charCodeAt(i) & 0xFF;
    return code;
  };
})();
