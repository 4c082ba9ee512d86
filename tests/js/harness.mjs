// Loads the bridge, as the build fills it in, into a page of its own (node:vm) with a
// clock, storage, fetch and command channel that the test controls.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";
import vm from "node:vm";

const here = path.dirname(fileURLToPath(import.meta.url));
const bridgePath =
  process.env.LUMIVETA_KOPRU || path.join(here, "..", "..", "build", "generated", "kopru.js");
export const BRIDGE = readFileSync(bridgePath, "utf8");

export const AYAR = {
  deneme: [],
  derleme: "1.0.0",
  isletim: "linux",
  surum: "1.0.0",
  yerelKok: "lvapp://localhost",
};

export const JETON = "lumiveta-masaustu-jeton";
export const SON = "lumiveta-masaustu-son";
export const TOKEN = "0123456789abcdef".repeat(4);
export const START = 1_700_000_000_000;

// Values made in the page's realm compared as plain data.
export const plain = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));

export async function settle() {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
}

class Clock {
  constructor() {
    this.now = START;
    this.timers = new Map();
    this.next = 1;
  }
  setTimeout(fn, ms) {
    const id = this.next++;
    this.timers.set(id, { at: this.now + Math.max(0, Number(ms) || 0), fn });
    return id;
  }
  clearTimeout(id) {
    this.timers.delete(id);
  }
  // Delays from now of the timers that are pending.
  pending() {
    return [...this.timers.values()].map((t) => t.at - this.now).sort((a, b) => a - b);
  }
  // Runs every timer due within ms, in time order, letting promises settle after each.
  async advance(ms) {
    const end = this.now + ms;
    await settle();
    for (;;) {
      let due = null;
      for (const [id, t] of this.timers) {
        if (t.at <= end && (due === null || t.at < due[1].at)) due = [id, t];
      }
      if (due === null) break;
      this.timers.delete(due[0]);
      this.now = due[1].at;
      due[1].fn();
      await settle();
    }
    this.now = end;
    await settle();
  }
}

class FakeStorage {
  constructor(items = {}, broken = false) {
    this.items = new Map(Object.entries(items));
    this.broken = broken;
  }
  getItem(key) {
    if (this.broken) throw new Error("storage is off");
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    if (this.broken) throw new Error("storage is off");
    this.items.set(key, String(value));
  }
  removeItem(key) {
    if (this.broken) throw new Error("storage is off");
    this.items.delete(key);
  }
}

// What the shell's six commands answer by default.
const ANSWERS = {
  lv_acilis_url: () => null,
  lv_bildir: () => null,
  lv_bildirim_izin: () => "granted",
  lv_bildirim_izin_iste: () => "granted",
  lv_bilgi: () => ({ surum: "1.0.0", isletim: "linux" }),
  lv_disac: (args) => (args.url ? null : Promise.reject("Bu adres açılamaz.")),
};

// A page at `href`. Options: ayar (merged into AYAR), storage (initial items), brokenStorage,
// channel (false: none; an object: used as it is), answers (command → fn), server (request →
// {status, body} | "drop" | "hold"), noCrypto, before (script run before the bridge).
export function page(href, options = {}) {
  const clock = new Clock();
  const commands = [];
  const requests = [];
  const held = [];
  const events = [];
  const added = [];
  const storage = new FakeStorage(options.storage, options.brokenStorage);
  const answers = { ...ANSWERS, ...(options.answers || {}) };
  const server = options.server || (() => ({ status: 200, body: "{}" }));

  const win = new EventTarget();
  const addListener = win.addEventListener.bind(win);
  win.addEventListener = (type, fn, opts) => {
    added.push(type);
    addListener(type, fn, opts);
  };
  win.addEventListener("lumiveta-masaustu-bildirim", (e) => events.push(plain(e.detail)));
  added.length = 0;

  const classes = [];
  const documentElement =
    options.noDocumentElement === true ? null : { classList: { add: (...names) => classes.push(...names) } };

  function fetch(url, init) {
    const request = { url: String(url), init: plain(init) };
    requests.push(request);
    const outcome = server(request, requests.length);
    if (outcome === "drop") return Promise.reject(new TypeError("Load failed"));
    if (outcome === "hold") {
      return new Promise((resolve) => {
        held.push((status, body) => resolve(new Response(body, { status })));
      });
    }
    return Promise.resolve(new Response(outcome.body, { status: outcome.status }));
  }

  const channel =
    options.channel === false
      ? undefined
      : options.channel ||
        Object.freeze({
          invoke(name, args) {
            commands.push([name, plain(args)]);
            const answer = answers[name];
            return answer ? Promise.resolve(answer(args)) : Promise.reject(`unknown command ${name}`);
          },
        });

  Object.assign(win, {
    fetch,
    setTimeout: (fn, ms) => clock.setTimeout(fn, ms),
    clearTimeout: (id) => clock.clearTimeout(id),
    crypto: options.noCrypto ? undefined : globalThis.crypto,
    Response,
    URL,
    CustomEvent,
    __lvKanal: channel,
  });
  Object.defineProperty(win, "localStorage", {
    configurable: true,
    get() {
      if (options.brokenStorage === "getter") throw new Error("SecurityError");
      return storage;
    },
  });

  const context = vm.createContext({
    window: win,
    location: new URL(href),
    document: { visibilityState: options.visibilityState || "visible", documentElement },
    Storage: FakeStorage,
    EventTarget,
    CustomEvent,
    Event,
    __simdi: () => clock.now,
  });
  vm.runInContext("Date.now = __simdi;", context);
  if (options.before) vm.runInContext(options.before, context);
  const ayar = { ...AYAR, ...(options.ayar || {}) };
  const source = BRIDGE.replace("var AYAR = __LV_AYAR__;", `var AYAR = ${JSON.stringify(ayar)};`);
  const run = () => vm.runInContext(source, context, { filename: "kopru.js" });
  run();

  return {
    win,
    context,
    clock,
    storage,
    commands,
    requests,
    held,
    events,
    added,
    classes,
    run,
    eval: (code) => vm.runInContext(code, context),
    get Capacitor() {
      return win.Capacitor;
    },
    notifications: () => commands.filter(([name]) => name === "lv_bildir").map(([, args]) => args),
    focus: () => win.dispatchEvent(new Event("focus")),
    call: (plugin, method, ops) => win.Capacitor.nativePromise(plugin, method, ops),
  };
}

// Settles a promise made in the page into {ok} or {error}.
export async function outcome(promise) {
  try {
    return { ok: plain(await promise) };
  } catch (e) {
    return { error: e && typeof e === "object" ? { message: e.message, code: e.code } : e };
  }
}
