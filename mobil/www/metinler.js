// The start page's texts in Turkish and English, by the keys that the markup names in its
// data-m attributes (the markup itself holds the Turkish ones). The page loads this file
// after kurallar.js; Node loads it alone, as a module.
const metinler = (() => {
  "use strict";

  // The example company address, filled in from the build settings when the program is built.
  const EXAMPLE_TR = __LV_ORNEK_TR__;
  const EXAMPLE_EN = __LV_ORNEK_EN__;

  const tr = {
    aciliyor: "Açılıyor…",
    hataBaslik: "Şirket adresine ulaşılamadı",
    hataMetin: "İnternet bağlantınızı kontrol edip yeniden deneyin.",
    bos: "Şirketinizin adresini yazın.",
    gecersiz: "Bu bir web adresine benzemiyor. Örnek: " + EXAMPLE_TR,
    izinsiz:
      "Bu adres Lumiveta uygulamasında henüz açık değil. Şirketinizin Lumiveta yöneticisine başvurun.",
    degil: "Bu adreste Lumiveta kurulumu bulunamadı.",
    ulasilamadi: "Bu adrese ulaşılamadı. Adresi ve bağlantınızı kontrol edin.",
    baskaSirket: "Bu giriş başka bir şirket için başlatılmış.",
    epGecersiz: "Geçerli bir e-posta adresi yazın.",
    sifreleme: "Bu cihazda e-postayla giriş yapılamıyor. Şirket adresiyle devam edin.",
    kodBos: "E-postanıza gelen 6 haneli kodu yazın.",
    merkezYok: "Lumiveta'ya ulaşılamadı. Bağlantınızı kontrol edip yeniden deneyin.",
    hiz: "Çok fazla deneme yapıldı. Birkaç dakika sonra yeniden deneyin.",
    kodHatali: "Kod hatalı ya da süresi dolmuş. Yeniden deneyin ya da yeni kod isteyin.",
    kodSure: "Kodun süresi doldu. Yeni kod isteyin.",
    giriliyor: "Giriş yapılıyor…",
    epBaslik: "İş e-postanızla başlayın",
    epAciklama:
      "E-postanıza 6 haneli bir giriş kodu göndereceğiz. Kodu yazınca şirketinizin Lumiveta'sı açılır; şirket adresini bilmeniz gerekmez.",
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
      "Lumiveta'yı kullanan şirketinizin adresini yazın ya da şirketinizin bir Lumiveta QR kodunu (ör. kartvizitinizdeki) okutun.",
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

  const en = {
    aciliyor: "Opening…",
    hataBaslik: "Could not reach the company address",
    hataMetin: "Check your internet connection and try again.",
    bos: "Enter your company address.",
    gecersiz: "This does not look like a web address. Example: " + EXAMPLE_EN,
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

  return { tr: tr, en: en };
})();

if (typeof module !== "undefined" && module && module.exports) module.exports = metinler;
