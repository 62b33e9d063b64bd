'use strict';
// The DOS programs that only the tests use (fixtures/*.asm: EMIT, BLOCKS),
// assembled as the shared machine's own are (pc98/fixtures.js), for a run's
// `files`: { 'EMIT.COM': '/abs/path/EMIT.COM', ... }.

const path = require('path');
const { assemble } = require('../../pc98/fixtures');

const testPrograms = () =>
  assemble(path.join(__dirname, '..', 'fixtures'), path.join(__dirname, '..', 'build', 'fixtures'));

module.exports = { testPrograms };
