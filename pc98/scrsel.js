'use strict';
// The SCRSEL.COM that the e2e suite and the demo run: $SCRSEL_COM, or
// build-dos/SCRSEL.COM of this checkout. Without the file the tests that
// need it are skipped with `skip` as the reason.

const fs = require('fs');
const path = require('path');

const SCRSEL = path.resolve(process.env.SCRSEL_COM || path.join(__dirname, '..', 'build-dos', 'SCRSEL.COM'));
const skip = fs.existsSync(SCRSEL) ? false : 'no SCRSEL.COM at ' + SCRSEL;

module.exports = { SCRSEL, skip };
