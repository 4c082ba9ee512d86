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

  // The page.
  w.document.documentElement.classList.add("lv-hazir");
})(typeof window !== "undefined" ? window : undefined);
