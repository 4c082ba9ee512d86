// The start page's rules: whether a typed company address, a server's answer or a return
// link can be trusted, and which language the page speaks. They touch no element, storage or network, and never throw. The page
// loads this file first; Node loads it alone, as a module (tests/js/baslat.test.mjs).
const kurallar = (() => {
  "use strict";

  // The allowed host patterns, filled in from the build settings when the program is built.
  const IZINLI = __LV_IZINLI__;

  const SCHEME = /^[a-z][a-z0-9+.-]*:\/\//i;
  const HOST = /^[a-z0-9.-]+(:\d+)?$/;
  const CODE = /^[0-9a-f]{32}$/;
  const EMAIL = /^[^@\s]{1,64}@[a-z0-9.-]+\.[a-z]{2,}$/i;

  function toText(x) {
    return x === undefined || x === null ? "" : String(x);
  }

  // An absolute URL, or null: the parser throws on anything else.
  function parseUrl(x) {
    try {
      return new URL(toText(x));
    } catch (e) {
      return null;
    }
  }

  function onExtraList(host, extra) {
    return Array.isArray(extra) && extra.indexOf(host) >= 0;
  }

  function izinliMi(host, extra) {
    try {
      const h = toText(host).toLowerCase();
      if (!h) return false;
      // Only the extra list can admit a host with a port.
      if (onExtraList(h, extra)) return true;
      if (h.indexOf(":") >= 0) return false;
      for (const pattern of IZINLI) {
        if (pattern.indexOf("*.") === 0) {
          const rest = pattern.slice(1);
          if (h.length > rest.length && h.slice(-rest.length) === rest) return true;
        } else if (h === pattern) {
          return true;
        }
      }
      return false;
    } catch (e) {
      return false;
    }
  }

  function adresCoz(typed, extra) {
    try {
      let s = toText(typed).trim();
      if (!s) return null;
      if (!SCHEME.test(s)) s = "https://" + s.replace(/^\/+/, "");
      const u = parseUrl(s);
      if (!u) return null;
      const host = u.host.toLowerCase();
      if (u.protocol !== "https:" && !(u.protocol === "http:" && onExtraList(host, extra))) {
        return null;
      }
      if (u.username || u.password) return null;
      if (!HOST.test(host) || host.indexOf(".") < 0) return null;
      return { host: host, kok: u.protocol + "//" + host };
    } catch (e) {
      return null;
    }
  }

  function bilgiDogrula(j, address, extra) {
    try {
      if (!j || !address || j.urun !== "lumiveta") return null;
      if (typeof j.uygulama !== "string" || typeof j.giris !== "string") return null;
      const app = parseUrl(j.uygulama);
      const signIn = parseUrl(j.giris);
      if (!app || !signIn) return null;
      // The server cannot send the user to another address, not even to a subdomain.
      if (app.host.toLowerCase() !== address.host) return null;
      if (signIn.host.toLowerCase() !== address.host) return null;
      const secure =
        app.protocol === "https:" ||
        (app.protocol === "http:" && onExtraList(address.host, extra));
      if (!secure) return null;
      let logo = "";
      if (j.logo !== undefined && j.logo !== null && j.logo !== "") {
        const l = parseUrl(j.logo);
        if (l && (l.protocol === "https:" || l.protocol === "http:")) logo = l.href;
      }
      const name = toText(j.ad) || address.host;
      return {
        host: address.host,
        kok: address.kok,
        ad: name.slice(0, 80),
        logo: logo,
        uygulama: app.href,
        giris: signIn.href,
        son: 0,
      };
    } catch (e) {
      return null;
    }
  }

  function donusCoz(address) {
    try {
      const u = parseUrl(address);
      if (!u || u.protocol !== "lumiveta:") return null;
      const kod = (u.searchParams.get("kod") || "").toLowerCase();
      if (!CODE.test(kod)) return null;
      return { h: (u.searchParams.get("h") || "").toLowerCase(), kod: kod };
    } catch (e) {
      return null;
    }
  }

  function epostaGecerli(e) {
    try {
      const s = toText(e);
      return s.length <= 160 && EMAIL.test(s.trim());
    } catch (x) {
      return false;
    }
  }

  function kodTemizle(k) {
    try {
      const digits = toText(k).replace(/[^0-9]/g, "");
      return digits.length >= 6 && digits.length <= 10 ? digits : "";
    } catch (e) {
      return "";
    }
  }

  function merkezYanitDogrula(j, extra) {
    try {
      if (!j || j.ok !== true || typeof j.alan !== "string") return null;
      // Unlike a return link, the central service's code must already be lower case.
      if (typeof j.kod !== "string" || !CODE.test(j.kod)) return null;
      const address = adresCoz(j.alan, extra);
      if (!address || !izinliMi(address.host, extra)) return null;
      if (typeof j.giris === "string") {
        const signIn = parseUrl(j.giris);
        if (!signIn || signIn.host.toLowerCase() !== address.host) return null;
      }
      return { host: address.host, kok: address.kok, kod: j.kod };
    } catch (e) {
      return null;
    }
  }

  // The company's sign-in address with the one-time code, for a return link and for an
  // e-mail sign-in alike. Only the latter has a verifier: it stands in the fragment, which a
  // browser never sends to a server.
  function girisAdresi(signIn, kod, verifier) {
    try {
      const g = toText(signIn);
      const address =
        g + (g.indexOf("?") < 0 ? "?" : "&") + "mobil_kod=" + encodeURIComponent(toText(kod));
      return verifier === undefined ? address : address + "#~" + toText(verifier);
    } catch (e) {
      return "";
    }
  }

  // An e-mail address as the page sends and compares it: trimmed and lower-cased, with the
  // Turkish capital İ (typed with caps lock on a Turkish keyboard) as i. toLowerCase() alone
  // makes it i and a combining dot above (U+0307), an address nobody has; composing first
  // catches an I followed by that dot as well.
  function epostaKucuk(e) {
    try {
      return toText(e).trim().normalize("NFC").replace(/\u0130/g, "i").toLowerCase();
    } catch (x) {
      return "";
    }
  }

  // Where Tab goes from the control at `index` of a card's `count` controls (-1: from none of
  // them, the card itself say), where the engine would otherwise hand the focus out of the
  // page: past the last control to the first, and backwards before the first to the last.
  // -1 where the engine's own order stays in the card.
  function sekmeDongusu(index, count, geri) {
    if (!Number.isInteger(index) || !Number.isInteger(count) || count <= 0) return -1;
    if (index < -1 || index >= count) return -1;
    if (geri) return index <= 0 ? count - 1 : -1;
    return index === count - 1 ? 0 : -1;
  }

  // The page's language: Turkish for any "tr" preference, and when the engine reports none
  // (or an empty one), the page's texts being Turkish first; else English. The shell's
  // native texts choose by a rule of their own: tests/data/languages.json holds both.
  function dilSec(preferred) {
    try {
      const l = preferred ? String(preferred) : "tr";
      return l.slice(0, 2).toLowerCase() === "tr" ? "tr" : "en";
    } catch (e) {
      return "tr";
    }
  }

  return {
    IZINLI: IZINLI,
    izinliMi: izinliMi,
    adresCoz: adresCoz,
    bilgiDogrula: bilgiDogrula,
    donusCoz: donusCoz,
    epostaGecerli: epostaGecerli,
    epostaKucuk: epostaKucuk,
    kodTemizle: kodTemizle,
    merkezYanitDogrula: merkezYanitDogrula,
    girisAdresi: girisAdresi,
    sekmeDongusu: sekmeDongusu,
    dilSec: dilSec,
  };
})();

if (typeof module !== "undefined" && module && module.exports) module.exports = kurallar;
