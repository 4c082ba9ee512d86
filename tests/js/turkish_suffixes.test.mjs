// Every Turkish text of the program (the desktop texts, the command-line and manual texts,
// the launcher entry, the start page's markup and script) writes the product name's case and
// possessive endings as Turkish asks: after an apostrophe, in harmony with the name's last
// vowel, with a buffer consonant after a final vowel and a voiced d or c after it.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";
import vm from "node:vm";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, "..", "..");
// The start page folder as served (LUMIVETA_WWW names another build's).
const www = process.env.LUMIVETA_WWW || path.join(root, "build", "generated", "www");
const read = (...parts) => readFileSync(path.join(...parts), "utf8");
const NAME = JSON.parse(read(root, "config", "build-settings.json")).productName;

const BACK = "aıou";
const ROUNDED = "oöuü";
const HIGH = "ıiuü";
const VOWELS = "aeıioöuü";
const lastVowel = (word) => [...word.toLowerCase()].reverse().find((c) => VOWELS.includes(c));

// What is wrong with `suffix` after `name`, or null. The relative -ki, which keeps its own
// vowel (Lumiveta'daki), ends what is checked.
function suffixFault(name, suffix) {
  const lower = suffix.toLocaleLowerCase("tr");
  if (/[dt][ae]k[ıuü]/.test(lower)) return "the relative -ki keeps its i";
  const letters = lower.split(/(?<=[dt][ae])ki/)[0];
  const last = name.slice(-1).toLocaleLowerCase("tr");
  if (VOWELS.includes(last) && VOWELS.includes(letters[0])) {
    return "no buffer consonant after the vowel";
  }
  // d and c after a vowel or a voiced consonant, t and ç after a voiceless one.
  const voiceless = "fstkçşhp".includes(last);
  if (!voiceless && "tç".includes(letters[0])) return `"${letters[0]}" after a voiced sound`;
  if (voiceless && "dc".includes(letters[0])) return `"${letters[0]}" after a voiceless consonant`;
  let previous = lastVowel(name);
  for (const c of letters) {
    if (!VOWELS.includes(c)) continue;
    if (BACK.includes(c) !== BACK.includes(previous)) return `"${c}" breaks front and back harmony`;
    if (!HIGH.includes(c) && ROUNDED.includes(c)) return `"${c}" is no suffix vowel`;
    if (HIGH.includes(c) && ROUNDED.includes(c) !== ROUNDED.includes(previous)) {
      return `"${c}" breaks rounding harmony`;
    }
    previous = c;
  }
  return null;
}

// Every place the name takes an ending in `text`, with what is wrong with it.
function faults(text) {
  const found = [];
  const ending = new RegExp(`${NAME}(['’]?)(\\p{L}*)`, "gu");
  for (const [whole, apostrophe, suffix] of text.matchAll(ending)) {
    if (!suffix) continue;
    const fault = apostrophe ? suffixFault(NAME, suffix) : "no apostrophe before the ending";
    if (fault) found.push(`${whole}: ${fault}`);
  }
  return found;
}

describe("the rule", () => {
  // [name, suffix, right]
  const cases = [
    ...["yı", "ya", "da", "dan", "sı", "nın", "yla", "sını", "sından", "daki", "dakiler", "lar"]
      .map((s) => ["Lumiveta", s, true]),
    ...["ı", "a", "tan", "ta", "i", "yi", "ye", "de", "den", "si", "nin", "ın", "yu", "sü", "ça"]
      .map((s) => ["Lumiveta", s, false]),
    ["Lumiveta", "dakı", false],
    ["Kelmar", "ı", true],
    ["Kelmar", "dan", true],
    ["Kelmar", "yı", true],
    ["Kelmar", "a", true],
    ["Kelmar", "tan", false],
    ["Kelmar", "i", false],
    ["Örnek", "i", true],
    ["Örnek", "ten", true],
    ["Örnek", "den", false],
    ["Örnek", "ı", false],
    ["Durum", "u", true],
    ["Durum", "ı", false],
    ["Tülü", "yü", true],
    ["Tülü", "yu", false],
  ];
  for (const [name, suffix, right] of cases) {
    test(`${name}'${suffix} is ${right ? "right" : "wrong"}`, () => {
      assert.equal(suffixFault(name, suffix) === null, right, suffixFault(name, suffix) ?? "");
    });
  }

  test("finds an ending without an apostrophe, and ignores the bare name", () => {
    assert.deepEqual(faults(`${NAME}yı aç; ${NAME} çalışıyor; ${NAME}’yı aç`), [
      `${NAME}yı: no apostrophe before the ending`,
    ]);
  });
});

// A C++ table of texts: each entry is one or more adjacent string literals and a comma.
function cppTable(source, name) {
  const start = source.indexOf(`constexpr TextTable ${name}{{`);
  assert.ok(start >= 0, `no table ${name}`);
  const body = source.slice(start, source.indexOf("}};", start));
  const texts = [];
  let current = "";
  for (const [, literal, comma] of body.matchAll(/"((?:[^"\\]|\\.)*)"(\s*,)?/g)) {
    current += JSON.parse(`"${literal}"`);
    if (comma) {
      texts.push(current);
      current = "";
    }
  }
  return texts;
}

function jsonTexts(value) {
  if (typeof value === "string") return [value];
  if (Array.isArray(value)) return value.flatMap(jsonTexts);
  if (value && typeof value === "object") return Object.values(value).flatMap(jsonTexts);
  return [];
}

function moduleExports(file) {
  const module = { exports: {} };
  vm.runInNewContext(read(file), { module });
  return module.exports;
}

const textsSource = read(root, "src", "core", "texts.cpp");
// Comments go first: one may hold a brace.
const enumerators = read(root, "src", "core", "texts.hpp")
  .replace(/\/\/.*$/gm, "")
  .match(/enum class Text : std::size_t \{([^}]*)\}/)[1]
  .split(",")
  .filter((e) => e.trim()).length;

const SOURCES = {
  "desktop texts (src/core/texts.cpp)": () => {
    const turkish = cppTable(textsSource, "turkish");
    assert.equal(turkish.length, enumerators);
    assert.equal(cppTable(textsSource, "english").length, enumerators);
    return turkish;
  },
  "command-line and manual texts (src/core/command_line_texts.json)": () =>
    jsonTexts(JSON.parse(read(root, "src", "core", "command_line_texts.json")).tr).map((t) =>
      t.replaceAll("{productName}", NAME)
    ),
  "launcher entry (packaging/lumiveta.desktop.in)": () =>
    [...read(root, "packaging", "lumiveta.desktop.in").matchAll(/^[A-Za-z]+\[tr\]=(.*)$/gm)]
      .map((m) => m[1].replaceAll("@LV_PRODUCT_NAME@", NAME)),
  "start page texts (metinler.js)": () =>
    Object.values(moduleExports(path.join(www, "metinler.js")).tr),
  "start page markup (index.html)": () => [read(www, "index.html").replace(/&#39;|&apos;/g, "'")],
};

describe("every Turkish text", () => {
  for (const [source, texts] of Object.entries(SOURCES)) {
    test(source, () => {
      const all = texts();
      assert.ok(all.length > 0 && all.every((t) => typeof t === "string"));
      assert.deepEqual(all.flatMap(faults), []);
    });
  }
});
