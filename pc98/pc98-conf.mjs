// The DOSBox-X configuration of our emulated PC-98, one for our runner
// (runner.js) under Node and for the web page, whose screens the tests
// compare: a module of both.
//   egc:      false gives a machine without the extended CRT BIOS
//   khz31:    true boots at 31 kHz (DOSBox-X's "pc-98 video mode"), else 24 kHz
//   cputype:  DOSBox-X's [cpu] cputype ('286', '386', '486', 'pentium', ...)
//   autoexec: the lines of [autoexec]
export function pc98Conf({ egc = true, khz31 = false, cputype = 'auto', autoexec = [] } = {}) {
  return [
    '[sdl]',
    'autolock=false',
    '[dosbox]',
    'machine=pc98',
    'fastbioslogo=true',
    'startbanner=false',
    '[cpu]',
    // A fast PC-9821's pace from the first instruction on: "max" starts
    // slow and takes most of a second of its boot to speed up, and then
    // keeps a CPU busy while the machine only waits at the prompt.
    'cycles=fixed 100000',
    'cputype=' + cputype,
    '[mixer]',
    'nosound=true',
    '[pc98]',
    'pc-98 enable egc=' + (egc ? 'true' : 'false'),
    ...(khz31 ? ['pc-98 video mode=31khz'] : []),
    '[autoexec]',
    ...autoexec,
    '',
  ].join('\n');
}
