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
  var bagla = Function.prototype.call.bind(Function.prototype.bind);
  var cagir = Function.prototype.call.bind(Function.prototype.call);
  var Metin = String;
  var Hata = Error;
  var vaatCoz = bagla(Promise.resolve, Promise);
  var vaatReddet = bagla(Promise.reject, Promise);
  var sonra = Function.prototype.call.bind(Promise.prototype.then);
  var coz = JSON.parse;
  var sahipMi = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  var anahtarlar = Object.keys;
  var tanimla = Object.defineProperty;
  var kod = Function.prototype.call.bind(String.prototype.charCodeAt);
  var kirp = Function.prototype.call.bind(String.prototype.trim);
  var kes = Function.prototype.call.bind(String.prototype.slice);
  var kucuk = Function.prototype.call.bind(String.prototype.toLowerCase);
  var sonuyla = Function.prototype.call.bind(String.prototype.endsWith);
  var diziMi = Array.isArray;
  var tamsayi = parseInt;
  var sayiDegil = isNaN;
  var simdi = Date.now;
  var zamanla = w.setTimeout;
  var zamanIptal = w.clearTimeout;
  var getir = typeof w.fetch === "function" ? w.fetch : null;
  var Adres = w.URL;
  var OlayOzel = w.CustomEvent;
  var olayYay = Function.prototype.call.bind(EventTarget.prototype.dispatchEvent);
  var cevapMetni =
    typeof w.Response === "function" ? Function.prototype.call.bind(w.Response.prototype.text) : null;
  var cevapDurumu =
    typeof w.Response === "function"
      ? Function.prototype.call.bind(Object.getOwnPropertyDescriptor(w.Response.prototype, "status").get)
      : null;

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

  // Step 7: the command channel, read once.
  var kanal = w.__lvKanal;
  var gonder = kanal && typeof kanal.invoke === "function" ? kanal.invoke : null;

  function komut(ad, arg) {
    if (gonder === null) return vaatReddet(new Hata("Köprü hazır değil."));
    try {
      return vaatCoz(cagir(gonder, kanal, ad, arg === undefined ? {} : arg));
    } catch (e) {
      return vaatReddet(e);
    }
  }

  // Step 8: listeners and the page event hook.
  var dinleyici = Object.create(null);
  var sayac = 0;

  function yay(eklenti, olay, veri) {
    var liste = dinleyici[eklenti + ":" + olay];
    if (!liste) return;
    var kopya = [];
    for (var i = 0; i < liste.length; i++) kopya[i] = liste[i];
    for (var j = 0; j < kopya.length; j++) {
      try {
        kopya[j](veri);
      } catch (e) {
        // A page's listener must not keep the next one from running.
      }
    }
  }

  tanimla(w, "__lvOlay", {
    value: function (eklenti, olay, veri) {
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

  function hex(b) {
    var t = "";
    for (var i = 0; i < b.length; i++) t += (b[i] < 16 ? "0" : "") + b[i].toString(16);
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
        var b = new Uint8Array(32);
        rastgele(b);
        j = hex(b);
      } catch (e) {
        j = "";
      }
      depoYaz(JETON, j);
    }
    return jetonMu(j) ? j : "";
  }

  // Step 10: desktop notification polling.
  var yokla = { z: 0, aralik: 60000, calisiyor: false };

  function apiKok() {
    var kok = location.origin + "/wp-json/lvk/v1/";
    try {
      var g = w.LVKU || w.LVKB || w.LVKG;
      var api = g ? g.api : undefined;
      if (typeof api !== "string") return kok;
      var adres = new Adres(api, location.href);
      return adres.origin === location.origin ? adres.href : kok;
    } catch (e) {
      return kok;
    }
  }

  function metin(x, n) {
    var t;
    try {
      t = x === null || x === undefined ? "" : Metin(x);
    } catch (e) {
      t = "";
    }
    var temiz = "";
    for (var i = 0; i < t.length; i++) {
      var c = kod(t, i);
      temiz += c < 0x20 || c === 0x7f ? " " : t[i];
    }
    return kes(kirp(temiz), 0, n);
  }

  function goster(l) {
    for (var i = l.length > 5 ? l.length - 5 : 0; i < l.length; i++) {
      var oge = l[i];
      var baslik = metin(oge === null || oge === undefined ? undefined : oge.baslik, 120);
      var govde = metin(oge === null || oge === undefined ? undefined : oge.metin, 300);
      if (!baslik && !govde) continue;
      sonra(komut("lv_bildir", { baslik: baslik || "Lumiveta", metin: govde }), null, function () {
        // Nothing the page could do about a notification that was not shown.
      });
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
    var liste = cevap.bildirimler;
    if (diziMi(liste) && liste.length > 0) goster(liste);
    var saniye;
    try {
      saniye = tamsayi(Metin(cevap.aralik), 10);
    } catch (e) {
      return;
    }
    if (!sayiDegil(saniye) && saniye !== 0) {
      yokla.aralik = (saniye < 30 ? 30 : saniye > 600 ? 600 : saniye) * 1000;
    }
  }

  function yoklaCalis() {
    var j = jeton(false);
    if (!uzak || !j || yokla.calisiyor) return;
    var son = tamsayi(depoAl(SON), 10);
    if (sayiDegil(son)) son = 0;
    var su = simdi();
    if (su >= son && su - son < 20000) {
      yoklaPlanla(20000 - (su - son) + 250);
      return;
    }
    depoYaz(SON, Metin(su));
    yokla.calisiyor = true;
    var istek;
    try {
      istek = vaatCoz(
        cagir(getir, w, apiKok() + "masaustu-bildirim", {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: '{"jeton":"' + j + '"}',
          credentials: "omit",
          cache: "no-store",
        })
      );
    } catch (e) {
      istek = vaatReddet(e);
    }
    function bitti() {
      yokla.calisiyor = false;
      if (!yokla.dur) yoklaPlanla(yokla.aralik);
    }
    sonra(
      sonra(istek, function (cevap) {
        var durum = cevapDurumu(cevap);
        if (durum === 404) {
          yokla.dur = true;
          return undefined;
        }
        if (durum < 200 || durum > 299) return undefined;
        return sonra(cevapMetni(cevap), isle);
      }),
      bitti,
      bitti
    );
  }

  function yoklaBaslat() {
    if (!uzak) return;
    yokla.dur = false;
    yoklaPlanla(3000);
  }

  w.addEventListener("focus", function () {
    if (!yokla.dur && jeton(false)) yoklaPlanla(500);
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
        return sonra(komut("lv_acilis_url"), function (a) {
          return a ? { url: Metin(a) } : undefined;
        });
      },
      getState: function () {
        return vaatCoz({ isActive: document.visibilityState === "visible" });
      },
    },
    Browser: {
      open: function (ops) {
        var url = ops && ops.url ? Metin(ops.url) : "";
        return sonra(komut("lv_disac", { url: url }), bos);
      },
      close: function () {
        return vaatCoz(undefined);
      },
    },
    PushNotifications: {
      checkPermissions: function () {
        return sonra(komut("lv_bildirim_izin"), function (a) {
          return { receive: a ? Metin(a) : "prompt" };
        });
      },
      requestPermissions: function () {
        return sonra(komut("lv_bildirim_izin_iste"), function (a) {
          return { receive: a ? Metin(a) : "denied" };
        });
      },
      register: function () {
        var j = jeton(true);
        if (!j) return vaatReddet(new Hata("Bildirim jetonu üretilemedi."));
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

  var basliklar = [];
  var adlar = anahtarlar(eklentiler);
  for (var p = 0; p < adlar.length; p++) {
    var yontemler = anahtarlar(eklentiler[adlar[p]]);
    var liste = [];
    for (var y = 0; y < yontemler.length; y++) liste[y] = { name: yontemler[y], rtype: "promise" };
    basliklar[p] = { name: adlar[p], methods: liste };
  }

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
        return vaatCoz(eklentiNesnesi[yontem](ops === undefined ? {} : ops));
      } catch (e) {
        return vaatReddet(e);
      }
    },
    nativeCallback: function (eklenti, yontem, ops, fn) {
      try {
        if (yontem !== "addListener" || typeof fn !== "function" || !sahipMi(eklentiler, eklenti)) {
          return "";
        }
        var olay = ops && ops.eventName !== undefined && ops.eventName !== null ? Metin(ops.eventName) : "";
        var anahtar = eklenti + ":" + olay;
        var liste = dinleyici[anahtar] || (dinleyici[anahtar] = []);
        liste[liste.length] = fn;
        sayac += 1;
        return "lv-" + sayac;
      } catch (e) {
        return "";
      }
    },
  };

  // Step 13.
  w.WEBVIEW_SERVER_URL = AYAR.yerelKok;

  // Step 14: a document without its element yet simply goes without the classes.
  try {
    document.documentElement.classList.add("lvk-masaustu", "lvk-masaustu-" + AYAR.isletim);
  } catch (e) {
    // no retry
  }

  // Step 15: a company that turned notifications on before starts reading its queue now.
  if (uzak && jeton(false)) yoklaBaslat();
})();
