// The commands the web page offers, one row each, in the help screen's
// order: the page builds its buttons from this table. The letters, the
// order, the scan rates, what each command needs and the modes come from
// the program's command list (commands.json, which the DOS build writes
// beside SCRSEL.COM from src/front/command_list.h; the page has it as
// command-list.js, which web/tools/build.js writes from it); this file adds
// only the page's words in Japanese and English.
//
//   commandTable(list)   the table, from the command list's rows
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
    ja: '拡張 CRT-BIOS と、640×400 の 256 色が使える本体（0000:045Ch が 0 以外）が必要（使えない本体では終了ステータス 1 で何も変えない）',
    en: 'needs the extended CRT BIOS on a machine with the 640×400 256-colour modes (0000:045Ch nonzero; elsewhere: exit status 1 and nothing changed)',
  },
  // the same, of a command that asks TT-API for its standard mode before it checks the machine
  'bios 256 first': {
    ja: '拡張 CRT-BIOS と、640×400 の 256 色が使える本体（0000:045Ch が 0 以外）が必要（使えない本体では終了ステータス 1。TT-API を標準モードにしてから断り、ほかは何も変えない）',
    en: 'needs the extended CRT BIOS on a machine with the 640×400 256-colour modes (0000:045Ch nonzero; elsewhere: exit status 1, after it has switched TT-API to its standard mode, and nothing else changed)',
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
const whatOf = (m, khz) => {
  const colours = m.colours === 256 ? '256' : '8/16';
  return {
    ja: `${m.width}×${m.height}・${colours} 色・テキスト 80×${m.lines}・${khz}kHz`,
    en: `${m.width}×${m.height}, ${colours} colours, text 80×${m.lines}, ${khz} kHz`,
  };
};
// The words of its needs; NEED has a text of its own where the command
// asks TT-API first.
const needOf = ({ needs, ttApiFirst }) => NEED[[...needs, ...(ttApiFirst ? ['first'] : [])].join(' ')];
export function commandTable(list) {
  return list.map((c) => {
    const { letter, khz, needs, mode } = c;
    if (!mode) return { letter, scan: null, needs: [], what: OTHER[letter] };
    return { letter, scan: khz, needs, what: whatOf(mode, khz), need: needOf(c) };
  });
}
