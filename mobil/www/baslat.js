// Start page script. It opens with the pure rules that decide whether a typed company
// address, a server's answer or a return link can be trusted; they touch no element,
// storage or network. Loaded without a page (for example by Node), the script only defines
// the rules and exports them.
(function (w) {
  "use strict";

  // The allowed host patterns, filled in from the build settings when the program is built.
  var IZINLI = __LV_IZINLI__;

  var SEMA = /^[a-z][a-z0-9+.-]*:\/\//i;
  var HOST = /^[a-z0-9.-]+(:\d+)?$/;
  var KOD = /^[0-9a-f]{32}$/;
  var EPOSTA = /^[^@\s]{1,64}@[a-z0-9.-]+\.[a-z]{2,}$/i;

  function metin(x) {
    return x === undefined || x === null ? "" : String(x);
  }

  // An absolute URL, or null: the parser throws on anything else.
  function urlAl(x) {
    try {
      return new URL(metin(x));
    } catch (e) {
      return null;
    }
  }

  function ekte(host, ek) {
    return Array.isArray(ek) && ek.indexOf(host) >= 0;
  }

  function izinliMi(host, ek) {
    try {
      var h = metin(host).toLowerCase();
      if (!h) return false;
      // Only the extra list can admit a host with a port.
      if (ekte(h, ek)) return true;
      if (h.indexOf(":") >= 0) return false;
      for (var i = 0; i < IZINLI.length; i++) {
        var desen = IZINLI[i];
        if (desen.indexOf("*.") === 0) {
          var kalan = desen.slice(1);
          if (h.length > kalan.length && h.slice(-kalan.length) === kalan) return true;
        } else if (h === desen) {
          return true;
        }
      }
      return false;
    } catch (e) {
      return false;
    }
  }

  function adresCoz(girdi, ek) {
    try {
      var s = metin(girdi).trim();
      if (!s) return null;
      if (!SEMA.test(s)) s = "https://" + s.replace(/^\/+/, "");
      var u = urlAl(s);
      if (!u) return null;
      var host = u.host.toLowerCase();
      if (u.protocol !== "https:" && !(u.protocol === "http:" && ekte(host, ek))) return null;
      if (u.username || u.password) return null;
      if (!HOST.test(host) || host.indexOf(".") < 0) return null;
      return { host: host, kok: u.protocol + "//" + host };
    } catch (e) {
      return null;
    }
  }

  function bilgiDogrula(j, adres, ek) {
    try {
      if (!j || !adres || j.urun !== "lumiveta") return null;
      if (typeof j.uygulama !== "string" || typeof j.giris !== "string") return null;
      var uygulama = urlAl(j.uygulama);
      var giris = urlAl(j.giris);
      if (!uygulama || !giris) return null;
      // The server cannot send the user to another address, not even to a subdomain.
      if (uygulama.host.toLowerCase() !== adres.host) return null;
      if (giris.host.toLowerCase() !== adres.host) return null;
      var guvenli =
        uygulama.protocol === "https:" ||
        (uygulama.protocol === "http:" && ekte(adres.host, ek));
      if (!guvenli) return null;
      var logo = "";
      if (j.logo !== undefined && j.logo !== null && j.logo !== "") {
        var l = urlAl(j.logo);
        if (l && (l.protocol === "https:" || l.protocol === "http:")) logo = l.href;
      }
      var ad = j.ad === undefined || j.ad === null ? "" : String(j.ad);
      if (!ad) ad = adres.host;
      return {
        host: adres.host,
        kok: adres.kok,
        ad: ad.slice(0, 80),
        logo: logo,
        uygulama: uygulama.href,
        giris: giris.href,
        son: 0,
      };
    } catch (e) {
      return null;
    }
  }

  function donusCoz(adres) {
    try {
      var u = urlAl(adres);
      if (!u || u.protocol !== "lumiveta:") return null;
      var kod = (u.searchParams.get("kod") || "").toLowerCase();
      if (!KOD.test(kod)) return null;
      return { h: (u.searchParams.get("h") || "").toLowerCase(), kod: kod };
    } catch (e) {
      return null;
    }
  }

  function epostaGecerli(e) {
    try {
      var s = metin(e);
      return s.length <= 160 && EPOSTA.test(s.trim());
    } catch (x) {
      return false;
    }
  }

  function kodTemizle(k) {
    try {
      var rakamlar = metin(k).replace(/[^0-9]/g, "");
      return rakamlar.length >= 6 && rakamlar.length <= 10 ? rakamlar : "";
    } catch (e) {
      return "";
    }
  }

  function merkezYanitDogrula(j, ek) {
    try {
      if (!j || j.ok !== true || typeof j.alan !== "string") return null;
      // Unlike a return link, the central service's code must already be lower case.
      if (typeof j.kod !== "string" || !KOD.test(j.kod)) return null;
      var adres = adresCoz(j.alan, ek);
      if (!adres || !izinliMi(adres.host, ek)) return null;
      if (typeof j.giris === "string") {
        var giris = urlAl(j.giris);
        if (!giris || giris.host.toLowerCase() !== adres.host) return null;
      }
      return { host: adres.host, kok: adres.kok, kod: j.kod };
    } catch (e) {
      return null;
    }
  }

  function girisAdresi(giris, kod, v) {
    try {
      var g = metin(giris);
      // The verifier stands in the fragment: a browser never sends it to a server.
      return (
        g + (g.indexOf("?") < 0 ? "?" : "&") + "mobil_kod=" + encodeURIComponent(metin(kod)) +
        "#~" + metin(v)
      );
    } catch (e) {
      return "";
    }
  }

  var kurallar = {
    IZINLI: IZINLI,
    izinliMi: izinliMi,
    adresCoz: adresCoz,
    bilgiDogrula: bilgiDogrula,
    donusCoz: donusCoz,
    epostaGecerli: epostaGecerli,
    kodTemizle: kodTemizle,
    merkezYanitDogrula: merkezYanitDogrula,
    girisAdresi: girisAdresi,
  };
  if (typeof module !== "undefined" && module && module.exports) module.exports = kurallar;
  if (!w || !w.document) return;

  // ---------------------------------------------------------------------------------------
  // The page: screens, saved companies, return links, e-mail sign-in, texts.
  // Text from a server or from storage only ever reaches the page through textContent.

  var d = w.document;

  // Filled in from the build settings when the program is built.
  var ORNEK_TR = __LV_ORNEK_TR__;
  var ORNEK_EN = __LV_ORNEK_EN__;
  var MERKEZ_KOK = __LV_MERKEZ__;

  var TR = {
    aciliyor: "Açılıyor…",
    hataBaslik: "Şirket adresine ulaşılamadı",
    hataMetin: "İnternet bağlantınızı kontrol edip yeniden deneyin.",
    bos: "Şirketinizin adresini yazın.",
    gecersiz: "Bu bir web adresine benzemiyor. Örnek: " + ORNEK_TR,
    izinsiz:
      "Bu adres Lumiveta uygulamasında henüz açık değil. Şirketinizin Lumiveta yöneticisine başvurun.",
    degil: "Bu adreste Lumiveta kurulumu bulunamadı.",
    ulasilamadi: "Bu adrese ulaşılamadı. Adresi ve bağlantınızı kontrol edin.",
    baskaSirket: "Bu giriş başka bir şirket için başlatılmış.",
    epGecersiz: "Geçerli bir e-posta adresi yazın.",
    sifreleme: "Bu cihazda e-postayla giriş yapılamıyor. Şirket adresiyle devam edin.",
    kodBos: "E-postanıza gelen 6 haneli kodu yazın.",
    merkezYok: "Lumiveta'a ulaşılamadı. Bağlantınızı kontrol edip yeniden deneyin.",
    hiz: "Çok fazla deneme yapıldı. Birkaç dakika sonra yeniden deneyin.",
    kodHatali: "Kod hatalı ya da süresi dolmuş. Yeniden deneyin ya da yeni kod isteyin.",
    kodSure: "Kodun süresi doldu. Yeni kod isteyin.",
    giriliyor: "Giriş yapılıyor…",
    epBaslik: "İş e-postanızla başlayın",
    epAciklama:
      "E-postanıza 6 haneli bir giriş kodu göndereceğiz. Kodu yazınca şirketinizin Lumiveta'ı açılır; şirket adresini bilmeniz gerekmez.",
    epEtiket: "İş e-postanız",
    kayitli: "Kayıtlı şirketler",
    kodBaslik: "E-postanıza gelen kodu yazın",
    kodGitti: "Kodu gönderdik",
    kodAdres: "Şu adrese 6 haneli bir giriş kodu gönderdik:",
    kodBak:
      "Gelen kutunuza, birkaç dakika içinde gelmezse gereksiz (spam) klasörüne bakın. Kod 10 dakika geçerlidir.",
    kodEtiket: "Giriş kodu",
    kodGelmedi: "Kod gelmediyse e-postanız henüz bir Lumiveta çalışma alanına bağlı olmayabilir.",
    baslik: "Şirketinizin adresi",
    aciklama:
      "Lumiveta'ı kullanan şirketinizin adresini yazın ya da şirketinizin bir Lumiveta QR kodunu (ör. kartvizitinizdeki) okutun.",
    adresEtiket: "Şirket adresi",
    onayMetin:
      "Bu şirketin Lumiveta adresi açılacak. Girişi şirketinizin hesabıyla yapacaksınız.",
    epGonder: "Kod gönder",
    yaDa: "ya da",
    adreseGec: "Şirket adresiyle devam et",
    qr: "QR kodu okut",
    kaldir: "Kaldır",
    kodGir: "Giriş yap",
    yeniden2: "Kodu yeniden gönder",
    epDegistir: "E-postayı değiştir",
    devam: "Devam",
    epostayaDon: "← E-postayla başla",
    ac: "Aç",
    vazgec: "Vazgeç",
    yeniden: "Yeniden dene",
    degistir: "Şirketi değiştir",
    alt: "Lumiveta · Kelmar",
  };

  var EN = {
    aciliyor: "Opening…",
    hataBaslik: "Could not reach the company address",
    hataMetin: "Check your internet connection and try again.",
    bos: "Enter your company address.",
    gecersiz: "This does not look like a web address. Example: " + ORNEK_EN,
    izinsiz:
      "This address is not yet enabled in the Lumiveta app. Contact your company’s Lumiveta administrator.",
    degil: "No Lumiveta installation was found at this address.",
    ulasilamadi: "Could not reach this address. Check the address and your connection.",
    baskaSirket: "This sign-in was started for another company.",
    epGecersiz: "Enter a valid email address.",
    sifreleme: "This device cannot sign in with email. Continue with the company address.",
    kodBos: "Enter the 6-digit code from your email.",
    merkezYok: "Could not reach Lumiveta. Check your connection and try again.",
    hiz: "Too many attempts. Try again in a few minutes.",
    kodHatali: "The code is wrong or has expired. Try again or request a new code.",
    kodSure: "The code has expired. Request a new code.",
    giriliyor: "Signing in…",
    epBaslik: "Start with your work email",
    epAciklama:
      "We will email you a 6-digit sign-in code. Enter it and your company’s Lumiveta opens; you do not need to know the company address.",
    epEtiket: "Work email",
    kayitli: "Saved companies",
    kodBaslik: "Enter the code from your email",
    kodGitti: "Code sent",
    kodAdres: "We sent a 6-digit sign-in code to:",
    kodBak:
      "Check your inbox; if it has not arrived within a few minutes, check your junk (spam) folder. The code is valid for 10 minutes.",
    kodEtiket: "Sign-in code",
    kodGelmedi: "If no code arrives, your email may not be linked to a Lumiveta workspace yet.",
    baslik: "Your company address",
    aciklama:
      "Enter the address of your company that uses Lumiveta, or scan one of your company’s Lumiveta QR codes (e.g. on your business card).",
    adresEtiket: "Company address",
    onayMetin:
      "This company’s Lumiveta address will open. You will sign in with your company account.",
    epGonder: "Send code",
    yaDa: "or",
    adreseGec: "Continue with company address",
    qr: "Scan QR code",
    kaldir: "Remove",
    kodGir: "Sign in",
    yeniden2: "Resend code",
    epDegistir: "Change email",
    devam: "Continue",
    epostayaDon: "← Start with email",
    ac: "Open",
    vazgec: "Cancel",
    yeniden: "Try again",
    degistir: "Change company",
  };

  // The language is chosen once: Turkish for any "tr" preference (or none), else English.
  var dil = (function () {
    var l = w.navigator && w.navigator.language ? String(w.navigator.language) : "tr";
    return l.slice(0, 2).toLowerCase() === "tr" ? "tr" : "en";
  })();

  function m(anahtar) {
    if (dil === "en" && Object.prototype.hasOwnProperty.call(EN, anahtar)) return EN[anahtar];
    return TR[anahtar];
  }

  // Hosts a development page allows besides the patterns; the shell defines none.
  var EK = Array.isArray(w.LUMIVETA_IZINLI_EK)
    ? w.LUMIVETA_IZINLI_EK.map(function (h) {
        return String(h).toLowerCase();
      })
    : [];

  var MERKEZ = (w.LUMIVETA_MERKEZ ? String(w.LUMIVETA_MERKEZ) : MERKEZ_KOK).replace(/\/+$/, "");

  var SIRKETLER = "lumiveta-sirketler";
  var ETKIN = "lumiveta-etkin";
  var SON_KOD = "lumiveta-son-kod";
  var BILGI_YOLU = "/wp-json/lvk/v1/uygulama-bilgi";
  var KARTLAR = ["lv-aciliyor", "lv-hata", "lv-eposta", "lv-kod", "lv-sec", "lv-onay"];
  var HEX32 = /^[0-9a-f]{32}$/;

  function $(id) {
    return d.getElementById(id);
  }

  // --- The shell, only through Capacitor -------------------------------------------------

  function capacitor() {
    var C = w.Capacitor;
    try {
      return C && typeof C.isNativePlatform === "function" && C.isNativePlatform() ? C : null;
    } catch (e) {
      return null;
    }
  }

  function eklentiVar(ad) {
    var C = capacitor();
    if (!C || !Array.isArray(C.PluginHeaders)) return false;
    return C.PluginHeaders.some(function (b) {
      return b && b.name === ad;
    });
  }

  function eklentiCagir(ad, yontem, ops) {
    if (!eklentiVar(ad)) return Promise.reject(new Error(ad + " yok"));
    return Promise.resolve().then(function () {
      return capacitor().nativePromise(ad, yontem, ops || {});
    });
  }

  // --- Storage: always settles; a failed read is empty, a failed write is ignored ----------

  function depoOku(anahtar) {
    if (eklentiVar("Preferences")) {
      return eklentiCagir("Preferences", "get", { key: anahtar }).then(
        function (r) {
          return r && typeof r.value === "string" ? r.value : "";
        },
        function () {
          return "";
        }
      );
    }
    return new Promise(function (coz) {
      var v = "";
      try {
        v = w.localStorage.getItem(anahtar) || "";
      } catch (e) {
        v = "";
      }
      coz(v);
    });
  }

  function depoYaz(anahtar, deger) {
    if (eklentiVar("Preferences")) {
      return eklentiCagir("Preferences", "set", { key: anahtar, value: deger }).then(
        function () {},
        function () {}
      );
    }
    return new Promise(function (coz) {
      try {
        w.localStorage.setItem(anahtar, deger);
      } catch (e) {
        // Storage full or refused: this page load goes on with what it has in memory.
      }
      coz();
    });
  }

  // --- Saved companies ---------------------------------------------------------------------

  var sirketler = [];
  var etkin = "";
  var bekleyen = null;

  // A saved record's origin must be the one its host gives (https, or http for a host of the
  // extra list), exactly: the page asks that origin about the company at start and would
  // trust and store its answer, so a record naming another origin counts as corrupt.
  function kendiKokuMu(s) {
    var a = typeof s.kok === "string" ? adresCoz(s.kok, EK) : null;
    return a !== null && a.host === s.host && a.kok === s.kok;
  }

  function kayitliOku() {
    return Promise.all([depoOku(SIRKETLER), depoOku(ETKIN)]).then(function (r) {
      var liste;
      try {
        liste = JSON.parse(r[0]);
      } catch (e) {
        liste = [];
      }
      if (!Array.isArray(liste)) liste = [];
      sirketler = liste.filter(function (s) {
        return (
          s &&
          typeof s === "object" &&
          izinliMi(s.host, EK) &&
          kendiKokuMu(s) &&
          typeof s.uygulama === "string"
        );
      });
      etkin = r[1];
    });
  }

  function kaydet() {
    var metinHali;
    try {
      metinHali = JSON.stringify(sirketler);
    } catch (e) {
      metinHali = "[]";
    }
    return Promise.all([depoYaz(SIRKETLER, metinHali), depoYaz(ETKIN, etkin)]);
  }

  function koy(s) {
    sirketler = sirketler.filter(function (x) {
      return x.host !== s.host;
    });
    sirketler.push(s);
  }

  function bul(host) {
    for (var i = 0; i < sirketler.length; i++) {
      if (sirketler[i].host === host) return sirketler[i];
    }
    return null;
  }

  // Newest opening first; equal times keep the stored order.
  function ekranSirasi() {
    return sirketler
      .map(function (s, i) {
        return { s: s, i: i, son: Number(s.son) || 0 };
      })
      .sort(function (a, b) {
        return b.son - a.son || a.i - b.i;
      })
      .map(function (x) {
        return x.s;
      });
  }

  // --- Screens -----------------------------------------------------------------------------

  // Shows exactly one card and moves the focus into it (to `odak`, or the card itself).
  function goster(id, odak) {
    for (var i = 0; i < KARTLAR.length; i++) $(KARTLAR[i]).hidden = KARTLAR[i] !== id;
    var hedef = odak || $(id);
    try {
      hedef.focus();
    } catch (e) {
      // Focus is a convenience; the card is shown either way.
    }
  }

  // A warning shows while it has text; a shown warning takes the focus.
  function uyari(id, yazi) {
    var p = $(id);
    p.textContent = yazi ? String(yazi) : "";
    p.hidden = !yazi;
    if (yazi && !p.closest("[hidden]")) p.focus();
  }

  function git(adres) {
    w.location.replace(adres);
  }

  function secimEkrani(odak) {
    uyari("lv-uyari", "");
    uyari("lv-ep-uyari", "");
    listeCiz();
    goster("lv-eposta", odak);
  }

  function adresEkrani() {
    uyari("lv-uyari", "");
    goster("lv-sec", $("lv-adres"));
  }

  function listeCiz() {
    var ul = $("lv-liste");
    ul.textContent = "";
    var sira = ekranSirasi();
    sira.forEach(function (s) {
      var li = d.createElement("li");
      var sec = d.createElement("button");
      sec.type = "button";
      sec.className = "lv-sec-dugme";
      var ad = d.createElement("span");
      ad.className = "lv-sec-ad";
      ad.textContent = metin(s.ad);
      var host = d.createElement("span");
      host.className = "lv-sec-host";
      host.textContent = metin(s.host);
      sec.appendChild(ad);
      sec.appendChild(host);
      sec.addEventListener("click", function () {
        ac(s);
      });
      var kaldir = d.createElement("button");
      kaldir.type = "button";
      kaldir.className = "lv-kaldir";
      kaldir.textContent = m("kaldir");
      kaldir.setAttribute("aria-label", m("kaldir") + ": " + metin(s.ad));
      kaldir.addEventListener("click", function () {
        kaldirHost(s.host);
      });
      li.appendChild(sec);
      li.appendChild(kaldir);
      ul.appendChild(li);
    });
    $("lv-kayitli").hidden = sira.length === 0;
  }

  function kaldirHost(host) {
    var yer = ekranSirasi().map(function (s) {
      return s.host;
    }).indexOf(host);
    sirketler = sirketler.filter(function (s) {
      return s.host !== host;
    });
    if (etkin === host) etkin = "";
    kaydet();
    listeCiz();
    // The keyboard stays in the list: on the next entry's remove button, else the field.
    var kalan = $("lv-liste").querySelectorAll(".lv-kaldir");
    var sonraki = kalan[Math.min(yer, kalan.length - 1)];
    (sonraki || $("lv-ep")).focus();
  }

  // --- Product information and opening -------------------------------------------------------

  function hata(tur) {
    return { tur: tur, mesaj: m(tur === "degil" ? "degil" : "ulasilamadi") };
  }

  function bilgiAl(adres, ms) {
    var kesici = typeof w.AbortController === "function" ? new w.AbortController() : null;
    var zaman = kesici
      ? w.setTimeout(function () {
          kesici.abort();
        }, ms || 10000)
      : null;
    function dur() {
      if (zaman !== null) w.clearTimeout(zaman);
    }
    var ops = { method: "GET", credentials: "omit", cache: "no-store" };
    if (kesici) ops.signal = kesici.signal;
    return Promise.resolve()
      .then(function () {
        return w.fetch(metin(adres.kok) + BILGI_YOLU, ops);
      })
      .then(
        function (r) {
          return r
            .json()
            .then(null, function () {
              return null; // not JSON, or the body was cut off by the time-out
            })
            .then(function (j) {
              dur();
              var b = r.status >= 200 && r.status < 300 ? bilgiDogrula(j, adres, EK) : null;
              if (!b) throw hata("degil");
              return b;
            });
        },
        function () {
          dur();
          throw hata("ag");
        }
      );
  }

  var yenidenDene = null;

  // While the error card shows, the company is tried again without the user: at once when
  // the system reports the network back, and after growing pauses (in minutes, the shell's
  // own list) while nobody sees the window. Shown, the card waits for the user.
  var BEKLEMELER = __LV_YENIDEN_DENEME__;
  var kendiliginden = { kacinci: 0, zaman: null };

  function hataGorunuyor() {
    return !$("lv-hata").hidden && yenidenDene !== null;
  }

  function kendiligindenKur() {
    if (kendiliginden.zaman !== null) w.clearTimeout(kendiliginden.zaman);
    kendiliginden.zaman = null;
    if (!hataGorunuyor() || !d.hidden) return;
    var dakika = BEKLEMELER[Math.min(kendiliginden.kacinci, BEKLEMELER.length - 1)];
    kendiliginden.zaman = w.setTimeout(function () {
      kendiliginden.zaman = null;
      kendiliginden.kacinci++;
      if (hataGorunuyor()) yenidenDene();
    }, dakika * 60000);
  }

  function agGeldi() {
    if (hataGorunuyor()) yenidenDene();
  }

  function ac(s, sonra) {
    $("lv-aciliyor-ad").textContent = metin(s.ad);
    goster("lv-aciliyor");
    bilgiAl({ host: s.host, kok: s.kok }, 8000)
      .then(function (b) {
        b.son = Date.now();
        koy(b);
        etkin = b.host;
        return kaydet().then(function () {
          git(sonra ? sonra(b) : b.uygulama);
        });
      })
      .then(null, function (h) {
        $("lv-hata-metin").textContent = h && h.tur === "degil" ? h.mesaj : m("hataMetin");
        yenidenDene = function () {
          ac(s, sonra);
        };
        goster("lv-hata");
        kendiligindenKur();
      });
  }

  function adresDene(e) {
    e.preventDefault();
    uyari("lv-uyari", "");
    var girdi = $("lv-adres").value;
    if (!girdi.trim()) return uyari("lv-uyari", m("bos"));
    var adres = adresCoz(girdi, EK);
    if (!adres) return uyari("lv-uyari", m("gecersiz"));
    if (!izinliMi(adres.host, EK)) return uyari("lv-uyari", m("izinsiz"));
    var dugme = $("lv-devam");
    dugme.disabled = true;
    bilgiAl(adres, 10000)
      .then(
        function (b) {
          bekleyen = b;
          $("lv-onay-ad").textContent = b.ad;
          $("lv-onay-host").textContent = b.host;
          var logo = $("lv-onay-logo");
          if (b.logo) {
            logo.src = b.logo;
            logo.hidden = false;
          } else {
            logo.removeAttribute("src");
            logo.hidden = true;
          }
          goster("lv-onay", $("lv-onay-ac"));
        },
        function (h) {
          uyari("lv-uyari", h && h.mesaj ? h.mesaj : m("ulasilamadi"));
        }
      )
      .then(function () {
        dugme.disabled = false;
      });
  }

  // --- Return links ----------------------------------------------------------------------------

  function giriseDon(l) {
    depoYaz(SON_KOD, l.kod);
    var s = bul(l.h) || bul(etkin);
    if (!s || (l.h && l.h !== s.host)) {
      secimEkrani();
      uyari("lv-ep-uyari", m("baskaSirket"));
      return;
    }
    ac(s, function (b) {
      return (
        b.giris + (b.giris.indexOf("?") < 0 ? "?" : "&") + "mobil_kod=" + encodeURIComponent(l.kod)
      );
    });
  }

  // --- E-mail code sign-in -----------------------------------------------------------------------

  var ep = { eposta: "", b: "" };
  var sayac = null;

  function sifrelemeVar() {
    var c = w.crypto;
    return !!(
      c &&
      typeof c.getRandomValues === "function" &&
      c.subtle &&
      typeof c.subtle.digest === "function"
    );
  }

  function hex(bayt) {
    var s = "";
    for (var i = 0; i < bayt.length; i++) s += (bayt[i] < 16 ? "0" : "") + bayt[i].toString(16);
    return s;
  }

  // One central request: whether the status was 2xx, the body as an object, and whether no
  // answer came at all. It settles in every case.
  function merkezIstek(yol, alanlar) {
    var govde = new w.URLSearchParams();
    Object.keys(alanlar).forEach(function (k) {
      govde.append(k, alanlar[k]);
    });
    return Promise.resolve()
      .then(function () {
        return w.fetch(MERKEZ + "/wp-json/lvk/v1/" + yol, {
          method: "POST",
          body: govde,
          credentials: "omit",
          cache: "no-store",
        });
      })
      .then(
        function (r) {
          return r
            .text()
            .then(function (t) {
              var j = JSON.parse(t);
              return j && typeof j === "object" ? j : {};
            })
            .then(null, function () {
              return {};
            })
            .then(function (j) {
              return { ok: r.status >= 200 && r.status < 300, j: j, yok: false };
            });
        },
        function () {
          return { ok: false, j: {}, yok: true };
        }
      );
  }

  var HATA_KODLARI = {
    lvk_gm_hiz: "hiz",
    lvk_gm_kod: "kodHatali",
    lvk_gm_sure: "kodSure",
    lvk_gm_eposta: "epGecersiz",
    lvk_gm_bicim: "kodBos",
  };

  function merkezHata(c) {
    if (c.yok) return m("merkezYok");
    var j = c.j;
    if (dil === "tr" && typeof j.message === "string" && j.message) return j.message;
    var bilinen = typeof j.code === "string" && Object.prototype.hasOwnProperty.call(HATA_KODLARI, j.code);
    return m(bilinen ? HATA_KODLARI[j.code] : "merkezYok");
  }

  function sayacDur() {
    if (sayac !== null) w.clearInterval(sayac);
    sayac = null;
  }

  function yenidenSay() {
    sayacDur();
    var n = 60;
    var dugme = $("lv-kod-yeniden");
    dugme.disabled = true;
    dugme.textContent = m("yeniden2") + " (" + n + ")";
    sayac = w.setInterval(function () {
      n--;
      if (n <= 0) {
        sayacDur();
        dugme.disabled = false;
        dugme.textContent = m("yeniden2");
      } else {
        dugme.textContent = m("yeniden2") + " (" + n + ")";
      }
    }, 1000);
  }

  // Sends a code to `eposta`; on success the code card shows afresh. Fails with a text.
  function kodGonder(eposta) {
    return merkezIstek("giris-eposta", { eposta: eposta }).then(function (c) {
      var b = c.j.b === undefined || c.j.b === null ? "" : String(c.j.b);
      if (!c.ok || c.j.ok !== true || !HEX32.test(b)) throw merkezHata(c);
      ep = { eposta: eposta, b: b };
      $("lv-kod-adres").textContent = eposta;
      $("lv-kod-girdi").value = "";
      uyari("lv-kod-uyari", "");
      goster("lv-kod", $("lv-kod-girdi"));
      yenidenSay();
    });
  }

  function epostaGonder(e) {
    e.preventDefault();
    uyari("lv-ep-uyari", "");
    var eposta = $("lv-ep").value.trim().toLowerCase();
    if (!epostaGecerli(eposta)) return uyari("lv-ep-uyari", m("epGecersiz"));
    if (!sifrelemeVar()) return uyari("lv-ep-uyari", m("sifreleme"));
    var dugme = $("lv-ep-gonder");
    dugme.disabled = true;
    kodGonder(eposta)
      .then(null, function (yazi) {
        uyari("lv-ep-uyari", typeof yazi === "string" ? yazi : m("merkezYok"));
      })
      .then(function () {
        dugme.disabled = false;
      });
  }

  function kodYenidenGonder() {
    uyari("lv-kod-uyari", "");
    kodGonder(ep.eposta).then(null, function (yazi) {
      uyari("lv-kod-uyari", typeof yazi === "string" ? yazi : m("merkezYok"));
    });
  }

  function ozetAl(v) {
    return w.crypto.subtle.digest("SHA-256", new w.TextEncoder().encode(v)).then(function (o) {
      return hex(new Uint8Array(o));
    });
  }

  function kodDene(e) {
    e.preventDefault();
    uyari("lv-kod-uyari", "");
    var kod = kodTemizle($("lv-kod-girdi").value);
    if (!kod) return uyari("lv-kod-uyari", m("kodBos"));
    var dugme = $("lv-kod-gir");
    dugme.disabled = true;
    dugme.textContent = m("giriliyor");
    var v = "";
    Promise.resolve()
      .then(function () {
        var bayt = new Uint8Array(32);
        w.crypto.getRandomValues(bayt);
        v = hex(bayt);
        return ozetAl(v);
      })
      .then(function (ozet) {
        return merkezIstek("giris-eposta-dogrula", { b: ep.b, kod: kod, ozet: ozet });
      })
      .then(function (c) {
        if (!c.ok) throw merkezHata(c);
        var y = merkezYanitDogrula(c.j, EK);
        if (!y) throw m("izinsiz");
        sayacDur();
        return bilgiAl({ host: y.host, kok: y.kok }, 10000).then(
          function (b) {
            b.son = Date.now();
            koy(b);
            etkin = b.host;
            return kaydet().then(function () {
              git(girisAdresi(b.giris, y.kod, v));
            });
          },
          function (h) {
            throw h && h.mesaj ? h.mesaj : m("ulasilamadi");
          }
        );
      })
      .then(null, function (yazi) {
        uyari("lv-kod-uyari", typeof yazi === "string" ? yazi : m("merkezYok"));
        dugme.disabled = false;
        dugme.textContent = m("kodGir");
      });
  }

  // --- Texts and wiring ------------------------------------------------------------------------------

  function diliUygula() {
    if (dil !== "en") return;
    d.documentElement.lang = "en";
    var ogeler = d.querySelectorAll("[data-m]");
    for (var i = 0; i < ogeler.length; i++) {
      var k = ogeler[i].getAttribute("data-m");
      if (Object.prototype.hasOwnProperty.call(EN, k)) ogeler[i].textContent = EN[k];
    }
  }

  function tara() {
    eklentiCagir("CapacitorBarcodeScanner", "scanBarcode", { hint: 0 }).then(
      function (r) {
        if (!r || !r.ScanResult) return;
        $("lv-adres").value = String(r.ScanResult);
        adresEkrani();
        adresDene({ preventDefault: function () {} });
      },
      function () {}
    );
  }

  function bagla() {
    function tikla(id, fn) {
      $(id).addEventListener("click", fn);
    }
    $("lv-form").addEventListener("submit", adresDene);
    $("lv-ep-form").addEventListener("submit", epostaGonder);
    $("lv-kod-form").addEventListener("submit", kodDene);
    tikla("lv-yeniden", function () {
      if (yenidenDene) yenidenDene();
    });
    w.addEventListener("online", agGeldi);
    d.addEventListener("visibilitychange", kendiligindenKur);
    tikla("lv-hata-degistir", function () {
      secimEkrani();
    });
    tikla("lv-adrese-gec", adresEkrani);
    tikla("lv-epostaya-don", function () {
      secimEkrani();
    });
    tikla("lv-onay-ac", function () {
      if (!bekleyen) return;
      var s = bekleyen;
      bekleyen = null;
      koy(s);
      ac(s);
    });
    tikla("lv-onay-vazgec", function () {
      bekleyen = null;
      secimEkrani();
    });
    tikla("lv-kod-yeniden", kodYenidenGonder);
    tikla("lv-kod-geri", function () {
      sayacDur();
      secimEkrani($("lv-ep"));
    });
    tikla("lv-kod-adrese", function () {
      sayacDur();
      adresEkrani();
    });
    if (eklentiVar("CapacitorBarcodeScanner")) {
      $("lv-qr").hidden = false;
      $("lv-qr2").hidden = false;
      tikla("lv-qr", tara);
      tikla("lv-qr2", tara);
    }
  }

  function basla() {
    var okundu = kayitliOku();
    var C = capacitor();
    try {
      if (C && eklentiVar("App") && typeof C.nativeCallback === "function") {
        C.nativeCallback("App", "addListener", { eventName: "appUrlOpen" }, function (veri) {
          var l = donusCoz(veri && veri.url);
          // Handled once the saved companies are known.
          if (l) okundu.then(function () {
            giriseDon(l);
          });
        });
      }
    } catch (e) {
      // Without the listener, links reach the page only at launch.
    }
    var degistir = new w.URLSearchParams(w.location.search).get("degistir") === "1";
    okundu
      .then(function () {
        if (degistir) return secimEkrani();
        var acilis = eklentiCagir("App", "getLaunchUrl").then(null, function () {
          return undefined;
        });
        return Promise.all([acilis, depoOku(SON_KOD)]).then(function (r) {
          var l = r[0] ? donusCoz(r[0].url) : null;
          if (l && l.kod !== r[1]) return giriseDon(l);
          var s = etkin ? bul(etkin) : null;
          if (!s) return secimEkrani();
          ac(s);
        });
      })
      .then(null, function () {
        // Whatever failed, the page never stays without a card.
        secimEkrani();
      });
  }

  diliUygula();
  bagla();
  basla();
})(typeof window !== "undefined" ? window : undefined);
