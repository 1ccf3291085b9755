// What the Node.js tests share: the PC character set as a board turns it
// into Unicode, Debian's Chromium started headless for this closed network,
// and libvterm's reading of the same bytes (the vterm_cells helper).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

// The upper half of the PC character set.
export const CP437_HIGH =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
export const fromCp437 = (bytes) =>
  Array.from(bytes, (b) => (b < 128 ? String.fromCharCode(b) : CP437_HIGH[b - 128])).join('');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Debian's Chromium, headless, with a profile of its own and nothing that
// would reach out to the network (it stalls where there is none).
export async function launchChromium() {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qlchromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    ignoreDefaultArgs: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, 'about:blank',
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Where a test keeps what a person may look at afterwards (screenshots).
export function outputDirectory() {
  const dir = process.env.QLEXOR_TEST_OUTPUT || fs.mkdtempSync(path.join(os.tmpdir(), 'qlout-'));
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// The screen libvterm shows after these bytes (UTF-8), 25 rows of 80 cells,
// each [character, foreground, background] in PC colour numbers.
export function vtermCells(bytes) {
  const file = path.join(os.tmpdir(), `qlvterm-${process.pid}-${Date.now()}`);
  fs.writeFileSync(file, bytes);
  try {
    return JSON.parse(execFileSync(process.env.VTERM_CELLS, [file], { encoding: 'utf8' }));
  } finally {
    fs.rmSync(file, { force: true });
  }
}

// The program under test and the source tree, from the test's environment.
export const program = process.env.QLEXOR;
export const sourceDir = process.env.QLEXOR_SOURCE;

// A door directory with the examples and the board's DOOR32.SYS of these
// lines, in lower case with Linux line ends and no end after the last line,
// as such boards write it; the configuration names it.
export function doorDirectory(door32) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qlnode-'));
  for (const name of ['QLEXOR.Dic', 'QLEXOR.HLP']) {
    fs.copyFileSync(path.join(sourceDir, 'examples', name), path.join(dir, name));
  }
  fs.mkdirSync(path.join(dir, 'node1'));
  fs.writeFileSync(path.join(dir, 'node1', 'door32.sys'), door32.join('\n'));
  fs.writeFileSync(
    path.join(dir, 'QLEXOR.CFG'),
    [path.join(dir, 'node1', 'DOOR32.SYS'), 'The Node Board', 'Ada', 'Lovelace', '5', '0', '1', ''].join('\r\n'),
  );
  return { dir, door32: door32.join('\n') };
}

// The board's DOOR32.SYS of `doorDirectory` back as written, but for the
// minutes left (line 9): a session of seconds uses at most the minute it
// runs into, so 60 may come back as 59.
export function assertDoor32Back(dir, written) {
  const back = fs.readFileSync(path.join(dir, 'node1', 'door32.sys'), 'latin1').split('\n');
  const lines = written.split('\n');
  const butMinutes = (all) => [...all.slice(0, 8), ...all.slice(9)];
  assert.deepEqual(butMinutes(back), butMinutes(lines));
  const left = Number(lines[8]);
  assert.ok([String(left), String(left - 1)].includes(back[8]), `minutes left: ${back[8]}`);
}

// A caller as a board that runs its doors through node-pty hands it over:
// the door on a pseudo-terminal with /FD, its bytes turned from the PC
// character set into Unicode as the board does, the screen kept by
// xterm.js, which also answers the door's cursor-position request.
// With `fakeTime` ("@2024-03-14 12:00:00"), the door's clock starts there.
export class PtyCaller {
  constructor(dir, { fakeTime } = {}) {
    const pty = require('@lydell/node-pty');
    const { Terminal } = require('@xterm/headless');
    this.term = new Terminal({ cols: 80, rows: 25, allowProposedApi: true });
    this.bytes = Buffer.alloc(0);
    const command = fakeTime ? ['faketime', '-f', fakeTime, program] : [program];
    this.door = pty.spawn(command[0], [...command.slice(1), 'QLEXOR.CFG', '/FD'], {
      name: 'ansi', cols: 80, rows: 25, cwd: dir, encoding: null,
      env: { ...process.env, TERM: 'ansi' },
    });
    this.exit = new Promise((resolve) => this.door.onExit(resolve));
    this.door.onData((data) => {
      this.bytes = Buffer.concat([this.bytes, Buffer.from(data)]);
      this.term.write(fromCp437(Buffer.from(data)));
    });
    this.term.onData((answer) => this.door.write(answer));  // the cursor-position report
  }
  // Row n of the screen (not of the lines scrolled off above it).
  row(n) {
    const buffer = this.term.buffer.active;
    return buffer.getLine(buffer.baseY + n - 1).translateToString(true);
  }
  cell(row, column) {
    return this.row(row).padEnd(80)[column - 1];
  }
  async waitFor(ready, what, limitMs = 20000) {
    const end = Date.now() + limitMs;
    while (Date.now() < end) {
      if (ready()) return;
      await sleep(50);
    }
    assert.fail(`waited for ${what}; the screen:\n${[...Array(25).keys()].map((i) => this.row(i + 1)).join('\n')}`);
  }
  boardReady() {
    return this.row(19).includes('Q - Quit to BBS') && /[A-Z]/.test(this.cell(14, 10));
  }
  // Places the dealt letters 1 1 1 2 2 3 3, each seen on its square.
  async playRound() {
    const moves = [['1', 7, 8], ['1', 7, 15], ['1', 7, 22], ['2', 11, 22], ['2', 15, 22], ['3', 15, 29], ['3', 15, 36]];
    for (const [key, row, column] of moves) {
      const letter = this.cell(14, 10);
      this.door.write(key);
      await this.waitFor(() => this.cell(row, column) === letter, `${letter} at ${row},${column}`);
    }
    await this.waitFor(() => this.row(11).includes('Press ENTER'), 'the results');
  }
}
