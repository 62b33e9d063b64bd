// The commands the web page offers, one row each, in the help screen's
// order: the page builds its buttons from this table, and its tests check
// the letters and the facts against the help screen (tests/expect/help.txt).
// A plain script, so that both can load it: require() gives { COMMANDS },
// the page's <script> sets globalThis.scrselCommands.
//
//   letter  what SCRSEL takes
//   scan    the scan rate the command sets, 24 or 31 (kHz); null for i and ?
//   needs   what the machine must have: 'bios' the extended CRT BIOS,
//           'tt' TT-API (for 30 lines), '256' 0000:045Ch nonzero (the
//           640x400 256-colour modes)
//   what    the mode: graphics, colours, text, scan rate (ja, en)
//   need    what it needs, in words (ja, en): NEED's entry for its needs,
//           absent for i and ?
'use strict';
(function (root) {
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
  const COMMANDS = [
    { letter: 'n', scan: 24, needs: ['bios'], what: { ja: '640×400・8/16 色・テキスト 80×25・24kHz', en: '640×400, 8/16 colours, text 80×25, 24 kHz' } },
    { letter: 'h', scan: 31, needs: ['bios'], what: { ja: '640×400・8/16 色・テキスト 80×25・31kHz', en: '640×400, 8/16 colours, text 80×25, 31 kHz' } },
    { letter: 't', scan: 24, needs: ['bios', 'tt'], what: { ja: '640×400・8/16 色・テキスト 80×30・24kHz', en: '640×400, 8/16 colours, text 80×30, 24 kHz' } },
    { letter: 'u', scan: 31, needs: ['bios', 'tt'], what: { ja: '640×400・8/16 色・テキスト 80×30・31kHz', en: '640×400, 8/16 colours, text 80×30, 31 kHz' } },
    { letter: 'v', scan: 31, needs: ['bios'], what: { ja: '640×480・256 色・テキスト 80×30・31kHz', en: '640×480, 256 colours, text 80×30, 31 kHz' } },
    { letter: 'x', scan: 31, needs: ['bios'], what: { ja: '640×480・8/16 色・テキスト 80×30・31kHz', en: '640×480, 8/16 colours, text 80×30, 31 kHz' } },
    { letter: 'w', scan: 31, needs: ['bios'], what: { ja: '640×480・256 色・テキスト 80×25・31kHz', en: '640×480, 256 colours, text 80×25, 31 kHz' } },
    { letter: 'm', scan: 24, needs: ['bios', '256'], what: { ja: '640×400・256 色・テキスト 80×25・24kHz', en: '640×400, 256 colours, text 80×25, 24 kHz' } },
    { letter: 'o', scan: 31, needs: ['bios', '256'], what: { ja: '640×400・256 色・テキスト 80×25・31kHz', en: '640×400, 256 colours, text 80×25, 31 kHz' } },
    { letter: 'i', scan: null, needs: [], what: { ja: 'システム情報: BIOS、画面モード、30 行ドライバ', en: 'system information: BIOS, screen mode, 30-line drivers' } },
    { letter: '?', scan: null, needs: [], what: { ja: 'ヘルプ画面', en: 'help screen' } },
  ].map((command) => ({ ...command, need: NEED[command.needs.join(' ')] }));
  if (typeof module === 'object' && module.exports) module.exports = { COMMANDS };
  else root.scrselCommands = COMMANDS;
})(globalThis);
