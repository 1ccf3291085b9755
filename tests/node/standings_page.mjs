// The standings page of `qlexor WEB` as a web site's visitors see it, in
// Debian's headless Chromium: a door directory where players and a caller
// with hostile names played and the board is in a league, the page written
// from it, then its visible text set against the plain bulletins line by
// line, its colours against libvterm's reading of the colour bulletins, its
// HTML through Debian's validator (tidy), and the JSON read back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  PtyCaller, doorDirectory, fromCp437, launchChromium, outputDirectory, program, vtermCells,
} from './support.mjs';

// The PC's 16 colours as a VGA card shows them, by PC colour number (1 is
// blue, 4 red, 8 to 15 the bright forms).
const VGA = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
  [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
].map(([r, g, b]) => `rgb(${r}, ${g}, ${b})`);

const CALLER = '<script>x</script>';

// A record of the player file as the door stores it: the name, one play on
// 14 March 2024, the best round, the plays and the points of the month.
function storedPlayer(name, best, plays, points) {
  const field = (text, width) => text.padEnd(width).slice(0, width);
  return Buffer.concat([
    Buffer.from(field(name, 20), 'latin1'),
    Buffer.from(field(' 1', 6) + '240314' + field(` ${best}`, 12) + field(` ${plays}`, 4) +
                field(` ${points}`, 25) + field('', 25) + '\r\n', 'latin1'),
  ]);
}

function run(dir, args) {
  return spawnSync('faketime', ['2024-03-14 12:00:00', program, ...args], { cwd: dir, encoding: 'latin1' });
}

// The board's league, of itself alone, set up as a sysop does: JOIN for the
// members line, then the settings.
function joinLeague(dir) {
  fs.writeFileSync(path.join(dir, 'QLEAGUE.CFG'), 'Board = 2:250/1\n');
  const join = run(dir, ['JOIN']);
  assert.equal(join.status, 0, join.stderr);
  const member = join.stdout.match(/Member = [^\n]*\n/)[0];
  for (const sub of ['in', 'out']) fs.mkdirSync(path.join(dir, sub));
  fs.writeFileSync(path.join(dir, 'QLEAGUE.CFG'),
    `League = Words & <Letters>\nBoard = 2:250/1\nInbound = in\nOutbound = out\nMinimumPlays = 1\n${member}`);
}

// The lines of a bulletin as a browser shows text: PC characters as
// Unicode, without the CR LF ends.
const bulletinLines = (bytes) => fromCp437(bytes).split('\r\n').slice(0, -1);

// A few cells of each bulletin whose colours are checked: the champion's
// rule, the title, a place number, the two lists, the minimum, the update.
const CELLS = [[1, 4], [3, 30], [5, 15], [9, 2], [9, 5], [9, 50], [10, 5], [19, 6], [21, 30], [22, 40]];

test('the standings page shows the bulletins as callers see them, hostile names as text', async () => {
  const { dir } = doorDirectory(['2', '0', '38400', 'A Web Board', '7', CALLER, 'webby', '30', '60', '1', '1']);
  const www = path.join(dir, 'www');
  fs.mkdirSync(www);
  // The month so far: three players, one with an escape sequence in a name
  // stored before the door made names safe, one with a PC letter.
  assert.equal(run(dir, ['NEW']).status, 0);
  fs.writeFileSync(path.join(dir, 'QLEXOR.USR'), Buffer.concat([
    storedPlayer('Ada Lovelace', 151, 4, 300), storedPlayer('Esc\x1b[31mRed', 60, 2, 90),
    storedPlayer('J\x81rgen', 99, 3, 120)]));
  joinLeague(dir);

  // The caller with markup for a name plays a round: the door writes the
  // lists, its bulletins and the league's.
  const caller = new PtyCaller(dir, { fakeTime: '@2024-03-14 12:00:00' });
  await caller.waitFor(() => caller.boardReady(), 'the board');
  await caller.playRound();
  caller.door.write('x');
  await caller.waitFor(() => caller.boardReady(), 'the next round');
  caller.door.kill();
  await caller.exit;

  const web = run(dir, ['WEB', 'www']);
  assert.equal(web.status, 0, web.stderr);
  const pagePath = path.join(www, 'index.html');

  // Valid HTML: tidy finds nothing to say.
  const tidy = spawnSync('tidy', ['-q', '-e', pagePath], { encoding: 'utf8' });
  assert.equal(tidy.status, 0, tidy.stderr);
  assert.equal(tidy.stderr, '');

  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(pathToFileURL(pagePath).href);
    const shown = await page.evaluate((cells) => {
      const elements = [...document.querySelectorAll('*')].map((e) => e.localName);
      // The colour of a cell of a block: the element holding that character.
      const colours = (pre) => cells.map(([row, column]) => {
        let [r, c] = [1, 1];
        const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          for (const ch of node.data) {
            if (r === row && c === column) return [ch, getComputedStyle(node.parentElement).color];
            if (ch === '\n') { r += 1; c = 1; } else { c += 1; }
          }
        }
        return null;
      });
      const block = (id) => document.getElementById(id);
      return {
        elements: [...new Set(elements)].sort(),
        door: block('door').innerText, league: block('league').innerText,
        doorColours: colours(block('door')), leagueColours: colours(block('league')),
        title: document.title, heading: document.querySelector('h1').innerText,
      };
    }, CELLS);
    await page.screenshot({ path: path.join(outputDirectory(), 'standings-page.png'), fullPage: true });

    // Nothing but the page's own elements: the caller's name made none.
    assert.deepEqual(shown.elements,
      ['body', 'h1', 'head', 'html', 'main', 'meta', 'p', 'pre', 'span', 'style', 'time', 'title']);
    assert.equal(shown.title, 'Q-Lexor standings of March 2024');

    // The same text as the plain bulletins, line by line, the caller's name
    // and all.
    for (const [block, plain] of [['door', 'QLEXOR'], ['league', 'QLEAGUE']]) {
      const expected = bulletinLines(fs.readFileSync(path.join(dir, plain)));
      assert.equal(expected.length, 22);
      assert.deepEqual(shown[block].split('\n').slice(0, 22), expected, block);
    }
    assert.ok(shown.door.includes(CALLER), 'the name shows as text');
    assert.ok(shown.door.includes('Esc?[31mRed') && shown.door.includes('Jürgen'));

    // The colours of the colour bulletins, as libvterm reads them.
    for (const [block, colour] of [['doorColours', 'QLEXORG'], ['leagueColours', 'QLEAGUEG']]) {
      const screen = vtermCells(Buffer.from(fromCp437(fs.readFileSync(path.join(dir, colour))), 'utf8'));
      CELLS.forEach(([row, column], i) => {
        const [character, foreground] = screen[row - 1][column - 1];
        assert.deepEqual(shown[block][i], [character, VGA[foreground]], `${block} ${row},${column}`);
      });
    }

    // On a phone the whole width of the bulletins fits the screen.
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.reload();
    const widths = await page.evaluate(() =>
      [...document.querySelectorAll('pre')].map((pre) => [pre.scrollWidth, pre.clientWidth]));
    for (const [scroll, client] of widths) assert.ok(scroll <= client, `${scroll} > ${client}`);
    await page.screenshot({ path: path.join(outputDirectory(), 'standings-page-phone.png'), fullPage: true });
  } finally {
    await browser.close();
  }

  // The JSON a board's own page reads.
  const json = JSON.parse(fs.readFileSync(path.join(www, 'standings.json'), 'utf8'));
  assert.equal(json.version, 1);
  assert.equal(json.month, '2024-03');
  assert.equal(json.written, '2024-03-14T12:00:00');
  const averages = Object.fromEntries(json.averages.map((e) => [e.name, [e.average, e.plays]]));
  assert.deepEqual(averages['Ada Lovelace'], [75, 4]);
  assert.deepEqual(averages['Esc?[31mRed'], [45, 2]);
  assert.deepEqual(averages['Jürgen'], [40, 3]);
  assert.ok(CALLER in averages);
  assert.equal(json.bestScores[0].name, CALLER);
  assert.equal(json.league.name, 'Words & <Letters>');
  assert.deepEqual(json.league.table.map((row) => row.boardId), ['2:250/1', '2:250/1', '2:250/1', '2:250/1']);
  assert.ok(json.league.table.some((row) => row.name === CALLER));
  fs.rmSync(dir, { recursive: true, force: true });
});
