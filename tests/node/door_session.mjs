// A caller's session as a board that runs its doors through node-pty hands
// it over: the door on a pseudo-terminal made by node-pty, its bytes turned
// from the PC character set into Unicode as the board does, the caller's
// screen kept by xterm.js, which also answers the door's cursor-position
// request. One whole session: the probe, a round, Q, the farewell, and the
// board's DOOR32.SYS back with every line as written but the minutes left.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import { PtyCaller, assertDoor32Back, doorDirectory } from './support.mjs';

test('a caller on a node-pty pseudo-terminal plays a round and goes back to the board', async () => {
  const { dir, door32 } = doorDirectory(['2', '0', '38400', 'A Node Board', '7', 'Node Caller', 'nodey', '30', '60', '1', '1']);
  const caller = new PtyCaller(dir);
  await caller.waitFor(() => caller.boardReady(), 'the board');
  assert.equal(caller.bytes.subarray(0, 4).toString('latin1'), '\x1b[6n', 'the probe comes first');

  await caller.playRound();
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
  assertDoor32Back(dir, door32);
  const players = fs.readFileSync(path.join(dir, 'QLEXOR.USR'), 'latin1');
  assert.equal(players.slice(0, 11), 'Node Caller');
  assert.equal(players.slice(44, 48), ' 1  ');
  fs.rmSync(dir, { recursive: true, force: true });
});
