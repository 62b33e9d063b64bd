// Reads EXITRC's marks (dos/exitrc.asm, defined in pc98/README.md) from
// a console echo: the machine at EXITRC's install and at each program's
// exit, for the e2e suite and the web page (a module of both).
// @@BOOT kk mm ll@@ and @@EXIT sss kk mm ll@@, with the line end that
// ends each (a reader of the echo's lines may have split it off)
export const MARK = /@@(?:BOOT|EXIT (\d{3})) (24|31) ([0-9A-F]{2}|--) ([0-9A-F]{2})@@(?:\r\n)?/g;

// One mark as a record: status (null at boot), khz (24 or 31), mode (the
// CRT mode byte of INT 18h AH=31h, null without the extended CRT BIOS)
// and lines (0060:0112h + 1).
function record(m) {
  return {
    status: m[1] === undefined ? null : Number(m[1]),
    khz: Number(m[2]),
    mode: m[3] === '--' ? null : parseInt(m[3], 16),
    lines: parseInt(m[4], 16) + 1,
  };
}

// { boot: the first boot record or null, exits: [exit records, in order] }
export function readMarks(echo) {
  const out = { boot: null, exits: [] };
  for (const m of echo.matchAll(MARK)) {
    const r = record(m);
    if (r.status !== null) out.exits.push(r);
    else out.boot ??= r;
  }
  return out;
}
