// The commands the web page offers, one row each, in the help screen's
// order: the page builds its buttons from this table. The letters, the
// order, the scan rates and the modes come from the help screen
// (tests/expect/help.txt, read by tests/expect/expect.js's helpCommands():
// under Node directly, in the page through help.js, which
// web/tools/build.js writes from it); this file adds only what the help
// screen does not say: what each command needs, and the page's words in
// Japanese and English.
//
//   commandTable(help)   the table, from helpCommands()' rows
//
//   letter  what SCRSEL takes
//   scan    the scan rate the command sets, 24 or 31 (kHz); null for i and ?
//   needs   what the machine must have: 'bios' the extended CRT BIOS,
//           'tt' TT-API (for 30 lines), '256' 0000:045Ch nonzero (the
//           640x400 256-colour modes)
//   what    the mode: graphics, colours, text, scan rate (ja, en)
//   need    what it needs, in words (ja, en): NEED's entry for its needs,
//           absent for i and ?
const NEED = {
  bios: { ja: '拡張 CRT-BIOS が必要', en: 'needs the extended CRT BIOS' },
  'bios tt': {
    ja: '拡張 CRT-BIOS と、30 行には TT-API が必要（TT-API がなければ 30 行にならず、終了ステータス 1。行数は n、h、m、o、w のあとならそのまま、v、x やほかのプログラムのモードのあとなら 25 行）',
    en: "needs the extended CRT BIOS, and TT-API for 30 lines (without it: no 30 lines, exit status 1; the lines stay as they were after n, h, m, o or w, and become 25 after v, x or another program's mode)",
  },
  'bios 256': {
    ja: '拡張 CRT-BIOS と、640×400 の 256 色が使える本体（0000:045Ch が 0 でない）が必要（使えない本体では終了ステータス 1 で何も変えない。ただし o は TT-API を標準モードにしてから断る）',
    en: 'needs the extended CRT BIOS on a machine with the 640×400 256-colour modes (0000:045Ch nonzero; elsewhere: exit status 1 and nothing changed, but o has first switched TT-API to its standard mode)',
  },
};
// The commands that set no mode, in words.
const OTHER = {
  i: {
    ja: 'システム情報: BIOS、画面モード、30 行ドライバ',
    en: 'system information: BIOS, screen mode, 30-line drivers',
  },
  '?': { ja: 'ヘルプ画面', en: 'help screen' },
};
// Every mode needs the extended CRT BIOS; 30 lines by the driver
// ("80*30n") need TT-API; the 640x400 256-colour modes need the machine
// to have them (0000:045Ch).
const needsOf = (m) => [
  'bios',
  ...(m.byDriver ? ['tt'] : []),
  ...(m.colours === 256 && m.height === 400 ? ['256'] : []),
];
const whatOf = (m) => {
  const colours = m.colours === 256 ? '256' : '8/16';
  return {
    ja: `${m.width}×${m.height}・${colours} 色・テキスト 80×${m.lines}・${m.khz}kHz`,
    en: `${m.width}×${m.height}, ${colours} colours, text 80×${m.lines}, ${m.khz} kHz`,
  };
};
export function commandTable(help) {
  return help.map(({ letter, mode }) => {
    if (!mode) return { letter, scan: null, needs: [], what: OTHER[letter] };
    const needs = needsOf(mode);
    return { letter, scan: mode.khz, needs, what: whatOf(mode), need: NEED[needs.join(' ')] };
  });
}
