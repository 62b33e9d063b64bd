// The page's reader of the emulator's console echo: counts its lines and
// hands each of EXITRC's marks, when it arrives, to the command line it
// belongs to.
//
// The echo reaches the page a line at a time. EXITRC's mark has no line
// end, so it comes with the newline that the shell writes after the
// program has ended, and that newline may come after the shell is the
// running program again, even after the next command line was typed. A
// mark therefore belongs to the last command line whose echo stands before
// it in the echo, never to the line being typed when the mark arrives.
const KEPT = 16; // command lines kept for marks still on their way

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
  // newline number `echoAt`. Its `status` is that of the last program it
  // ran, null until a mark tells it, and `marked` resolves with its first
  // mark; the page keeps its own fields on it.
  commandLine(echoAt, line = null) {
    const command = { echoAt, line, status: null };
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
          this.#marked.get(owner)();
        }
        this.onMark(exit, owner);
      }
      this.newlines++;
      for (const w of this.#waiting) if (w.count <= this.newlines) w.resolve();
      this.#waiting = this.#waiting.filter((w) => w.count > this.newlines);
      const echoed = this.commands.find((c) => c.echoAt === this.newlines);
      if (echoed) this.onCommand(echoed, line);
      this.onLine(line);
    }
  }
}
