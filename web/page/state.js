// The page's state, held here and nowhere else: where the page is, the
// machine as EXITRC last told it, the monitor chosen, the machine's
// options, the switches and the language. update() changes it and hands it
// to every view, which draws the page from it; nothing is read back from
// the page to decide.

// The scan rates (kHz) that each monitor of the monitor panel shows.
export const MONITORS = { crt: [24], lcd: [31], multi: [24, 31] };

export const state = {
  // loading, ready (the prompt is waiting), running, error
  phase: 'loading',
  // EXITRC's last mark of the running machine ({ khz, mode, lines }), null
  // while a machine boots
  mark: null,
  monitor: 'multi',
  // the machine panel's options, which the running machine booted with
  options: { egc: true, khz31: false, drivers: [] },
  // SCRSEL's switches that the command buttons add
  switches: [],
  language: 'ja',
  // the message shown under the screen ({ name, detail }), or null
  message: null,
};

// Whether the chosen monitor shows nothing at the machine's scan rate.
export const isDark = ({ mark, monitor }) => mark !== null && !MONITORS[monitor].includes(mark.khz);

const views = [];

// Draws the page from the state now and after each update.
export function onUpdate(view) {
  views.push(view);
  view(state);
}

export function update(changes) {
  Object.assign(state, changes);
  for (const view of views) view(state);
}
