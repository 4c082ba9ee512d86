// Differential check of lv::url against Node's built-in URL.
//
//   node tests/js/url_differential.mjs --probe build/tests/unit/url/url_probe \
//        [--count 100000] [--seed 1] [--show 10]
//
// Generates inputs deterministically from the seed (schemes, userinfo,
// hosts in every form, ports, paths with dot segments and escapes, queries,
// fragments, Unicode, whitespace, backslashes), with and without a base,
// runs them through the probe and through `new URL`, and compares every
// component. Exits 1 on any mismatch that is not a known divergence below.

import { spawnSync } from 'node:child_process';

const FIELDS = ['href', 'origin', 'protocol', 'username', 'password', 'host', 'hostname',
                'port', 'pathname', 'search', 'hash'];

function parseArgs(argv) {
  const args = { probe: null, count: 100000, seed: 1, show: 10 };
  for (let i = 0; i < argv.length; i += 1) {
    const name = argv[i].replace(/^--/, '');
    const value = argv[i + 1];
    i += 1;
    if (name === 'probe') args.probe = value;
    else if (name === 'count' || name === 'seed' || name === 'show') args[name] = Number(value);
    else throw new Error(`unknown option --${name}`);
  }
  if (!args.probe) throw new Error('--probe PATH is required');
  return args;
}

// mulberry32: small, fast and the same on every platform.
function makeRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    chance: (p) => next() < p,
    int: (n) => Math.floor(next() * n),
    pick(list) { return list[Math.floor(next() * list.length)]; },
  };
}

// Every character here is assigned in Unicode 14, the version of
// libidn2's and libunistring's tables (Node's URL uses later ones).
const UNICODE = ['ü', 'ß', 'é', 'ς', 'Σ', 'ı', 'İ', 'ﬁ', '日本', '中文', 'пример', 'δοκιμή', 'ي', 'א', '١',
                 'ا', 'ه', 'ی', '\u05D0\u0301', 'Ｇｏ', '。', '．', '\u00AD', '\u200C', '\u200D', '\u094D',
                 'क्', '😀', '☃', '©', '≠', '\u0301', 'Ⅻ', '⒈', '\uFF05', '\u3000', '\u00A0', '\uFFFD',
                 '\uFDD0', 'ﷺ', '\u2488', 'ㄱ', '각', 'ᄀ\u1161', '\u0627\u0644', '\uFF10', '\uFF11', '\uFF38',
                 '\u2F00', '\u3002', '\uFE63', '\u2010'];

const LABELS = ['example', 'EXAMPLE', 'a', 'b', 'com', 'org', 'localhost', 'LocalHost', 'x-y', '-x', 'x-',
                'ab--c', 'a_b', 'www', 'xn--zca', 'xn--mhb', 'xn--n3h', 'XN--ZCA', 'xn--a', 'xn--', 'xn--ab-',
                'xn--tda', 'xn--wca', 'xn--1ug', 'xn--ls8h', 'xn--tešla', '0', '1', '09', '0x', '0x1F', '255',
                '256', '4294967295', '4294967296', '0177', 'foo', 'a1', '1a', ''];

const IPV6 = ['[::1]', '[::]', '[1:2:3:4:5:6:7:8]', '[1::]', '[::ffff:1.2.3.4]', '[::1.2.3.4]',
              '[1:0:0:2::3:0]', '[0:0:1:0:0:0:0:0]', '[FFFF::abcd]', '[::ffff:1.2.3]', '[:::]', '[1:2:3:4:5:6:7:8:9]',
              '[fe80::1%25eth0]', '[v1.x]', '[1::2::3]', '[::ffff:256.1.1.1]', '[::1:2:3:4:5:6:7]',
              '[1:2:3:4:5:6:1.2.3.4]', '[1:2:3:4:5:6:7:1.2.3.4]', '[::01.2.3.4]', '[12345::]', '[::1', '::1]',
              '[0000:0000:0000::0001]', '[2001:db8:85a3::8a2e:370:7334]'];

const IPV4 = ['1.2.3.4', '0x7f.1', '0177.0.0.1', '127.1', '4294967295', '4294967296', '1.2.3', '999.1.1.1',
              '1.2.3.4.', '1.2.3.4..', '0x', '0xG', '09', '08.1', '1.2.3.4.5', '0.0.0.0', '0X7F000001',
              '1.0x100.1', '1..2', '.1.2', '255.255.255.255', '256.256.256.256'];

const ESCAPES = ['%41', '%2e', '%2E', '%zz', '%', '%2', '%00', '%25', '%F0%9F%98%80', '%C3%BC', '%FF', '%20',
                 '%3A', '%40', '%2F', '%5C', '%7C', '%E2%80%8D'];

const ODD = [' ', '\t', '\n', '\r', '\\', '/', '//', '?', '#', '@', ':', '[', ']', '^', '|', '<', '>', '"', "'",
             '`', '{', '}', '~', ';', '=', '&', '+', ',', '!', '$', '*', '(', ')', '\u0000', '\u0001', '\u001F',
             '\u007F', '\u0080'];

const SCHEMES = ['http', 'https', 'ws', 'wss', 'ftp', 'file', 'HTTP', 'hTtPs', 'FILE', 'foo', 'sc', 'data', 'mailto',
                 'javascript', 'blob', 'web+demo', 'git+ssh', 'a1.-+', 'about', 'tel', 'urn', 'lumiveta'];

const BASES = [null, null, null, 'https://example.com/dir/page?x#y', 'http://user:pw@h:8080/a/b/c?q',
               'file:///C:/dir/file', 'file://host/a/b', 'file:///', 'sc://h/a/b', 'sc:opaque', 'sc:/a/b',
               'about:blank', 'data:text/plain,x', 'web+demo:/p/q', 'ftp://f/x/', 'blob:https://a/b',
               'https://xn--zca.example/d/', 'wss://[::1]:99/w'];

function makeGenerator(random) {
  const { chance, int, pick } = random;

  const label = () => {
    const roll = random.int(10);
    if (roll < 5) return pick(LABELS);
    if (roll < 7) return pick(UNICODE) + (chance(0.5) ? pick(LABELS) : '');
    if (roll < 8) return pick(LABELS) + pick(ESCAPES) + pick(LABELS);
    if (roll < 9) return pick(LABELS) + pick(ODD) + pick(LABELS);
    return pick(UNICODE) + pick(UNICODE);
  };

  const domain = () => {
    const parts = [];
    const count = 1 + int(4);
    for (let i = 0; i < count; i += 1) parts.push(label());
    let text = parts.join(chance(0.9) ? '.' : pick(['。', '．', '%2e', '..']));
    if (chance(0.1)) text += '.';
    return text;
  };

  const host = () => {
    const roll = int(10);
    if (roll < 5) return domain();
    if (roll < 7) return pick(IPV4);
    if (roll < 9) return pick(IPV6);
    return pick(['', ' ', '%', pick(ESCAPES), pick(ODD)]);
  };

  const userinfo = () => {
    const piece = () => pick(['user', 'u', '', 'p%40ss', 'a b', 'ü', ':', 'x:y', 'a@b', pick(ODD), pick(ESCAPES)]);
    const text = chance(0.5) ? piece() : `${piece()}:${piece()}`;
    return `${text}@`;
  };

  const port = () => `:${pick(['', '0', '80', '443', '21', '8080', '65535', '65536', '00080', 'abc', '1a',
                                '99999999999', '0443', ' 1'])}`;

  const segment = () => {
    const roll = int(10);
    if (roll < 3) return pick(['', '.', '..', '%2e', '%2E%2e', '.%2e', '%2e.', '...', '.a']);
    if (roll < 5) return pick(['a', 'b', 'dir', 'x.html', 'C:', 'C|', 'd:', 'c:x', '~user', 'a;b=c']);
    if (roll < 7) return pick(UNICODE) + pick(ESCAPES);
    if (roll < 9) return pick(ODD) + pick(['a', '']);
    return pick(ESCAPES);
  };

  const path = () => {
    let text = '';
    const count = int(5);
    for (let i = 0; i < count; i += 1) {
      text += (chance(0.85) ? '/' : '\\') + segment();
    }
    return text;
  };

  const tail = (mark) => {
    const bits = [];
    const count = int(4);
    for (let i = 0; i < count; i += 1) {
      bits.push(pick(['a=b', 'q=ü', 'x y', "'", '"', '%', '?', '#', '<>', '`{}', '&', pick(ESCAPES), pick(UNICODE),
                      pick(ODD)]));
    }
    return mark + bits.join('');
  };

  const authorityPart = () => (chance(0.2) ? userinfo() : '') + host() + (chance(0.25) ? port() : '');

  const absolute = () => {
    // A blob URL's origin comes from the URL in its path.
    if (chance(0.03)) return `blob:${absolute()}`;
    const scheme = pick(SCHEMES);
    const separator = pick(['://', '://', '://', ':', ':/', ':\\\\', ':///', ':\\/', ':/\\', '//', ':////']);
    const authority = separator.endsWith('/') || separator.endsWith('\\') || chance(0.2) ? authorityPart() : '';
    return scheme + separator + authority + path() + (chance(0.3) ? tail('?') : '') + (chance(0.3) ? tail('#') : '');
  };

  const relative = () => {
    const start = pick(['', '/', '//', '\\\\', '/\\', '?', '#', '.', '..', './', '../', 'C:', '/C|', 'file:',
                        'file:/', 'file:C|/', 'http:', 'http:/', 'https:x', 'sc:', 'SC:/', ' ']);
    const authority = start === '//' || start === '\\\\' || start === '/\\' ? authorityPart() : '';
    return start + authority + path() + (chance(0.3) ? tail('?') : '') + (chance(0.3) ? tail('#') : '');
  };

  // Sprinkles what the parser strips or removes: leading and trailing C0
  // controls and spaces, and tabs and newlines anywhere.
  const whitespace = (text) => {
    let out = text;
    if (chance(0.05)) out = pick([' ', '\t', '\u0000', '\u001F ', '\n']) + out;
    if (chance(0.05)) out += pick([' ', '\t', '\u0000', ' \u0001', '\r\n']);
    if (chance(0.05) && out.length > 0) {
      const at = int(out.length);
      out = out.slice(0, at) + pick(['\t', '\n', '\r']) + out.slice(at);
    }
    return out;
  };

  return () => {
    const base = pick(BASES);
    const input = whitespace(chance(0.7) ? absolute() : relative());
    return { input, base };
  };
}

function viaNode({ input, base }) {
  try {
    const url = base === null ? new URL(input) : new URL(input, base);
    const out = {};
    for (const field of FIELDS) out[field] = url[field];
    return out;
  } catch {
    return { failure: true };
  }
}

// A generated string can split a surrogate pair; JavaScript keeps the lone
// half, which JSON and the C++ side have no way to carry. Such inputs are
// regenerated rather than compared.
function isWellFormed(text) {
  return !/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(text);
}

// RFC 3492 decoding, only to recognise the divergence below.
function punycodeDecode(text) {
  const base = 36; const tmin = 1; const tmax = 26; const skew = 38; const damp = 700;
  const adapt = (delta, count, first) => {
    let d = first ? Math.floor(delta / damp) : delta >> 1;
    d += Math.floor(d / count);
    let k = 0;
    while (d > ((base - tmin) * tmax) >> 1) { d = Math.floor(d / (base - tmin)); k += base; }
    return k + Math.floor(((base - tmin + 1) * d) / (d + skew));
  };
  const cut = text.lastIndexOf('-');
  const out = cut > 0 ? [...text.slice(0, cut)].map((c) => c.codePointAt(0)) : [];
  let n = 128; let i = 0; let bias = 72;
  for (let at = cut > 0 ? cut + 1 : 0; at < text.length;) {
    const oldI = i;
    for (let w = 1, k = base; ; k += base) {
      if (at >= text.length) return null;
      const c = text.charCodeAt(at++);
      const digit = c - 48 < 10 ? c - 22 : c - 65 < 26 ? c - 65 : c - 97 < 26 ? c - 97 : base;
      if (digit >= base) return null;
      i += digit * w;
      const t = k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
      if (digit < t) break;
      w *= base - t;
    }
    bias = adapt(i - oldI, out.length + 1, oldI === 0);
    n += Math.floor(i / (out.length + 1));
    i %= out.length + 1;
    out.splice(i, 0, n);
    i += 1;
  }
  return out;
}

function parsesAlone(input) {
  try {
    new URL(input); // eslint-disable-line no-new
    return true;
  } catch {
    return false;
  }
}

function hasOpaquePath(href) {
  const url = new URL(href);
  return !url.pathname.startsWith('/') && !href.slice(url.protocol.length).startsWith('//');
}

// What the basic URL parser sees: no leading or trailing C0 control or
// space, no tab or newline.
function cleaned(input) {
  return input.replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
}

// Rough Bidi classes for recognising the Bidi divergence below: the
// right-to-left blocks, and within them the Arabic number (AN) digits.
function isRightToLeftBlock(cp) {
  return (cp >= 0x0590 && cp <= 0x08ff) || (cp >= 0xfb1d && cp <= 0xfdff) || (cp >= 0xfe70 && cp <= 0xfeff)
    || (cp >= 0x10800 && cp <= 0x10fff) || (cp >= 0x1e800 && cp <= 0x1efff);
}
function isArabicNumber(cp) {
  return (cp >= 0x0600 && cp <= 0x0605) || (cp >= 0x0660 && cp <= 0x0669) || cp === 0x066b || cp === 0x066c
    || cp === 0x06dd || cp === 0x08e2 || (cp >= 0x10e60 && cp <= 0x10e7e);
}

function unicodeLabels(hostname) {
  return hostname.split('.').map((part) => {
    if (!part.startsWith('xn--')) return [...part].map((c) => c.codePointAt(0));
    return punycodeDecode(part.slice(4)) ?? [];
  });
}

// Places where Node 20's URL (ada 2.9) departs from the current URL Standard
// and UTS #46. Each entry recognises one precise situation in a mismatch.
const KNOWN_DIVERGENCES = [
  {
    name: 'ACE label that decodes to ASCII',
    reason: 'UTS #46 (revision 33, Unicode 16) processing step 4.1.3: a label starting with "xn--" whose '
          + 'Punycode decodes to the empty string or to ASCII only is an error, so the URL Standard\'s domain to '
          + 'ASCII fails. Node 20 (ada 2.9) predates that step and keeps labels such as "xn--ab-".',
    matches: (ours, node) => ours.failure && !node.failure
      && unicodeLabels(node.hostname).some((label, i) => node.hostname.split('.')[i].startsWith('xn--')
        && label.every((cp) => cp < 0x80)),
  },
  {
    name: 'Bidi Rule on a label that does not start with R or AL',
    reason: 'RFC 5893 section 2, which UTS #46 CheckBidi applies to every label holding an R, AL or AN '
          + 'code point: rule 1 wants the first code point to be L, R or AL, and rule 5 allows no R, AL or AN '
          + 'in a label that starts with L. Node 20 tests only labels whose first code point is R or AL, so it '
          + 'accepts hosts such as "a\u064A", "\u03B4\u0627" or "\u0661".',
    matches: (ours, node) => ours.failure && !node.failure
      && unicodeLabels(node.hostname).some((label) => label.length > 0
        && label.some(isRightToLeftBlock)
        && (!isRightToLeftBlock(label[0]) || isArabicNumber(label[0]))),
  },
  {
    name: 'double-dot segment that empties a non-special path',
    reason: 'https://url.spec.whatwg.org/#path-state: a final double-dot segment shortens the path and then '
          + 'appends the empty string, so the path is [""] and serialises as "/". Node 20 leaves the path empty '
          + '("sc:/.." gives "sc:" there, "sc:/" here).',
    matches: (ours, node, c) => !ours.failure && !node.failure && ours.pathname === '/' && node.pathname === ''
      && FIELDS.every((f) => f === 'href' || f === 'pathname' || ours[f] === node[f])
      && /(^|[/\\])(\.|%2e)(\.|%2e)$/i.test(cleaned(c.input).split(/[?#]/)[0]),
  },
  {
    name: 'dot segment left in a parsed path',
    reason: 'https://url.spec.whatwg.org/#path-state consumes every single-dot and double-dot segment, so '
          + 'a parsed path never holds "." or "..". Node 20 keeps them after a segment that starts with a dot '
          + '("http://h/x/.a/.." gives "/x/.a/.." there, "/x/" here).',
    matches: (ours, node) => !ours.failure && !node.failure && ours.pathname.startsWith('/')
      && node.pathname.split('/').some((segment) => /^(\.|%2e){1,2}$/i.test(segment)),
  },
  {
    name: 'file path segment that only starts like a drive letter',
    reason: 'https://url.spec.whatwg.org/#shorten-a-urls-path keeps a file URL\'s first segment only when it '
          + 'is a normalized Windows drive letter: exactly an ASCII letter and ":". Node 20 also keeps longer '
          + 'segments that merely start that way ("file:///c:x/.." gives "file:///c:x/" there, "file:///" here).',
    matches: (ours, node, c) => !ours.failure && !node.failure && node.protocol === 'file:'
      && FIELDS.every((f) => f === 'href' || f === 'pathname' || ours[f] === node[f])
      && /^\/[A-Za-z]:[^/]+/.test(node.pathname) && !ours.pathname.startsWith(node.pathname.split('/')[1])
      && /(^|[/\\])(\.|%2e)(\.|%2e)([/\\?#]|$)/i.test(cleaned(c.input)),
  },
  {
    name: 'relative input with "#" against a base with an opaque path',
    reason: 'https://url.spec.whatwg.org/#no-scheme-state: when the base has an opaque path, only an input '
          + 'that starts with "#" can be relative to it; anything else is a failure. Node 20 accepts relative '
          + 'inputs that hold a "#" later on ("/#x" against "about:blank" gives "about:/#x").',
    matches: (ours, node, c) => ours.failure && !node.failure && c.base !== null && hasOpaquePath(c.base)
      && !parsesAlone(c.input) && cleaned(c.input).includes('#') && !cleaned(c.input).startsWith('#'),
  },
];

// A blob URL's origin is that of the URL its path holds, so each divergence
// above can also show up one level down, as an origin of "null" here.
KNOWN_DIVERGENCES.push({
  name: 'blob URL whose inner URL meets a divergence above',
  reason: 'https://url.spec.whatwg.org/#concept-url-origin parses a blob URL\'s path as a URL; when that '
        + 'parse meets one of the divergences listed above, Node 20 gets an origin where the standard gets none.',
  matches: (ours, node) => !ours.failure && !node.failure && node.protocol === 'blob:'
    && ours.origin === 'null' && node.origin !== 'null'
    && FIELDS.every((f) => f === 'origin' || ours[f] === node[f])
    && KNOWN_DIVERGENCES.some((d) => d.name !== 'blob URL whose inner URL meets a divergence above'
      && d.matches({ failure: true }, viaNode({ input: node.pathname, base: null }),
        { input: node.pathname, base: null })),
});

function compare(ours, node) {
  if (ours.failure || node.failure) {
    return ours.failure && node.failure ? [] : ['failure'];
  }
  return FIELDS.filter((field) => ours[field] !== node[field]);
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const random = makeRandom(args.seed);
  const generate = makeGenerator(random);
  const cases = [];
  while (cases.length < args.count) {
    const c = generate();
    if (isWellFormed(c.input)) cases.push(c);
  }

  const request = cases.map((c) => JSON.stringify([c.input, c.base])).join('\n') + '\n';
  const run = spawnSync(args.probe, [], { input: request, maxBuffer: 1 << 30, encoding: 'utf8' });
  if (run.status !== 0) {
    console.error(`probe failed (status ${run.status}, signal ${run.signal})\n${run.stderr}`);
    process.exit(2);
  }
  const lines = run.stdout.split('\n');
  const mismatches = [];
  const known = new Map();
  cases.forEach((c, index) => {
    const ours = JSON.parse(lines[index]);
    const node = viaNode(c);
    const fields = compare(ours, node);
    if (fields.length === 0) return;
    const divergence = KNOWN_DIVERGENCES.find((d) => d.matches(ours, node, c));
    if (divergence) {
      known.set(divergence.name, (known.get(divergence.name) ?? 0) + 1);
      return;
    }
    mismatches.push({ ...c, fields, ours, node });
  });

  for (const m of mismatches.slice(0, args.show)) {
    console.log(`input ${JSON.stringify(m.input)} base ${JSON.stringify(m.base)}`);
    for (const field of m.fields) {
      if (field === 'failure') {
        console.log(`  ours ${m.ours.failure ? 'failure' : JSON.stringify(m.ours.href)}`
                    + `  node ${m.node.failure ? 'failure' : JSON.stringify(m.node.href)}`);
      } else {
        console.log(`  ${field}: ours ${JSON.stringify(m.ours[field])}  node ${JSON.stringify(m.node[field])}`);
      }
    }
  }
  for (const [name, count] of known) {
    const { reason } = KNOWN_DIVERGENCES.find((d) => d.name === name);
    console.log(`known divergence, ${count} inputs: ${name}. ${reason}`);
  }
  console.log(`${cases.length} inputs (seed ${args.seed}), ${mismatches.length} mismatches, `
              + `${[...known.values()].reduce((a, b) => a + b, 0)} known divergences`);
  process.exit(mismatches.length === 0 ? 0 : 1);
}

main();
