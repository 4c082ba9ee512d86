// The bridge: injected into the top frame of every page of the main window at document
// start. On the start page and on allowed company pages it offers the mobile framework's
// `Capacitor` object, served by the shell's commands, and polls the company server for
// desktop notifications. Every other page gets nothing at all.
(function () {
  "use strict";
  var AYAR = __LV_AYAR__;
  var w = window;

  // A second evaluation in the same page leaves the first one alone.
  if (w.Capacitor && w.Capacitor.lvMasaustu) return;

  // Filled in at build time from the build settings.
  var IZINLI = __LV_IZINLI__;
  var UYGULAMA = __LV_UYGULAMA__;

  // Our own references, taken before any page script runs: a page that later replaces
  // these globals or their methods changes nothing that the bridge sends or shows.
  // Warning: a page may also define properties on the prototypes at any time (toJSON,
  // then, constructor, toString…). So what the bridge sends is text it writes itself, what
  // it reads from an answer is read as own members only, and its commands and the poll are
  // settled through callbacks, never by resolving a promise with something a page can reach.
  var bind = Function.prototype.call.bind(Function.prototype.bind);
  var call = Function.prototype.call.bind(Function.prototype.call);
  var Text = String;
  var Error_ = Error;
  var Promise_ = Promise;
  var resolved = bind(Promise.resolve, Promise);
  var rejected = bind(Promise.reject, Promise);
  var parse = JSON.parse;
  var own = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  var keys = Object.keys;
  var define = Object.defineProperty;
  var create = Object.create;
  var codeAt = Function.prototype.call.bind(String.prototype.charCodeAt);
  var trim = Function.prototype.call.bind(String.prototype.trim);
  var slice = Function.prototype.call.bind(String.prototype.slice);
  var lowerCase = Function.prototype.call.bind(String.prototype.toLowerCase);
  var endsWith = Function.prototype.call.bind(String.prototype.endsWith);
  var isArray = Array.isArray;
  var parseInteger = parseInt;
  var notANumber = isNaN;
  var finite = isFinite;
  var now = Date.now;
  var setTimer = w.setTimeout;
  var clearTimer = w.clearTimeout;
  var URL_ = w.URL;
  var urlOrigin = null;
  var urlHref = null;
  try {
    urlOrigin = Function.prototype.call.bind(Object.getOwnPropertyDescriptor(URL_.prototype, "origin").get);
    urlHref = Function.prototype.call.bind(Object.getOwnPropertyDescriptor(URL_.prototype, "href").get);
  } catch (e) {
    URL_ = null;
  }
  var Bytes = Uint8Array;
  var Custom = w.CustomEvent;
  var dispatch = Function.prototype.call.bind(EventTarget.prototype.dispatchEvent);

  // The allow-list and the test hosts: which hosts the bridge serves.
  var deneme = isArray(AYAR.deneme) ? AYAR.deneme : [];

  function izinliMi(host) {
    var h = lowerCase(Text(host || ""));
    if (!h) return false;
    for (var i = 0; i < deneme.length; i++) {
      if (deneme[i] === h) return true;
    }
    if (h.indexOf(":") !== -1) return false;
    for (var k = 0; k < IZINLI.length; k++) {
      var desen = IZINLI[k];
      if (slice(desen, 0, 2) === "*.") {
        var kalan = slice(desen, 1);
        if (h.length > kalan.length && endsWith(h, kalan)) return true;
      } else if (h === desen) {
        return true;
      }
    }
    return false;
  }

  var yerel =
    location.origin === AYAR.yerelKok || location.protocol + "//" + location.host === AYAR.yerelKok;
  var ev = lowerCase(Text(location.host));
  var guvenli = location.protocol === "https:";
  if (!guvenli && location.protocol === "http:") {
    for (var d = 0; d < deneme.length; d++) {
      if (deneme[d] === ev) guvenli = true;
    }
  }
  var uzak = guvenli && izinliMi(location.host);
  // The admission gate: only the start page and an allowed company page (https, or a test
  // host) get the bridge, so that no other page, not even a site a company page links to,
  // can reach the shell's commands or tell that the shell is there.
  if (!yerel && !uzak) return;

  // The command channel, read once. Its page end hands the bridge functions of its
  // own under a name that is gone before any page script runs: the command and the poll,
  // which take text and give the answer's text to a callback, and the JSON string writer
  // that every message of the bridge is written with.
  var kanal = w.__lvKanalKopru;
  try {
    delete w.__lvKanalKopru;
  } catch (e) {
    // Not ours to remove; kanal_son.js takes it away.
  }
  var kanalKomut = kanal && typeof kanal.komut === "function" ? kanal.komut : null;
  var kanalYokla = kanal && typeof kanal.yokla === "function" ? kanal.yokla : null;
  var kanalJson = kanal && typeof kanal.jsonString === "function" ? kanal.jsonString : null;

  // The JSON text of the string s, written by the page end's writer, which takes nothing a
  // page can replace or define (no toJSON, no String.prototype). Without the channel there
  // is nothing to send it to.
  function jsonString(s) {
    if (kanalJson === null) throw new Error_("Köprü hazır değil.");
    return call(kanalJson, kanal, s);
  }

  // Sends command `ad` with `govde`, the JSON text of its arguments; `bitti(ok, status,
  // text)` gets the JSON text of the answer, or of the error when ok is false.
  function komutGonder(ad, govde, bitti) {
    if (kanalKomut === null) throw new Error_("Köprü hazır değil.");
    call(kanalKomut, kanal, ad, govde, bitti);
  }

  // A plugin method's promise: made by our own constructor and settled from the channel's
  // callback, so no page's `then`, `constructor` or species stands between. `sonuc` makes
  // what the page receives from the answer.
  function komut(ad, govde, sonuc) {
    return new Promise_(function (tamam, red) {
      komutGonder(ad, govde, function (ok, status, text) {
        var deger;
        try {
          deger = parse(text);
        } catch (e) {
          red(text);
          return;
        }
        if (!ok) {
          red(deger);
          return;
        }
        try {
          tamam(sonuc(deger));
        } catch (e) {
          red(e);
        }
      });
    });
  }

  // Listeners and the page event hook. Each key ("App:appUrlOpen") holds its
  // listeners in the order they were added, each with the id nativeCallback gave it.
  var dinleyici = Object.create(null);
  var sayac = 0;

  function emit(eklenti, olay, veri) {
    var liste = dinleyici[eklenti + ":" + olay];
    if (!liste) return;
    var kopya = [];
    for (var i = 0; i < liste.length; i++) kopya[i] = liste[i].fn;
    for (var j = 0; j < kopya.length; j++) {
      try {
        kopya[j](veri);
      } catch (e) {
        // A page's listener must not keep the next one from running.
      }
    }
  }

  // A text option of a page's call: "" when absent.
  function textOption(options, name) {
    return options && options[name] !== undefined && options[name] !== null
      ? Text(options[name])
      : "";
  }

  // Keeps only the listener records under `key` for which `keep` holds, in a new array,
  // so that an emission under way keeps the copy it walks.
  function keepListeners(key, keep) {
    var liste = dinleyici[key];
    if (!liste) return;
    var kalan = [];
    for (var i = 0; i < liste.length; i++) {
      if (keep(liste[i])) kalan[kalan.length] = liste[i];
    }
    dinleyici[key] = kalan;
  }

  // The shell hands each event's data over as JSON text, parsed here with our own
  // JSON.parse: a "__proto__" member stays an own member of the data, as the server sent it.
  define(w, "__lvOlay", {
    value: function (eklenti, olay, text) {
      var veri;
      try {
        veri = parse(Text(text));
      } catch (e) {
        return;
      }
      emit(Text(eklenti), Text(olay), veri);
    },
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // Local storage (the notification token, the time of the last poll) and hexadecimal text.
  var storage = null;
  try {
    storage = w.localStorage;
  } catch (e) {
    storage = null;
  }
  var getItem = null;
  var setItem = null;
  var removeItem = null;
  try {
    getItem = Function.prototype.call.bind(Storage.prototype.getItem);
    setItem = Function.prototype.call.bind(Storage.prototype.setItem);
    removeItem = Function.prototype.call.bind(Storage.prototype.removeItem);
  } catch (e) {
    storage = null;
  }

  function readStored(a) {
    try {
      var v = getItem(storage, a);
      return v ? Text(v) : "";
    } catch (e) {
      return "";
    }
  }

  function writeStored(a, v) {
    try {
      if (v) setItem(storage, a, v);
      else removeItem(storage, a);
    } catch (e) {
      // Storage may be full or off; the page goes on without it.
    }
  }

  var byteLength = Function.prototype.call.bind(
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype), "length").get
  );

  var HEX = "0123456789abcdef";

  function hex(b) {
    var t = "";
    for (var i = 0; i < byteLength(b); i++) t += HEX[b[i] >> 4] + HEX[b[i] & 15];
    return t;
  }

  var JETON = "lumiveta-masaustu-jeton";
  var SON = "lumiveta-masaustu-son";

  // 64 lower-case hexadecimal characters; anything else counts as no token.
  function jetonMu(j) {
    if (typeof j !== "string" || j.length !== 64) return false;
    for (var i = 0; i < 64; i++) {
      var c = codeAt(j, i);
      if (!((c >= 48 && c <= 57) || (c >= 97 && c <= 102))) return false;
    }
    return true;
  }
  var randomValues = null;
  try {
    randomValues = bind(w.crypto.getRandomValues, w.crypto);
  } catch (e) {
    randomValues = null;
  }

  function jeton(uret) {
    var j = readStored(JETON);
    if (!jetonMu(j) && uret) {
      try {
        var b = new Bytes(32);
        randomValues(b);
        j = hex(b);
      } catch (e) {
        j = "";
      }
      writeStored(JETON, j);
    }
    return jetonMu(j) ? j : "";
  }

  // Desktop notification polling. No prototype: an unset member is unset.
  // A test build's time scale shortens the polling's waits; a release build hands none.
  var timeScale = typeof AYAR.zaman === "number" && AYAR.zaman > 0 && AYAR.zaman <= 1 ? AYAR.zaman : 1;
  function scaled(ms) {
    return ms * timeScale; // plain arithmetic: no global of the page's is asked
  }
  var ARA = scaled(20000); // the least time between two polls of one company
  var yokla = create(null);
  yokla.z = 0;
  yokla.aralik = scaled(60000);
  yokla.calisiyor = false;
  yokla.dur = false;

  function apiKok() {
    var kok = location.origin + "/wp-json/lvk/v1/";
    try {
      var g = w.LVKU || w.LVKB || w.LVKG;
      var api = g ? g.api : undefined;
      if (typeof api !== "string") return kok;
      var adres = new URL_(api, location.href);
      return urlOrigin(adres) === location.origin ? urlHref(adres) : kok;
    } catch (e) {
      return kok;
    }
  }

  // A member of an answer's object, read only when the answer itself has it: a missing one
  // would otherwise come from Object.prototype, where a page may have put anything.
  function ownMember(o, ad) {
    return o !== null && typeof o === "object" && own(o, ad) ? o[ad] : undefined;
  }

  // What String(x) gives for a value read from JSON (null counting as empty), worked out
  // without asking any prototype for toString, valueOf, Symbol.toPrimitive or join.
  function textOf(x) {
    if (typeof x === "string") return x;
    if (x === null || x === undefined) return "";
    if (typeof x !== "object") return Text(x);
    if (isArray(x)) {
      var t = "";
      for (var i = 0; i < x.length; i++) t += (i > 0 ? "," : "") + textOf(x[i]);
      return t;
    }
    // String() would call the object's own toString, which JSON cannot make callable.
    if (own(x, "toString")) throw new Error_("no text");
    return "[object Object]";
  }

  function cleanText(x, n) {
    var t;
    try {
      t = textOf(x);
    } catch (e) {
      t = "";
    }
    var temiz = "";
    for (var i = 0; i < t.length; i++) {
      var c = codeAt(t, i);
      temiz += c < 0x20 || c === 0x7f ? " " : t[i];
    }
    temiz = trim(temiz);
    // A cut between the two halves of a surrogate pair would send a lone half, which reaches
    // the user as U+FFFD at best: a character that does not fit whole is left out whole.
    var son = n;
    if (temiz.length > son && son > 0) {
      var once = codeAt(temiz, son - 1);
      var sonra = codeAt(temiz, son);
      if (once >= 0xd800 && once <= 0xdbff && sonra >= 0xdc00 && sonra <= 0xdfff) son--;
    }
    return slice(temiz, 0, son);
  }

  // The JSON text of a value read from JSON, written from its own members only, so that
  // nothing a page defines on the prototypes (toJSON, a getter) enters it.
  function jsonValue(x, derinlik) {
    if (derinlik > 32) throw new Error_("too deep");
    if (x === null || x === undefined) return "null";
    if (typeof x === "string") return jsonString(x);
    if (typeof x === "number") return finite(x) ? Text(x) : "null";
    if (typeof x === "boolean") return x ? "true" : "false";
    var t;
    if (isArray(x)) {
      t = "[";
      for (var i = 0; i < x.length; i++) t += (i > 0 ? "," : "") + jsonValue(x[i], derinlik + 1);
      return t + "]";
    }
    var a = keys(x);
    t = "{";
    for (var k = 0; k < a.length; k++) {
      t += (k > 0 ? "," : "") + jsonString(a[k]) + ":" + jsonValue(x[a[k]], derinlik + 1);
    }
    return t + "}";
  }

  // A notification's own id and data: a click on it hands them back to the page.
  function tiklama(oge) {
    var kimlik = ownMember(oge, "id");
    if (kimlik === undefined || kimlik === null) return "";
    try {
      return ',"kimlik":' + jsonString(textOf(kimlik)) + ',"veri":' + jsonValue(ownMember(oge, "veri"), 0);
    } catch (e) {
      return "";
    }
  }

  // What a phone's listener gets for a notification that arrived: the text as shown, the
  // item's own id as text ("" without one) and its data as the server sent it.
  function alinan(oge, baslik, govde) {
    var kimlik = ownMember(oge, "id");
    var veri = ownMember(oge, "veri");
    var metinKimlik;
    try {
      metinKimlik = kimlik === undefined || kimlik === null ? "" : textOf(kimlik);
    } catch (e) {
      metinKimlik = "";
    }
    return { id: metinKimlik, title: baslik, body: govde, data: veri === undefined ? null : veri };
  }

  function goster(l) {
    for (var i = l.length > 5 ? l.length - 5 : 0; i < l.length; i++) {
      var oge = l[i];
      var baslik = cleanText(ownMember(oge, "baslik"), 120);
      var govde = cleanText(ownMember(oge, "metin"), 300);
      if (!baslik && !govde) continue;
      try {
        komutGonder(
          "lv_bildir",
          '{"baslik":' +
            jsonString(baslik || "Lumiveta") +
            ',"metin":' +
            jsonString(govde) +
            tiklama(oge) +
            "}",
          nothing
        );
      } catch (e) {
        // Nothing the page could do about a notification that was not shown.
      }
      emit("PushNotifications", "pushNotificationReceived", alinan(oge, baslik || "Lumiveta", govde));
    }
    try {
      dispatch(w, new Custom("lumiveta-masaustu-bildirim", { detail: { sayi: l.length } }));
    } catch (e) {
      // The notifications are out; the event is a courtesy to the page.
    }
  }

  function yoklaPlanla(ms) {
    clearTimer(yokla.z);
    yokla.z = setTimer(yoklaCalis, ms);
  }

  function isle(govde) {
    var cevap;
    try {
      cevap = parse(govde);
    } catch (e) {
      return;
    }
    if (cevap === null || typeof cevap !== "object") return;
    var liste = ownMember(cevap, "bildirimler");
    if (isArray(liste) && liste.length > 0) goster(liste);
    var saniye;
    try {
      saniye = parseInteger(textOf(ownMember(cevap, "aralik")), 10);
    } catch (e) {
      return;
    }
    if (!notANumber(saniye) && saniye !== 0) {
      yokla.aralik = scaled((saniye < 30 ? 30 : saniye > 600 ? 600 : saniye) * 1000);
    }
  }

  function yoklaCalis() {
    var j = jeton(false);
    if (!uzak || !j || yokla.calisiyor) return;
    var son = parseInteger(readStored(SON), 10);
    if (notANumber(son)) son = 0;
    var su = now();
    if (su >= son && su - son < ARA) {
      yoklaPlanla(ARA - (su - son) + 250);
      return;
    }
    writeStored(SON, Text(su));
    yokla.calisiyor = true;
    var bitti = false;
    // The request itself is the channel's world's (kanal.js): POST with the token to the
    // address, and back come the status and the body's text.
    function cevap(ok, status, govde) {
      if (bitti) return;
      bitti = true;
      if (ok && status === 404) {
        yokla.dur = true;
      } else if (ok && status >= 200 && status <= 299) {
        try {
          isle(govde);
        } catch (e) {
          // An answer that cannot be read shows nothing.
        }
      }
      yokla.calisiyor = false;
      if (!yokla.dur) yoklaPlanla(yokla.aralik);
    }
    try {
      if (kanalYokla === null) throw new Error_("Köprü hazır değil.");
      call(kanalYokla, kanal, apiKok() + "masaustu-bildirim", j, cevap);
    } catch (e) {
      cevap(false, 0, "");
    }
  }

  function yoklaBaslat() {
    if (!uzak) return;
    yokla.dur = false;
    yoklaPlanla(scaled(3000));
  }

  w.addEventListener("focus", function () {
    if (!yokla.dur && jeton(false)) yoklaPlanla(scaled(500));
  });

  // The plugins, in the order in which PluginHeaders lists them.
  function nothing() {
    return undefined;
  }

  var eklentiler = {
    App: {
      getInfo: function () {
        return resolved({
          name: "Lumiveta",
          id: UYGULAMA,
          version: AYAR.surum,
          build: AYAR.derleme,
        });
      },
      getLaunchUrl: function () {
        return komut("lv_acilis_url", "{}", function (a) {
          return a ? { url: textOf(a) } : undefined;
        });
      },
      getState: function () {
        return resolved({ isActive: document.visibilityState === "visible" });
      },
    },
    Browser: {
      open: function (ops) {
        var url = ops && ops.url ? Text(ops.url) : "";
        return komut("lv_disac", '{"url":' + jsonString(url) + "}", nothing);
      },
      close: function () {
        return resolved(undefined);
      },
    },
    PushNotifications: {
      checkPermissions: function () {
        return komut("lv_bildirim_izin", "{}", function (a) {
          return { receive: a ? textOf(a) : "prompt" };
        });
      },
      requestPermissions: function () {
        return komut("lv_bildirim_izin_iste", "{}", function (a) {
          return { receive: a ? textOf(a) : "denied" };
        });
      },
      register: function () {
        var j = jeton(true);
        if (!j) {
          // As on a phone, the listeners hear the failure too, after this turn.
          setTimer(function () {
            emit("PushNotifications", "registrationError", { error: "Bildirim jetonu üretilemedi." });
          }, 0);
          return rejected(new Error_("Bildirim jetonu üretilemedi."));
        }
        setTimer(function () {
          emit("PushNotifications", "registration", { value: j });
          yoklaBaslat();
        }, 0);
        return resolved(undefined);
      },
      unregister: function () {
        clearTimer(yokla.z);
        yokla.z = 0;
        yokla.dur = true;
        writeStored(JETON, "");
        return resolved(undefined);
      },
      removeAllDeliveredNotifications: function () {
        return resolved(undefined);
      },
      getDeliveredNotifications: function () {
        return resolved({ notifications: [] });
      },
    },
  };

  // Every plugin removes its own listeners: one by the id nativeCallback gave it, or all.
  function dinleyiciYontemleri(eklenti) {
    var tablo = eklentiler[eklenti];
    tablo.removeListener = function (ops) {
      var kimlik = textOption(ops, "callbackId");
      keepListeners(eklenti + ":" + textOption(ops, "eventName"), function (kayit) {
        return kayit.id !== kimlik;
      });
      return resolved(undefined);
    };
    tablo.removeAllListeners = function () {
      var anahtarListesi = keys(dinleyici);
      for (var i = 0; i < anahtarListesi.length; i++) {
        if (slice(anahtarListesi[i], 0, eklenti.length + 1) === eklenti + ":") {
          delete dinleyici[anahtarListesi[i]];
        }
      }
      return resolved(undefined);
    };
  }

  // The headers tell @capacitor/core where each method goes: "promise" to nativePromise,
  // anything else to nativeCallback. addListener is listed as a callback so that the
  // framework registers listeners through nativeCallback; it is no promise method.
  var basliklar = [];
  var adlar = keys(eklentiler);
  for (var p = 0; p < adlar.length; p++) {
    var yontemler = keys(eklentiler[adlar[p]]);
    var liste = [];
    for (var y = 0; y < yontemler.length; y++) liste[y] = { name: yontemler[y], rtype: "promise" };
    liste[liste.length] = { name: "addListener", rtype: "callback" };
    liste[liste.length] = { name: "removeListener", rtype: "promise" };
    liste[liste.length] = { name: "removeAllListeners", rtype: "promise" };
    basliklar[p] = { name: adlar[p], methods: liste };
    dinleyiciYontemleri(adlar[p]);
  }

  // @capacitor/core, bundled into a company's page, takes the platform's name from here
  // and only from here; with it the framework's getPlatform and isNativePlatform answer as
  // ours do. Neither it nor its name can be replaced.
  var platform = create(null);
  define(platform, "name", { value: "masaustu", writable: false, configurable: false, enumerable: true });
  define(w, "CapacitorCustomPlatform", {
    value: Object.freeze(platform),
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // The Capacitor object itself; it replaces any earlier one that lacks our mark.
  w.Capacitor = {
    lvMasaustu: true,
    isNativePlatform: function () {
      return true;
    },
    getPlatform: function () {
      return "masaustu";
    },
    getServerUrl: function () {
      return AYAR.yerelKok;
    },
    isPluginAvailable: function (ad) {
      try {
        return own(eklentiler, ad);
      } catch (e) {
        return false;
      }
    },
    PluginHeaders: basliklar,
    nativePromise: function (eklenti, yontem, ops) {
      try {
        var eklentiNesnesi = own(eklentiler, eklenti) ? eklentiler[eklenti] : null;
        if (eklentiNesnesi === null || !own(eklentiNesnesi, yontem)) {
          var hata = new Error_(Text(eklenti) + "." + Text(yontem) + " masaüstünde yok.");
          hata.code = "UNIMPLEMENTED";
          return rejected(hata);
        }
        // Every method gives a promise of ours already; Promise.resolve would only ask the
        // page's Promise.prototype.constructor about it.
        return eklentiNesnesi[yontem](ops === undefined ? {} : ops);
      } catch (e) {
        return rejected(e);
      }
    },
    nativeCallback: function (eklenti, yontem, ops, fn) {
      try {
        if (yontem !== "addListener" || typeof fn !== "function" || !own(eklentiler, eklenti)) {
          return "";
        }
        var anahtar = eklenti + ":" + textOption(ops, "eventName");
        var liste = dinleyici[anahtar] || (dinleyici[anahtar] = []);
        sayac += 1;
        var kayit = create(null);
        kayit.id = "lv-" + sayac;
        kayit.fn = fn;
        liste[liste.length] = kayit;
        return kayit.id;
      } catch (e) {
        return "";
      }
    },
  };

  // The local root, under the name the framework's web view gives it on a phone.
  w.WEBVIEW_SERVER_URL = AYAR.yerelKok;
  // A test build's time scale, for the start page's own waits; a release build hands none.
  if (yerel && typeof AYAR.zaman === "number") w.LUMIVETA_ZAMAN = AYAR.zaman;

  // Classes for the page's style sheets to tell the desktop (and its system) apart; a
  // document without its element yet simply goes without them.
  try {
    document.documentElement.classList.add("lvk-masaustu", "lvk-masaustu-" + AYAR.isletim);
  } catch (e) {
    // no retry
  }

  // A company that turned notifications on before starts reading its queue now.
  if (uzak && jeton(false)) yoklaBaslat();
})();
