// Times Node's URL on addresses.txt, resolved against the same page URL as
// url_bench.cpp, and prints URLs per second for parsing alone and for
// parsing plus reading href.
//
//   node bench/url/url_bench.mjs [addresses.txt] [--seconds 2]
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const args = process.argv.slice(2);
let file = join(dirname(fileURLToPath(import.meta.url)), 'addresses.txt');
let seconds = 2;
for (let i = 0; i < args.length; i += 1) {
  if (args[i] === '--seconds') {
    seconds = Number(args[i + 1]);
    i += 1;
  } else {
    file = args[i];
  }
}

const addresses = readFileSync(file, 'utf8').split('\n').filter((line) => line.length > 0);
const page = 'https://www.example.com/news/index.html';

let sink = 0;
const parse = () => {
  for (const address of addresses) {
    try {
      sink += new URL(address, page).protocol.length;
    } catch {
      sink += 1;
    }
  }
};
const parseAndHref = () => {
  for (const address of addresses) {
    try {
      sink += new URL(address, page).href.length;
    } catch {
      sink += 1;
    }
  }
};

// Rounds of the whole list for about `seconds` after a warm-up that lets
// the JIT settle; the best of five slices is reported, like a benchmark
// library's steady state.
function measure(run) {
  for (let i = 0; i < 2000; i += 1) run();
  const slice = (seconds * 1e9) / 5;
  let best = 0;
  for (let s = 0; s < 5; s += 1) {
    let rounds = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0;
    while (elapsed < slice) {
      run();
      rounds += 1;
      elapsed = Number(process.hrtime.bigint() - start);
    }
    best = Math.max(best, (rounds * addresses.length * 1e9) / elapsed);
  }
  return best;
}

const parsed = measure(parse);
const withHref = measure(parseAndHref);
console.log(`node ${process.version} URL: ${addresses.length} addresses`);
console.log(`parse        ${Math.round(parsed).toLocaleString('en-US')} URLs/s`);
console.log(`parse+href   ${Math.round(withHref).toLocaleString('en-US')} URLs/s`);
if (sink === 0) console.log('');
