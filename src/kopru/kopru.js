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
  var bagla = Function.prototype.call.bind(Function.prototype.bind);
  var cagir = Function.prototype.call.bind(Function.prototype.call);
  var Metin = String;
  var Hata = Error;
  var Vaat = Promise;
  var vaatCoz = bagla(Promise.resolve, Promise);
  var vaatReddet = bagla(Promise.reject, Promise);
  var coz = JSON.parse;
  var sahipMi = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  var anahtarlar = Object.keys;
  var tanimla = Object.defineProperty;
  var bosNesne = Object.create;
  var kod = Function.prototype.call.bind(String.prototype.charCodeAt);
  var kirp = Function.prototype.call.bind(String.prototype.trim);
  var kes = Function.prototype.call.bind(String.prototype.slice);
  var kucuk = Function.prototype.call.bind(String.prototype.toLowerCase);
  var sonuyla = Function.prototype.call.bind(String.prototype.endsWith);
  var diziMi = Array.isArray;
  var tamsayi = parseInt;
  var sayiDegil = isNaN;
  var sonlu = isFinite;
  var simdi = Date.now;
  var zamanla = w.setTimeout;
  var zamanIptal = w.clearTimeout;
  var Adres = w.URL;
  var adresKoken = null;
  var adresTam = null;
  try {
    adresKoken = Function.prototype.call.bind(Object.getOwnPropertyDescriptor(Adres.prototype, "origin").get);
    adresTam = Function.prototype.call.bind(Object.getOwnPropertyDescriptor(Adres.prototype, "href").get);
  } catch (e) {
    Adres = null;
  }
  var Baytlar = Uint8Array;
  var OlayOzel = w.CustomEvent;
  var olayYay = Function.prototype.call.bind(EventTarget.prototype.dispatchEvent);

  // Installation step 3: the allow-list and the test hosts.
  var deneme = diziMi(AYAR.deneme) ? AYAR.deneme : [];

  function izinliMi(host) {
    var h = kucuk(Metin(host || ""));
    if (!h) return false;
    for (var i = 0; i < deneme.length; i++) {
      if (deneme[i] === h) return true;
    }
    if (h.indexOf(":") !== -1) return false;
    for (var k = 0; k < IZINLI.length; k++) {
      var desen = IZINLI[k];
      if (kes(desen, 0, 2) === "*.") {
        var kalan = kes(desen, 1);
        if (h.length > kalan.length && sonuyla(h, kalan)) return true;
      } else if (h === desen) {
        return true;
      }
    }
    return false;
  }

  var yerel =
    location.origin === AYAR.yerelKok || location.protocol + "//" + location.host === AYAR.yerelKok;
  var ev = kucuk(Metin(location.host));
  var guvenli = location.protocol === "https:";
  if (!guvenli && location.protocol === "http:") {
    for (var d = 0; d < deneme.length; d++) {
      if (deneme[d] === ev) guvenli = true;
    }
  }
  var uzak = guvenli && izinliMi(location.host);
  if (!yerel && !uzak) return;

  // Step 7: the command channel, read once. Its page end hands the bridge functions of its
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
    if (kanalJson === null) throw new Hata("Köprü hazır değil.");
    return cagir(kanalJson, kanal, s);
  }

  // Sends command `ad` with `govde`, the JSON text of its arguments; `bitti(ok, durum,
  // metin)` gets the JSON text of the answer, or of the error when ok is false.
  function komutGonder(ad, govde, bitti) {
    if (kanalKomut === null) throw new Hata("Köprü hazır değil.");
    cagir(kanalKomut, kanal, ad, govde, bitti);
  }

  // A plugin method's promise: made by our own constructor and settled from the channel's
  // callback, so no page's `then`, `constructor` or species stands between. `sonuc` makes
  // what the page receives from the answer.
  function komut(ad, govde, sonuc) {
    return new Vaat(function (tamam, red) {
      komutGonder(ad, govde, function (ok, durum, metin) {
        var deger;
        try {
          deger = coz(metin);
        } catch (e) {
          red(metin);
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

  // Step 8: listeners and the page event hook. Each key ("App:appUrlOpen") holds its
  // listeners in the order they were added, each with the id nativeCallback gave it.
  var dinleyici = Object.create(null);
  var sayac = 0;

  function yay(eklenti, olay, veri) {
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
  function secenek(ops, ad) {
    return ops && ops[ad] !== undefined && ops[ad] !== null ? Metin(ops[ad]) : "";
  }

  // Keeps only the listener records under `anahtar` for which `tut` holds, in a new array,
  // so that an emission under way keeps the copy it walks.
  function suz(anahtar, tut) {
    var liste = dinleyici[anahtar];
    if (!liste) return;
    var kalan = [];
    for (var i = 0; i < liste.length; i++) {
      if (tut(liste[i])) kalan[kalan.length] = liste[i];
    }
    dinleyici[anahtar] = kalan;
  }

  // The shell hands each event's data over as JSON text, parsed here with our own
  // JSON.parse: a "__proto__" member stays an own member of the data, as the server sent it.
  tanimla(w, "__lvOlay", {
    value: function (eklenti, olay, metin) {
      var veri;
      try {
        veri = coz(Metin(metin));
      } catch (e) {
        return;
      }
      yay(Metin(eklenti), Metin(olay), veri);
    },
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // Step 9: storage and hexadecimal text.
  var depo = null;
  try {
    depo = w.localStorage;
  } catch (e) {
    depo = null;
  }
  var depoOku = null;
  var depoKoy = null;
  var depoSil = null;
  try {
    depoOku = Function.prototype.call.bind(Storage.prototype.getItem);
    depoKoy = Function.prototype.call.bind(Storage.prototype.setItem);
    depoSil = Function.prototype.call.bind(Storage.prototype.removeItem);
  } catch (e) {
    depo = null;
  }

  function depoAl(a) {
    try {
      var v = depoOku(depo, a);
      return v ? Metin(v) : "";
    } catch (e) {
      return "";
    }
  }

  function depoYaz(a, v) {
    try {
      if (v) depoKoy(depo, a, v);
      else depoSil(depo, a);
    } catch (e) {
      // Storage may be full or off; the page goes on without it.
    }
  }

  var baytSayisi = Function.prototype.call.bind(
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype), "length").get
  );

  var HEX = "0123456789abcdef";

  function hex(b) {
    var t = "";
    for (var i = 0; i < baytSayisi(b); i++) t += HEX[b[i] >> 4] + HEX[b[i] & 15];
    return t;
  }

  var JETON = "lumiveta-masaustu-jeton";
  var SON = "lumiveta-masaustu-son";

  // 64 lower-case hexadecimal characters; anything else counts as no token.
  function jetonMu(j) {
    if (typeof j !== "string" || j.length !== 64) return false;
    for (var i = 0; i < 64; i++) {
      var c = kod(j, i);
      if (!((c >= 48 && c <= 57) || (c >= 97 && c <= 102))) return false;
    }
    return true;
  }
  var rastgele = null;
  try {
    rastgele = bagla(w.crypto.getRandomValues, w.crypto);
  } catch (e) {
    rastgele = null;
  }

  function jeton(uret) {
    var j = depoAl(JETON);
    if (!jetonMu(j) && uret) {
      try {
        var b = new Baytlar(32);
        rastgele(b);
        j = hex(b);
      } catch (e) {
        j = "";
      }
      depoYaz(JETON, j);
    }
    return jetonMu(j) ? j : "";
  }

  // Step 10: desktop notification polling. No prototype: an unset member is unset.
  // A test build's time scale shortens the polling's waits; a release build hands none.
  var olcek = typeof AYAR.zaman === "number" && AYAR.zaman > 0 && AYAR.zaman <= 1 ? AYAR.zaman : 1;
  function sure(ms) {
    return ms * olcek; // plain arithmetic: no global of the page's is asked
  }
  var ARA = sure(20000); // the least time between two polls of one company
  var yokla = bosNesne(null);
  yokla.z = 0;
  yokla.aralik = sure(60000);
  yokla.calisiyor = false;
  yokla.dur = false;

  function apiKok() {
    var kok = location.origin + "/wp-json/lvk/v1/";
    try {
      var g = w.LVKU || w.LVKB || w.LVKG;
      var api = g ? g.api : undefined;
      if (typeof api !== "string") return kok;
      var adres = new Adres(api, location.href);
      return adresKoken(adres) === location.origin ? adresTam(adres) : kok;
    } catch (e) {
      return kok;
    }
  }

  // A member of an answer's object, read only when the answer itself has it: a missing one
  // would otherwise come from Object.prototype, where a page may have put anything.
  function uye(o, ad) {
    return o !== null && typeof o === "object" && sahipMi(o, ad) ? o[ad] : undefined;
  }

  // What String(x) gives for a value read from JSON (null counting as empty), worked out
  // without asking any prototype for toString, valueOf, Symbol.toPrimitive or join.
  function yazi(x) {
    if (typeof x === "string") return x;
    if (x === null || x === undefined) return "";
    if (typeof x !== "object") return Metin(x);
    if (diziMi(x)) {
      var t = "";
      for (var i = 0; i < x.length; i++) t += (i > 0 ? "," : "") + yazi(x[i]);
      return t;
    }
    // String() would call the object's own toString, which JSON cannot make callable.
    if (sahipMi(x, "toString")) throw new Hata("no text");
    return "[object Object]";
  }

  function metin(x, n) {
    var t;
    try {
      t = yazi(x);
    } catch (e) {
      t = "";
    }
    var temiz = "";
    for (var i = 0; i < t.length; i++) {
      var c = kod(t, i);
      temiz += c < 0x20 || c === 0x7f ? " " : t[i];
    }
    temiz = kirp(temiz);
    // A cut between the two halves of a surrogate pair would send a lone half, which reaches
    // the user as U+FFFD at best: a character that does not fit whole is left out whole.
    var son = n;
    if (temiz.length > son && son > 0) {
      var once = kod(temiz, son - 1);
      var sonra = kod(temiz, son);
      if (once >= 0xd800 && once <= 0xdbff && sonra >= 0xdc00 && sonra <= 0xdfff) son--;
    }
    return kes(temiz, 0, son);
  }

  // The JSON text of a value read from JSON, written from its own members only, so that
  // nothing a page defines on the prototypes (toJSON, a getter) enters it.
  function jsonDeger(x, derinlik) {
    if (derinlik > 32) throw new Hata("too deep");
    if (x === null || x === undefined) return "null";
    if (typeof x === "string") return jsonString(x);
    if (typeof x === "number") return sonlu(x) ? Metin(x) : "null";
    if (typeof x === "boolean") return x ? "true" : "false";
    var t;
    if (diziMi(x)) {
      t = "[";
      for (var i = 0; i < x.length; i++) t += (i > 0 ? "," : "") + jsonDeger(x[i], derinlik + 1);
      return t + "]";
    }
    var a = anahtarlar(x);
    t = "{";
    for (var k = 0; k < a.length; k++) {
      t += (k > 0 ? "," : "") + jsonString(a[k]) + ":" + jsonDeger(x[a[k]], derinlik + 1);
    }
    return t + "}";
  }

  // A notification's own id and data: a click on it hands them back to the page.
  function tiklama(oge) {
    var kimlik = uye(oge, "id");
    if (kimlik === undefined || kimlik === null) return "";
    try {
      return ',"kimlik":' + jsonString(yazi(kimlik)) + ',"veri":' + jsonDeger(uye(oge, "veri"), 0);
    } catch (e) {
      return "";
    }
  }

  // What a phone's listener gets for a notification that arrived: the text as shown, the
  // item's own id as text ("" without one) and its data as the server sent it.
  function alinan(oge, baslik, govde) {
    var kimlik = uye(oge, "id");
    var veri = uye(oge, "veri");
    var metinKimlik;
    try {
      metinKimlik = kimlik === undefined || kimlik === null ? "" : yazi(kimlik);
    } catch (e) {
      metinKimlik = "";
    }
    return { id: metinKimlik, title: baslik, body: govde, data: veri === undefined ? null : veri };
  }

  function goster(l) {
    for (var i = l.length > 5 ? l.length - 5 : 0; i < l.length; i++) {
      var oge = l[i];
      var baslik = metin(uye(oge, "baslik"), 120);
      var govde = metin(uye(oge, "metin"), 300);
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
          bos
        );
      } catch (e) {
        // Nothing the page could do about a notification that was not shown.
      }
      yay("PushNotifications", "pushNotificationReceived", alinan(oge, baslik || "Lumiveta", govde));
    }
    try {
      olayYay(w, new OlayOzel("lumiveta-masaustu-bildirim", { detail: { sayi: l.length } }));
    } catch (e) {
      // The notifications are out; the event is a courtesy to the page.
    }
  }

  function yoklaPlanla(ms) {
    zamanIptal(yokla.z);
    yokla.z = zamanla(yoklaCalis, ms);
  }

  function isle(govde) {
    var cevap;
    try {
      cevap = coz(govde);
    } catch (e) {
      return;
    }
    if (cevap === null || typeof cevap !== "object") return;
    var liste = uye(cevap, "bildirimler");
    if (diziMi(liste) && liste.length > 0) goster(liste);
    var saniye;
    try {
      saniye = tamsayi(yazi(uye(cevap, "aralik")), 10);
    } catch (e) {
      return;
    }
    if (!sayiDegil(saniye) && saniye !== 0) {
      yokla.aralik = sure((saniye < 30 ? 30 : saniye > 600 ? 600 : saniye) * 1000);
    }
  }

  function yoklaCalis() {
    var j = jeton(false);
    if (!uzak || !j || yokla.calisiyor) return;
    var son = tamsayi(depoAl(SON), 10);
    if (sayiDegil(son)) son = 0;
    var su = simdi();
    if (su >= son && su - son < ARA) {
      yoklaPlanla(ARA - (su - son) + 250);
      return;
    }
    depoYaz(SON, Metin(su));
    yokla.calisiyor = true;
    var bitti = false;
    // The request itself is the channel's world's (kanal.js): POST with the token to the
    // address, and back come the status and the body's text.
    function cevap(ok, durum, govde) {
      if (bitti) return;
      bitti = true;
      if (ok && durum === 404) {
        yokla.dur = true;
      } else if (ok && durum >= 200 && durum <= 299) {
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
      if (kanalYokla === null) throw new Hata("Köprü hazır değil.");
      cagir(kanalYokla, kanal, apiKok() + "masaustu-bildirim", j, cevap);
    } catch (e) {
      cevap(false, 0, "");
    }
  }

  function yoklaBaslat() {
    if (!uzak) return;
    yokla.dur = false;
    yoklaPlanla(sure(3000));
  }

  w.addEventListener("focus", function () {
    if (!yokla.dur && jeton(false)) yoklaPlanla(sure(500));
  });

  // Step 11: the plugins, in the order in which PluginHeaders lists them.
  function bos() {
    return undefined;
  }

  var eklentiler = {
    App: {
      getInfo: function () {
        return vaatCoz({
          name: "Lumiveta",
          id: UYGULAMA,
          version: AYAR.surum,
          build: AYAR.derleme,
        });
      },
      getLaunchUrl: function () {
        return komut("lv_acilis_url", "{}", function (a) {
          return a ? { url: yazi(a) } : undefined;
        });
      },
      getState: function () {
        return vaatCoz({ isActive: document.visibilityState === "visible" });
      },
    },
    Browser: {
      open: function (ops) {
        var url = ops && ops.url ? Metin(ops.url) : "";
        return komut("lv_disac", '{"url":' + jsonString(url) + "}", bos);
      },
      close: function () {
        return vaatCoz(undefined);
      },
    },
    PushNotifications: {
      checkPermissions: function () {
        return komut("lv_bildirim_izin", "{}", function (a) {
          return { receive: a ? yazi(a) : "prompt" };
        });
      },
      requestPermissions: function () {
        return komut("lv_bildirim_izin_iste", "{}", function (a) {
          return { receive: a ? yazi(a) : "denied" };
        });
      },
      register: function () {
        var j = jeton(true);
        if (!j) {
          // As on a phone, the listeners hear the failure too, after this turn.
          zamanla(function () {
            yay("PushNotifications", "registrationError", { error: "Bildirim jetonu üretilemedi." });
          }, 0);
          return vaatReddet(new Hata("Bildirim jetonu üretilemedi."));
        }
        zamanla(function () {
          yay("PushNotifications", "registration", { value: j });
          yoklaBaslat();
        }, 0);
        return vaatCoz(undefined);
      },
      unregister: function () {
        zamanIptal(yokla.z);
        yokla.z = 0;
        yokla.dur = true;
        depoYaz(JETON, "");
        return vaatCoz(undefined);
      },
      removeAllDeliveredNotifications: function () {
        return vaatCoz(undefined);
      },
      getDeliveredNotifications: function () {
        return vaatCoz({ notifications: [] });
      },
    },
  };

  // Every plugin removes its own listeners: one by the id nativeCallback gave it, or all.
  function dinleyiciYontemleri(eklenti) {
    var tablo = eklentiler[eklenti];
    tablo.removeListener = function (ops) {
      var kimlik = secenek(ops, "callbackId");
      suz(eklenti + ":" + secenek(ops, "eventName"), function (kayit) {
        return kayit.id !== kimlik;
      });
      return vaatCoz(undefined);
    };
    tablo.removeAllListeners = function () {
      var anahtarListesi = anahtarlar(dinleyici);
      for (var i = 0; i < anahtarListesi.length; i++) {
        if (kes(anahtarListesi[i], 0, eklenti.length + 1) === eklenti + ":") {
          delete dinleyici[anahtarListesi[i]];
        }
      }
      return vaatCoz(undefined);
    };
  }

  // The headers tell @capacitor/core where each method goes: "promise" to nativePromise,
  // anything else to nativeCallback. addListener is listed as a callback so that the
  // framework registers listeners through nativeCallback; it is no promise method.
  var basliklar = [];
  var adlar = anahtarlar(eklentiler);
  for (var p = 0; p < adlar.length; p++) {
    var yontemler = anahtarlar(eklentiler[adlar[p]]);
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
  var platform = bosNesne(null);
  tanimla(platform, "name", { value: "masaustu", writable: false, configurable: false, enumerable: true });
  tanimla(w, "CapacitorCustomPlatform", {
    value: Object.freeze(platform),
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // Step 12: the object itself; it replaces any earlier one that lacks our mark.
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
        return sahipMi(eklentiler, ad);
      } catch (e) {
        return false;
      }
    },
    PluginHeaders: basliklar,
    nativePromise: function (eklenti, yontem, ops) {
      try {
        var eklentiNesnesi = sahipMi(eklentiler, eklenti) ? eklentiler[eklenti] : null;
        if (eklentiNesnesi === null || !sahipMi(eklentiNesnesi, yontem)) {
          var hata = new Hata(Metin(eklenti) + "." + Metin(yontem) + " masaüstünde yok.");
          hata.code = "UNIMPLEMENTED";
          return vaatReddet(hata);
        }
        // Every method gives a promise of ours already; Promise.resolve would only ask the
        // page's Promise.prototype.constructor about it.
        return eklentiNesnesi[yontem](ops === undefined ? {} : ops);
      } catch (e) {
        return vaatReddet(e);
      }
    },
    nativeCallback: function (eklenti, yontem, ops, fn) {
      try {
        if (yontem !== "addListener" || typeof fn !== "function" || !sahipMi(eklentiler, eklenti)) {
          return "";
        }
        var anahtar = eklenti + ":" + secenek(ops, "eventName");
        var liste = dinleyici[anahtar] || (dinleyici[anahtar] = []);
        sayac += 1;
        var kayit = bosNesne(null);
        kayit.id = "lv-" + sayac;
        kayit.fn = fn;
        liste[liste.length] = kayit;
        return kayit.id;
      } catch (e) {
        return "";
      }
    },
  };

  // Step 13.
  w.WEBVIEW_SERVER_URL = AYAR.yerelKok;
  // A test build's time scale, for the start page's own waits; a release build hands none.
  if (yerel && typeof AYAR.zaman === "number") w.LUMIVETA_ZAMAN = AYAR.zaman;

  // Step 14: a document without its element yet simply goes without the classes.
  try {
    document.documentElement.classList.add("lvk-masaustu", "lvk-masaustu-" + AYAR.isletim);
  } catch (e) {
    // no retry
  }

  // Step 15: a company that turned notifications on before starts reading its queue now.
  if (uzak && jeton(false)) yoklaBaslat();
})();
