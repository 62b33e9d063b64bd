'use strict';
// The manuals against the program, from the manuals' own text: every
// output sample and every quoted text is something scrsel prints (the
// reviewed texts of tests/expect/, and the host build's report on machines
// that the profiles do not hold), the table of commands by scan rate says
// what each command needs, the list of commands gives the help screen's
// figures, each way back from a dark screen works after every command that
// changes the scan rate on every profile, the batch file examples and the
// examples of switches do what they are there for, and the contents and
// references name the chapters that are there. The host build is
// $SCRSEL_HOST, or build/default/scrsel.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const M = require('./manual-text');
const expect = require('../expect/expect');

const ROOT = M.ROOT;
const HOST = path.resolve(process.env.SCRSEL_HOST || path.join(ROOT, 'build', 'default', 'scrsel'));
const PROFILES = fs
  .readdirSync(path.join(ROOT, 'profiles'))
  .filter((f) => f.endsWith('.state'))
  .map((f) => f.replace(/\.state$/, ''));
const MODES = expect.modeCommands();
// the lines that MORE shows before it waits for a key, on 25 lines
const SCREENFUL = 24;
const SCAN = { 24: '08', 31: '0c' };

const inDir = (dir) =>
  Object.fromEntries(
    fs
      .readdirSync(path.join(expect.DIR, dir))
      .filter((f) => f.endsWith('.txt'))
      .map((f) => [f.replace(/\.txt$/, ''), expect.text(dir + '/' + f)]),
  );
const HELP = expect.text('help.txt');
// report/PROFILE.txt for each profile, and the reports on other machines
const REPORTS = inDir('report');
const MESSAGES = inDir('messages');
const utf8 = expect.decodeCp932;

let scratch = null;
let serial = 0;
test.before(() => {
  assert.ok(fs.existsSync(HOST), 'no host build at ' + HOST + ': run cmake --workflow --preset default');
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'scrsel-manual-'));
});
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// A machine of its own: a copy of a profile, or of another machine.
function machine(from, keys = {}) {
  const file = path.join(scratch, 'm' + serial++ + '.state');
  let text = fs.readFileSync(from.endsWith('.state') ? from : path.join(ROOT, 'profiles', from + '.state'), 'utf8');
  for (const [k, v] of Object.entries(keys)) {
    const line = new RegExp('^' + k.replace('.', '\\.') + ' = .*$', 'm');
    assert.match(text, line, 'the state file has ' + k);
    text = text.replace(line, k + ' = ' + v);
  }
  fs.writeFileSync(file, text);
  return file;
}

// A run of the host program on a machine, which it changes. The program
// is deterministic: a run is its state file and its arguments, so each
// distinct run is made once and a repeated one (the same command on the
// same machine, in another check) gets that run's outcome, the state file
// as the program wrote it included.
const runs = new Map();
function scrsel(file, ...args) {
  const run = JSON.stringify([fs.readFileSync(file, 'latin1'), args]);
  let outcome = runs.get(run);
  if (!outcome) {
    const r = spawnSync(HOST, args, { env: { ...process.env, PC98_SIM_STATE: file } });
    assert.equal(r.error, undefined, String(r.error));
    outcome = { status: r.status, stdout: r.stdout, stderr: r.stderr, state: fs.readFileSync(file) };
    runs.set(run, outcome);
  } else {
    fs.writeFileSync(file, outcome.state);
  }
  return { status: outcome.status, stdout: outcome.stdout, stderr: outcome.stderr };
}

function key(file, name) {
  const m = new RegExp('^' + name.replace('.', '\\.') + ' = (.*)$', 'm').exec(fs.readFileSync(file, 'utf8'));
  assert.ok(m, name + ' in ' + file);
  return m[1].trim();
}

// A state file's keys and values.
const keys = (file) =>
  Object.fromEntries([...fs.readFileSync(file, 'utf8').matchAll(/^(\S+) = (.*)$/gm)].map((m) => [m[1], m[2].trim()]));
// The keys whose values differ between two machines.
const changed = (a, b) => Object.keys(b).filter((k) => a[k] !== b[k]);

const NOT_AVAILABLE = expect.cp932('messages/not-available.txt');

// The machines: what each profile has.
const HAS = {
  default: { extended: true, colour256: true, ttApi: false },
  'tt-api': { extended: true, colour256: true, ttApi: true },
  'all-drivers': { extended: true, colour256: true, ttApi: true },
  '0458-only': { extended: true, colour256: false, ttApi: false },
  'no-extended-bios': { extended: false, colour256: false, ttApi: false },
};
// the machines that the mode commands run on
const EXTENDED = Object.entries(HAS).filter(([, m]) => m.extended);

test("both manuals: the help screen and the example reports are the program's", () => {
  // What a sample may be: a whole text, or a whole section of one to its end.
  const wholes = [HELP, ...Object.values(REPORTS)].map((t) => M.lines(t.replace(/\n+$/, '\n')));
  for (const lang of M.LANGS) {
    const found = M.samples(M.manual(lang));
    const texts = found.map((s) => s.text.join('\n'));
    for (const s of found) {
      const ok = wholes.some((w) =>
        w.some((l, i) => (i === 0 || l.startsWith('[')) && w.slice(i).join('\n') === s.text.join('\n')),
      );
      assert.ok(ok, lang + '.txt:' + s.line + ': a sample that the program does not print:\n' + s.text.join('\n'));
    }
    // help.txt ends with an empty line, which a sample does not show
    assert.ok(texts.includes(HELP.replace(/\n\n$/, '')), lang + '.txt shows the help screen');
    assert.ok(
      texts.includes(REPORTS.default.replace(/\n$/, '')),
      lang + '.txt shows the report on a machine without drivers',
    );
    assert.ok(
      texts.some((t) => t.startsWith('[30API Information]') && REPORTS['all-drivers'].endsWith(t + '\n')),
      lang + ".txt shows the three drivers' lines",
    );
  }
});

test("both manuals: the list of commands gives each mode command's figures as the help screen does", () => {
  const help = Object.fromEntries(
    [...HELP.matchAll(/([a-z]) Graphics (\d+)\*(\d+) (8\/16|256) ?colors Text 80\*(\d+)n? +(24|31) kHz mode/g)].map(
      (m) => [m[1], { graphics: m[2] + 'x' + m[3], colours: m[4], lines: Number(m[5]), rate: Number(m[6]) }],
    ),
  );
  assert.deepEqual(Object.keys(help).sort(), [...MODES].sort(), 'the help screen lists every mode command');
  for (const lang of M.LANGS) {
    const list = M.commandList(M.manual(lang));
    assert.deepEqual(
      list.map((c) => c.letter),
      Object.keys(help),
      lang + ".txt lists the mode commands in the help screen's order",
    );
    for (const { line, letter, ...figures } of list) assert.deepEqual(figures, help[letter], lang + '.txt:' + line);
  }
});

test('both manuals: every quoted text is one that the program prints, and every message is quoted', () => {
  // Report lines the profiles do not show: other mode bytes (640x200, the
  // 640x480 modes, one the table has no name for) and line spacing.
  const printed = [HELP, ...Object.values(REPORTS)].flatMap(M.lines);
  for (const mode of ['08', '11', '31', '32', '33', '40', 'a0']) {
    for (const spacing of ['00', '01']) {
      printed.push(...M.lines(utf8(scrsel(machine('default', { 'crt.mode': mode, 'dos.0113': spacing }), 'i').stdout)));
    }
  }
  // A message with %s matches whatever argument stands in its place.
  const messages = Object.entries(MESSAGES).map(([name, t]) => {
    const [head, tail] = t.replace(/\n$/, '').split('%s');
    const arg = (q) =>
      tail === undefined
        ? q === head
          ? ''
          : null
        : q.startsWith(head) && q.endsWith(tail)
          ? q.slice(head.length, q.length - tail.length)
          : null;
    return { name, takesArg: tail !== undefined, arg };
  });
  for (const lang of M.LANGS) {
    const quoted = M.quotes(M.manual(lang));
    const seen = new Set();
    for (const q of quoted) {
      const where = lang + '.txt:' + q.line + ': 「' + q.text + '」';
      assert.ok(q.closed, where + ' is closed on its line');
      const message = messages.find((m) => m.arg(q.text) !== null);
      if (message) {
        seen.add(message.name);
        if (!message.takesArg) continue;
        // the argument shown is one that gives this very message
        const r = scrsel(machine('default'), message.arg(q.text));
        assert.deepEqual([r.status, r.stdout.length, r.stderr], [1, 0, expect.toCp932(q.text + '\n')], where);
        continue;
      }
      assert.ok(
        printed.some((l) => l === q.text || (q.text.length >= 3 && l.includes(q.text))),
        where + ': not a text of the program',
      );
    }
    for (const m of messages) assert.ok(seen.has(m.name), lang + '.txt quotes the message ' + m.name);
  }
});

test("the English manual is ASCII outside the program's texts", () => {
  const text = M.manual('en');
  const inSample = new Set(M.samples(text).flatMap((s) => s.text.map((_, i) => s.line + i)));
  M.lines(text).forEach((l, i) => {
    if (inSample.has(i + 1)) return;
    const rest = l.replace(/「[^」]*」/g, '');
    assert.ok(/^[\x20-\x7e]*$/.test(rest), 'en.txt:' + (i + 1) + ': non-ASCII outside a quote: ' + l);
  });
});

test('both manuals: the table of commands by scan rate says what each command needs', () => {
  const tables = M.LANGS.map((lang) => M.scanTable(M.manual(lang)));
  assert.deepEqual(tables[0], tables[1], "the two manuals' tables agree");
  const table = tables[0];
  assert.deepEqual(table.map((r) => r.letter).sort(), [...MODES].sort(), 'one row for each mode command');
  assert.deepEqual(Object.keys(HAS).sort(), [...PROFILES].sort(), 'every profile is described here');
  for (const row of table) {
    for (const profile of PROFILES) {
      // from 24 kHz, and from 31 kHz
      for (const first of [[], ['h']]) {
        const file = machine(profile);
        for (const c of first) scrsel(file, c);
        const before = { scan: key(file, 'crt.scan'), mode: key(file, 'crt.mode') };
        const r = scrsel(file, row.letter);
        const where = profile + ', ' + [...first, row.letter].join(' then ');
        const lacks = (row.extended && !HAS[profile].extended) || (row.colour256 && !HAS[profile].colour256);
        if (lacks) {
          assert.deepEqual([r.status, r.stderr], [1, NOT_AVAILABLE], where + ': refused');
          assert.deepEqual(
            { scan: key(file, 'crt.scan'), mode: key(file, 'crt.mode') },
            before,
            where + ': nothing changed',
          );
          continue;
        }
        assert.equal(r.stderr.length, 0, where + ': no message');
        assert.equal(key(file, 'crt.scan'), SCAN[row.rate], where + ': ' + row.rate + ' kHz');
        if (row.ttApi) {
          const lines = Number.parseInt(key(file, 'dos.0112'), 16) + 1;
          assert.deepEqual(
            [r.status, lines],
            HAS[profile].ttApi ? [0, 30] : [1, 25],
            where + ': 30 lines only with TT-API',
          );
        } else {
          assert.equal(r.status, 0, where);
        }
      }
    }
  }
});

test('both manuals: each way back sets its scan rate after every command that changes it, on every profile', () => {
  const ways = new Map();
  for (const lang of M.LANGS) {
    const found = M.waysBack(M.manual(lang));
    for (const w of found) {
      assert.ok(w.rate, lang + '.txt:' + w.line + ': SCRSEL ' + w.letter + ' Enter names its scan rate before it');
      const letter = w.letter.toUpperCase();
      assert.equal(
        ways.get(letter) ?? w.rate,
        w.rate,
        lang + '.txt:' + w.line + ': SCRSEL ' + letter + ' leads back to one rate',
      );
      ways.set(letter, w.rate);
    }
    assert.deepEqual(
      [...new Set(found.map((w) => w.rate))].sort(),
      [24, 31],
      lang + '.txt names a way back to 24 kHz and to 31 kHz',
    );
    // The first screenful, as MORE shows it, gives each way back as SCRSEL
    // was started: from the floppy in B:, and from the PATH.
    const first = found.filter((w) => w.line <= SCREENFUL).map((w) => w.rate + ' ' + w.typed.toUpperCase());
    assert.deepEqual(
      [...new Set(first)].sort(),
      ['24 B:SCRSEL N', '24 SCRSEL N', '31 B:SCRSEL H', '31 SCRSEL H'],
      lang + '.txt: the ways back in its first ' + SCREENFUL + ' lines',
    );
  }
  let changes = 0;
  for (const profile of PROFILES) {
    for (const first of ['', ...MODES]) {
      const start = machine(profile);
      if (first) scrsel(start, first);
      for (const c of MODES) {
        const file = machine(start);
        const before = key(file, 'crt.scan');
        scrsel(file, c);
        if (key(file, 'crt.scan') === before) continue;
        changes++;
        for (const [letter, rate] of ways) {
          const back = machine(file);
          const r = scrsel(back, letter);
          const where = profile + ': ' + [first, c, letter].filter(Boolean).join(' then ');
          assert.deepEqual([r.status, r.stderr.length, key(back, 'crt.scan')], [0, 0, SCAN[rate]], where);
        }
      }
    }
  }
  assert.ok(changes > 0, 'some commands change the scan rate');
});

// A way back typed from the PATH fails for a user who started SCRSEL from
// the floppy ("Bad command or filename", and the screen stays dark), so
// each stands with its floppy form or the pointer to the table at the top.
test('both manuals: every way back stands with its floppy form or the pointer to the table at the top', () => {
  for (const lang of M.LANGS) {
    assert.deepEqual(
      M.waysBackAlone(M.manual(lang)).map((f) => lang + '.txt:' + f.line + ': ' + f.what + ': ' + f.text),
      [],
    );
  }
  // what the check finds: the sentence, and how many ways in it stand alone
  const cases = [
    ['液晶ディスプレイで m を試すと、画面が消えます（31kHz に戻すには SCRSEL H Enter）。', 1],
    ['31kHz に戻すには B:SCRSEL H Enter か SCRSEL H Enter です。', 0],
    ['24kHz だけの CRT で h を実行したら、24kHz に\n戻してください。', 1],
    ['24kHz に戻してください（冒頭の表）。', 0],
    ['Warning: screen dark? 24 kHz: SCRSEL N Enter, 31 kHz: B:SCRSEL H Enter', 1],
    ['After h on a 24 kHz CRT, go back to 24 kHz.', 1],
    ['Type blind, to switch to 31 kHz: B:SCRSEL H Enter.', 0],
  ];
  for (const [text, alone] of cases) assert.equal(M.waysBackAlone(text + '\n').length, alone, text);
});

// What the manuals say a refused command changes, in both languages
// (compared without white space).
const REFUSED = [
  '断られたコマンドは何も変えません。ただし o は、断られる前に、常駐している TT-API を標準モードに切り替えています',
  'A refused command changes nothing, except o: before it is refused, it has switched a resident TT-API to its standard mode',
];
const bare = (t) => t.replace(/\s+/g, '');

test('both manuals: a refused command changes nothing, except that o has switched TT-API to its standard mode', () => {
  M.LANGS.forEach((lang, i) =>
    assert.ok(bare(M.manual(lang)).includes(bare(REFUSED[i])), lang + '.txt says what a refused command changes'),
  );
  const table = M.scanTable(M.manual('ja'));
  let refused = 0;
  // the machines that refuse some commands, with TT-API resident in its
  // extended mode and 30 lines, so that a call to it shows
  for (const [profile, has] of Object.entries(HAS)) {
    for (const row of table) {
      if (!((row.extended && !has.extended) || (row.colour256 && !has.colour256))) continue;
      refused++;
      const file = machine(profile, { 'tt.resident': 'yes', 'tt.mode': 'extended', 'dos.0112': '1d' });
      const before = keys(file);
      const r = scrsel(file, row.letter);
      const after = keys(file);
      const where = profile + ' with TT-API, ' + row.letter;
      assert.deepEqual([r.status, r.stderr], [1, NOT_AVAILABLE], where + ': refused');
      if (row.letter !== 'o') {
        assert.deepEqual(changed(before, after), [], where + ': nothing changed');
        continue;
      }
      // TT-API's standard mode keeps the MS-DOS lines itself
      assert.equal(after['tt.mode'], 'standard', where + ': TT-API in its standard mode');
      assert.deepEqual(
        changed(before, after).filter((k) => k !== 'tt.mode' && !k.startsWith('dos.')),
        [],
        where + ': nothing else changed',
      );
    }
  }
  assert.ok(refused > 0, 'some machine refuses some command');
});

// t and u without TT-API: status 1, and the 25-line bytes written only when
// the previous mode is neither 21h nor 31h (the lines another program set,
// 30 here, stay after n or h). With them goes the 0 that the manuals say
// SCRSEL writes to MS-DOS's function-key flag at 0060:0111h.
test('t and u without TT-API: exit status 1, and the 25-line bytes only after a mode other than 21h or 31h', () => {
  const rows = M.scanTable(M.manual('ja')).filter((r) => r.ttApi);
  assert.deepEqual(rows.map((r) => r.letter).sort(), ['t', 'u']);
  for (const { letter } of rows) {
    for (const [profile] of EXTENDED.filter(([, m]) => !m.ttApi)) {
      for (const [previous, lines] of [
        ['21', 30],
        ['31', 30],
        ['32', 25],
        ['33', 25],
        ['11', 25],
      ]) {
        const file = machine(profile, { 'crt.mode': previous, 'dos.0111': '01', 'dos.0112': '1d' });
        const r = scrsel(file, letter);
        const where = profile + ', ' + letter + ' after mode ' + previous + 'h';
        assert.deepEqual([r.status, r.stderr.length], [1, 0], where + ': status 1, no message');
        assert.deepEqual(
          [key(file, 'crt.mode'), Number.parseInt(key(file, 'dos.0112'), 16) + 1],
          ['21', lines],
          where + ': mode 21h, ' + lines + ' lines',
        );
        assert.equal(
          key(file, 'dos.0111'),
          lines === 25 ? '00' : '01',
          where + ': the function-key flag with the line bytes',
        );
      }
    }
  }
});

// Of T and t (V and v) the one written later wins, as both manuals say:
// the run is the same, call for call, as with that switch alone.
const LATER_WINS = [
  'T と t（V と v）を両方書くと、あとに書いたほうが効きます',
  'Of T and t (V and v), the one written later wins',
];

test('both manuals: of T and t, and of V and v, the switch written later wins', () => {
  M.LANGS.forEach((lang, i) =>
    assert.ok(bare(M.manual(lang)).includes(bare(LATER_WINS[i])), lang + '.txt says which switch wins'),
  );
  const run = (profile, args) => {
    const file = machine(profile, { 'crt.mode': '21' });
    const trace = path.join(scratch, 't' + serial++ + '.txt');
    const r = spawnSync(HOST, args, { env: { ...process.env, PC98_SIM_STATE: file, PC98_SIM_TRACE: trace } });
    return [r.status, fs.readFileSync(file, 'utf8'), fs.readFileSync(trace, 'utf8')];
  };
  for (const [profile] of EXTENDED.filter(([, m]) => m.ttApi)) {
    for (const [a, b] of [
      ['-T', '-t'],
      ['-V', '-v'],
    ]) {
      for (const command of ['v', 'x']) {
        assert.notDeepEqual(
          run(profile, [command, a]),
          run(profile, [command, b]),
          profile + ': ' + a + ' and ' + b + ' differ',
        );
        for (const [first, later] of [
          [a, b],
          [b, a],
        ]) {
          assert.deepEqual(
            run(profile, [command, first, later]),
            run(profile, [command, later]),
            profile + ': ' + [command, first, later].join(' ') + ' runs as ' + command + ' ' + later,
          );
        }
      }
    }
  }
});

// The table of monitors: each row lists the commands that leave a scan rate
// that its monitor shows, wherever they run, from 24 kHz and from 31 kHz, on
// every profile (a refused command changes no rate). v, x and w are never
// shown on a 24 kHz CRT.
test('both manuals: the table of monitors lists the commands that each monitor shows', () => {
  const tables = M.LANGS.map((lang) => M.monitorTable(M.manual(lang)));
  const facts = (t) => t.map((r) => ({ rates: r.rates, letters: r.letters }));
  assert.deepEqual(facts(tables[1]), facts(tables[0]), "the two manuals' tables agree");
  const table = tables[0];
  assert.deepEqual(
    table.map((r) => r.rates),
    [[24], [31], [24, 31]],
    'a 24 kHz CRT, an LCD monitor that shows 31 kHz only, a multi-sync monitor',
  );
  const leaves = Object.fromEntries(MODES.map((c) => [c, new Set()]));
  for (const profile of PROFILES) {
    for (const first of [[], ['h'], ['v']]) {
      for (const c of MODES) {
        const file = machine(profile);
        for (const f of first) scrsel(file, f);
        if (scrsel(file, c).stderr.length) continue;
        leaves[c].add(key(file, 'crt.scan') === SCAN[24] ? 24 : 31);
      }
    }
  }
  for (const row of table) {
    const shown = MODES.filter((c) => leaves[c].size > 0 && [...leaves[c]].every((rate) => row.rates.includes(rate)));
    assert.deepEqual([...row.letters].sort(), shown.sort(), row.line);
  }
  for (const c of ['v', 'x', 'w']) assert.ok(!table[0].letters.includes(c), c + ' is not shown on a 24 kHz CRT');
});

// What each batch file example is there for, on each profile. A line is run
// as COMMAND.COM would: SCRSEL and IF ERRORLEVEL are all the examples use.
function runBatch(file, body) {
  let status = 0;
  const errors = [];
  const run = (line) => {
    let m;
    if (/^@ECHO OFF$/i.test(line)) return;
    if ((m = /^IF ERRORLEVEL (\d+) (.*)$/i.exec(line))) {
      if (status >= Number(m[1])) run(m[2]);
      return;
    }
    m = /^SCRSEL((?: \S+)*)$/i.exec(line);
    assert.ok(m, 'a batch line that this test does not know: ' + line);
    const r = scrsel(file, ...m[1].split(' ').filter(Boolean));
    status = r.status;
    if (r.stderr.length) errors.push(utf8(r.stderr));
  };
  body.forEach(run);
  return { status, errors };
}

test('both manuals: the batch file examples are the same, and each does its job on every machine', () => {
  const [ja, en] = M.LANGS.map((lang) => M.batchFiles(M.manual(lang)));
  assert.deepEqual(ja, en, 'the same examples in both manuals');
  assert.deepEqual(
    Object.keys(ja).sort(),
    Object.keys(M.BATCH_EFFECTS).sort(),
    'every example has its expected effect here',
  );
  const display = (file) => ['crt.scan', 'crt.mode', 'crt.colors', 'dos.0112'].map((k) => key(file, k));
  for (const [name, body] of Object.entries(ja)) {
    for (const [profile, m] of Object.entries(HAS)) {
      const file = machine(profile);
      const before = display(file);
      const r = runBatch(file, body);
      const want = M.BATCH_EFFECTS[name](m);
      const where = name + ' on ' + profile;
      assert.deepEqual(
        [r.status, r.errors],
        [want.status, want.messages.map((n) => MESSAGES[n])],
        where + ': status and messages',
      );
      if (want.unchanged) {
        assert.deepEqual(display(file), before, where + ': the display as it was');
        continue;
      }
      assert.deepEqual(
        [Number.parseInt(key(file, 'crt.scan'), 16), Number.parseInt(key(file, 'crt.mode'), 16)],
        [want.scan, want.mode],
        where + ': scan and mode',
      );
      assert.equal(Number(key(file, 'crt.colors')), want.colours, where + ': colours');
      assert.equal(Number.parseInt(key(file, 'dos.0112'), 16) + 1, want.lines, where + ': lines');
    }
  }
});

test('both manuals: the examples of switches are the same, each runs without a message, and "/" does what "-" does', () => {
  const [ja, en] = M.LANGS.map((lang) => M.switchExamples(M.manual(lang)));
  assert.deepEqual(ja, en, 'the same examples in both manuals');
  assert.ok(ja.length > 0, 'the manuals give examples of switches');
  for (const example of ja) {
    const [program, ...args] = example.split(' ');
    assert.equal(program, 'SCRSEL', example);
    for (const [profile] of EXTENDED) {
      const file = machine(profile);
      const r = scrsel(file, ...args);
      const where = example + ' on ' + profile;
      assert.deepEqual([r.status, r.stderr.length], [0, 0], where + ': status 0, no message');
      const dashed = machine(profile);
      scrsel(dashed, ...args.map((a) => a.replace(/^\//, '-')));
      assert.equal(fs.readFileSync(file, 'utf8'), fs.readFileSync(dashed, 'utf8'), where + ': the machine as with "-"');
    }
  }
});

test("both manuals: the contents are the chapters' headings, and each reference names a chapter, the same in both", () => {
  const [ja, en] = M.LANGS.map((lang) => M.chapters(M.manual(lang)));
  for (const [lang, c] of [
    ['ja', ja],
    ['en', en],
  ]) {
    assert.deepEqual(
      c.headings.map((h) => h.number),
      c.headings.map((_, i) => i + 1),
      lang + '.txt: the chapters in order',
    );
    assert.deepEqual(
      c.contents,
      c.headings.map(({ number, title }) => ({ number, title })),
      lang + '.txt: the contents',
    );
    for (const r of c.refs)
      assert.ok(
        c.headings.some((h) => h.number === r),
        lang + '.txt: a reference to chapter ' + r,
      );
  }
  assert.equal(en.headings.length, ja.headings.length, 'as many chapters in both');
  assert.deepEqual(en.refs, ja.refs, 'the same references, in the same order');
});

test('the Japanese manual breaks lines between phrases and keeps to です and ます', () => {
  const text = M.manual('ja');
  const inSample = new Set(M.samples(text).flatMap((s) => s.text.map((_, i) => s.line + i)));
  const ls = M.lines(text);
  const japanese = (i) => ls[i] !== undefined && !inSample.has(i + 1) && /[ぁ-ん]/.test(ls[i]);
  const faults = M.brokenPhrases(ls, japanese).map((f) => 'ja.txt:' + f.line + ': ' + f.what + ': ' + f.text);
  ls.forEach((l, i) => {
    if (!japanese(i)) return;
    // a sentence ends in です, ます, ません or their past forms
    const plain = l.replace(/「[^」]*」/g, '「」').replace(/（[^）]*）/g, '）');
    // (ください included; a closing parenthesis follows the sentence's end)
    for (const m of plain.matchAll(/(.)。/g))
      if (!/[すんたい」）]/.test(m[1])) faults.push('ja.txt:' + (i + 1) + ': a sentence in plain form: ' + l);
  });
  assert.deepEqual(faults, []);
});
