// Reads each file named on the command line as ENiGMA½ reads its menu files,
// with the hjson package: prints the parser's complaint about each file it
// cannot read, and exits 1 if there was one.
import { readFileSync } from 'node:fs';
import Hjson from 'hjson';

let failed = false;
for (const file of process.argv.slice(2)) {
  try {
    Hjson.parse(readFileSync(file, 'utf8'));
  } catch (error) {
    console.log(`${file}: ${error.message}`);
    failed = true;
  }
}
process.exit(failed ? 1 : 0);
