// What the Node.js tests share: the PC character set as a board turns it
// into Unicode, Debian's Chromium started headless for this closed network,
// and libvterm's reading of the same bytes (the vterm_cells helper).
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
