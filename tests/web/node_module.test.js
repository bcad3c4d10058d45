// The node module is the native command line: --calc - over a large random
// mix of entries, and --keys, give the same bytes and exit status.
'use strict';
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const {test} = require('node:test');
const web = require('./support.js');

// A small seeded generator (mulberry32), so that a failure can be rerun.
function generator(seed) {
  return () => {
    seed = (seed + 0x6D2B79F5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Each conversion's editable fields, by their limits.
const kLimits = [
  [[1e-15, 1e15], [-300, 300], [-35, 35]], [[1e-15, 1e15], [-150, 150], [-17, 17]],
  [[1e-16, 1e10], [-130, 130], [-160, 100]], [[2e-11, 2e9], [0.001, 1e5], [-200, 200]],
  [[1e-8, 3162], [-100, 130], [-150, 80]], [[1.001, 300], [0.001, 0.99], [0.001, 300]],
  [[1.001, 300], [1e-4, 100]], [[0.001, 50], [1.001, 1e5], [0.1, 1e6]],
  [[0.001, 50], [0.001, 100], [0.001, 50]], [[1, 5e4], [0.006, 1e6]], [[100, 5e4], [0.69, 100]],
  [[3, 3000], [0.52, 52.1]],
];
const kUnits = ['pW', 'nW', 'uW', 'mW', 'W', 'kW', 'MW', 'pV', 'nV', 'uV', 'mV', 'V', 'kV', 'MV'];
const kOdd = ['abc', '1,000', '1 000', '5E', '-', '.5', '5.', '12-3', '1E309', '', '1e-400', '0'];

// Values around and beyond each field's limits, written as people write
// them: fixed, with exponents, with units, now and then not numbers at all.
function randomLines(count, seed) {
  const random = generator(seed);
  const pick = list => list[Math.floor(random() * list.length)];
  const lines = [];
  for (let n = 0; n < count; ++n) {
    const conversion = 1 + Math.floor(random() * 12);
    const entries = [];
    for (let e = 1 + Math.floor(random() * 3); e > 0; --e) {
      const field = 1 + Math.floor(random() * kLimits[conversion - 1].length);
      const [low, high] = kLimits[conversion - 1][field - 1];
      const value = low > 0 && high / low > 100
          ? Math.pow(10, Math.log10(low) - 0.3 + random() * (Math.log10(high / low) + 0.6))
          : low - (high - low) * 0.05 + random() * (high - low) * 1.1;
      const form = random();
      let text = form < 0.4 ? value.toPrecision(1 + Math.floor(random() * 12))
               : form < 0.7 ? value.toFixed(Math.floor(random() * 7))
               : value.toExponential(Math.floor(random() * 9)).toUpperCase();
      if (conversion >= 3 && conversion <= 5 && field === 1 && random() < 0.4)
        text += (random() < 0.5 ? ' ' : '') + pick(kUnits);
      if (random() < 0.03) text = pick(kOdd);
      entries.push(`${field}='${text.slice(0, 22)}'`);
    }
    const key = random() < 0.3 ? '123456789ABC'[conversion - 1] : String(conversion);
    lines.push(`${key} ${entries.join(' ')}`);
  }
  return lines.join('\n') + '\n';
}

function runModule(args, input) {
  return childProcess.spawnSync(process.execPath, [web.nodeModule, ...args],
                                {input, maxBuffer: 1 << 30});
}

test('--calc - gives the native bytes and status over a large random mix', () => {
  const lines = Number(process.env.LOGARIX_WEB_CALC_LINES || 100000);
  const input = randomLines(lines, 20261224);
  // JSON for a tenth of them: its numbers are the same texts.
  const jsonInput = input.split('\n').slice(0, lines / 10).join('\n') + '\n';
  for (const [args, text] of [[['--calc', '-'], input], [['--calc', '-', '--json'], jsonInput]]) {
    const native = web.runNative(args, {input: text});
    const module = runModule(args, text);
    assert.equal(module.status, native.status, args.join(' '));
    assert.ok(module.stdout.equals(native.stdout), `${args.join(' ')}: standard output differs`);
    assert.ok(module.stderr.equals(native.stderr), `${args.join(' ')}: standard error differs`);
  }
});

test('--keys gives the native screens', () => {
  for (const script of ['', '3<Home><Del><Del><Del><Del><Del><Del><Del>5 mW<Enter>',
                        '6<Home>1.000<Enter>', 'B<Down>0.5<Enter><F1><PgDn>', '<F9><F12><Alt-X>',
                        'C1E6<Enter><Down>52.1<Enter><Esc>A<Down><Down>', '<Ctrl-C>x']) {
    const args = ['--keys', script, '--dump', 'json'];
    const native = web.runNative(args);
    const module = runModule(args);
    assert.equal(module.status, native.status, script);
    assert.equal(module.stdout.toString(), native.stdout.toString(), script);
  }
});

// The program under a shell, so that the umask and descriptors are set as
// a user's shell sets them; the module runs in node.
function runUnderShell(program, script, options = {}) {
  const run = childProcess.spawnSync('/bin/sh', ['-c', script, 'sh', ...program],
                                     {maxBuffer: 1 << 30, ...options});
  if (run.error) throw run.error;
  return run;
}
const kNativeProgram = [web.native];
const kModuleProgram = [process.execPath, web.nodeModule];

test('the module and the native program refuse bytes that are not UTF-8 alike', () => {
  const texts = [Buffer.from('5\xE6W', 'latin1'), Buffer.from('5\xB5W', 'latin1'),
                 Buffer.from('5 \xC2W', 'latin1'), Buffer.from('5\xED\xA0\x80W', 'latin1'),
                 Buffer.from('5 \xC2\xB5W', 'latin1'), Buffer.from('5 \xCE\xBCW', 'latin1')];
  for (const text of texts) {
    const line = Buffer.concat([Buffer.from("3 1='"), text, Buffer.from("'\n")]);
    for (const args of [['--calc', '-'], ['--calc', '-', '--json']]) {
      const native = web.runNative(args, {input: line});
      const module = runModule(args, line);
      assert.equal(module.status, native.status, text.toString('latin1'));
      assert.ok(module.stdout.equals(native.stdout), `${args}: standard output differs`);
      assert.ok(module.stderr.equals(native.stderr), `${args}: standard error differs`);
    }
    // As a word of the command line. Node hands a script its arguments
    // decoded as UTF-8, a byte that is none already U+FFFD: the module
    // refuses that character instead, with the same result and status.
    const script = '"$@" --calc 3 "1=$(cat)"';
    const native = runUnderShell(kNativeProgram, script, {input: text});
    const module = runUnderShell(kModuleProgram, script, {input: text});
    assert.equal(module.status, native.status);
    assert.ok(module.stdout.equals(native.stdout));
    assert.equal(/refused/.test(module.stderr.toString()), /refused/.test(native.stderr.toString()));
  }
  assert.match(runModule(['--calc', '-'], Buffer.from("3 1=5\xE6W\n", 'latin1')).stderr.toString(),
               /refused: the byte '\\xE6' is not UTF-8/);
});

// LOGARIX.DOC is made as the native program makes it, with what the umask
// leaves of 0666, and replaced by the next export: one made unwritable
// would be kept, and no later export could replace it.
test('the module exports LOGARIX.DOC as the native program does, twice in a row', () => {
  const fs = require('node:fs');
  const path = require('node:path');
  for (const umask of ['022', '077', '002', '000']) {
    const modes = [];
    for (const program of [kNativeProgram, kModuleProgram]) {
      const dir = web.temporaryDirectory();
      const file = path.join(dir, 'LOGARIX.DOC');
      const exported = `umask ${umask}; "$@" --keys '<F1>w'`;
      assert.equal(runUnderShell(program, exported, {cwd: dir}).status, 0);
      const first = fs.readFileSync(file);
      modes.push(fs.statSync(file).mode & 0o777);
      // The second export replaces a file that was changed since.
      fs.writeFileSync(file, 'changed');
      assert.equal(runUnderShell(program, exported, {cwd: dir}).status, 0);
      assert.ok(fs.readFileSync(file).equals(first), `umask ${umask}: the second export`);
      assert.equal(first.length, 12956);
      modes.push(fs.statSync(file).mode & 0o777);
      fs.rmSync(dir, {recursive: true});
    }
    const expected = 0o666 & ~parseInt(umask, 8);
    assert.deepEqual(modes, [expected, expected, expected, expected], `umask ${umask}`);
  }
});

// What node lets the module see of a failed write or read ends as it ends
// the native program. (Node opens closed standard descriptors on /dev/null
// before any script runs: those the module cannot see.)
test('lost output and unreadable input end the module as they end the native program', () => {
  const cases = [
    ['--keys 3', ''], ['--keys 3 --dump json', ''], ['--help', ''], ['-h', ''], ['--version', ''],
    ['--calc 3 1=5', ''], ['--calc - --json', '3 1=5\n6 3=14\n'],
  ];
  for (const [args, input] of cases) {
    const script = `"$@" ${args} > /dev/full`;
    const native = runUnderShell(kNativeProgram, script, {input});
    const module = runUnderShell(kModuleProgram, script, {input});
    assert.equal(native.status, 1, args);
    assert.equal(module.status, native.status, args);
    assert.equal(module.stderr.toString(), native.stderr.toString(), args);
  }
  // A reader that leaves early: node ignores SIGPIPE, as the native
  // program does where the shell leaves it ignored.
  const many = '3 1=5mW\n'.repeat(20000);
  const leaving = 'trap "" PIPE; "$@" --calc - | head -c 10 > /dev/null';
  const nativePipe = runUnderShell(kNativeProgram, leaving, {input: many});
  const modulePipe = runUnderShell(kModuleProgram, leaving, {input: many});
  assert.equal(nativePipe.stderr.toString(), 'logarix: --calc: cannot write the results: Broken pipe\n');
  assert.equal(modulePipe.stderr.toString(), nativePipe.stderr.toString());
  const unreadable = '"$@" --calc - < /';
  const native = runUnderShell(kNativeProgram, unreadable);
  const module = runUnderShell(kModuleProgram, unreadable);
  assert.equal(native.status, 1);
  assert.equal(module.status, native.status);
  assert.equal(module.stderr.toString(), native.stderr.toString());
});
