'use strict';
// The "# dosbox-x: ITEM, ITEM, ..." line of a machine's state file, which
// says how the emulated PC-98 is set up to match that machine
// (tests/expect/README.md): its items in order, each trimmed. ITEM is
// "egc=false", "khz31" or a stand-in's command line.

// setupItems(stateText, label): the items of the text's one such line, or
// null without one; more than one line is an error naming label.
function setupItems(stateText, label) {
  const found = stateText.split('\n').filter((l) => /^#\s*dosbox-x:/.test(l));
  if (found.length === 0) return null;
  if (found.length > 1) throw new Error(label + ': more than one "# dosbox-x:" line');
  return found[0]
    .replace(/^#\s*dosbox-x:/, '')
    .split(',')
    .map((i) => i.trim())
    .filter((i) => i !== '');
}

module.exports = { setupItems };
