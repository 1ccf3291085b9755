// A caller's session as a board that runs its doors through node-pty hands
// it over: the door on a pseudo-terminal made by node-pty, its bytes turned
// from the PC character set into Unicode as the board does, the caller's
// screen kept by xterm.js, which also answers the door's cursor-position
// request. One whole session: the probe, a round, Q, the farewell, and the
// board's DOOR32.SYS back with every line as written.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fromCp437, sleep } from './support.mjs';

const require = createRequire(import.meta.url);
const pty = require('@lydell/node-pty');
const { Terminal } = require('@xterm/headless');

// The program under test and the source tree, from the test's environment.
const program = process.env.QLEXOR;
const sourceDir = process.env.QLEXOR_SOURCE;

// A door directory with the examples, a DOOR32.SYS in lower case with Linux
// line ends and no end after the last line, as such boards write it.
function doorDirectory() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qlnode-'));
  for (const name of ['QLEXOR.Dic', 'QLEXOR.HLP']) {
    fs.copyFileSync(path.join(sourceDir, 'examples', name), path.join(dir, name));
  }
  fs.mkdirSync(path.join(dir, 'node1'));
  const door32 = ['2', '0', '38400', 'A Node Board', '7', 'Node Caller', 'nodey', '30', '60', '1', '1'];
  fs.writeFileSync(path.join(dir, 'node1', 'door32.sys'), door32.join('\n'));
  fs.writeFileSync(
    path.join(dir, 'QLEXOR.CFG'),
    [path.join(dir, 'node1', 'DOOR32.SYS'), 'The Node Board', 'Ada', 'Lovelace', '5', '0', '1', ''].join('\r\n'),
  );
  return { dir, door32: door32.join('\n') };
}

class Caller {
  constructor(dir) {
    this.term = new Terminal({ cols: 80, rows: 25, allowProposedApi: true });
    this.bytes = Buffer.alloc(0);
    this.door = pty.spawn(program, ['QLEXOR.CFG', '/FD'], {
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
}

test('a caller on a node-pty pseudo-terminal plays a round and goes back to the board', async () => {
  const { dir, door32 } = doorDirectory();
  const caller = new Caller(dir);
  await caller.waitFor(() => caller.boardReady(), 'the board');
  assert.equal(caller.bytes.subarray(0, 4).toString('latin1'), '\x1b[6n', 'the probe comes first');

  const moves = [['1', 7, 8], ['1', 7, 15], ['1', 7, 22], ['2', 11, 22], ['2', 15, 22], ['3', 15, 29], ['3', 15, 36]];
  for (const [key, row, column] of moves) {
    const letter = caller.cell(14, 10);
    caller.door.write(key);
    await caller.waitFor(() => caller.cell(row, column) === letter, `${letter} at ${row},${column}`);
  }
  await caller.waitFor(() => caller.row(11).includes('Press ENTER'), 'the results');
  caller.door.write('x');
  await caller.waitFor(() => !caller.row(11).includes('Press ENTER') && caller.boardReady(), 'the next round');
  caller.door.write('S');
  await caller.waitFor(() => caller.row(23).includes('ENTER'), 'the scoreboard');
  // A DOOR32.SYS board's caller may have a terminal of the xterm family: the
  // door sends the cursor home after a clear, so the scoreboard starts at the top.
  assert.ok(caller.row(2).includes('Champion'), 'the scoreboard from its first row');
  caller.door.write('\r');
  await caller.waitFor(() => caller.boardReady(), 'the board again');
  caller.door.write('Q');
  await caller.waitFor(() => caller.row(23).includes('ENTER'), 'the scoreboard');
  caller.door.write('\r');
  const { exitCode } = await caller.exit;
  assert.equal(exitCode, 0);
  assert.ok(caller.bytes.includes('Thank you for using'), 'the farewell');
  // A session shorter than a minute changes nothing the board wrote.
  assert.equal(fs.readFileSync(path.join(dir, 'node1', 'door32.sys'), 'latin1'), door32);
  const players = fs.readFileSync(path.join(dir, 'QLEXOR.USR'), 'latin1');
  assert.equal(players.slice(0, 11), 'Node Caller');
  assert.equal(players.slice(44, 48), ' 1  ');
  fs.rmSync(dir, { recursive: true, force: true });
});
