// The start page: its screens, the saved companies, return links and e-mail sign-in. It runs
// after kurallar.js (the rules) and metinler.js (the texts). Text from a server or from
// storage only ever reaches the page through textContent.
(() => {
  "use strict";

  const doc = window.document;
  const { izinliMi, adresCoz, bilgiDogrula, donusCoz, epostaGecerli, epostaKucuk } = kurallar;
  const { kodTemizle, dilSec } = kurallar;
  const { merkezYanitDogrula, girisAdresi, sekmeDongusu } = kurallar;

  // Filled in from the build settings when the program is built.
  const CENTRAL_ORIGIN = __LV_MERKEZ__;
  // The pauses in minutes before each retry while nobody sees the window (the shell's list).
  const RETRY_PAUSES = __LV_YENIDEN_DENEME__;

  // Storage keys: saved companies, the active company's host, the last return link's code.
  const COMPANIES_KEY = "lumiveta-sirketler";
  const ACTIVE_KEY = "lumiveta-etkin";
  const LAST_CODE_KEY = "lumiveta-son-kod";
  const INFO_PATH = "/wp-json/lvk/v1/uygulama-bilgi";
  const CARDS = ["lv-aciliyor", "lv-hata", "lv-eposta", "lv-kod", "lv-sec", "lv-onay"];
  // Each warning and the field it speaks of.
  const WARNED_FIELDS = { "lv-uyari": "lv-adres", "lv-ep-uyari": "lv-ep", "lv-kod-uyari": "lv-kod-girdi" };
  const HEX32 = /^[0-9a-f]{32}$/;

  function toText(x) {
    return x === undefined || x === null ? "" : String(x);
  }

  function hasOwn(object, key) {
    return Object.prototype.hasOwnProperty.call(object, key);
  }

  // The language is chosen once, from the engine's first preferred language.
  const language = dilSec(window.navigator ? window.navigator.language : undefined);

  function text(key) {
    if (language === "en" && hasOwn(metinler.en, key)) return metinler.en[key];
    return metinler.tr[key];
  }

  // Hosts a development page allows besides the patterns; the shell defines none.
  const extraHosts = Array.isArray(window.LUMIVETA_IZINLI_EK)
    ? window.LUMIVETA_IZINLI_EK.map((h) => String(h).toLowerCase())
    : [];

  // A test build may run the page's own waits faster: the shell's time scale, above 0 and
  // at most 1. A release build hands none, and the waits are the real ones.
  const TIME_SCALE = (() => {
    const s = window.LUMIVETA_ZAMAN;
    return typeof s === "number" && s > 0 && s <= 1 ? s : 1;
  })();

  function scaledMs(ms) {
    return Math.max(1, Math.round(ms * TIME_SCALE));
  }

  const central = (window.LUMIVETA_MERKEZ ? String(window.LUMIVETA_MERKEZ) : CENTRAL_ORIGIN)
    .replace(/\/+$/, "");

  function $(id) {
    return doc.getElementById(id);
  }

  // The page runs from its head, before the parser has reached the cards: what touches them
  // waits for the document to be parsed; what it asks of the shell and the company does not.
  const parsed = new Promise((resolve) => {
    if (doc.readyState !== "loading") resolve();
    else doc.addEventListener("DOMContentLoaded", () => resolve(), { once: true });
  });

  // --- The shell, only through Capacitor -------------------------------------------------

  function capacitor() {
    const C = window.Capacitor;
    try {
      return C && typeof C.isNativePlatform === "function" && C.isNativePlatform() ? C : null;
    } catch (e) {
      return null;
    }
  }

  function hasPlugin(name) {
    const C = capacitor();
    if (!C || !Array.isArray(C.PluginHeaders)) return false;
    return C.PluginHeaders.some((header) => header && header.name === name);
  }

  // Sent at once, not on a later turn: the start's commands leave with the page's first
  // statements. A method that throws gives a rejected promise, as one that rejects.
  function callPlugin(name, method, options) {
    if (!hasPlugin(name)) return Promise.reject(new Error(name + " is missing"));
    try {
      return Promise.resolve(capacitor().nativePromise(name, method, options || {}));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  // --- Storage: always settles; a failed read is empty, a failed write is ignored ----------

  function readStored(key) {
    if (hasPlugin("Preferences")) {
      return callPlugin("Preferences", "get", { key: key }).then(
        (r) => (r && typeof r.value === "string" ? r.value : ""),
        () => ""
      );
    }
    return new Promise((resolve) => {
      let value = "";
      try {
        value = window.localStorage.getItem(key) || "";
      } catch (e) {
        value = "";
      }
      resolve(value);
    });
  }

  function writeStored(key, value) {
    if (hasPlugin("Preferences")) {
      return callPlugin("Preferences", "set", { key: key, value: value }).then(
        () => {},
        () => {}
      );
    }
    return new Promise((resolve) => {
      try {
        window.localStorage.setItem(key, value);
      } catch (e) {
        // Storage full or refused: this page load goes on with what it has in memory.
      }
      resolve();
    });
  }

  // --- Saved companies ---------------------------------------------------------------------

  let companies = [];
  let activeHost = "";
  let confirming = null; // the record the Confirmation card shows

  // A saved record's origin must be the one its host gives (https, or http for a host of the
  // extra list), exactly: the page asks that origin about the company at start and would
  // trust and store its answer, so a record naming another origin counts as corrupt.
  function hasOwnOrigin(s) {
    const a = typeof s.kok === "string" ? adresCoz(s.kok, extraHosts) : null;
    return a !== null && a.host === s.host && a.kok === s.kok;
  }

  function readSaved() {
    return Promise.all([readStored(COMPANIES_KEY), readStored(ACTIVE_KEY)]).then((r) => {
      let list;
      try {
        list = JSON.parse(r[0]);
      } catch (e) {
        list = [];
      }
      if (!Array.isArray(list)) list = [];
      companies = list.filter(
        (s) =>
          s &&
          typeof s === "object" &&
          izinliMi(s.host, extraHosts) &&
          hasOwnOrigin(s) &&
          typeof s.uygulama === "string"
      );
      activeHost = r[1];
    });
  }

  function save() {
    let stored;
    try {
      stored = JSON.stringify(companies);
    } catch (e) {
      stored = "[]";
    }
    return Promise.all([writeStored(COMPANIES_KEY, stored), writeStored(ACTIVE_KEY, activeHost)]);
  }

  function put(s) {
    companies = companies.filter((x) => x.host !== s.host);
    companies.push(s);
  }

  function find(host) {
    return companies.find((s) => s.host === host) || null;
  }

  // Newest opening first; equal times keep the stored order.
  function screenOrder() {
    return companies
      .map((s, i) => ({ s: s, i: i, son: Number(s.son) || 0 }))
      .sort((a, b) => b.son - a.son || a.i - b.i)
      .map((x) => x.s);
  }

  // --- Screens -----------------------------------------------------------------------------

  // Shows exactly one card and moves the focus into it (to `focusOn`, or the card itself).
  function show(id, focusOn) {
    for (const card of CARDS) $(card).hidden = card !== id;
    const target = focusOn || $(id);
    try {
      target.focus();
    } catch (e) {
      // Focus is a convenience; the card is shown either way.
    }
  }

  // A warning shows while it has text. It leaves the focus where it is, in the field the
  // user is typing in: its alert role has it read out, and while it shows it is the field's
  // description, so that coming back to the field repeats it. The field counts as invalid
  // only when the warning says that what was typed is wrong (`typedWrong`): the engine would
  // call an empty required field invalid before anything was typed.
  function warn(id, message, typedWrong) {
    const p = $(id);
    const field = $(WARNED_FIELDS[id]);
    p.textContent = message ? String(message) : "";
    p.hidden = !message;
    if (message) {
      field.setAttribute("aria-describedby", id);
      // The engine gives the field a description from its title, not from describedby.
      field.setAttribute("title", String(message));
    } else {
      field.removeAttribute("aria-describedby");
      field.removeAttribute("title");
    }
    field.setAttribute("aria-invalid", message && typedWrong ? "true" : "false");
  }

  function leaveFor(address) {
    window.location.replace(address);
  }

  // The first time the e-mail card shows, the keyboard goes to its field, so that what the
  // user types at once lands there; the card stays labelled by its heading, which a screen
  // reader says as the focus enters it. Later the card itself takes the focus, as every card.
  let emailCardShown = false;

  function firstScreen(focusOn) {
    warn("lv-uyari", "");
    warn("lv-ep-uyari", "");
    drawList();
    show("lv-eposta", focusOn || (emailCardShown ? null : $("lv-ep")));
    emailCardShown = true;
  }

  function addressScreen() {
    warn("lv-uyari", "");
    show("lv-sec", $("lv-adres"));
  }

  function drawList() {
    const ul = $("lv-liste");
    ul.textContent = "";
    const order = screenOrder();
    for (const s of order) {
      const li = doc.createElement("li");
      const pick = doc.createElement("button");
      pick.type = "button";
      pick.className = "lv-sec-dugme";
      const name = doc.createElement("span");
      name.className = "lv-sec-ad";
      name.textContent = toText(s.ad);
      const host = doc.createElement("span");
      host.className = "lv-sec-host";
      host.textContent = toText(s.host);
      pick.appendChild(name);
      pick.appendChild(host);
      pick.addEventListener("click", () => openCompany(s));
      const remove = doc.createElement("button");
      remove.type = "button";
      remove.className = "lv-kaldir";
      remove.textContent = text("kaldir");
      remove.setAttribute("aria-label", text("kaldir") + ": " + toText(s.ad));
      remove.addEventListener("click", () => removeHost(s.host));
      li.appendChild(pick);
      li.appendChild(remove);
      ul.appendChild(li);
    }
    $("lv-kayitli").hidden = order.length === 0;
  }

  function removeHost(host) {
    const place = screenOrder().map((s) => s.host).indexOf(host);
    companies = companies.filter((s) => s.host !== host);
    if (activeHost === host) activeHost = "";
    save();
    drawList();
    // The keyboard stays in the list: on the next entry's remove button, else the field.
    const left = $("lv-liste").querySelectorAll(".lv-kaldir");
    const next = left[Math.min(place, left.length - 1)];
    (next || $("lv-ep")).focus();
  }

  // --- Product information and opening -------------------------------------------------------

  // A failed information request, with the text to show: "not-installed" (an answer, but
  // not from a product installation) or "unreachable" (no answer at all).
  function failure(kind) {
    return { kind: kind, message: text(kind === "not-installed" ? "degil" : "ulasilamadi") };
  }

  function fetchInfo(address, ms) {
    const controller =
      typeof window.AbortController === "function" ? new window.AbortController() : null;
    const timer = controller
      ? window.setTimeout(() => controller.abort(), scaledMs(ms || 10000))
      : null;
    function stopTimer() {
      if (timer !== null) window.clearTimeout(timer);
    }
    const options = { method: "GET", credentials: "omit", cache: "no-store" };
    if (controller) options.signal = controller.signal;
    // Asked at once: a fetch that throws counts as one that failed.
    let asked;
    try {
      asked = Promise.resolve(window.fetch(toText(address.kok) + INFO_PATH, options));
    } catch (e) {
      asked = Promise.reject(e);
    }
    return asked.then(
      (r) =>
        r
          .json()
          .then(null, () => null) // not JSON, or the body was cut off by the time-out
          .then((j) => {
            stopTimer();
            const ok = r.status >= 200 && r.status < 300;
            const b = ok ? bilgiDogrula(j, address, extraHosts) : null;
            if (!b) throw failure("not-installed");
            return b;
          }),
      () => {
        stopTimer();
        throw failure("unreachable");
      }
    );
  }

  // The active company's product information, asked as the page starts while the launch
  // link is still on its way: it serves only the opening of that same company, once. It
  // opens nothing by itself; another opening asks afresh.
  let ahead = null; // { host, answer }

  function askAhead(s) {
    const answer = fetchInfo({ host: s.host, kok: s.kok }, 8000);
    answer.then(null, () => {}); // an answer nobody takes is no failure of the page
    ahead = { host: s.host, answer: answer };
  }

  function infoFor(s) {
    const taken = ahead !== null && ahead.host === s.host ? ahead.answer : null;
    ahead = null;
    return taken || fetchInfo({ host: s.host, kok: s.kok }, 8000);
  }

  let retry = null;

  // While the error card shows, the company is tried again without the user: at once when
  // the system reports the network back, and after growing pauses while nobody sees the
  // window. Shown, the card waits for the user.
  const autoRetry = { count: 0, timer: null };

  function errorCardShown() {
    return !$("lv-hata").hidden && retry !== null;
  }

  function scheduleAutoRetry() {
    if (autoRetry.timer !== null) window.clearTimeout(autoRetry.timer);
    autoRetry.timer = null;
    if (!errorCardShown() || !doc.hidden) return;
    const minutes = RETRY_PAUSES[Math.min(autoRetry.count, RETRY_PAUSES.length - 1)];
    autoRetry.timer = window.setTimeout(() => {
      autoRetry.timer = null;
      autoRetry.count++;
      if (errorCardShown()) retry();
    }, scaledMs(minutes * 60000));
  }

  function networkBack() {
    if (errorCardShown()) retry();
  }

  // Opens a saved company: its application page, or the address `target` makes of the fresh
  // record. The record is asked for again first, and stored once it answers.
  function openCompany(s, target) {
    $("lv-aciliyor-ad").textContent = toText(s.ad);
    show("lv-aciliyor");
    infoFor(s)
      .then((b) => {
        b.son = Date.now();
        put(b);
        activeHost = b.host;
        return save().then(() => leaveFor(target ? target(b) : b.uygulama));
      })
      .then(null, (f) => {
        const installed = !(f && f.kind === "not-installed");
        $("lv-hata-metin").textContent = installed ? text("hataMetin") : f.message;
        retry = () => openCompany(s, target);
        show("lv-hata");
        scheduleAutoRetry();
      });
  }

  function tryAddress(e) {
    e.preventDefault();
    warn("lv-uyari", "");
    const typed = $("lv-adres").value;
    if (!typed.trim()) return warn("lv-uyari", text("bos"), true);
    const address = adresCoz(typed, extraHosts);
    if (!address) return warn("lv-uyari", text("gecersiz"), true);
    if (!izinliMi(address.host, extraHosts)) return warn("lv-uyari", text("izinsiz"), true);
    const button = $("lv-devam");
    button.disabled = true;
    fetchInfo(address, 10000)
      .then(
        (b) => {
          confirming = b;
          $("lv-onay-ad").textContent = b.ad;
          $("lv-onay-host").textContent = b.host;
          const logo = $("lv-onay-logo");
          if (b.logo) {
            logo.src = b.logo;
            logo.hidden = false;
          } else {
            logo.removeAttribute("src");
            logo.hidden = true;
          }
          show("lv-onay", $("lv-onay-ac"));
        },
        (f) => warn("lv-uyari", f && f.message ? f.message : text("ulasilamadi"))
      )
      .then(() => {
        button.disabled = false;
      });
  }

  // --- Return links ----------------------------------------------------------------------------

  function followReturnLink(link) {
    writeStored(LAST_CODE_KEY, link.kod);
    const s = find(link.h) || find(activeHost);
    if (!s || (link.h && link.h !== s.host)) {
      firstScreen();
      warn("lv-ep-uyari", text("baskaSirket"));
      return;
    }
    openCompany(s, (b) => girisAdresi(b.giris, link.kod));
  }

  // --- E-mail code sign-in -----------------------------------------------------------------------

  // The address the code went to, and the central service's handle of that request.
  let emailSignIn = { email: "", b: "" };
  let countdown = null;

  function hasCrypto() {
    const c = window.crypto;
    return !!(
      c &&
      typeof c.getRandomValues === "function" &&
      c.subtle &&
      typeof c.subtle.digest === "function"
    );
  }

  function hex(bytes) {
    let s = "";
    for (const b of bytes) s += (b < 16 ? "0" : "") + b.toString(16);
    return s;
  }

  // One central request: whether the status was 2xx, the body as an object, and whether no
  // answer came at all. It settles in every case.
  function centralRequest(path, fields) {
    const body = new window.URLSearchParams();
    for (const name of Object.keys(fields)) body.append(name, fields[name]);
    return Promise.resolve()
      .then(() =>
        window.fetch(central + "/wp-json/lvk/v1/" + path, {
          method: "POST",
          body: body,
          credentials: "omit",
          cache: "no-store",
        })
      )
      .then(
        (r) =>
          r
            .text()
            .then((t) => {
              const j = JSON.parse(t);
              return j && typeof j === "object" ? j : {};
            })
            .then(null, () => ({}))
            .then((j) => ({ ok: r.status >= 200 && r.status < 300, j: j, unanswered: false })),
        () => ({ ok: false, j: {}, unanswered: true })
      );
  }

  // The central service's error codes, by the text key each one shows.
  const ERROR_TEXTS = {
    lvk_gm_hiz: "hiz",
    lvk_gm_kod: "kodHatali",
    lvk_gm_sure: "kodSure",
    lvk_gm_eposta: "epGecersiz",
    lvk_gm_bicim: "kodBos",
  };

  function centralError(c) {
    if (c.unanswered) return text("merkezYok");
    const j = c.j;
    if (language === "tr" && typeof j.message === "string" && j.message) return j.message;
    const known = typeof j.code === "string" && hasOwn(ERROR_TEXTS, j.code);
    return text(known ? ERROR_TEXTS[j.code] : "merkezYok");
  }

  function stopCountdown() {
    if (countdown !== null) window.clearInterval(countdown);
    countdown = null;
  }

  function startCountdown() {
    stopCountdown();
    let n = 60;
    const button = $("lv-kod-yeniden");
    button.disabled = true;
    button.textContent = text("yeniden2") + " (" + n + ")";
    countdown = window.setInterval(() => {
      n--;
      if (n <= 0) {
        stopCountdown();
        button.disabled = false;
        button.textContent = text("yeniden2");
      } else {
        button.textContent = text("yeniden2") + " (" + n + ")";
      }
    }, scaledMs(1000));
  }

  // Sends a code to `email`; on success the code card shows afresh. Fails with a text.
  function sendCode(email) {
    return centralRequest("giris-eposta", { eposta: email }).then((c) => {
      const b = toText(c.j.b);
      if (!c.ok || c.j.ok !== true || !HEX32.test(b)) throw centralError(c);
      emailSignIn = { email: email, b: b };
      $("lv-kod-adres").textContent = email;
      $("lv-kod-girdi").value = "";
      warn("lv-kod-uyari", "");
      show("lv-kod", $("lv-kod-girdi"));
      startCountdown();
    });
  }

  function submitEmail(e) {
    e.preventDefault();
    warn("lv-ep-uyari", "");
    const email = epostaKucuk($("lv-ep").value);
    if (!epostaGecerli(email)) return warn("lv-ep-uyari", text("epGecersiz"), true);
    if (!hasCrypto()) return warn("lv-ep-uyari", text("sifreleme"));
    const button = $("lv-ep-gonder");
    button.disabled = true;
    sendCode(email)
      .then(null, (message) =>
        warn("lv-ep-uyari", typeof message === "string" ? message : text("merkezYok"))
      )
      .then(() => {
        button.disabled = false;
      });
  }

  function resendCode() {
    warn("lv-kod-uyari", "");
    sendCode(emailSignIn.email).then(null, (message) =>
      warn("lv-kod-uyari", typeof message === "string" ? message : text("merkezYok"))
    );
  }

  function sha256Hex(s) {
    return window.crypto.subtle
      .digest("SHA-256", new window.TextEncoder().encode(s))
      .then((digest) => hex(new Uint8Array(digest)));
  }

  function submitCode(e) {
    e.preventDefault();
    warn("lv-kod-uyari", "");
    const kod = kodTemizle($("lv-kod-girdi").value);
    if (!kod) return warn("lv-kod-uyari", text("kodBos"), true);
    const button = $("lv-kod-gir");
    button.disabled = true;
    button.textContent = text("giriliyor");
    // The verifier: only its hash goes to the central service; the company gets it itself.
    let verifier = "";
    Promise.resolve()
      .then(() => {
        const bytes = new Uint8Array(32);
        window.crypto.getRandomValues(bytes);
        verifier = hex(bytes);
        return sha256Hex(verifier);
      })
      .then((ozet) =>
        centralRequest("giris-eposta-dogrula", { b: emailSignIn.b, kod: kod, ozet: ozet })
      )
      .then((c) => {
        if (!c.ok) throw centralError(c);
        const y = merkezYanitDogrula(c.j, extraHosts);
        if (!y) throw text("izinsiz");
        stopCountdown();
        return fetchInfo({ host: y.host, kok: y.kok }, 10000).then(
          (b) => {
            b.son = Date.now();
            put(b);
            activeHost = b.host;
            return save().then(() => leaveFor(girisAdresi(b.giris, y.kod, verifier)));
          },
          (f) => {
            throw f && f.message ? f.message : text("ulasilamadi");
          }
        );
      })
      .then(null, (message) => {
        warn("lv-kod-uyari", typeof message === "string" ? message : text("merkezYok"));
        button.disabled = false;
        button.textContent = text("kodGir");
      });
  }

  // --- Texts and wiring ------------------------------------------------------------------------------

  // The markup holds the Turkish texts; in English each element named by data-m gets its text.
  function applyLanguage() {
    if (language !== "en") return;
    doc.documentElement.lang = "en";
    for (const element of doc.querySelectorAll("[data-m]")) {
      const key = element.getAttribute("data-m");
      if (hasOwn(metinler.en, key)) element.textContent = metinler.en[key];
    }
  }

  // The shown card's controls, in the engine's Tab order (the page sets no positive tabindex).
  function cardControls() {
    const card = CARDS.map($).find((c) => !c.hidden);
    if (!card) return [];
    return [...card.querySelectorAll("button, input, a[href]")].filter(
      (e) => !e.disabled && e.getClientRects().length > 0
    );
  }

  // Tab past the shown card's last control (or Shift+Tab before its first) would hand the
  // focus out of the page to the window, a stop that nobody sees and a screen reader cannot
  // name: it goes round the card instead.
  function keepTabInCard(e) {
    // Shift+Tab comes as the key GTK calls ISO_Left_Tab: its code is Tab's, its name is not.
    if ((e.key !== "Tab" && e.keyCode !== 9) || e.altKey || e.ctrlKey || e.metaKey) return;
    const controls = cardControls();
    const next = sekmeDongusu(controls.indexOf(doc.activeElement), controls.length, e.shiftKey);
    if (next < 0) return;
    e.preventDefault();
    controls[next].focus();
  }

  function scan() {
    callPlugin("CapacitorBarcodeScanner", "scanBarcode", { hint: 0 }).then(
      (r) => {
        if (!r || !r.ScanResult) return;
        $("lv-adres").value = String(r.ScanResult);
        addressScreen();
        tryAddress({ preventDefault() {} });
      },
      () => {}
    );
  }

  function wire() {
    function onClick(id, fn) {
      $(id).addEventListener("click", fn);
    }
    $("lv-form").addEventListener("submit", tryAddress);
    $("lv-ep-form").addEventListener("submit", submitEmail);
    $("lv-kod-form").addEventListener("submit", submitCode);
    onClick("lv-yeniden", () => {
      if (retry) retry();
    });
    window.addEventListener("online", networkBack);
    doc.addEventListener("keydown", keepTabInCard);
    doc.addEventListener("visibilitychange", scheduleAutoRetry);
    onClick("lv-hata-degistir", () => firstScreen());
    onClick("lv-adrese-gec", addressScreen);
    onClick("lv-epostaya-don", () => firstScreen());
    onClick("lv-onay-ac", () => {
      if (!confirming) return;
      const s = confirming;
      confirming = null;
      put(s);
      openCompany(s);
    });
    onClick("lv-onay-vazgec", () => {
      confirming = null;
      firstScreen();
    });
    onClick("lv-kod-yeniden", resendCode);
    onClick("lv-kod-geri", () => {
      stopCountdown();
      firstScreen($("lv-ep"));
    });
    onClick("lv-kod-adrese", () => {
      stopCountdown();
      addressScreen();
    });
    if (hasPlugin("CapacitorBarcodeScanner")) {
      $("lv-qr").hidden = false;
      $("lv-qr2").hidden = false;
      onClick("lv-qr", scan);
      onClick("lv-qr2", scan);
    }
  }

  // A returning user's road comes first: the saved companies, the launch link and the last
  // link's code are asked together, and the active company's product information as soon as
  // the saved companies are read, while the launch link is on its way. The rules are the
  // same as ever: the company opens only on a valid answer, and a launch link still decides
  // which company and page open.
  function start() {
    const changeMode = new window.URLSearchParams(window.location.search).get("degistir") === "1";
    const launch = changeMode
      ? null
      : callPlugin("App", "getLaunchUrl").then(null, () => undefined);
    const lastCode = changeMode ? null : readStored(LAST_CODE_KEY);
    const savedRead = readSaved();
    const C = capacitor();
    try {
      if (C && hasPlugin("App") && typeof C.nativeCallback === "function") {
        C.nativeCallback("App", "addListener", { eventName: "appUrlOpen" }, (data) => {
          const link = donusCoz(data && data.url);
          // Handled once the saved companies are known and the controls are wired.
          if (link) Promise.all([savedRead, wired]).then(() => followReturnLink(link));
        });
      }
    } catch (e) {
      // Without the listener, links reach the page only at launch.
    }
    savedRead
      .then(() => {
        const s = changeMode || !activeHost ? null : find(activeHost);
        if (s) askAhead(s);
        return wired.then(() => s);
      })
      .then((s) => {
        if (changeMode) return firstScreen();
        return Promise.all([launch, lastCode]).then((r) => {
          const link = r[0] ? donusCoz(r[0].url) : null;
          if (link && link.kod !== r[1]) followReturnLink(link);
          else if (!s) firstScreen();
          else openCompany(s);
          // The start's own opening has taken the early answer, if it opened that company;
          // any later opening asks again.
          ahead = null;
        });
      })
      .then(null, () => {
        // Whatever failed, the page never stays without a card.
        ahead = null;
        firstScreen();
      });
  }

  // The texts and the controls once the cards are there; the start before both, so that
  // what it asks is on its way while the document is parsed.
  const wired = parsed.then(() => {
    applyLanguage();
    wire();
  });
  start();
})();
