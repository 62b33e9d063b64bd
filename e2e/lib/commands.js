'use strict';
// The commands of the SCRSEL.COM under test, from commands.json, which the
// DOS build writes beside it from the program's command list (its fields:
// tools/command_table.cpp). Without SCRSEL.COM there are none, as every
// test that would run them is skipped.

const fs = require('fs');
const path = require('path');
const { SCRSEL, skip } = require('../../pc98/scrsel');

const FILE = path.join(path.dirname(SCRSEL), 'commands.json');

// Every command, in the help screen's order: { letter, line, khz, needs,
// ttApiFirst, mode }.
function commands() {
  if (skip) return [];
  if (!fs.existsSync(FILE))
    throw new Error('no ' + FILE + ' beside SCRSEL.COM: the DOS build writes it (cmake --workflow --preset dos)');
  return JSON.parse(fs.readFileSync(FILE, 'utf8')).commands;
}

// The commands that set a display mode.
const modeCommands = () => commands().filter((c) => c.mode);

module.exports = { FILE, commands, modeCommands };
