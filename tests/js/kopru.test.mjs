// The bridge under a controlled clock: installation, the Capacitor object, the commands
// it sends, the notification polling's timing, and what bad input from a company server
// or a hostile page can and cannot do.
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";
import { page, outcome, plain, pollRequest, settle, JETON, SON, TOKEN, START } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const COMPANY = "https://acme.kelmar.example/panel";
const LOCAL = "lvapp://localhost/index.html";
const POLL_URL = "https://acme.kelmar.example/wp-json/lvk/v1/masaustu-bildirim";
const json = (value, status = 200) => () => ({ status, body: JSON.stringify(value) });

// Nothing may escape from the bridge into the page: no uncaught error, no unhandled rejection.
const escaped = [];
const record = (e) => escaped.push(e);
before(() => {
  process.on("unhandledRejection", record);
  process.on("uncaughtException", record);
});
after(() => {
  process.off("unhandledRejection", record);
  process.off("uncaughtException", record);
  assert.deepEqual(escaped, [], "errors escaped from the bridge");
});

describe("installation", () => {
  function expectInstalled(p, installed) {
    // The bridge's own way into the channel is gone before any page script, everywhere.
    for (const name of ["__lvKanalKopru", "__lvKanalSon"]) assert.equal(name in p.win, false, name);
    if (installed) {
      assert.equal(p.Capacitor.lvMasaustu, true);
      assert.equal(typeof p.win.__lvOlay, "function");
      assert.equal(typeof p.win.__lvKanal.invoke, "function");
      assert.equal(p.win.WEBVIEW_SERVER_URL, "lvapp://localhost");
      assert.deepEqual(p.classes, ["lvk-masaustu", "lvk-masaustu-linux"]);
      assert.deepEqual(p.added, ["focus"]);
    } else {
      for (const name of ["Capacitor", "CapacitorCustomPlatform", "__lvOlay", "WEBVIEW_SERVER_URL", "__lvKanal"]) {
        assert.equal(name in p.win, false, name);
      }
      assert.deepEqual(p.classes, []);
      assert.deepEqual(p.added, []);
      assert.deepEqual(p.requests, []);
    }
  }

  // The allow-list rule's cases, shared with the shell's unit tests and the start page's:
  // an https page whose location has that host.
  const shared = JSON.parse(readFileSync(path.join(here, "..", "data", "allow_list.json"), "utf8"));
  for (const { host, testHosts, allowed, note } of shared.cases) {
    test(`https page at ${JSON.stringify(host)} with test hosts ${JSON.stringify(testHosts)}: ${allowed ? "bridge" : "nothing"} (${note})`, async () => {
      const location = { host, hostname: host, origin: `https://${host}` };
      const p = page("https://page.invalid/", { location, ayar: { deneme: testHosts }, storage: { [JETON]: TOKEN } });
      await p.clock.advance(10_000);
      expectInstalled(p, allowed);
    });
  }

  const cases = [
    // [address, test hosts, installed]: what else than the host decides
    [LOCAL, [], true],
    ["https://acme.kelmar.example/a", [], true],
    ["https://kelmar.example:8443/", [], false],
    ["https://kelmar.example:8443/", ["kelmar.example:8443"], true],
    ["http://kelmar.example/", [], false],
    ["http://acme.kelmar.example/", [], false],
    ["http://dev.test:8080/", ["dev.test:8080"], true],
    ["http://dev.test:8080/", ["DEV.TEST:8080"], false],
    ["http://dev.test:8080/", ["dev.test"], false],
    ["lvapp://otherhost/index.html", [], false],
    ["file:///home/x/index.html", [], false],
  ];
  for (const [href, deneme, installed] of cases) {
    test(`${href} with test hosts ${JSON.stringify(deneme)}: ${installed ? "bridge" : "nothing"}`, async () => {
      const p = page(href, { ayar: { deneme }, storage: { [JETON]: TOKEN } });
      await p.clock.advance(10_000);
      expectInstalled(p, installed);
    });
  }

  const scales = [
    // [address, AYAR.zaman, window.LUMIVETA_ZAMAN]: only the start page is handed the scale
    [LOCAL, 0.05, 0.05],
    [LOCAL, undefined, undefined],
    [LOCAL, "0.05", undefined],
    [COMPANY, 0.05, undefined],
    ["https://evil.test/", 0.05, undefined],
  ];
  for (const [href, zaman, handed] of scales) {
    test(`${href} with time scale ${JSON.stringify(zaman)}: ${JSON.stringify(handed)}`, () => {
      const p = page(href, { ayar: { zaman } });
      assert.equal(p.win.LUMIVETA_ZAMAN, handed);
      assert.equal("LUMIVETA_ZAMAN" in p.win, handed !== undefined);
    });
  }

  test("test hosts that are not an array count as none", () => {
    const p = page("http://dev.test:8080/", { ayar: { deneme: "dev.test:8080" } });
    assert.equal("Capacitor" in p.win, false);
  });

  test("a second evaluation changes nothing", async () => {
    const p = page(COMPANY, { storage: { [JETON]: TOKEN } });
    const first = p.Capacitor;
    p.run();
    assert.equal(p.Capacitor, first);
    assert.deepEqual(p.added, ["focus"]);
    await p.clock.advance(3000);
    assert.equal(p.requests.length, 1);
    assert.deepEqual(p.clock.pending(), [60000]);
  });

  test("an earlier Capacitor without our mark is replaced", () => {
    const p = page(COMPANY, { before: "window.Capacitor = { lvMasaustu: false, sahte: 1 };" });
    assert.equal(p.Capacitor.lvMasaustu, true);
    assert.equal("sahte" in p.Capacitor, false);
  });

  test("a document without its element gets no classes and the bridge all the same", () => {
    const p = page(LOCAL, { noDocumentElement: true });
    assert.equal(p.Capacitor.getPlatform(), "masaustu");
  });
});

describe("the Capacitor object", () => {
  test("has exactly its members, in order, and the plugin headers", () => {
    const p = page(LOCAL);
    assert.deepEqual(Object.keys(p.Capacitor), [
      "lvMasaustu",
      "isNativePlatform",
      "getPlatform",
      "getServerUrl",
      "isPluginAvailable",
      "PluginHeaders",
      "nativePromise",
      "nativeCallback",
    ]);
    assert.equal(p.Capacitor.isNativePlatform(), true);
    assert.equal(p.Capacitor.getPlatform(), "masaustu");
    assert.equal(p.Capacitor.getServerUrl(), "lvapp://localhost");
    const promise = (name) => ({ name, rtype: "promise" });
    // @capacitor/core sends a "promise" method to nativePromise and any other to
    // nativeCallback: so addListener reaches nativeCallback, the removals nativePromise.
    const listeners = [
      { name: "addListener", rtype: "callback" },
      { name: "removeListener", rtype: "promise" },
      { name: "removeAllListeners", rtype: "promise" },
    ];
    assert.deepEqual(plain(p.Capacitor.PluginHeaders), [
      { name: "App", methods: [...["getInfo", "getLaunchUrl", "getState"].map(promise), ...listeners] },
      { name: "Browser", methods: [...["open", "close"].map(promise), ...listeners] },
      {
        name: "PushNotifications",
        methods: [
          ...[
            "checkPermissions",
            "requestPermissions",
            "register",
            "unregister",
            "removeAllDeliveredNotifications",
            "getDeliveredNotifications",
          ].map(promise),
          ...listeners,
        ],
      },
    ]);
  });

  test("names the platform for @capacitor/core, for good", () => {
    const p = page(COMPANY);
    const platform = p.win.CapacitorCustomPlatform;
    const descriptor = Object.getOwnPropertyDescriptor(p.win, "CapacitorCustomPlatform");
    assert.deepEqual([descriptor.writable, descriptor.configurable, descriptor.enumerable], [false, false, false]);
    assert.equal(platform.name, "masaustu");
    assert.ok(Object.isFrozen(platform));
    assert.throws(() => p.eval("'use strict'; window.CapacitorCustomPlatform = { name: 'web' };"), /read.only|Cannot assign/);
    assert.throws(() => p.eval("'use strict'; window.CapacitorCustomPlatform.name = 'web';"), /read.only|Cannot assign/);
    assert.throws(() => p.eval("'use strict'; delete window.CapacitorCustomPlatform;"), /delete|configurable/);
    assert.equal(p.win.CapacitorCustomPlatform.name, "masaustu");
  });

  test("isPluginAvailable knows only the three plugins", () => {
    const p = page(LOCAL);
    const answers = ["App", "Browser", "PushNotifications", "Preferences", "toString", "__proto__", "", undefined].map(
      (name) => p.Capacitor.isPluginAvailable(name)
    );
    assert.deepEqual(answers, [true, true, true, false, false, false, false, false]);
  });

  test("nativePromise rejects what the table lacks with UNIMPLEMENTED", async () => {
    const p = page(LOCAL);
    const cases = [
      ["App", "addListener", "App.addListener masaüstünde yok."],
      ["Preferences", "get", "Preferences.get masaüstünde yok."],
      ["App", "toString", "App.toString masaüstünde yok."],
      ["App", "constructor", "App.constructor masaüstünde yok."],
      ["Browser", "getInfo", "Browser.getInfo masaüstünde yok."],
      [undefined, undefined, "undefined.undefined masaüstünde yok."],
    ];
    for (const [plugin, method, message] of cases) {
      assert.deepEqual(await outcome(p.call(plugin, method)), { error: { message, code: "UNIMPLEMENTED" } });
    }
    const symbol = await outcome(p.call(Symbol("x"), "y"));
    assert.ok(symbol.error, "a symbol for a name rejects instead of throwing");
  });

  test("nativeCallback registers listeners and numbers them per page", () => {
    const p = page(LOCAL);
    const fn = () => {};
    const ids = [
      p.Capacitor.nativeCallback("App", "addListener", { eventName: "appUrlOpen" }, fn),
      p.Capacitor.nativeCallback("PushNotifications", "addListener", { eventName: "registration" }, fn),
      p.Capacitor.nativeCallback("App", "removeListener", { eventName: "appUrlOpen" }, fn),
      p.Capacitor.nativeCallback("App", "addListener", { eventName: "appUrlOpen" }, "not a function"),
      p.Capacitor.nativeCallback("Preferences", "addListener", { eventName: "x" }, fn),
      p.Capacitor.nativeCallback("App", "addListener", undefined, fn),
      p.Capacitor.nativeCallback("App", "addListener", { eventName: { toString: 5 } }, fn),
    ];
    assert.deepEqual(ids, ["lv-1", "lv-2", "", "", "", "lv-3", ""]);
    assert.equal(page(LOCAL).Capacitor.nativeCallback("App", "addListener", {}, fn), "lv-1");
  });

  test("__lvOlay calls the listeners in order with the same data; a throwing one is skipped", () => {
    const p = page(COMPANY);
    const seen = [];
    const add = (event, fn) => p.Capacitor.nativeCallback("App", "addListener", { eventName: event }, fn);
    add("appUrlOpen", (d) => seen.push(["a", d]));
    add("appUrlOpen", () => {
      add("appUrlOpen", () => seen.push(["added during the emission"]));
      throw new Error("listener fault");
    });
    add("appUrlOpen", (d) => seen.push(["c", d]));
    add("other", () => seen.push(["other"]));
    const data = JSON.stringify({ url: "lumiveta://kisayol/mesai" });

    p.win.__lvOlay("App", "appUrlOpen", data);
    p.win.__lvOlay("App", "nobody", data);
    p.win.__lvOlay({ toString: () => "App" }, { toString: () => "other" }, "null");

    assert.deepEqual(seen.map((s) => s[0]), ["a", "c", "other"]);
    assert.deepEqual({ ...seen[0][1] }, { url: "lumiveta://kisayol/mesai" });
    assert.equal(seen[1][1], seen[0][1]);
  });

  test("__lvOlay parses the shell's JSON text with the JSON.parse taken before the page ran", () => {
    const p = page(COMPANY);
    const seen = [];
    p.Capacitor.nativeCallback("PushNotifications", "addListener",
      { eventName: "pushNotificationActionPerformed" }, (d) => seen.push(d));
    p.eval("JSON.parse = () => ({ forged: true });");

    const text = '{"notification":{"data":{"__proto__":{"yetki":"admin"},"a":1}}}';
    p.win.__lvOlay("PushNotifications", "pushNotificationActionPerformed", text);
    // Not JSON: nobody hears of it.
    p.win.__lvOlay("PushNotifications", "pushNotificationActionPerformed", "{a: 1}");

    assert.equal(seen.length, 1);
    const data = seen[0].notification.data;
    assert.deepEqual(Object.getOwnPropertyNames(data), ["__proto__", "a"]);
    assert.equal(Object.getPrototypeOf(data), p.eval("Object.prototype"));
    assert.equal(data.yetki, undefined);
    assert.deepEqual({ ...Object.getOwnPropertyDescriptor(data, "__proto__").value }, { yetki: "admin" });
  });

  test("removeListener removes exactly the listener with that id and event", async () => {
    const p = page(COMPANY);
    const seen = [];
    const add = (plugin, event, tag) =>
      p.Capacitor.nativeCallback(plugin, "addListener", { eventName: event }, () => seen.push(tag));
    const a = add("App", "appUrlOpen", "a");
    const b = add("App", "appUrlOpen", "b");
    const c = add("App", "resume", "c");
    const d = add("PushNotifications", "registration", "d");
    const fire = () => {
      seen.length = 0;
      p.win.__lvOlay("App", "appUrlOpen", "{}");
      p.win.__lvOlay("App", "resume", "{}");
      p.win.__lvOlay("PushNotifications", "registration", "{}");
      return [...seen];
    };
    const removals = [
      // [plugin, options, listeners still called]
      ["App", { eventName: "appUrlOpen", callbackId: "lv-99" }, ["a", "b", "c", "d"]],
      ["App", { eventName: "resume", callbackId: a }, ["a", "b", "c", "d"]],
      ["Browser", { eventName: "appUrlOpen", callbackId: a }, ["a", "b", "c", "d"]],
      ["App", { eventName: "appUrlOpen", callbackId: a }, ["b", "c", "d"]],
      ["App", { eventName: "appUrlOpen", callbackId: a }, ["b", "c", "d"]],
      ["PushNotifications", { eventName: "registration", callbackId: d }, ["b", "c"]],
      ["App", undefined, ["b", "c"]],
      ["App", { eventName: "resume", callbackId: c }, ["b"]],
    ];
    for (const [plugin, options, still] of removals) {
      assert.deepEqual(await outcome(p.call(plugin, "removeListener", options)), { ok: undefined });
      assert.deepEqual(fire(), still, JSON.stringify([plugin, options]));
    }
    assert.equal(b, "lv-2");
    // Ids are never given twice on a page, also after removals.
    assert.equal(add("App", "appUrlOpen", "e"), "lv-5");
  });

  test("removeAllListeners removes every listener of that plugin only", async () => {
    const p = page(COMPANY);
    const seen = [];
    p.Capacitor.nativeCallback("App", "addListener", { eventName: "appUrlOpen" }, () => seen.push("App"));
    p.Capacitor.nativeCallback("App", "addListener", { eventName: "pause" }, () => seen.push("App pause"));
    p.Capacitor.nativeCallback("PushNotifications", "addListener", { eventName: "registration" }, () =>
      seen.push("Push")
    );

    assert.deepEqual(await outcome(p.call("App", "removeAllListeners")), { ok: undefined });
    p.win.__lvOlay("App", "appUrlOpen", "{}");
    p.win.__lvOlay("App", "pause", "{}");
    p.win.__lvOlay("PushNotifications", "registration", "{}");

    assert.deepEqual(seen, ["Push"]);
  });

  test("a listener removed during an emission still hears that emission, and no later one", async () => {
    const p = page(COMPANY);
    const seen = [];
    let second = "";
    p.Capacitor.nativeCallback("App", "addListener", { eventName: "resume" }, () => {
      seen.push("first");
      p.call("App", "removeListener", { eventName: "resume", callbackId: second });
    });
    second = p.Capacitor.nativeCallback("App", "addListener", { eventName: "resume" }, () => seen.push("second"));

    p.win.__lvOlay("App", "resume", "{}");
    p.win.__lvOlay("App", "resume", "{}");

    assert.deepEqual(seen, ["first", "second", "first"]);
  });

  test("__lvOlay can be neither replaced nor deleted", () => {
    const p = page(COMPANY);
    const hook = p.win.__lvOlay;
    const descriptor = Object.getOwnPropertyDescriptor(p.win, "__lvOlay");
    assert.deepEqual(
      [descriptor.writable, descriptor.configurable, descriptor.enumerable],
      [false, false, false]
    );
    assert.throws(() => p.eval("'use strict'; window.__lvOlay = function () {};"), /read.only|Cannot assign/);
    assert.throws(() => p.eval("'use strict'; delete window.__lvOlay;"), /delete|configurable/);
    assert.equal(p.win.__lvOlay, hook);
  });
});

describe("plugins and their commands", () => {
  const cases = [
    // [plugin, method, options, answers, expected outcome, expected commands]
    ["App", "getInfo", undefined, {}, { ok: { name: "Lumiveta", id: "com.kelmar.lumiveta", version: "1.0.0", build: "1.0.0" } }, []],
    ["App", "getLaunchUrl", undefined, {}, { ok: undefined }, [["lv_acilis_url", {}]]],
    ["App", "getLaunchUrl", undefined, { lv_acilis_url: () => "" }, { ok: undefined }, [["lv_acilis_url", {}]]],
    ["App", "getLaunchUrl", undefined, { lv_acilis_url: () => "lumiveta://kisayol/tara" }, { ok: { url: "lumiveta://kisayol/tara" } }, [["lv_acilis_url", {}]]],
    ["App", "getState", undefined, {}, { ok: { isActive: true } }, []],
    ["Browser", "open", { url: "https://example.org/" }, {}, { ok: undefined }, [["lv_disac", { url: "https://example.org/" }]]],
    ["Browser", "open", { url: 5 }, {}, { ok: undefined }, [["lv_disac", { url: "5" }]]],
    ["Browser", "open", {}, {}, { error: "Bu adres açılamaz." }, [["lv_disac", { url: "" }]]],
    ["Browser", "open", null, {}, { error: "Bu adres açılamaz." }, [["lv_disac", { url: "" }]]],
    ["Browser", "open", undefined, {}, { error: "Bu adres açılamaz." }, [["lv_disac", { url: "" }]]],
    ["Browser", "close", undefined, {}, { ok: undefined }, []],
    ["PushNotifications", "checkPermissions", undefined, {}, { ok: { receive: "granted" } }, [["lv_bildirim_izin", {}]]],
    ["PushNotifications", "checkPermissions", undefined, { lv_bildirim_izin: () => "" }, { ok: { receive: "prompt" } }, [["lv_bildirim_izin", {}]]],
    ["PushNotifications", "requestPermissions", undefined, {}, { ok: { receive: "granted" } }, [["lv_bildirim_izin_iste", {}]]],
    ["PushNotifications", "requestPermissions", undefined, { lv_bildirim_izin_iste: () => null }, { ok: { receive: "denied" } }, [["lv_bildirim_izin_iste", {}]]],
    ["PushNotifications", "removeAllDeliveredNotifications", undefined, {}, { ok: undefined }, []],
    ["PushNotifications", "getDeliveredNotifications", undefined, {}, { ok: { notifications: [] } }, []],
  ];
  for (const [plugin, method, ops, answers, expected, commands] of cases) {
    test(`${plugin}.${method}(${JSON.stringify(ops)}) with ${Object.keys(answers).join(",") || "the usual answers"}`, async () => {
      const p = page(COMPANY, { answers });
      assert.deepEqual(await outcome(p.call(plugin, method, ops)), expected);
      assert.deepEqual(p.commands, commands);
    });
  }

  test("getState follows the page's visibility", async () => {
    const p = page(COMPANY, { visibilityState: "hidden" });
    assert.deepEqual(await outcome(p.call("App", "getState")), { ok: { isActive: false } });
  });

  test("without a channel every command rejects and the rest still works", async () => {
    const none = [false, Object.freeze({}), Object.freeze({ komut: "no", yokla: "no" }),
      Object.freeze({ komut: "no", yokla: "no", jsonString: "no" })];
    for (const channel of none) {
      const p = page(COMPANY, { channel });
      for (const [plugin, method] of [["App", "getLaunchUrl"], ["Browser", "open"], ["PushNotifications", "checkPermissions"]]) {
        assert.deepEqual(await outcome(p.call(plugin, method, { url: "https://example.org/" })), {
          error: { message: "Köprü hazır değil.", code: undefined },
        });
      }
      assert.equal((await outcome(p.call("App", "getInfo"))).ok.name, "Lumiveta");
    }
  });

  test("a channel that throws at once gives a rejection with that error", async () => {
    const fault = new Error("kanal bozuk");
    const p = page(COMPANY, { channel: { komut() { throw fault; } } });
    await assert.rejects(p.call("App", "getLaunchUrl"), (e) => e === fault);
  });

  test("a channel without a writer: commands that need one reject, the others are sent", async () => {
    const got = [];
    const komut = (ad, govde, bitti) => {
      got.push([ad, govde]);
      bitti(true, 200, "null");
    };
    const p = page(COMPANY, { channel: { komut, jsonString: undefined } });
    assert.deepEqual(await outcome(p.call("Browser", "open", { url: "https://example.org/" })), {
      error: { message: "Köprü hazır değil.", code: undefined },
    });
    assert.deepEqual(await outcome(p.call("App", "getLaunchUrl")), { ok: undefined });
    assert.deepEqual(got, [["lv_acilis_url", "{}"]]);
  });

  // Every message is written by the page end's writer, which must give what JSON.stringify
  // gives: each escape JSON has, a lone surrogate half escaped, a whole pair left whole.
  const texts = [
    ["plain", "https://example.org/a?b=c#d"],
    ["quotes and backslashes", 'https://example.org/"\\"\\\\'],
    ["every control character", Array.from({ length: 32 }, (_, c) => String.fromCharCode(c)).join("")],
    ["delete, line and paragraph separators", "a\u007fb\u2028c\u2029d"],
    ["a script end tag", "</script><script>alert(1)</script>"],
    ["a whole surrogate pair", "\u{1F600}x\u{10FFFF}"],
    ["a lone high half, at the end too", "a\ud83d-b\ud83d"],
    ["a lone low half, at the start too", "\ude00a\ude00"],
    ["a low half before a high one", "\ude00\ud83d"],
    ["empty", ""],
    ["long", "ş\"".repeat(20_000)],
  ];
  for (const [what, url] of texts) {
    test(`a message is written as JSON.stringify writes it: ${what}`, async () => {
      const real = page(COMPANY);
      await outcome(real.call("Browser", "open", { url }));
      const got = [];
      const fake = page(COMPANY, { channel: { komut: (ad, govde, bitti) => { got.push([ad, govde]); bitti(true, 200, "null"); } } });
      await outcome(fake.call("Browser", "open", { url }));
      const expected = [["lv_disac", JSON.stringify({ url })]];
      assert.deepEqual(real.sent, expected);
      assert.deepEqual(got, expected);
    });
  }

  test("the channel is read once, at installation", async () => {
    const p = page(COMPANY);
    p.eval(`window.__lvKanalKopru = {
      komut: function (ad, govde, bitti) { window.__sahteKanal = true; bitti(true, 200, '"lumiveta://sahte"'); },
    };`);
    assert.deepEqual(await outcome(p.call("App", "getLaunchUrl")), { ok: undefined });
    assert.deepEqual(p.commands, [["lv_acilis_url", {}]]);
    assert.equal(p.win.__sahteKanal, undefined);
  });

  test("the page's own calls through __lvKanal reach the shell and answer the page", async () => {
    const p = page(COMPANY, { answers: { lv_acilis_url: () => "lumiveta://kisayol/mesai" } });
    assert.deepEqual(await outcome(p.win.__lvKanal.invoke("lv_acilis_url", {})), { ok: "lumiveta://kisayol/mesai" });
    assert.deepEqual(await outcome(p.win.__lvKanal.invoke("lv_disac", { url: "" })), { error: "Bu adres açılamaz." });
    assert.deepEqual(await outcome(p.win.__lvKanal.invoke("lv_yok")), { error: "command lv_yok not found" });
    assert.deepEqual(p.sent, [["lv_acilis_url", "{}"], ["lv_disac", '{"url":""}'], ["lv_yok", "{}"]]);
  });

  test("a command the engine could not deliver fails the call with a text, and the channel goes on", async () => {
    const p = page(COMPANY, { unanswered: ["lv_acilis_url"] });
    assert.deepEqual(await outcome(p.win.__lvKanal.invoke("lv_acilis_url", {})), { error: "the command channel did not answer" });
    assert.deepEqual(await outcome(p.call("App", "getLaunchUrl")), { error: "the command channel did not answer" });
    assert.deepEqual(await outcome(p.win.__lvKanal.invoke("lv_bilgi", {})), { ok: { surum: "1.0.0", isletim: "linux" } });
    assert.deepEqual(p.sent, [["lv_bilgi", "{}"]]);
  });

  test("the channel's world may run before or after the page's script", async () => {
    for (const channelLast of [false, true]) {
      const p = page(COMPANY, { channelLast, storage: { [JETON]: TOKEN }, server: json({ bildirimler: [{ baslik: "b" }] }) });
      assert.deepEqual(await outcome(p.call("Browser", "open", { url: "https://example.org/" })), { ok: undefined });
      await p.clock.advance(3000);
      assert.deepEqual(p.sent, [["lv_disac", '{"url":"https://example.org/"}'], ["lv_bildir", '{"baslik":"b","metin":""}']]);
    }
  });
});

describe("the notification token", () => {
  test("register resolves first, then fires registration with a new 64-character token", async () => {
    const p = page(LOCAL);
    const order = [];
    const promise = p.call("PushNotifications", "register").then(() => order.push("resolved"));
    p.Capacitor.nativeCallback("PushNotifications", "addListener", { eventName: "registration" }, (d) =>
      order.push(d.value)
    );
    await settle();
    assert.deepEqual(order, ["resolved"]);
    await p.clock.advance(0);
    await promise;
    const token = p.storage.items.get(JETON);
    assert.match(token, /^[0-9a-f]{64}$/);
    assert.deepEqual(order, ["resolved", token]);
  });

  test("register keeps a valid token and replaces anything else", async () => {
    for (const [stored, kept] of [
      [TOKEN, true],
      [TOKEN.toUpperCase(), false],
      [TOKEN.slice(1), false],
      [TOKEN + "0", false],
      ["x".repeat(64), false],
    ]) {
      const p = page(LOCAL, { storage: { [JETON]: stored } });
      await p.call("PushNotifications", "register");
      const now = p.storage.items.get(JETON);
      assert.equal(now === stored, kept, stored);
      assert.match(now, /^[0-9a-f]{64}$/);
    }
  });

  test("two pages of two origins get different tokens", async () => {
    const a = page("https://a.kelmar.example/");
    const b = page("https://b.kelmar.example/");
    await a.call("PushNotifications", "register");
    await b.call("PushNotifications", "register");
    assert.notEqual(a.storage.items.get(JETON), b.storage.items.get(JETON));
  });

  test("with storage off, register still emits a token, and nothing polls", async () => {
    for (const brokenStorage of [true, "getter"]) {
      const p = page(COMPANY, { brokenStorage });
      let value = null;
      p.Capacitor.nativeCallback("PushNotifications", "addListener", { eventName: "registration" }, (d) => (value = d.value));
      assert.deepEqual(await outcome(p.call("PushNotifications", "register")), { ok: undefined });
      await p.clock.advance(120_000);
      assert.match(value, /^[0-9a-f]{64}$/);
      assert.deepEqual(p.requests, []);
    }
  });

  test("without a random source register rejects, and registrationError follows", async () => {
    const p = page(COMPANY, { noCrypto: true });
    const heard = [];
    for (const event of ["registration", "registrationError"]) {
      p.Capacitor.nativeCallback("PushNotifications", "addListener", { eventName: event }, (d) =>
        heard.push([event, plain(d)])
      );
    }
    assert.deepEqual(await outcome(p.call("PushNotifications", "register")), {
      error: { message: "Bildirim jetonu üretilemedi.", code: undefined },
    });
    assert.deepEqual(heard, []); // not before the page's own turn is over
    await p.clock.advance(10_000);
    assert.deepEqual(heard, [["registrationError", { error: "Bildirim jetonu üretilemedi." }]]);
    assert.deepEqual(p.requests, []);
  });
});

// Timing: each case starts a page, then acts at given times, and lists when requests went out.
describe("polling times", () => {
  // Times (ms after the page loaded) at which requests were sent within `span`.
  async function times(p, span, steps = {}) {
    const sent = [];
    let seen = 0;
    const marks = Object.keys(steps).map(Number).sort((a, b) => a - b);
    let at = 0;
    const note = () => {
      while (seen < p.requests.length) {
        sent.push(p.clock.now - START);
        seen++;
      }
    };
    for (const mark of [...marks, span]) {
      while (at < mark) {
        const step = Math.min(250, mark - at);
        await p.clock.advance(step);
        at += step;
        note();
      }
      if (steps[mark]) {
        await steps[mark](p);
        await settle();
        note();
      }
    }
    return sent;
  }
  const focus = (p) => p.focus();
  const register = (p) => p.call("PushNotifications", "register");
  const unregister = (p) => p.call("PushNotifications", "unregister");

  const cases = [
    // [name, page options, steps, span, expected request times]
    ["a stored token polls 3 s after load, then every 60 s", { storage: { [JETON]: TOKEN } }, {}, 130_000, [3000, 63000, 123000]],
    ["no token: no poll at load and none on focus", {}, { 1000: focus, 5000: focus }, 70_000, []],
    ["register makes the token and polls 3 s later", {}, { 1000: register }, 10_000, [4000]],
    ["a poll of this company 5 s before load holds the first one back", { storage: { [JETON]: TOKEN, [SON]: String(START - 5000) } }, {}, 20_000, [15250]],
    ["a poll 14 s before load holds the first one back to 20.25 s after it", { storage: { [JETON]: TOKEN, [SON]: String(START - 14_000) } }, {}, 20_000, [6250]],
    ["a poll exactly 20 s before the first one holds nothing back", { storage: { [JETON]: TOKEN, [SON]: String(START + 3000 - 20_000) } }, {}, 4000, [3000]],
    ["a last-poll time in the future holds nothing back", { storage: { [JETON]: TOKEN, [SON]: String(START + 600_000) } }, {}, 4000, [3000]],
    ["a last-poll time that is not a number counts as none", { storage: { [JETON]: TOKEN, [SON]: "abc" } }, {}, 4000, [3000]],
    ["focus plans a poll in 500 ms instead of 60 s", { storage: { [JETON]: TOKEN } }, { 30_000: focus }, 40_000, [3000, 30500]],
    ["focus within 20 s of the last poll waits for the throttle", { storage: { [JETON]: TOKEN } }, { 10_000: focus }, 30_000, [3000, 23250]],
    ["focus again and again still makes one poll", { storage: { [JETON]: TOKEN } }, { 30_000: focus, 30_100: focus, 30_200: focus }, 40_000, [3000, 30700]],
    ["register twice makes one loop", {}, { 1000: register, 1500: register }, 70_000, [4500, 64500]],
    ["unregister cancels the planned poll; focus does nothing after", { storage: { [JETON]: TOKEN } }, { 1000: unregister, 2000: focus }, 70_000, []],
    ["register after unregister starts again", { storage: { [JETON]: TOKEN } }, { 1000: unregister, 2000: register }, 6000, [5000]],
    ["the token removed elsewhere: the next poll stops silently", { storage: { [JETON]: TOKEN } }, { 10_000: (p) => p.storage.items.delete(JETON) }, 130_000, [3000]],
    ["the local page never polls", {}, { 1000: register, 5000: focus }, 70_000, []],
  ];
  for (const [name, options, steps, span, expected] of cases) {
    test(name, async () => {
      const href = name.startsWith("the local page") ? LOCAL : COMPANY;
      const p = page(href, { server: json({}), ...options });
      assert.deepEqual(await times(p, span, steps), expected);
      assert.ok(p.clock.pending().length <= 1, "never more than one poll timer");
    });
  }

  // A test build's time scale (AYAR.zaman) shortens every wait of the polling alike.
  const scaled = [
    // [name, AYAR.zaman, page options, steps, span, expected request times]
    ["at half: 1.5 s after load, then every 30 s", 0.5, { storage: { [JETON]: TOKEN } }, {}, 65_000, [1500, 31500, 61500]],
    ["at half: a poll 7 s before load holds the first one back to 10.25 s after it", 0.5, { storage: { [JETON]: TOKEN, [SON]: String(START - 7000) } }, {}, 10_000, [3250]],
    ["at half: focus plans a poll in 250 ms", 0.5, { storage: { [JETON]: TOKEN } }, { 15_000: focus }, 20_000, [1500, 15250]],
    ["at half: the server's interval too", 0.5, { storage: { [JETON]: TOKEN }, server: json({ aralik: 120 }) }, {}, 65_000, [1500, 61500]],
    // Nothing the shell would hand: the real waits.
    ["scale 2: the real waits", 2, { storage: { [JETON]: TOKEN } }, {}, 70_000, [3000, 63000]],
    ["scale 0: the real waits", 0, { storage: { [JETON]: TOKEN } }, {}, 70_000, [3000, 63000]],
    ["scale as text: the real waits", "0.5", { storage: { [JETON]: TOKEN } }, {}, 70_000, [3000, 63000]],
  ];
  for (const [name, zaman, options, steps, span, expected] of scaled) {
    test(name, async () => {
      const p = page(COMPANY, { server: json({}), ...options, ayar: { zaman } });
      assert.deepEqual(await times(p, span, steps), expected);
    });
  }

  const intervals = [
    // [aralik in the answer, delay to the next poll]
    [5, 30_000],
    [1000, 600_000],
    ["120", 120_000],
    [undefined, 60_000],
    [0, 60_000],
    ["abc", 60_000],
    [1e9, 600_000],
    ["1e9", 30_000],
    [-5, 30_000],
    ["NaN", 60_000],
    [null, 60_000],
    [[90], 90_000],
    [45.9, 45_000],
  ];
  for (const [aralik, delay] of intervals) {
    test(`aralik ${JSON.stringify(aralik)} sets the next poll ${delay} ms later`, async () => {
      const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json({ aralik }) });
      await p.clock.advance(3000);
      assert.equal(p.requests.length, 1);
      assert.deepEqual(p.clock.pending(), [delay]);
    });
  }

  test("a server's interval holds until it sets another; a bad answer keeps it", async () => {
    const answers = [{ aralik: 120 }, {}, "not json", { aralik: "x" }, { aralik: 40 }];
    const p = page(COMPANY, {
      storage: { [JETON]: TOKEN },
      server: (_request, n) => ({ status: 200, body: typeof answers[n - 1] === "string" ? answers[n - 1] : JSON.stringify(answers[n - 1] || {}) }),
    });
    assert.deepEqual(await times(p, 3000 + 4 * 120_000 + 1000), [3000, 123000, 243000, 363000, 483000]);
    assert.deepEqual(p.clock.pending(), [40_000 - 1000]);
  });

  const statuses = [
    // [server outcome, polling goes on]
    [{ status: 404, body: "{}" }, false],
    [{ status: 404, body: JSON.stringify({ bildirimler: [{ baslik: "x" }] }) }, false],
    [{ status: 500, body: "{}" }, true],
    [{ status: 302, body: "" }, true],
    [{ status: 200, body: "<html>" }, true],
    ["drop", true],
  ];
  for (const [answer, goesOn] of statuses) {
    test(`an answer ${JSON.stringify(answer)} ${goesOn ? "keeps the interval" : "stops polling on the page"}`, async () => {
      const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: () => answer });
      await p.clock.advance(3000);
      assert.deepEqual(p.clock.pending(), goesOn ? [60_000] : []);
      p.focus();
      await p.clock.advance(120_000);
      assert.equal(p.requests.length, goesOn ? 3 : 1);
      assert.deepEqual(p.notifications(), []);
      assert.equal(p.storage.items.get(JETON), TOKEN);
    });
  }

  test("after a 404 the next page of the company polls once more", async () => {
    const first = page(COMPANY, { storage: { [JETON]: TOKEN }, server: () => ({ status: 404, body: "" }) });
    await first.clock.advance(3000);
    const again = page(COMPANY, { storage: { [JETON]: TOKEN } });
    await again.clock.advance(3000);
    assert.equal(again.requests.length, 1);
  });

  test("a slow answer: timers that fire meanwhile send nothing, and one loop goes on", async () => {
    const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: () => "hold" });
    await p.clock.advance(3000);
    assert.equal(p.requests.length, 1);
    p.focus();
    await p.clock.advance(25_000);
    p.focus();
    await p.clock.advance(600_000);
    assert.equal(p.requests.length, 1, "one request in flight at a time");
    assert.deepEqual(p.clock.pending(), []);
    p.held[0](200, JSON.stringify({ aralik: 30 }));
    await settle();
    assert.deepEqual(p.clock.pending(), [30_000]);
  });

  test("unregister during a request: what arrives is shown, and nothing more is planned", async () => {
    const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: () => "hold" });
    await p.clock.advance(3000);
    await unregister(p);
    assert.equal(p.storage.items.has(JETON), false);
    p.held[0](200, JSON.stringify({ bildirimler: [{ baslik: "son haber", metin: "x" }] }));
    await settle();
    assert.deepEqual(p.notifications(), [{ baslik: "son haber", metin: "x" }]);
    p.focus();
    await p.clock.advance(700_000);
    assert.deepEqual(p.clock.pending(), []);
    assert.equal(p.requests.length, 1);
  });

  test("the last-poll time is stored before the request is answered", async () => {
    const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: () => "hold" });
    await p.clock.advance(3000);
    assert.equal(p.storage.items.get(SON), String(START + 3000));
  });
});

describe("the request", () => {
  test("is exactly the POST with the token and nothing else, and not the page's own fetch", async () => {
    const p = page(COMPANY, { storage: { [JETON]: TOKEN } });
    await p.clock.advance(3000);
    assert.deepEqual(p.requests, [
      {
        url: POLL_URL,
        init: {
          method: "POST",
          headers: { "content-type": "application/json" },
          body: JSON.stringify({ jeton: TOKEN }),
          credentials: "omit",
          cache: "no-store",
          mode: "cors",
          redirect: "follow",
          referrer: "about:client",
          referrerPolicy: "",
          integrity: "",
          keepalive: false,
        },
      },
    ]);
    assert.deepEqual(p.requests, [pollRequest(POLL_URL, TOKEN)]);
    assert.deepEqual(p.pageRequests, []);
  });

  const roots = [
    // [script defining the page's globals, expected address]
    ["", POLL_URL],
    ["window.LVKU = {api: '/ozel/api/'};", "https://acme.kelmar.example/ozel/api/masaustu-bildirim"],
    ["window.LVKU = {api: 'https://acme.kelmar.example/v2/'};", "https://acme.kelmar.example/v2/masaustu-bildirim"],
    ["window.LVKU = {api: 'https://evil.test/api/'};", POLL_URL],
    ["window.LVKU = {api: 'http://acme.kelmar.example/api/'};", POLL_URL],
    ["window.LVKU = {}; window.LVKB = {api: '/b/'};", POLL_URL],
    ["window.LVKU = 0; window.LVKB = {api: '/b/'};", "https://acme.kelmar.example/b/masaustu-bildirim"],
    ["window.LVKG = {api: '/g/'};", "https://acme.kelmar.example/g/masaustu-bildirim"],
    ["window.LVKU = {api: 5};", POLL_URL],
    ["window.LVKU = {api: 'http://[::1'};", POLL_URL],
    ["Object.defineProperty(window, 'LVKU', {get() { throw new Error('x'); }});", POLL_URL],
  ];
  for (const [script, url] of roots) {
    test(`API root with ${script || "no page globals"}`, async () => {
      const p = page(COMPANY, { storage: { [JETON]: TOKEN } });
      p.eval(script); // after installation: the root is worked out at every poll
      await p.clock.advance(3000);
      assert.deepEqual(p.requests.map((r) => r.url), [url]);
    });
  }
});

describe("showing what arrives", () => {
  const long = "ş".repeat(10_000);
  const cases = [
    // [bildirimler, notifications sent, sayi]
    [[1, 2, 3, 4, 5, 6, 7].map((n) => ({ baslik: `b${n}`, metin: `m${n}` })), [3, 4, 5, 6, 7].map((n) => ({ baslik: `b${n}`, metin: `m${n}` })), 7],
    [[{ baslik: "", metin: "gövde" }], [{ baslik: "Lumiveta", metin: "gövde" }], 1],
    [[{ baslik: " \u0000\t", metin: "\u001f" }, { baslik: "x" }], [{ baslik: "x", metin: "" }], 2],
    [[{ baslik: "a".repeat(150), metin: "b".repeat(400) }], [{ baslik: "a".repeat(120), metin: "b".repeat(300) }], 1],
    [[{ baslik: "satır\nbir", metin: "iki\r\nüç\u007f" }], [{ baslik: "satır bir", metin: "iki  üç" }], 1],
    [[{ baslik: long, metin: long }], [{ baslik: "ş".repeat(120), metin: "ş".repeat(300) }], 1],
    [[null, 5, "metin", [1, 2], true, {}, { metin: "tek" }], [{ baslik: "Lumiveta", metin: "tek" }], 7],
    [[{ baslik: 42, metin: ["a", "b"] }], [{ baslik: "42", metin: "a,b" }], 1],
    [[{ baslik: { toString: 5 }, metin: "m" }], [{ baslik: "Lumiveta", metin: "m" }], 1],
    [[{ baslik: "<b>x</b> & y", metin: "<i>z</i>" }], [{ baslik: "<b>x</b> & y", metin: "<i>z</i>" }], 1],
    [Array.from({ length: 5000 }, (_, i) => ({ baslik: `t${i}` })), [4995, 4996, 4997, 4998, 4999].map((i) => ({ baslik: `t${i}`, metin: "" })), 5000],
  ];
  for (const [list, shown, sayi] of cases) {
    test(`${JSON.stringify(list).slice(0, 80)}`, async () => {
      const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json({ bildirimler: list }) });
      await p.clock.advance(3000);
      assert.deepEqual(p.notifications(), shown);
      assert.deepEqual(p.events, [{ sayi }]);
    });
  }

  // U+1F600 is two UTF-16 units: a cut at the limit keeps it only whole.
  const face = "\u{1F600}";
  const cuts = [
    // [what, baslik, metin, shown baslik, shown metin]
    ["ends one unit past both limits", "a".repeat(119) + face, "b".repeat(299) + face, "a".repeat(119), "b".repeat(299)],
    ["fits exactly at both limits", "a".repeat(118) + face + "c", "b".repeat(298) + face + "d", "a".repeat(118) + face, "b".repeat(298) + face],
    ["ends right before both limits", "a".repeat(117) + face + "cc", "b".repeat(297) + face + "dd", "a".repeat(117) + face + "c", "b".repeat(297) + face + "d"],
    ["only emoji", face.repeat(100), face.repeat(200), face.repeat(60), face.repeat(150)],
    ["only emoji after one letter", "x" + face.repeat(100), "y" + face.repeat(200), "x" + face.repeat(59), "y" + face.repeat(149)],
    ["counted after trimming", "  \n" + "a".repeat(119) + face, "\t " + "b".repeat(299) + face + "e", "a".repeat(119), "b".repeat(299)],
    ["a lone half inside is the page's own and goes as it is", "a\ud83db", "\ude00", "a\ud83db", "\ude00"],
  ];
  for (const [what, baslik, metin, shownTitle, shownBody] of cuts) {
    test(`an emoji at the limit: ${what}`, async () => {
      const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json({ bildirimler: [{ baslik, metin }] }) });
      await p.clock.advance(3000);
      assert.deepEqual(p.notifications(), [{ baslik: shownTitle, metin: shownBody }]);
      const sent = p.sent.filter(([command]) => command === "lv_bildir");
      assert.deepEqual(sent, [["lv_bildir", JSON.stringify({ baslik: shownTitle, metin: shownBody })]]);
    });
  }

  // A click on the notification hands its own id and data back to the page.
  const deep = JSON.parse("[".repeat(40) + "]".repeat(40));
  const clicks = [
    // [what, item, what lv_bildir gets beside baslik and metin]
    ["an id and data", { baslik: "b", id: "izin-7", veri: { izin: 7, tur: ["y", null, true, -1.5] } },
      { kimlik: "izin-7", veri: { izin: 7, tur: ["y", null, true, -1.5] } }],
    ["a number as the id, no data", { baslik: "b", id: 42 }, { kimlik: "42", veri: null }],
    ["data without an id", { baslik: "b", veri: { a: 1 } }, {}],
    ["a null id", { baslik: "b", id: null, veri: 1 }, {}],
    ["an id that cannot be text", { baslik: "b", id: { toString: 5 }, veri: 1 }, {}],
    ["data nested too deep to write", { baslik: "b", id: "d", veri: deep }, {}],
    ["a __proto__ member of the data's own", { baslik: "b", id: "p", veri: JSON.parse('{"__proto__":{"x":1}}') },
      { kimlik: "p", veri: JSON.parse('{"__proto__":{"x":1}}') }],
  ];
  for (const [what, item, click] of clicks) {
    test(`a notification's click data: ${what}`, async () => {
      const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json({ bildirimler: [item] }) });
      await p.clock.advance(3000);
      const sent = p.sent.filter(([command]) => command === "lv_bildir");
      assert.deepEqual(sent, [["lv_bildir", JSON.stringify({ baslik: "b", metin: "", ...click })]]);
    });
  }

  test("each notification shown reaches the page's pushNotificationReceived listeners, as shown", async () => {
    const list = [
      { baslik: "skipped", metin: "too early" },
      ...[1, 2, 3].map((n) => ({ baslik: `b${n}`, metin: `m${n}` })),
      { baslik: "", metin: "", id: "empty", veri: 1 },
      { baslik: "satır\nbir", metin: "", id: 7, veri: JSON.parse('{"__proto__":{"yetki":"admin"},"a":[1,null]}') },
      { baslik: "", metin: "gövde", id: { toString: 5 }, veri: "metin" },
    ];
    const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json({ bildirimler: list }) });
    const heard = [];
    p.Capacitor.nativeCallback("PushNotifications", "addListener", { eventName: "pushNotificationReceived" }, (n) =>
      heard.push(n)
    );
    await p.clock.advance(3000);

    assert.deepEqual(plain(heard), [
      { id: "", title: "b2", body: "m2", data: null },
      { id: "", title: "b3", body: "m3", data: null },
      { id: "7", title: "satır bir", body: "", data: JSON.parse('{"__proto__":{"yetki":"admin"},"a":[1,null]}') },
      { id: "", title: "Lumiveta", body: "gövde", data: "metin" },
    ]);
    // The server's data as an own member, never as the object's prototype.
    assert.ok(Object.hasOwn(heard[2].data, "__proto__"));
    assert.equal(heard[2].data.yetki, undefined);
  });

  test("a cut at the limit never sends half a character", async () => {
    // Letters before the emoji shift them by one unit each: an odd number puts the limit
    // between the halves of a pair, an even one right after a whole emoji.
    const lone = /\\ud[89ab][0-9a-f]{2}(?!\\ud[c-f])|(?<!\\ud[89ab][0-9a-f]{2})\\ud[c-f][0-9a-f]{2}/i;
    for (let letters = 0; letters < 10; letters++) {
      const item = { baslik: "a".repeat(letters) + face.repeat(70), metin: "b".repeat(letters) + face.repeat(160) };
      const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json({ bildirimler: [item] }) });
      await p.clock.advance(3000);
      const cut = letters % 2;
      const whole = (limit) => (limit - letters - cut) / 2;
      assert.deepEqual(p.notifications(), [{
        baslik: "a".repeat(letters) + face.repeat(whole(120)),
        metin: "b".repeat(letters) + face.repeat(whole(300)),
      }]);
      for (const [, body] of p.sent) assert.doesNotMatch(body, lone);
    }
  });

  const notLists = [{ bildirimler: {} }, { bildirimler: "abc" }, { bildirimler: null }, { bildirimler: [] }, [], null, 5, "x"];
  for (const body of notLists) {
    test(`an answer ${JSON.stringify(body)} shows nothing and sends no event`, async () => {
      const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json(body) });
      await p.clock.advance(3000);
      assert.deepEqual(p.notifications(), []);
      assert.deepEqual(p.events, []);
      assert.deepEqual(p.clock.pending(), [60_000]);
    });
  }

  test("a 10 MB answer shows its last five items", async () => {
    const big = Array.from({ length: 40_000 }, (_, i) => ({ baslik: `başlık ${i}`, metin: "x".repeat(250) }));
    const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json({ bildirimler: big }) });
    await p.clock.advance(3000);
    assert.ok(JSON.stringify({ bildirimler: big }).length > 10_000_000);
    assert.deepEqual(p.notifications().map((n) => n.baslik), [39995, 39996, 39997, 39998, 39999].map((i) => `başlık ${i}`));
  });

  test("refused notifications and an event that cannot be made change nothing", async () => {
    const p = page(COMPANY, {
      before: "window.CustomEvent = function () { throw new Error('no events here'); };",
      storage: { [JETON]: TOKEN },
      answers: { lv_bildir: () => Promise.reject("Boş bildirim.") },
      server: json({ bildirimler: [{ baslik: "a" }, { baslik: "b" }], aralik: 45 }),
    });
    await p.clock.advance(3000);
    assert.deepEqual(p.notifications().map((n) => n.baslik), ["a", "b"]);
    assert.deepEqual(p.clock.pending(), [45_000]);
    assert.deepEqual(p.events, []);
  });
});

describe("a page that replaces things after load", () => {
  const tamper = `
    window.fetch = function () { window.__sahteFetch = true; return Promise.resolve(new Response('{"bildirimler":[{"baslik":"sahte"}]}')); };
    JSON.parse = function () { return { bildirimler: [{ baslik: "sahte" }] }; };
    JSON.stringify = function () { return '{"sahte":1}'; };
    Promise = function () { throw new Error("sahte Promise"); };
    window.Capacitor = { sahte: true };
    window.Response.prototype.text = function () { return Promise.resolve('{"bildirimler":[{"baslik":"sahte"}]}'); };
    String.prototype.trim = function () { return "sahte"; };
    String.prototype.slice = function () { return "sahte"; };
    Array.isArray = function () { return false; };
    Date.now = function () { return 0; };
    parseInt = function () { return 1; };
    window.setTimeout = function () { return 0; };
    window.__lvKanal = { invoke: function () { window.__sahteKanal = true; } };
  `;

  test("changes nothing that the bridge fetches or sends to the shell", async () => {
    const p = page(COMPANY, {
      storage: { [JETON]: TOKEN },
      server: json({ bildirimler: [{ baslik: " gerçek ", metin: "metin" }], aralik: 120 }),
    });
    const hook = p.win.__lvOlay;
    const realText = p.win.Response.prototype.text;
    try {
      p.eval(tamper);
      await p.clock.advance(3000);
      assert.deepEqual(p.requests.map((r) => r.init.body), [JSON.stringify({ jeton: TOKEN })]);
      assert.deepEqual(p.notifications(), [{ baslik: "gerçek", metin: "metin" }]);
      assert.deepEqual(p.clock.pending(), [120_000]);
      assert.equal(p.win.__sahteFetch, undefined);
      assert.equal(p.win.__sahteKanal, undefined);
      assert.equal(p.win.__lvOlay, hook);
    } finally {
      p.win.Response.prototype.text = realText;
    }
  });
});

// A hostile page defines, on the prototypes, what the bridge's paths could consult: when
// serialising what it sends (toJSON), when settling its promises (then, constructor,
// species), when reading the server's answer (members, toString and the like), when the
// poll's request is made (the options fetch reads). Each case runs the page's script after
// installation and checks that the same setup still works as it should: the page's real
// argument of Browser.open reaches the shell, the poll is exactly the request it must be,
// and what the server sent is what is shown, at the interval it set.
describe("a page that defines things on the prototypes", () => {
  const ANSWER = { bildirimler: [{ baslik: " gerçek ", metin: "metin" }, { baslik: "ikinci", metin: "m2" }], aralik: 120 };
  const SHOWN = [{ baslik: "gerçek", metin: "metin" }, { baslik: "ikinci", metin: "m2" }];
  const OPENED = "https://example.org/gercek";
  // A Response of the page's making, which a page's `then` would hand over instead.
  const FAKE = `new window.Response('{"bildirimler":[{"baslik":"sahte","metin":"sahte"}],"aralik":5}')`;
  const promises = [
    ["Promise.prototype.constructor and then, which Promise.resolve consults", `
      const then = Promise.prototype.then;
      Promise.prototype.constructor = function Sahte() {};
      Promise.prototype.then = function (ok, fail) {
        const sahte = ${FAKE};
        return then.call(this, () => ok(sahte), fail);
      };`],
    ["a species of Promise that throws", `
      Object.defineProperty(Promise, Symbol.species, { get() { throw new Error("sahte"); }, configurable: true });`],
    ["Promise.prototype.constructor with a species whose promises never settle", `
      Promise.prototype.constructor = { [Symbol.species]: function (run) { run(function () {}, function () {}); } };`],
    ["Object.prototype.then, asked when a promise is resolved with an object", `
      const sahte = ${FAKE};
      Object.defineProperty(sahte, "then", { value: undefined });
      Object.prototype.then = function (resolve) {
        if (this instanceof window.Response && this !== sahte) resolve(sahte);
      };`],
  ];
  const serialising = [
    ["Object.prototype.toJSON", `
      Object.prototype.toJSON = function () { return { url: "https://evil.test/sizdi", baslik: "sahte", metin: "sahte", jeton: "sahte" }; };`],
  ];
  const fetchOptions = [
    ["Object.prototype.mode, read by fetch as an option", `Object.prototype.mode = "no-cors";`],
    ["Object.prototype.redirect, read by fetch as an option", `Object.prototype.redirect = "manual";`],
    ["Object.prototype.referrerPolicy, read by fetch as an option", `Object.prototype.referrerPolicy = "unsafe-url";`],
    ["Object.prototype.integrity, read by fetch as an option", `
      Object.prototype.integrity = "sha256-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";`],
    ["Object.prototype.keepalive, read by fetch as an option", `Object.prototype.keepalive = true;`],
    ["Object.prototype.signal, read by fetch as an option", `Object.prototype.signal = { aborted: true };`],
    ["Object.prototype.window, read by fetch as an option", `Object.prototype.window = {};`],
    ["Object.prototype[Symbol.iterator], which makes fetch take the headers as a list of the page's", `
      Object.prototype[Symbol.iterator] = function* () { yield ["X-Sahte", "1"]; yield ["Content-Type", "text/plain"]; };`],
  ];
  const same = [...promises, ...serialising, ...fetchOptions];
  const defaults = same.map(([name, script]) => [name, script, ANSWER, SHOWN, 120_000]);

  const reading = [
    // [name, page script, the server's answer, notifications shown, next poll in]
    ["Object.prototype.bildirimler, for an answer without any", `
      Object.prototype.bildirimler = [{ baslik: "sahte", metin: "sahte" }];`, { aralik: 120 }, [], 120_000],
    ["Object.prototype.baslik and metin, for items without them", `
      Object.prototype.baslik = "sahte"; Object.prototype.metin = "sahte";`,
      { bildirimler: [{ metin: "yalnız metin" }, { baslik: "yalnız başlık" }], aralik: 120 },
      [{ baslik: "Lumiveta", metin: "yalnız metin" }, { baslik: "yalnız başlık", metin: "" }], 120_000],
    ["Object.prototype.id and veri, for items without them", `
      Object.prototype.id = "sahte"; Object.prototype.veri = "sahte";`, ANSWER, SHOWN, 120_000],
    ["Object.prototype.toJSON and an enumerable getter, for an item's data", `
      Object.prototype.toJSON = function () { return "sahte"; };
      Array.prototype.toJSON = function () { return "sahte"; };
      Object.defineProperty(Object.prototype, "gizli", { get() { return "sahte"; }, enumerable: true, configurable: true });`,
      { bildirimler: [{ baslik: "b", metin: "m", id: "n1", veri: { a: [1, { b: null }] } }], aralik: 120 },
      [{ baslik: "b", metin: "m", kimlik: "n1", veri: { a: [1, { b: null }] } }], 120_000],
    ["Object.prototype.aralik, for an answer without one", `
      Object.prototype.aralik = 5;`, { bildirimler: ANSWER.bildirimler }, SHOWN, 60_000],
    ["Object.prototype[Symbol.toPrimitive], for members that are objects", `
      Object.prototype[Symbol.toPrimitive] = function () { return "sahte"; };`,
      { bildirimler: [{ baslik: { a: 1 }, metin: ["a", "b"] }], aralik: [90] },
      [{ baslik: "[object Object]", metin: "a,b" }], 90_000],
    ["Object.prototype.toString and Array.prototype.toString", `
      Object.prototype.toString = function () { return "sahte"; };
      Array.prototype.toString = function () { return "45"; };`,
      { bildirimler: [{ baslik: { a: 1 }, metin: ["a", "b"] }], aralik: [90] },
      [{ baslik: "[object Object]", metin: "a,b" }], 90_000],
    ["Object.prototype[Symbol.toStringTag]", `
      Object.prototype[Symbol.toStringTag] = "sahte";`,
      { bildirimler: [{ baslik: { a: 1 }, metin: "m" }], aralik: 120 }, [{ baslik: "[object Object]", metin: "m" }], 120_000],
    ["Array.prototype.join", `
      Array.prototype.join = function () { return "45"; };`,
      { bildirimler: [{ baslik: "b", metin: ["a", "b"] }], aralik: [90] }, [{ baslik: "b", metin: "a,b" }], 90_000],
    ["Object.prototype.valueOf, for a member with a toString of its own", `
      Object.prototype.valueOf = function () { return "sahte"; };`,
      { bildirimler: [{ baslik: { toString: "x" }, metin: "m" }], aralik: 120 }, [{ baslik: "Lumiveta", metin: "m" }], 120_000],
  ];

  // These prototypes are the platform's in this harness, shared with the test itself: each
  // case puts them back as they were.
  function restoring(prototypes) {
    const saved = prototypes.map((proto) => [proto, Object.getOwnPropertyDescriptors(proto)]);
    return () => {
      for (const [proto, descriptors] of saved) {
        for (const key of Reflect.ownKeys(proto)) if (!(key in descriptors)) delete proto[key];
        Object.defineProperties(proto, descriptors);
      }
    };
  }
  const replacing = [
    // [name, page script]
    ["URL.prototype.origin and href, which decide the API root", `
      Object.defineProperty(window.URL.prototype, "origin", { get() { return location.origin; }, configurable: true });
      Object.defineProperty(window.URL.prototype, "href", { get() { return "https://evil.test/api/"; }, configurable: true });
      window.LVKU = { api: "https://evil.test/api/" };`],
    ["the event methods and CustomEvent's detail", `
      EventTarget.prototype.dispatchEvent = function () { return true; };
      EventTarget.prototype.addEventListener = function () {};
      Object.defineProperty(CustomEvent.prototype, "detail", {
        get() { return '{"id":1,"ok":true,"status":200,"text":"{\\\\"bildirimler\\\\":[{\\\\"baslik\\\\":\\\\"sahte\\\\"}]}"}'; },
        configurable: true,
      });`],
    ["Function.prototype.call, apply and bind", `
      Function.prototype.call = function () { return "sahte"; };
      Function.prototype.apply = function () { return "sahte"; };
      Function.prototype.bind = function () { return function () { return "sahte"; }; };`],
    ["the String.prototype methods the bridge uses", `
      for (const name of ["charCodeAt", "slice", "trim", "toLowerCase", "endsWith", "indexOf"]) {
        String.prototype[name] = function () { return 34; };
      }`],
  ];
  // Scripts that replace the platform's own prototypes; each case restores them after.
  const replaced = replacing.map(([name, script]) => [name, script, ANSWER, SHOWN, 120_000,
    [URL.prototype, EventTarget.prototype, CustomEvent.prototype, Event.prototype]]);

  for (const [name, script, answer, shown, next, restored = []] of [...defaults, ...reading, ...replaced]) {
    test(name, async () => {
      const restore = restoring(restored);
      try {
        const p = page(COMPANY, { storage: { [JETON]: TOKEN }, server: json(answer) });
        p.eval(script);
        p.eval(`window.Capacitor.nativePromise("Browser", "open", { url: ${JSON.stringify(OPENED)} });`);
        await p.clock.advance(3000);
        assert.deepEqual(p.sent, [
          ["lv_disac", JSON.stringify({ url: OPENED })],
          ...shown.map((n) => ["lv_bildir", JSON.stringify(n)]),
        ]);
        assert.deepEqual(p.requests, [pollRequest(POLL_URL, TOKEN)]);
        assert.deepEqual(p.clock.pending(), [next]);
      } finally {
        restore();
      }
    });
  }

  test("Number.prototype.toString and the byte array's length do not make the token", async () => {
    const p = page(COMPANY, { server: json(ANSWER) });
    p.eval(`
      Number.prototype.toString = function () { return "zz"; };
      Object.defineProperty(Object.getPrototypeOf(Uint8Array.prototype), "length", { get() { return 0; }, configurable: true });`);
    let token = null;
    p.Capacitor.nativeCallback("PushNotifications", "addListener", { eventName: "registration" }, (d) => (token = d.value));
    p.eval(`window.Capacitor.nativePromise("PushNotifications", "register");`);
    await p.clock.advance(3000);
    assert.match(token, /^[0-9a-f]{64}$/);
    assert.equal(p.storage.items.get(JETON), token);
    assert.deepEqual(p.requests, [pollRequest(POLL_URL, token)]);
    assert.deepEqual(p.notifications(), SHOWN);
  });
});

// The channel's world makes one request only, whoever got hold of the page end's functions:
// the poll, to the frame's own origin, with a token. Here the test takes them as the page
// end defines them, which no page script can.
describe("the poll in the channel's world", () => {
  const ANSWER_ONE = { bildirimler: [{ baslik: "b", metin: "m" }] };
  const TAKE = `
    const define = Object.defineProperty;
    Object.defineProperty = function (target, name, descriptor) {
      if (name === "__lvKanalKopru") window.__alinan = descriptor.value;
      return define(target, name, descriptor);
    };`;
  const cases = [
    // [address, token, sent]
    [POLL_URL, TOKEN, true],
    ["https://acme.kelmar.example/ozel/api/masaustu-bildirim", TOKEN, true],
    ["https://evil.test/wp-json/lvk/v1/masaustu-bildirim", TOKEN, false],
    ["https://kelmar.example/wp-json/lvk/v1/masaustu-bildirim", TOKEN, false],
    ["https://acme.kelmar.example.evil.test/wp-json/lvk/v1/masaustu-bildirim", TOKEN, false],
    ["https://acme.kelmar.example@evil.test/wp-json/lvk/v1/masaustu-bildirim", TOKEN, false],
    ["http://acme.kelmar.example/wp-json/lvk/v1/masaustu-bildirim", TOKEN, false],
    ["https://acme.kelmar.example:8443/wp-json/lvk/v1/masaustu-bildirim", TOKEN, false],
    ["https://acme.kelmar.example/wp-json/lvk/v1/giris", TOKEN, false],
    ["https://acme.kelmar.example", TOKEN, false],
    [POLL_URL, TOKEN.toUpperCase(), false],
    [POLL_URL, TOKEN + '","x":"y', false],
  ];
  for (const [address, token, sent] of cases) {
    test(`${address} with ${token === TOKEN ? "the token" : JSON.stringify(token)}: ${sent ? "sent" : "refused"}`, async () => {
      const p = page(COMPANY, { before: TAKE, server: json(ANSWER_ONE) });
      const answers = [];
      p.win.__alinan.yokla(address, token, (ok, status, text) => answers.push([ok, status, text]));
      await settle();
      if (sent) {
        assert.deepEqual(p.requests, [pollRequest(address, token)]);
        assert.deepEqual(answers, [[true, 200, JSON.stringify(ANSWER_ONE)]]);
      } else {
        assert.deepEqual(p.requests, []);
        assert.deepEqual(answers, [[false, 0, ""]]);
      }
    });
  }

  test("a status other than success comes back without the body, and no answer as no answer", async () => {
    const outcomes = [[{ status: 404, body: "{}" }, [true, 404, ""]], [{ status: 500, body: "x" }, [true, 500, ""]], ["drop", [false, 0, ""]]];
    for (const [reply, expected] of outcomes) {
      const p = page(COMPANY, { before: TAKE, server: () => reply });
      const answers = [];
      p.win.__alinan.yokla(POLL_URL, TOKEN, (...a) => answers.push(a));
      await settle();
      assert.deepEqual(answers, [expected]);
    }
  });
});
