// The start page's rules, loaded as the build fills them in, without a page; and the page's
// start, its scripts run in the order its markup loads them.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import path from "node:path";
import vm from "node:vm";

const here = path.dirname(fileURLToPath(import.meta.url));
// The start page folder as served (LUMIVETA_WWW names another build's).
const www = process.env.LUMIVETA_WWW || path.join(here, "..", "..", "build", "generated", "www");

// The rules as a CommonJS module with no window: the file must only define and export.
function load() {
  const module = { exports: {} };
  vm.runInNewContext(readFileSync(path.join(www, "kurallar.js"), "utf8"), { module, URL, encodeURIComponent });
  return module.exports;
}
const R = load();
const plain = (value) => (value === null ? null : JSON.parse(JSON.stringify(value)));
const EK = ["127.0.0.1:8080", "dev.test", "localhost:3000"];

describe("the module", () => {
  test("exports exactly the rules, and the patterns from the build settings", () => {
    assert.deepEqual(Object.keys(R), [
      "IZINLI", "izinliMi", "adresCoz", "bilgiDogrula", "donusCoz", "epostaGecerli",
      "epostaKucuk", "kodTemizle", "merkezYanitDogrula", "girisAdresi", "sekmeDongusu", "dilSec",
    ]);
    assert.deepEqual(plain(R.IZINLI), [
      "kelmar.example", "*.kelmar.example", "lumiveta.example", "*.lumiveta.example",
      "*.lumiveta-cloud.example",
    ]);
  });

  test("no rule throws, whatever it is given", () => {
    const odd = [undefined, null, 0, NaN, {}, [], Symbol("s"), { toString: () => { throw 1; } },
      "\u0000", "x".repeat(100_000)];
    for (const name of Object.keys(R).filter((k) => typeof R[k] === "function")) {
      for (const a of odd) for (const b of odd) {
        assert.doesNotThrow(() => R[name](a, b, b), `${name}`);
      }
    }
  });
});

describe("izinliMi", () => {
  // The allow-list rule's cases, shared with the shell's unit tests and the bridge's.
  const shared = JSON.parse(readFileSync(path.join(here, "..", "data", "allow_list.json"), "utf8"));
  for (const { host, testHosts, allowed, note } of shared.cases) {
    test(`${JSON.stringify(host)} with ${JSON.stringify(testHosts)} → ${allowed} (${note})`, () => {
      assert.equal(R.izinliMi(host, testHosts), allowed);
    });
  }
});

describe("adresCoz", () => {
  const acme = { host: "acme.kelmar.example", kok: "https://acme.kelmar.example" };
  const cases = [
    ["acme.kelmar.example", [], acme],
    ["  ACME.Kelmar.Example  ", [], acme],
    ["https://acme.kelmar.example/kartvizit/ali?x=1#y", [], acme],
    ["//acme.kelmar.example", [], acme],
    ["///acme.kelmar.example/a", [], acme],
    ["HTTPS://acme.kelmar.example", [], acme],
    ["https://acme.kelmar.example:443/", [], acme],
    ["https://acme.kelmar.example:8443/", [], { host: "acme.kelmar.example:8443", kok: "https://acme.kelmar.example:8443" }],
    ["http://acme.kelmar.example", [], null],
    ["ftp://acme.kelmar.example", [], null],
    ["https://ali@acme.kelmar.example", [], null],
    ["https://ali:x@acme.kelmar.example", [], null],
    ["https://[::1]/", [], null],
    ["localhost", [], null],
    ["http://localhost:3000", EK, null], // no dot, even on the extra list
    ["http://127.0.0.1:8080/x", EK, { host: "127.0.0.1:8080", kok: "http://127.0.0.1:8080" }],
    ["http://dev.test", EK, { host: "dev.test", kok: "http://dev.test" }],
    ["http://127.0.0.1:8081", EK, null],
    ["şirket.kelmar.example", [], { host: "xn--irket-idb.kelmar.example", kok: "https://xn--irket-idb.kelmar.example" }],
    ["", [], null],
    ["   ", [], null],
    [null, [], null],
    ["https://", [], null],
    ["javascript:alert(1)", [], null],
    ["a b.kelmar.example", [], null],
  ];
  for (const [input, ek, expected] of cases) {
    test(`${JSON.stringify(input)} → ${JSON.stringify(expected)}`, () => {
      assert.deepEqual(plain(R.adresCoz(input, ek)), expected);
    });
  }
});

describe("bilgiDogrula", () => {
  const adres = { host: "acme.kelmar.example", kok: "https://acme.kelmar.example" };
  const good = {
    urun: "lumiveta",
    ad: "Acme A.Ş.",
    logo: "https://acme.kelmar.example/logo.png",
    uygulama: "https://acme.kelmar.example/uygulama",
    giris: "https://acme.kelmar.example/giris?x=1",
  };
  const record = {
    host: "acme.kelmar.example",
    kok: "https://acme.kelmar.example",
    ad: "Acme A.Ş.",
    logo: "https://acme.kelmar.example/logo.png",
    uygulama: "https://acme.kelmar.example/uygulama",
    giris: "https://acme.kelmar.example/giris?x=1",
    son: 0,
  };
  const cases = [
    ["a good answer", good, record],
    ["urun in another case", { ...good, urun: "Lumiveta" }, null],
    ["no urun", { ...good, urun: undefined }, null],
    ["uygulama on a subdomain", { ...good, uygulama: "https://x.acme.kelmar.example/u" }, null],
    ["uygulama on another host", { ...good, uygulama: "https://evil.example/u" }, null],
    ["uygulama over http", { ...good, uygulama: "http://acme.kelmar.example/u" }, null],
    ["uygulama relative", { ...good, uygulama: "/uygulama" }, null],
    ["uygulama not a string", { ...good, uygulama: ["https://acme.kelmar.example/u"] }, null],
    ["giris on another host", { ...good, giris: "https://evil.example/g" }, null],
    ["giris over http on the same host", { ...good, giris: "http://acme.kelmar.example/g" },
      { ...record, giris: "http://acme.kelmar.example/g" }],
    ["a data: logo", { ...good, logo: "data:image/png;base64,AAAA" }, { ...record, logo: "" }],
    ["a javascript: logo", { ...good, logo: "javascript:alert(1)" }, { ...record, logo: "" }],
    ["an unparsable logo", { ...good, logo: "::::" }, { ...record, logo: "" }],
    ["an http logo", { ...good, logo: "HTTP://cdn.example/L.png" }, { ...record, logo: "http://cdn.example/L.png" }],
    ["no logo", { ...good, logo: undefined }, { ...record, logo: "" }],
    ["an empty name", { ...good, ad: "" }, { ...record, ad: "acme.kelmar.example" }],
    ["no name", { ...good, ad: undefined }, { ...record, ad: "acme.kelmar.example" }],
    ["a long name", { ...good, ad: "x".repeat(100) }, { ...record, ad: "x".repeat(80) }],
    ["a number as name", { ...good, ad: 42 }, { ...record, ad: "42" }],
    ["a name with markup", { ...good, ad: "<b>Acme</b>" }, { ...record, ad: "<b>Acme</b>" }],
    ["addresses come out normalised", { ...good, uygulama: "HTTPS://ACME.kelmar.example/a/../u" },
      { ...record, uygulama: "https://acme.kelmar.example/u" }],
    ["no answer", null, null],
    ["a string", "lumiveta", null],
  ];
  for (const [what, j, expected] of cases) {
    test(what, () => assert.deepEqual(plain(R.bilgiDogrula(j, adres, [])), expected));
  }

  test("plain http only for a host of the extra list", () => {
    const dev = { host: "dev.test", kok: "http://dev.test" };
    const j = { urun: "lumiveta", uygulama: "http://dev.test/u", giris: "http://dev.test/g" };
    assert.equal(R.bilgiDogrula(j, dev, EK).uygulama, "http://dev.test/u");
    assert.equal(R.bilgiDogrula(j, dev, []), null);
  });
});

describe("donusCoz", () => {
  const kod = "0123456789abcdef0123456789abcdef";
  const cases = [
    [`lumiveta://giris?h=Acme.Kelmar.Example&kod=${kod}`, { h: "acme.kelmar.example", kod }],
    [`LUMIVETA://giris?h=a.kelmar.example&kod=${kod.toUpperCase()}`, { h: "a.kelmar.example", kod }],
    [`lumiveta://herhangi/yol?kod=${kod}`, { h: "", kod }],
    [`lumiveta://giris?h=a&kod=${kod.slice(1)}`, null],
    [`lumiveta://giris?h=a&kod=${kod}0`, null],
    [`lumiveta://giris?h=a&kod=${kod.slice(1)}g`, null],
    [`lumiveta://giris?h=a`, null],
    [`https://giris?h=a&kod=${kod}`, null],
    ["giris?kod=x", null],
    [undefined, null],
  ];
  for (const [link, expected] of cases) {
    test(String(link), () => assert.deepEqual(plain(R.donusCoz(link)), expected));
  }
});

describe("epostaGecerli", () => {
  const cases = [
    ["ad.soyad@sirketiniz.example", true],
    ["  AD@Sirket.EXAMPLE  ", true],
    ["ad@sirket.e", false],
    [`${"a".repeat(64)}@sirket.example`, true],
    [`${"a".repeat(65)}@sirket.example`, false],
    ["a d@sirket.example", false],
    ["ad@@sirket.example", false],
    ["ad@sirket", false],
    ["@sirket.example", false],
    [`a@${"b".repeat(150)}.example`, true], // 160 characters
    [`a@${"b".repeat(151)}.example`, false], // 161 characters
    [` ${"a".repeat(10)}@sirket.example${" ".repeat(150)}`, false], // untrimmed length counts
    [undefined, false],
  ];
  for (const [text, expected] of cases) {
    test(`${JSON.stringify(text)?.slice(0, 40)} → ${expected}`, () => assert.equal(R.epostaGecerli(text), expected));
  }
});

describe("epostaKucuk", () => {
  const cases = [
    ["AYSE.YİLMAZ@KELMAR.EXAMPLE", "ayse.yilmaz@kelmar.example"], // caps lock, Turkish keyboard
    ["AYSE.YILMAZ@KELMAR.EXAMPLE", "ayse.yilmaz@kelmar.example"], // I stays i
    ["AYSE.YI\u0307LMAZ@KELMAR.EXAMPLE", "ayse.yilmaz@kelmar.example"], // I and a combining dot
    ["  İİ@Sirket.Example ", "ii@sirket.example"],
    ["ayşe.ılgaz@kelmar.example", "ayşe.ılgaz@kelmar.example"], // dotless ı is a letter of its own
    ["ŞÜKRÜ.ÖZ@KELMAR.EXAMPLE", "şükrü.öz@kelmar.example"],
    [undefined, ""],
  ];
  for (const [text, expected] of cases) {
    test(`${JSON.stringify(text)} → ${JSON.stringify(expected)}`, () => {
      assert.equal(R.epostaKucuk(text), expected);
      assert.ok(!R.epostaKucuk(text).includes("\u0307"));
    });
  }
});

describe("kodTemizle", () => {
  const cases = [
    ["123456", "123456"],
    ["123 456", "123456"],
    ["12-34-56", "123456"],
    [" 1234567890 ", "1234567890"],
    ["12345", ""],
    ["12345678901", ""],
    ["abc", ""],
    ["١٢٣٤٥٦", ""], // digits of other scripts are not decimal ASCII digits
    [123456, "123456"],
    [undefined, ""],
  ];
  for (const [input, expected] of cases) {
    test(`${JSON.stringify(input)} → ${JSON.stringify(expected)}`, () => assert.equal(R.kodTemizle(input), expected));
  }
});

describe("merkezYanitDogrula", () => {
  const kod = "0123456789abcdef0123456789abcdef";
  const good = { ok: true, alan: "acme.kelmar.example", kod, giris: "https://acme.kelmar.example/giris" };
  const answer = { host: "acme.kelmar.example", kok: "https://acme.kelmar.example", kod };
  const cases = [
    ["a good answer", good, answer],
    ["without giris", { ...good, giris: undefined }, answer],
    ["giris not a string is not checked", { ...good, giris: 7 }, answer],
    ["alan as a full address", { ...good, alan: "https://acme.kelmar.example/x" }, answer],
    ["ok as a string", { ...good, ok: "true" }, null],
    ["ok missing", { ...good, ok: undefined }, null],
    ["a code in upper case", { ...good, kod: kod.toUpperCase() }, null],
    ["a short code", { ...good, kod: kod.slice(1) }, null],
    ["alan off the allow-list", { ...good, alan: "evil.example", giris: undefined }, null],
    ["alan with a port", { ...good, alan: "acme.kelmar.example:8443", giris: undefined }, null],
    ["alan over http", { ...good, alan: "http://acme.kelmar.example" }, null],
    ["the bare cloud domain", { ...good, alan: "lumiveta-cloud.example", giris: undefined }, null],
    ["giris on another host", { ...good, giris: "https://evil.example/giris" }, null],
    ["giris on a subdomain", { ...good, giris: "https://x.acme.kelmar.example/giris" }, null],
    ["giris unparsable", { ...good, giris: "giris" }, null],
    ["no answer", null, null],
  ];
  for (const [what, j, expected] of cases) {
    test(what, () => assert.deepEqual(plain(R.merkezYanitDogrula(j, [])), expected));
  }
});

describe("girisAdresi", () => {
  const cases = [
    ["https://a.kelmar.example/giris", "abc", "v1", "https://a.kelmar.example/giris?mobil_kod=abc#~v1"],
    ["https://a.kelmar.example/giris?x=1", "abc", "v1", "https://a.kelmar.example/giris?x=1&mobil_kod=abc#~v1"],
    ["https://a.kelmar.example/g", "a b&c=d/é", "", "https://a.kelmar.example/g?mobil_kod=a%20b%26c%3Dd%2F%C3%A9#~"],
    // a return link's: no verifier, no fragment
    ["https://a.kelmar.example/giris", "abc", undefined, "https://a.kelmar.example/giris?mobil_kod=abc"],
    ["https://a.kelmar.example/giris?dil=tr", "abc", undefined, "https://a.kelmar.example/giris?dil=tr&mobil_kod=abc"],
  ];
  for (const [giris, kod, v, expected] of cases) {
    test(expected, () => assert.equal(R.girisAdresi(giris, kod, v), expected));
  }
});

describe("sekmeDongusu", () => {
  // [index of the focused control (-1: none of them), controls, backwards, expected]
  const cases = [
    [2, 3, false, 0], // past the last: round to the first
    [0, 3, false, -1], // the engine's own order
    [1, 3, false, -1],
    [-1, 3, false, -1], // from the card itself on to its first control: the engine's
    [0, 3, true, 2], // before the first: round to the last
    [-1, 3, true, 2], // back from the card itself would leave the page too
    [2, 3, true, -1],
    [1, 3, true, -1],
    [0, 1, false, 0], // one control: it stays
    [0, 1, true, 0],
    [-1, 0, false, -1], // no control: the engine decides
    [-1, 0, true, -1],
    [3, 3, false, -1], // an index the list does not have
    [-2, 3, true, -1],
    [1.5, 3, false, -1],
    ["1", 3, false, -1],
    [1, "3", true, -1],
  ];
  for (const [index, count, back, expected] of cases) {
    test(`${JSON.stringify(index)} of ${JSON.stringify(count)}${back ? " backwards" : ""} → ${expected}`, () =>
      assert.equal(R.sekmeDongusu(index, count, back), expected));
  }
});

describe("dilSec", () => {
  // The page's cases of the language table shared with the shell's unit tests (a case without
  // a language: the engine reports none).
  const shared = JSON.parse(readFileSync(path.join(here, "..", "data", "languages.json"), "utf8"));
  for (const { language, page, note } of shared.cases) {
    test(`${JSON.stringify(language)} → ${page} (${note})`, () => assert.equal(R.dilSec(language), page));
  }
});

// The page part at start, in a page of its own: storage, fetch and the few elements it uses,
// as far as the start sequence and the saved list need them.
class FakeElement {
  constructor(doc, tag) {
    this.doc = doc;
    this.tagName = tag;
    this.hidden = true;
    this.children = [];
    this.listeners = {};
    this.attributes = {};
    this.ownText = "";
    this.className = "";
  }
  get textContent() {
    return this.children.length ? this.children.map((c) => c.textContent).join("") : this.ownText;
  }
  set textContent(text) {
    this.ownText = String(text);
    this.children = [];
  }
  addEventListener(type, fn) {
    (this.listeners[type] ||= []).push(fn);
  }
  click() {
    for (const fn of this.listeners.click || []) fn({ preventDefault() {} });
  }
  focus() {
    this.doc.activeElement = this;
  }
  closest() {
    return null;
  }
  appendChild(child) {
    this.children.push(child);
    return child;
  }
  setAttribute(name, value) {
    this.attributes[name] = String(value);
  }
  getAttribute(name) {
    return name in this.attributes ? this.attributes[name] : null;
  }
  removeAttribute(name) {
    delete this.attributes[name];
  }
  querySelectorAll(selector) {
    const found = [];
    const walk = (e) => {
      for (const c of e.children) {
        if (`.${c.className}` === selector) found.push(c);
        walk(c);
      }
    };
    walk(this);
    return found;
  }
}

const SCRIPTS = [...readFileSync(path.join(www, "index.html"), "utf8").matchAll(/<script src="([^"]+)">/g)]
  .map((m) => readFileSync(path.join(www, m[1]), "utf8"));
const INFO = "/wp-json/lvk/v1/uygulama-bilgi";

// Starts the page with `items` stored in local storage; every origin answers the product
// information request as a product installation of its own host would.
function startPage(
  items,
  etkin,
  ek = [],
  { reachable = () => true, timers = { setTimeout, clearTimeout }, zaman, crypto, shell, search = "", lastCode } = {}
) {
  const listeners = { window: {}, document: {} };
  const listen = (on) => (type, fn) => (listeners[on][type] ||= []).push(fn);
  const doc = { activeElement: null, elements: new Map(), hidden: false, addEventListener: listen("document") };
  doc.getElementById = (id) => {
    if (!doc.elements.has(id)) doc.elements.set(id, new FakeElement(doc, "element"));
    return doc.elements.get(id);
  };
  doc.createElement = (tag) => new FakeElement(doc, tag);
  doc.documentElement = new FakeElement(doc, "html");
  doc.querySelectorAll = () => [];
  const storage = new Map([
    ["lumiveta-sirketler", JSON.stringify(items)],
    ["lumiveta-etkin", etkin],
    ...(lastCode === undefined ? [] : [["lumiveta-son-kod", lastCode]]),
  ]);
  const asked = [];
  const left = [];
  const win = {
    document: doc,
    LUMIVETA_IZINLI_EK: ek,
    LUMIVETA_ZAMAN: zaman,
    crypto,
    localStorage: {
      getItem: (k) => (storage.has(k) ? storage.get(k) : null),
      setItem: (k, v) => storage.set(k, String(v)),
    },
    location: { search, replace: (address) => left.push(address) },
    ...(shell ? { Capacitor: shell } : {}),
    URLSearchParams,
    AbortController,
    ...timers,
    addEventListener: listen("window"),
    fetch(address) {
      asked.push(String(address));
      if (!reachable()) return Promise.reject(new TypeError("Load failed"));
      const origin = String(address).slice(0, -INFO.length);
      const body = String(address).endsWith("/giris-eposta")
        ? { ok: true, b: "1".repeat(32) } // the central service sent a code
        : { urun: "lumiveta", ad: "Şirket", uygulama: `${origin}/uygulama/`, giris: `${origin}/giris` };
      return Promise.resolve({
        status: 200,
        json: () => Promise.resolve(body),
        text: () => Promise.resolve(JSON.stringify(body)),
      });
    },
  };
  const context = vm.createContext({ window: win, URL, encodeURIComponent });
  for (const script of SCRIPTS) vm.runInContext(script, context);
  const shown = () => ["lv-aciliyor", "lv-hata", "lv-eposta", "lv-kod", "lv-sec", "lv-onay"].filter(
    (id) => !doc.getElementById(id).hidden
  );
  const listed = () => doc.getElementById("lv-liste").children.map((li) => li.children[0]);
  return {
    asked,
    left,
    shown,
    listed: () => listed().map((button) => button.children[1].textContent),
    open: (host) => listed().find((button) => button.children[1].textContent === host).click(),
    stored: () => JSON.parse(storage.get("lumiveta-sirketler")).map((s) => s.host),
    fire: (on, type) => (listeners[on][type] || []).forEach((fn) => fn({ type })),
    doc,
  };
}

async function settled() {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
}

describe("saved companies at start", () => {
  const entry = (host, kok) => ({
    host, ad: host, logo: "", uygulama: `https://${host}/uygulama/`, giris: `https://${host}/giris`, son: 1,
    ...(kok === undefined ? {} : { kok }),
  });
  const OTHER = entry("b.kelmar.example", "https://b.kelmar.example");
  const cases = [
    // [the record's kok, host, extra list, kept]
    ["https://acme.kelmar.example", "acme.kelmar.example", [], true],
    ["https://evil.test", "acme.kelmar.example", [], false],
    ["https://kelmar.example", "acme.kelmar.example", [], false],
    ["https://x.acme.kelmar.example", "acme.kelmar.example", [], false],
    ["http://acme.kelmar.example", "acme.kelmar.example", [], false],
    ["https://acme.kelmar.example/", "acme.kelmar.example", [], false],
    ["https://acme.kelmar.example/yol", "acme.kelmar.example", [], false],
    ["https://acme.kelmar.example:443", "acme.kelmar.example", [], false],
    ["https://acme.kelmar.example:8443", "acme.kelmar.example", [], false],
    ["https://ACME.kelmar.example", "acme.kelmar.example", [], false],
    ["acme.kelmar.example", "acme.kelmar.example", [], false],
    ["https://ali@acme.kelmar.example", "acme.kelmar.example", [], false],
    [["https://acme.kelmar.example"], "acme.kelmar.example", [], false],
    [undefined, "acme.kelmar.example", [], false],
    ["https://acme.kelmar.example", "ACME.kelmar.example", [], false],
    ["http://dev.test", "dev.test", ["dev.test"], true],
    ["https://dev.test", "dev.test", ["dev.test"], true],
    ["http://dev.test:8080", "dev.test:8080", ["dev.test:8080"], true],
    ["http://dev.test", "dev.test:8080", ["dev.test:8080"], false],
    ["http://evil.test", "dev.test", ["dev.test"], false],
  ];
  for (const [kok, host, ek, kept] of cases) {
    test(`${host} with kok ${JSON.stringify(kok)}${ek.length ? " on the extra list" : ""}: ${kept ? "kept" : "dropped"}`, async () => {
      const p = startPage([entry(host, kok), OTHER], host, ek);
      await settled();
      if (kept) {
        assert.deepEqual(p.asked, [kok + INFO]);
        assert.deepEqual(p.left, [`${kok}/uygulama/`]);
        assert.deepEqual(p.stored(), [OTHER.host, host]);
        return;
      }
      // Not a request anywhere, the first screen, and the other company still opens.
      assert.deepEqual(p.asked, []);
      assert.deepEqual(p.shown(), ["lv-eposta"]);
      assert.deepEqual(p.listed(), [OTHER.host]);
      p.open(OTHER.host);
      await settled();
      assert.deepEqual(p.asked, [OTHER.kok + INFO]);
      assert.deepEqual(p.left, [`${OTHER.kok}/uygulama/`]);
      assert.deepEqual(p.stored(), [OTHER.host]);
    });
  }
});

describe("the error card tries the company again by itself", () => {
  const HOST = "acme.kelmar.example";
  const KOK = `https://${HOST}`;
  const SAVED = [{ host: HOST, ad: "Acme", logo: "", uygulama: `${KOK}/uygulama/`, giris: `${KOK}/giris`, son: 1, kok: KOK }];
  const settings = JSON.parse(readFileSync(path.join(here, "..", "..", "config", "build-settings.json"), "utf8"));

  // Timers of the page's own waits (minutes), which the test runs by hand; the fetch's
  // time-out (seconds) never fires here.
  function clock() {
    const waits = new Map();
    let next = 1;
    return {
      timers: {
        setTimeout: (fn, ms) => (waits.set(next, { fn, ms }), next++),
        clearTimeout: (id) => waits.delete(id),
      },
      pending: () => [...waits.values()].filter((t) => t.ms >= 60000).map((t) => t.ms / 60000),
      run() {
        const [id, t] = [...waits].find(([, t]) => t.ms >= 60000);
        waits.delete(id);
        t.fn();
      },
    };
  }

  test("shown: only the network's return or the user tries again", async () => {
    let up = false;
    const c = clock();
    const p = startPage(SAVED, HOST, [], { reachable: () => up, timers: c.timers });
    await settled();
    assert.deepEqual([p.shown(), p.asked.length, c.pending()], [["lv-hata"], 1, []]);
    p.fire("window", "online");
    await settled();
    assert.deepEqual([p.shown(), p.asked.length], [["lv-hata"], 2]);
    up = true;
    p.fire("window", "online");
    await settled();
    assert.deepEqual(p.left, [`${KOK}/uygulama/`]);
    // Away from the card, the network's return asks nothing more.
    p.fire("window", "online");
    await settled();
    assert.equal(p.asked.length, 3);
  });

  test("hidden: after growing pauses from the shell's list, until it answers", async () => {
    let up = false;
    const c = clock();
    const p = startPage(SAVED, HOST, [], { reachable: () => up, timers: c.timers });
    await settled();
    p.doc.hidden = true;
    p.fire("document", "visibilitychange");
    const waited = [];
    for (let i = 0; i < settings.retryPausesMinutes.length + 2; i++) {
      assert.equal(c.pending().length, 1);
      waited.push(c.pending()[0]);
      c.run();
      await settled();
      assert.deepEqual(p.shown(), ["lv-hata"]);
    }
    const last = settings.retryPausesMinutes.at(-1);
    assert.deepEqual(waited, [...settings.retryPausesMinutes, last, last]);
    // Shown again: the card waits for the user.
    p.doc.hidden = false;
    p.fire("document", "visibilitychange");
    assert.deepEqual(c.pending(), []);
    p.doc.hidden = true;
    p.fire("document", "visibilitychange");
    up = true;
    c.run();
    await settled();
    assert.deepEqual(p.left, [`${KOK}/uygulama/`]);
    assert.deepEqual(c.pending(), []);
  });
});

describe("the page's own waits: the real ones, or a test build's shorter ones", () => {
  const HOST = "acme.kelmar.example";
  const KOK = `https://${HOST}`;
  const SAVED = [{ host: HOST, ad: "Acme", logo: "", uygulama: `${KOK}/uygulama/`, giris: `${KOK}/giris`, son: 1, kok: KOK }];
  // The saved company's time-out, the first pause of its error card while hidden, a typed
  // address's time-out and the resend countdown's second.
  const REAL = { opening: [8000], hiddenCard: [60000], typed: [10000], countdown: [1000] };
  const cases = [
    // [the scale the shell hands (window.LUMIVETA_ZAMAN), the waits]
    [undefined, REAL],
    [1, REAL],
    [0.05, { opening: [400], hiddenCard: [3000], typed: [500], countdown: [50] }],
    [0.001, { opening: [8], hiddenCard: [60], typed: [10], countdown: [1] }],
    // Nothing the shell hands: the real waits.
    [0, REAL],
    [-0.5, REAL],
    [2, REAL],
    [Infinity, REAL],
    [NaN, REAL],
    ["0.05", REAL],
    [null, REAL],
  ];

  // Every wait the page asks for, by kind; none of them runs.
  function recorder() {
    const asked = [];
    let next = 1;
    const record = (fn, ms) => (asked.push(ms), next++);
    return {
      timers: { setTimeout: record, clearTimeout() {}, setInterval: record, clearInterval() {} },
      take: () => asked.splice(0),
    };
  }

  for (const [zaman, expected] of cases) {
    test(`scale ${String(zaman)} → ${JSON.stringify(expected)}`, async () => {
      const seen = {};
      const opening = recorder();
      const p = startPage(SAVED, HOST, [], { reachable: () => false, timers: opening.timers, zaman });
      await settled();
      assert.deepEqual(p.shown(), ["lv-hata"]);
      seen.opening = opening.take();
      p.doc.hidden = true;
      p.fire("document", "visibilitychange");
      seen.hiddenCard = opening.take();

      const fresh = recorder();
      const q = startPage([], "", [], { timers: fresh.timers, zaman, crypto: globalThis.crypto });
      await settled();
      const $ = (id) => q.doc.getElementById(id);
      $("lv-adrese-gec").click();
      $("lv-adres").value = HOST;
      $("lv-form").listeners.submit[0]({ preventDefault() {} });
      await settled();
      assert.deepEqual(q.shown(), ["lv-onay"]);
      seen.typed = fresh.take();
      $("lv-onay-vazgec").click();
      $("lv-ep").value = "ali@sirketiniz.example";
      $("lv-ep-form").listeners.submit[0]({ preventDefault() {} });
      await settled();
      assert.deepEqual(q.shown(), ["lv-kod"]);
      seen.countdown = fresh.take();

      assert.deepEqual(seen, expected);
    });
  }
});

describe("a warning and its field, as a screen reader meets them", () => {
  // The field's state after a submit of `typed`: [aria-invalid, aria-describedby, warning text].
  const TEXT = { epGecersiz: "Geçerli bir e-posta adresi yazın.", bos: "Şirketinizin adresini yazın." };
  const cases = [
    // [what the test does first, field, form, warning, typed, expected]
    ["e-mail card", "lv-ep", "lv-ep-form", "lv-ep-uyari", "", ["true", "lv-ep-uyari", TEXT.epGecersiz]],
    ["e-mail card", "lv-ep", "lv-ep-form", "lv-ep-uyari", "ali@", ["true", "lv-ep-uyari", TEXT.epGecersiz]],
    // Nothing wrong with what was typed (this page has no crypto): described, not invalid.
    ["e-mail card", "lv-ep", "lv-ep-form", "lv-ep-uyari", "ali@sirketiniz.example", ["false", "lv-ep-uyari", null]],
    ["address card", "lv-adres", "lv-form", "lv-uyari", "  ", ["true", "lv-uyari", TEXT.bos]],
    ["address card", "lv-adres", "lv-form", "lv-uyari", "evil.test", ["true", "lv-uyari", null]],
    // Accepted: the warning goes, and with it the description and the invalid state.
    ["address card", "lv-adres", "lv-form", "lv-uyari", "acme.kelmar.example", ["false", null, null]],
  ];
  for (const [where, fieldId, formId, warningId, typed, expected] of cases) {
    test(`${where}: ${JSON.stringify(typed)} → ${JSON.stringify(expected)}`, async () => {
      const p = startPage([], "");
      await settled();
      const $ = (id) => p.doc.getElementById(id);
      if (formId === "lv-form") $("lv-adrese-gec").click();
      const field = $(fieldId);
      const before = [field.getAttribute("aria-invalid"), field.getAttribute("aria-describedby"), field.getAttribute("title")];
      assert.deepEqual(before, ["false", null, null], "before any submit");
      // A first failed submit, so that the one under test must also clear what it left.
      field.value = "";
      $(formId).listeners.submit[0]({ preventDefault() {} });
      field.value = typed;
      $(formId).listeners.submit[0]({ preventDefault() {} });
      await settled();
      const warning = $(warningId);
      const [invalid, describedBy, title] = expected;
      assert.deepEqual(
        [field.getAttribute("aria-invalid"), field.getAttribute("aria-describedby")],
        [invalid, describedBy]
      );
      // The description is the shown warning's own text, whatever it says.
      assert.equal(field.getAttribute("title"), describedBy ? warning.textContent : null);
      assert.equal(warning.hidden, !describedBy);
      if (title !== null) assert.equal(warning.textContent, title);
    });
  }
});

// The shell's side as the bridge offers it: the App plugin, whose getLaunchUrl answers only
// when the test says so.
function launchShell() {
  const calls = [];
  let answer;
  const answered = new Promise((resolve) => (answer = resolve));
  return {
    calls,
    answer,
    shell: {
      isNativePlatform: () => true,
      PluginHeaders: [{ name: "App", methods: [] }],
      nativePromise(plugin, method) {
        calls.push(`${plugin}.${method}`);
        return method === "getLaunchUrl" ? answered : Promise.reject(new Error("none"));
      },
      nativeCallback: () => "",
    },
  };
}

describe("a returning user's start: the product information asked while the launch link is on its way", () => {
  const A = "a.kelmar.example";
  const B = "b.kelmar.example";
  const saved = (host, son) => ({
    host, kok: `https://${host}`, ad: host, logo: "", uygulama: `https://${host}/uygulama/`,
    giris: `https://${host}/giris`, son,
  });
  const SAVED = [saved(A, 2), saved(B, 1)];
  const code = "c".repeat(32);
  const cases = [
    // [launch link, last link's code, the requests, the one address the page leaves for]
    [undefined, undefined, [A], `https://${A}/uygulama/`],
    [`lumiveta://giris?h=${A}&kod=${code}`, undefined, [A], `https://${A}/giris?mobil_kod=${code}`],
    [`lumiveta://giris?kod=${code}`, undefined, [A], `https://${A}/giris?mobil_kod=${code}`],
    // Another saved company: the active one's answer serves no opening of it.
    [`lumiveta://giris?h=${B}&kod=${code}`, undefined, [A, B], `https://${B}/giris?mobil_kod=${code}`],
    // The link handled before: the active company's page.
    [`lumiveta://giris?h=${B}&kod=${code}`, code, [A], `https://${A}/uygulama/`],
  ];
  for (const [url, lastCode, asked, left] of cases) {
    test(`${url || "no launch link"}${lastCode ? " (handled before)" : ""} → ${left}`, async () => {
      const s = launchShell();
      const p = startPage(SAVED, A, [], { shell: s.shell, lastCode });
      await settled();
      // Both on their way from the start; nothing opens before the launch link is known.
      assert.deepEqual(s.calls, ["App.getLaunchUrl"]);
      assert.deepEqual(p.asked, [`https://${A}${INFO}`]);
      assert.deepEqual(p.left, []);
      s.answer(url === undefined ? undefined : { url });
      await settled();
      assert.deepEqual(p.asked, asked.map((host) => `https://${host}${INFO}`));
      assert.deepEqual(p.left, [left]);
    });
  }

  // The early answer serves the start's own opening only: a company the user opens later is
  // asked again, however soon.
  test("a launch link the page refuses: the user's later opening asks afresh", async () => {
    const s = launchShell();
    const p = startPage(SAVED, A, [], { shell: s.shell });
    s.answer({ url: `lumiveta://giris?h=c.kelmar.example&kod=${code}` });
    await settled();
    assert.deepEqual([p.asked, p.left], [[`https://${A}${INFO}`], []]);
    p.open(A);
    await settled();
    assert.deepEqual(p.asked, [`https://${A}${INFO}`, `https://${A}${INFO}`]);
    assert.deepEqual(p.left, [`https://${A}/uygulama/`]);
  });

  test("the company changed by the user: no launch link asked, nothing asked ahead", async () => {
    const s = launchShell();
    const p = startPage(SAVED, A, [], { shell: s.shell, search: "?degistir=1" });
    await settled();
    assert.deepEqual([s.calls, p.asked, p.left, p.shown()], [[], [], [], ["lv-eposta"]]);
  });

  test("no answer from the company opens nothing: the error card", async () => {
    const s = launchShell();
    const p = startPage(SAVED, A, [], { shell: s.shell, reachable: () => false });
    s.answer(undefined);
    await settled();
    assert.deepEqual([p.asked.length, p.left, p.shown()], [1, [], ["lv-hata"]]);
  });
});
