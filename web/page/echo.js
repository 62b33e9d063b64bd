// The page's reader of the emulator's console echo: counts its lines and
// hands each of EXITRC's marks, when it arrives, to the command line it
// belongs to.
//
// The echo reaches the page a line at a time. EXITRC's mark ends its own
// line, so it comes as the program ends, before the shell's prompt, also
// for the last program of a batch file; a mark belongs to the last command
// line whose echo stands before it. A batch file that echoes its lines
// shows each as the prompt and the line: the command line's `ran` is the
// last such line before its mark.
const KEPT = 16; // command lines kept for marks still on their way

// The shell's prompt, "C:\>" (the current folder between \ and >).
export const PROMPT = /^[A-Za-z]:\\[^>]*>/;
// What never stands on the screen as text: escape sequences (ESC [ 2 J
// of CLS and of SCRSEL, the function-key row's ESC [ > 1 h), a Ctrl+Z, and
// EXITRC's marks, which go to NUL
const UNSEEN = /\x1b\[[0-9;>?]*[A-Za-z]|\x1a|@@(?:BOOT|EXIT \d{3}) [^@]*@@/g;

// A line of the echo as it stands on screen: the shell edits a line with
// backspaces and by writing the rest of it again, so the line is what
// stands in the cells at the end.
export function screenLine(echo) {
  const cells = [];
  let at = 0;
  for (const c of echo.replace(UNSEEN, '').replace(/\r$/, '')) {
    if (c === '\b') at = Math.max(0, at - 1);
    else if (c !== '\r') cells[at++] = c;
  }
  return Array.from(cells, (c) => c ?? ' ')
    .join('')
    .trimEnd();
}

// The command line of a line the shell echoed after its prompt, or null
// for a line that is not the prompt's.
export function promptLine(echo) {
  const line = screenLine(echo);
  return PROMPT.test(line) ? line.replace(PROMPT, '').trim() : null;
}

export class ConsoleEcho {
  #marked = new WeakMap();
  #waiting = [];

  // readMarks: pc98/exit-mark.mjs's reader. onMark(record, commandLine)
  // gets every mark in the echo's order, commandLine null for a mark
  // before any command line (the boot's); onLine(text) every line;
  // onCommand(commandLine, text) the line that echoed a command line.
  constructor(readMarks, { onMark = () => {}, onLine = () => {}, onCommand = () => {} } = {}) {
    this.readMarks = readMarks;
    this.onMark = onMark;
    this.onLine = onLine;
    this.onCommand = onCommand;
    this.newlines = 0; // complete lines so far
    this.partial = '';
    this.commands = [];
  }

  // A command line whose Enter is being pressed: its echo will end with
  // newline number `echoAt`, and `echoed` is then that line as it stands
  // after the prompt. Its `status` is that of the last program it ran,
  // null until a mark tells it, `ran` the batch file's line that ran that
  // program where the echo showed one (else null), and `marked` resolves
  // with its first mark; the page keeps its own fields on it.
  commandLine(echoAt, line = null) {
    const command = { echoAt, line, echoed: null, status: null, ran: null, inner: null };
    command.marked = new Promise((resolve) => this.#marked.set(command, resolve));
    this.commands.push(command);
    if (this.commands.length > KEPT) this.commands.shift();
    return command;
  }

  // Resolves once the echo has shown `count` complete lines.
  lines(count) {
    if (this.newlines >= count) return Promise.resolve();
    return new Promise((resolve) => this.#waiting.push({ count, resolve }));
  }

  feed(text) {
    const lines = (this.partial + text).split('\n');
    this.partial = lines.pop();
    for (const line of lines) {
      const { boot, exits } = this.readMarks(line);
      if (boot) this.onMark(boot, null);
      const owner = this.commands.findLast((c) => c.echoAt <= this.newlines) ?? null;
      for (const exit of exits) {
        if (owner) {
          owner.status = exit.status;
          owner.ran = owner.inner;
          this.#marked.get(owner)();
        }
        this.onMark(exit, owner);
      }
      this.newlines++;
      for (const w of this.#waiting) if (w.count <= this.newlines) w.resolve();
      this.#waiting = this.#waiting.filter((w) => w.count > this.newlines);
      const echoed = this.commands.find((c) => c.echoAt === this.newlines);
      if (echoed) {
        echoed.echoed = promptLine(line) ?? screenLine(line);
        this.onCommand(echoed, line);
      } else if (owner && exits.length === 0) owner.inner = promptLine(line) ?? owner.inner;
      this.onLine(line);
    }
  }
}
