// Loads the bridge, as the build fills it in, into a page of its own (node:vm) with a
// clock, storage and fetch that the test controls, between the two ends of the command
// channel as the shell injects them: the page end (kanal_sayfa.js) before it and the
// closing part (kanal_son.js) after it in the page's world, and kanal.js in a second
// context, the channel's own world. What the shell receives is what reaches the channel
// world's fetch at the channel's address; the company server is that same fetch at any
// other address, and also the page world's own fetch, which behaves as the engine's does:
// its promise and its Response belong to the page's world, and the request's options are
// read as the engine reads them (through the page's prototypes).
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";
import vm from "node:vm";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, "..", "..");
const bridgePath = process.env.LUMIVETA_KOPRU || path.join(root, "build", "generated", "kopru.js");
export const BRIDGE = readFileSync(bridgePath, "utf8");

// The channel's three scripts, as the build embeds them: only kanal.js names the channel's
// origin, which comes from the build settings.
const settings = JSON.parse(readFileSync(path.join(root, "config", "build-settings.json"), "utf8"));
export const CHANNEL_ORIGIN = `${settings.channelScheme}://localhost`;
const channelScript = (name) => readFileSync(path.join(root, "src", "kopru", name), "utf8");
const CHANNEL_WORLD = channelScript("kanal.js").replace("__LV_KANAL__", JSON.stringify(CHANNEL_ORIGIN));
const CHANNEL_PAGE = channelScript("kanal_sayfa.js");
const CHANNEL_SEAL = channelScript("kanal_son.js");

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

// The page end's detached element; the channel's world checks that it got an Element.
class Element extends EventTarget {}

// The one member of MouseEvent that the channel uses, read from the options as an engine
// reads a dictionary.
class MouseEvent extends Event {
  #related;
  constructor(type, init) {
    super(type, init);
    this.#related = init && init.relatedTarget !== undefined ? init.relatedTarget : null;
  }
  get relatedTarget() {
    return this.#related;
  }
}

// A page's location: its members are the page's own and cannot be redefined. `given`
// replaces members as they are, for hosts no URL parser would give (the allow-list's cases).
function locationOf(href, given = {}) {
  const u = new URL(href);
  const members = ["href", "origin", "protocol", "host", "hostname", "port", "pathname", "search", "hash"];
  return Object.freeze({ ...Object.fromEntries(members.map((name) => [name, u[name]])), ...given });
}

// What a fetch with these options would send, worked out by the platform's own Request: it
// reads the options and headers through their prototypes, as the engine does.
function effective(url, init) {
  const request = new Request(url, init);
  return {
    url: request.url,
    init: {
      method: request.method,
      headers: Object.fromEntries(request.headers),
      body: init && typeof init.body === "string" ? init.body : null,
      credentials: request.credentials,
      cache: request.cache,
      mode: request.mode,
      redirect: request.redirect,
      referrer: request.referrer,
      referrerPolicy: request.referrerPolicy,
      integrity: request.integrity,
      keepalive: request.keepalive,
    },
  };
}

// The poll's request as it must reach the company server.
export function pollRequest(url, token) {
  return effective(url, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ jeton: token }),
    credentials: "omit",
    cache: "no-store",
  });
}

// A Response of the page's world, made in that world: the engine's fetch resolves its
// promise with it, and resolving asks it (and so the page's Object.prototype) for `then`.
const PAGE_RESPONSE = `(function (real) {
  var Promise_ = Promise;
  function Response(body, init) {
    real.make(this, body, init);
  }
  Object.defineProperty(Response.prototype, "status", {
    get: function () { return real.status(this); },
    configurable: true,
  });
  Response.prototype.text = function () {
    var self = this;
    return new Promise_(function (ok, fail) { real.text(self).then(ok, fail); });
  };
  return Response;
})`;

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
// channel (false: none of the channel's scripts; an object: handed to the bridge as the page
// end's functions, with the page end's real JSON writer unless it names a `jsonString`, and
// no channel otherwise), channelLast (the channel's world runs
// after the page's script), answers (command → fn), server (request → {status, body} |
// "drop" | "hold"), noCrypto, before (script run in the page before the injected one),
// location (members of the page's location given as they are).
export function page(href, options = {}) {
  const clock = new Clock();
  const commands = [];
  const sent = [];
  const requests = [];
  const pageRequests = [];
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
  const doc = new EventTarget();
  doc.createElement = () => new Element();
  doc.visibilityState = options.visibilityState || "visible";
  doc.documentElement = documentElement;
  const location = locationOf(href, options.location);

  // The company server: records the request as it would be sent, and answers it through
  // `respond(status, body)`, or fails it with `fail(error)`.
  function serve(url, init, respond, fail) {
    let request;
    try {
      request = effective(url, init);
    } catch (e) {
      requests.push({ url: String(url), refused: String(e) });
      fail(new TypeError(String(e)));
      return null;
    }
    requests.push(request);
    const outcome = server(request, requests.length);
    if (outcome === "drop") fail(new TypeError("Load failed"));
    else if (outcome === "hold") held.push(respond);
    else respond(outcome.status, outcome.body);
    return request;
  }

  // The shell behind the channel's address, as core/command_channel answers.
  function shell(address, init) {
    const name = decodeURIComponent(address.slice(CHANNEL_ORIGIN.length + 1));
    const body = String(init.body);
    sent.push([name, body]);
    let args;
    try {
      args = JSON.parse(body);
    } catch (e) {
      return Promise.resolve(new Response(JSON.stringify("not JSON"), { status: 400 }));
    }
    commands.push([name, args]);
    const reply = (status, value) =>
      new Response(value === undefined ? "null" : JSON.stringify(value), { status });
    const answer = answers[name];
    if (!answer) return Promise.resolve(reply(404, `command ${name} not found`));
    return Promise.resolve()
      .then(() => answer(args))
      .then((value) => reply(200, value), (error) => reply(400, error));
  }

  // The channel's world: its own realm, which no page script reaches.
  function channelFetch(url, init) {
    const address = String(url);
    if (address.startsWith(CHANNEL_ORIGIN + "/")) return shell(address, init);
    return new Promise((resolve, reject) => {
      serve(address, init, (status, body) => resolve(new Response(body, { status })), reject);
    });
  }

  // The channel world's XMLHttpRequest, as the engine's: it sends the commands, to the
  // channel's address only, and answers through onload, or onerror when nothing answered
  // (as for the commands named in options.unanswered, whose request the engine gave up).
  const unanswered = new Set(options.unanswered || []);
  class ChannelRequest {
    open(method, url) {
      this.method = method;
      this.url = String(url);
    }
    send(body) {
      const reached = this.method === "POST" && this.url.startsWith(CHANNEL_ORIGIN + "/") &&
        !unanswered.has(decodeURIComponent(this.url.slice(CHANNEL_ORIGIN.length + 1)));
      const answered = reached ? shell(this.url, { body }) : Promise.reject(new TypeError("Load failed"));
      answered
        .then((response) => response.text().then((text) => {
          this.status = response.status;
          this.responseText = text;
          if (this.onload) this.onload();
        }))
        .catch(() => {
          this.status = 0;
          if (this.onerror) this.onerror();
        });
    }
  }

  // The page world's URL: its prototype holds the getters as its own, as an engine's does,
  // and a page that redefines them reaches neither the channel's world nor this harness.
  class PageURL extends URL {}
  for (const name of ["href", "origin", "protocol", "host", "hostname", "port", "pathname", "search", "hash"]) {
    Object.defineProperty(PageURL.prototype, name, Object.getOwnPropertyDescriptor(URL.prototype, name));
  }

  const context = vm.createContext({
    window: win,
    location,
    document: doc,
    URL: PageURL,
    Storage: FakeStorage,
    EventTarget,
    CustomEvent,
    Event,
    MouseEvent,
    __simdi: () => clock.now,
  });
  vm.runInContext("Date.now = __simdi;", context);

  // The page world's own fetch, as the engine's: a promise of that world, resolved with a
  // Response of that world.
  const PagePromise = vm.runInContext("Promise", context);
  const bodies = new WeakMap();
  const PageResponse = vm.runInContext(PAGE_RESPONSE, context)({
    make: (self, body, init) => bodies.set(self, new Response(body, init)),
    status: (self) => bodies.get(self).status,
    text: (self) => bodies.get(self).text(),
  });
  function pageFetch(url, init) {
    return new PagePromise((resolve, reject) => {
      const request = serve(url, init, (status, body) => resolve(new PageResponse(body, { status })), reject);
      if (request) pageRequests.push(request);
    });
  }

  Object.assign(win, {
    fetch: pageFetch,
    setTimeout: (fn, ms) => clock.setTimeout(fn, ms),
    clearTimeout: (id) => clock.clearTimeout(id),
    crypto: options.noCrypto ? undefined : globalThis.crypto,
    Response: PageResponse,
    URL: PageURL,
    CustomEvent,
  });
  Object.defineProperty(win, "localStorage", {
    configurable: true,
    get() {
      if (options.brokenStorage === "getter") throw new Error("SecurityError");
      return storage;
    },
  });

  const realChannel = options.channel === undefined;
  const channelWorld = vm.createContext({
    fetch: channelFetch,
    XMLHttpRequest: ChannelRequest,
    location,
    document: doc,
    EventTarget,
    CustomEvent,
    Event,
    MouseEvent,
    Element,
  });
  const runChannelWorld = () => vm.runInContext(CHANNEL_WORLD, channelWorld, { filename: "kanal.js" });

  if (options.before) vm.runInContext(options.before, context);
  if (options.channel && typeof options.channel === "object") {
    // The page end runs as ever, so that the bridge writes its messages with the real
    // writer; only its command and poll are the test's (and its writer too, when the test
    // names one).
    vm.runInContext(CHANNEL_PAGE, context, { filename: "kanal_sayfa.js" });
    const writer = win.__lvKanalKopru.jsonString;
    for (const name of ["__lvKanal", "__lvKanalKopru", "__lvKanalSon"]) delete win[name];
    const handed = "jsonString" in options.channel ? options.channel : Object.freeze({ ...options.channel, jsonString: writer });
    Object.defineProperty(win, "__lvKanalKopru", { value: handed, configurable: true });
  }
  const ayar = { ...AYAR, ...(options.ayar || {}) };
  const bridge = BRIDGE.replace("var AYAR = __LV_AYAR__;", `var AYAR = ${JSON.stringify(ayar)};`);
  const run = () => vm.runInContext(bridge, context, { filename: "kopru.js" });
  if (realChannel && !options.channelLast) runChannelWorld();
  if (realChannel) {
    // One script, as the shell injects it: the page end, the bridge, the closing part.
    vm.runInContext(`${CHANNEL_PAGE}\n${bridge}\n${CHANNEL_SEAL}`, context, { filename: "sayfa.js" });
  } else {
    run();
  }
  if (realChannel && options.channelLast) runChannelWorld();

  return {
    win,
    context,
    clock,
    storage,
    commands,
    sent,
    requests,
    pageRequests,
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
