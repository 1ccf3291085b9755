// A caller in a real web browser: Debian's Chromium showing a page with
// xterm.js at 80 x 25, joined by a WebSocket to a small board. The board
// bridges each WebSocket to its listener, which hands the connection to the
// door as boards do: the socket itself, named by DOOR32.SYS (no /FD), or a
// pseudo-terminal with /FD. Keys are typed into the page; the screen is read
// from xterm.js's buffer and set against libvterm's for the same bytes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { createRequire } from 'node:module';
import { assertDoor32Back, doorDirectory, launchChromium, outputDirectory, program, sleep, vtermCells } from './support.mjs';

const require = createRequire(import.meta.url);
const pty = require('@lydell/node-pty');
const { WebSocketServer } = require('ws');

const xtermDir = path.dirname(require.resolve('@xterm/xterm/package.json'));

// The handle the door inherits the caller's socket on.
const SOCKET_HANDLE = 3;

// The board's web terminal: xterm.js, the bytes of the WebSocket written to
// it as they come (xterm.js reads them as UTF-8), what it sends (keys, its
// answer to a cursor-position request) sent back as bytes.
const PAGE = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Board</title>
<link rel="stylesheet" href="/xterm.css"><script src="/xterm.js"></script></head>
<body style="margin:0;background:#000"><div id="terminal"></div><script>
const term = new Terminal({ cols: 80, rows: 25 });
term.open(document.getElementById('terminal'));
const socket = new WebSocket('ws://' + location.host + '/door');
socket.binaryType = 'arraybuffer';
socket.onmessage = (event) => term.write(new Uint8Array(event.data));
socket.onclose = () => { window.lineClosed = true; };
const encoder = new TextEncoder();
term.onData((data) => socket.send(encoder.encode(data)));
window.term = term;
term.focus();
</script></body></html>`;

// The board's DOOR32.SYS: comm type 2 (telnet) and the socket's handle.
const DOOR32 = ['2', String(SOCKET_HANDLE), '38400', 'A Web Board', '7', 'Web Caller', 'webby', '30', '60', '1', '1'];

// The two ways a board hands the listener's connection to the door.
const HANDOVERS = {
  // The socket itself, on the handle DOOR32.SYS names.
  socket(socket, dir, options) {
    const door = spawn(program, ['QLEXOR.CFG', ...options], {
      cwd: dir, stdio: ['ignore', 'ignore', 'pipe', socket],
    });
    const exit = new Promise((resolve) => door.on('exit', (code) => resolve(code)));
    return exit.then((code) => { socket.destroy(); return code; });
  },
  // A pseudo-terminal, the connection's bytes copied both ways.
  pty(socket, dir, options) {
    const door = pty.spawn(program, ['QLEXOR.CFG', '/FD', ...options], {
      name: 'ansi', cols: 80, rows: 25, cwd: dir, encoding: null, env: { ...process.env, TERM: 'ansi' },
    });
    let lastOutput = Date.now();
    door.onData((data) => {
      lastOutput = Date.now();
      socket.write(Buffer.from(data));
    });
    socket.on('data', (data) => door.write(data));
    socket.resume();
    // node-pty may tell of the exit before the door's last bytes: the
    // connection ends once they have stopped coming.
    return new Promise((resolve) => door.onExit(async ({ exitCode }) => {
      while (Date.now() - lastOutput < 300) await sleep(100);
      socket.end();
      resolve(exitCode);
    }));
  },
};

// The board: a web server for the page and xterm.js, the WebSocket bridged
// to the listener, and the listener handing each connection to the door.
class Board {
  constructor(handover, dir, options) {
    this.sent = Buffer.alloc(0);  // every byte the door sent
    this.doorExit = new Promise((resolve) => { this.doorEnded = resolve; });
    this.listener = net.createServer({ pauseOnConnect: true }, (socket) => {
      HANDOVERS[handover](socket, dir, options).then(this.doorEnded);
    });
    this.web = http.createServer((request, response) => this.serve(request, response));
    this.sockets = new WebSocketServer({ server: this.web, path: '/door' });
    this.sockets.on('connection', (webSocket) => this.bridge(webSocket));
  }
  async start() {
    await new Promise((resolve) => this.listener.listen(0, '127.0.0.1', resolve));
    await new Promise((resolve) => this.web.listen(0, '127.0.0.1', resolve));
    return `http://127.0.0.1:${this.web.address().port}/`;
  }
  serve(request, response) {
    const files = {
      '/': ['text/html', Buffer.from(PAGE)],
      '/xterm.js': ['text/javascript', () => fs.readFileSync(path.join(xtermDir, 'lib', 'xterm.js'))],
      '/xterm.css': ['text/css', () => fs.readFileSync(path.join(xtermDir, 'css', 'xterm.css'))],
    };
    const file = files[request.url];
    if (!file) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': file[0] });
    response.end(typeof file[1] === 'function' ? file[1]() : file[1]);
  }
  bridge(webSocket) {
    const line = net.connect(this.listener.address().port, '127.0.0.1');
    line.on('data', (data) => {
      this.sent = Buffer.concat([this.sent, data]);
      webSocket.send(data);
    });
    webSocket.on('message', (data) => line.write(data));
    line.on('close', () => webSocket.close());
    webSocket.on('close', () => line.destroy());
  }
  async stop() {
    this.sockets.close();
    await new Promise((resolve) => this.web.close(resolve));
    await new Promise((resolve) => this.listener.close(resolve));
  }
}

// The page's screen, read from xterm.js's buffer: 25 rows of 80 cells, each
// [character, foreground, background] in PC colour numbers, as the
// terminal draws them (bold brightens the foreground, inverse swaps).
function readScreen(page) {
  return page.evaluate(() => {
    const pcOfAnsi = [0, 4, 2, 6, 1, 5, 3, 7];
    const pc = (index) => pcOfAnsi[index & 7] + (index & 8);
    const buffer = window.term.buffer.active;
    const rows = [];
    for (let y = 0; y < 25; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      const cells = [];
      for (let x = 0; x < 80; x++) {
        const cell = line.getCell(x);
        let fg = cell.isFgDefault() ? 7 : cell.isFgPalette() ? pc(cell.getFgColor()) : -1;
        let bg = cell.isBgDefault() ? 0 : cell.isBgPalette() ? pc(cell.getBgColor()) : -1;
        if (cell.isBold() && fg >= 0 && fg < 8) fg += 8;
        if (cell.isInverse()) [fg, bg] = [bg, fg];
        cells.push([cell.getChars() || ' ', fg, bg]);
      }
      rows.push(cells);
    }
    return rows;
  });
}

const rowText = (screen, n) => screen[n - 1].map((cell) => cell[0]).join('').trimEnd();
const cellText = (screen, row, column) => screen[row - 1][column - 1][0];
const boardReady = (screen) => rowText(screen, 19).includes('Q - Quit to BBS') && /[A-Z]/.test(cellText(screen, 14, 10));

async function waitFor(page, ready, what, limitMs = 20000) {
  const end = Date.now() + limitMs;
  let screen;
  while (Date.now() < end) {
    screen = await readScreen(page);
    if (ready(screen)) return screen;
    await sleep(100);
  }
  assert.fail(`waited for ${what}; the page shows:\n${screen.map((_, i) => rowText(screen, i + 1)).join('\n')}`);
}

// Until no byte has come for a while: the door waits for a key.
async function quiet(board) {
  for (let before = -1; before !== board.sent.length;) {
    before = board.sent.length;
    await sleep(500);
  }
}

// Cells where the two screens differ, "row,column: browser vs libvterm".
// A blank shows no foreground: erasing, xterm.js keeps only the background
// of the pen and libvterm the whole pen, and either looks the same.
function differences(browser, vterm) {
  const found = [];
  for (let r = 0; r < 25; r++) {
    for (let c = 0; c < 80; c++) {
      const [a, b] = [browser[r][c], vterm[r][c]];
      const blank = a[0] === ' ' && b[0] === ' ';
      if (a[0] !== b[0] || (!blank && a[1] !== b[1]) || a[2] !== b[2]) {
        found.push(`${r + 1},${c + 1}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`);
      }
    }
  }
  return found;
}

const CASES = [
  { name: 'the socket DOOR32.SYS names', handover: 'socket', options: ['--charset=auto'] },
  { name: 'a pseudo-terminal with /FD', handover: 'pty', options: ['--charset=auto'] },
];

let browser;
test.before(async () => { browser = await launchChromium(); });
test.after(async () => { await browser?.close(); });

for (const { name, handover, options } of CASES) {
  test(`a caller in the browser, handed to the door on ${name}, plays and goes back to the board`, async () => {
    const { dir, door32 } = doorDirectory(DOOR32);
    const board = new Board(handover, dir, options);
    const page = await browser.newPage();
    try {
      await page.setViewport({ width: 900, height: 560 });
      await page.goto(await board.start());
      let screen = await waitFor(page, boardReady, 'the game screen');
      await quiet(board);
      screen = await readScreen(page);

      // xterm.js answered the probe itself: the door saw an ANSI terminal,
      // and, asked, one that shows UTF-8: box characters come as UTF-8.
      assert.equal(board.sent.subarray(0, 4).toString('latin1'), '\x1b[6n', 'the probe comes first');
      const text = board.sent.toString('utf8');
      assert.ok(!text.includes('\ufffd'), 'every byte is UTF-8');
      assert.ok(text.includes('╓') && text.includes('═'), 'box characters as UTF-8');
      assert.equal(cellText(screen, 1, 2), '╓');

      // The same bytes on libvterm give the same screen, cell for cell.
      assert.deepEqual(differences(screen, vtermCells(board.sent)), []);
      const terminal = await page.$('#terminal');
      await terminal.screenshot({ path: path.join(outputDirectory(), `browser-game-screen-${handover}.png`) });

      // A whole round, typed into the page.
      const moves = [['1', 7, 8], ['1', 7, 15], ['1', 7, 22], ['2', 11, 22], ['2', 15, 22], ['3', 15, 29], ['3', 15, 36]];
      for (const [key, row, column] of moves) {
        const letter = cellText(screen, 14, 10);
        await page.keyboard.type(key);
        screen = await waitFor(page, (s) => cellText(s, row, column) === letter, `${letter} at ${row},${column}`);
      }
      await waitFor(page, (s) => rowText(s, 11).includes('Press ENTER'), 'the results');
      await page.keyboard.type('x');
      screen = await waitFor(page, (s) => !rowText(s, 11).includes('Press ENTER') && boardReady(s), 'the next round');

      // The scoreboard, from its first row, and back.
      await page.keyboard.type('S');
      screen = await waitFor(page, (s) => rowText(s, 23).includes('ENTER'), 'the scoreboard');
      assert.ok(rowText(screen, 2).includes('Champion'), 'the scoreboard from its first row');
      assert.ok(rowText(screen, 9).includes('Web Caller'), 'the caller on the scoreboard');
      await page.keyboard.press('Enter');
      await waitFor(page, boardReady, 'the board after the scoreboard');

      // The help text, page by page, and back.
      await page.keyboard.type('?');
      await waitFor(page, (s) => rowText(s, 2).includes('HOW TO PLAY'), 'the help text');
      for (let pages = 0; pages < 5; pages++) {
        await page.keyboard.press('Enter');
        await sleep(300);
        if (boardReady(await readScreen(page))) break;
      }
      await waitFor(page, boardReady, 'the board after the help text');

      // Q: the scoreboard, then back to the board with the drop file.
      await page.keyboard.type('Q');
      await waitFor(page, (s) => rowText(s, 23).includes('ENTER'), 'the scoreboard on the way out');
      await page.keyboard.press('Enter');
      assert.equal(await board.doorExit, 0);
      // The line closes once all the door sent has come through it.
      await page.waitForFunction(() => window.lineClosed === true, { timeout: 10000 });
      assert.ok(board.sent.includes('Thank you for using'), 'the farewell');
      assertDoor32Back(dir, door32);
      const players = fs.readFileSync(path.join(dir, 'QLEXOR.USR'), 'latin1');
      assert.equal(players.slice(0, 10), 'Web Caller');
    } finally {
      await page.close();
      await board.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
