"""The start page as the tests drive it: its address, the company and central servers'
answers it reads, the cards it shows and the storage it keeps."""

from __future__ import annotations

import json
import struct
import zlib

from . import hosts
from .product import LOCAL_SCHEME, START_PAGE
from .web import Response

CHANGE_MODE = START_PAGE + "?degistir=1"
INFO = "/wp-json/lvk/v1/uygulama-bilgi"
SEND = "/wp-json/lvk/v1/giris-eposta"
CHECK = "/wp-json/lvk/v1/giris-eposta-dogrula"
# Both servers let the local page read their answers, as the real ones do.
CORS = {"Access-Control-Allow-Origin": "*"}
TURKISH = {"LANG": "tr_TR.UTF-8"}
ENGLISH = {"LANG": "en_US.UTF-8"}


# The id of the one card shown; "" for none and "several" for more than one.
SHOWN = """(() => {
  const shown = [...document.querySelectorAll('.lv-kart')].filter(k => !k.hidden);
  return shown.length === 1 ? shown[0].id : (shown.length ? 'several' : '');
})()"""


def png(width: int, height: int, rgb: tuple[int, int, int]) -> bytes:
    """A plain RGB image, for the company logo."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


LOGO = png(120, 40, (14, 34, 51))


def answer(data, status: int = 200) -> Response:
    body = data if isinstance(data, (bytes, str)) else json.dumps(data)
    return Response(status, body, "application/json", dict(CORS))


def info(site, **fields) -> dict:
    """A product-information answer of `site`; fields replace or (as None) remove members."""
    data = {"urun": "lumiveta", "ad": "Sirketiniz A.Ş.", "logo": site.url("/logo.png"),
            "uygulama": site.url("/uygulama/"), "giris": site.url("/giris")}
    data.update(fields)
    return {k: v for k, v in data.items() if v is not None}


def company(web, host: str = hosts.COMPANY_TR, **fields):
    """A company server that answers as a product installation should."""
    site = web.site(host)
    site.route(INFO, answer(info(site, **fields)))
    site.page("/uygulama/", "<title>Uygulama</title>")
    site.page("/giris", "<title>Giriş</title>")
    site.route("/logo.png", Response(200, LOGO, "image/png", dict(CORS)))
    return site


def record(site, ad: str, son: int) -> dict:
    return {"host": site.host, "kok": site.origin, "ad": ad, "logo": "",
            "uygulama": site.url("/uygulama/"), "giris": site.url("/giris"), "son": son}


def card(page, timeout: float = 30.0) -> str:
    """Waits until the start sequence has shown a card; returns its id."""
    return page.wait_for_script(f"location.href.startsWith({LOCAL_SCHEME + ':'!r}) && {SHOWN}",
                                timeout)


def wait_card(page, card_id: str, timeout: float = 30.0) -> None:
    page.wait_for_script(f"{SHOWN} === {card_id!r}", timeout)


def wait_location(page, address: str, timeout: float = 30.0) -> None:
    page.wait_for_script(f"location.href === {address!r}", timeout)


def stored(page) -> dict:
    return page.execute("""return {
        sirketler: localStorage.getItem('lumiveta-sirketler'),
        etkin: localStorage.getItem('lumiveta-etkin'),
        sonKod: localStorage.getItem('lumiveta-son-kod')};""")


def seed(page, sirketler, etkin: str = "", son_kod: str | None = None) -> None:
    """Writes the start page's storage from the page in change mode, which opens nothing."""
    page.execute(f"location.href = {CHANGE_MODE!r}")
    card(page)
    page.execute("""const [list, active, code] = arguments;
        localStorage.setItem('lumiveta-sirketler', typeof list === 'string' ? list : JSON.stringify(list));
        localStorage.setItem('lumiveta-etkin', active);
        if (code !== null) localStorage.setItem('lumiveta-son-kod', code);""",
                 sirketler, etkin, son_kod)


def load(page, address: str = START_PAGE) -> None:
    """A fresh load of the start page, as at a start of the program; returns once the new
    document has replaced the old one, so that what follows never reads the old page."""
    page.execute("window.__lvOncekiBelge = true; location.replace(arguments[0])", address)
    page.wait_for_script("window.__lvOncekiBelge !== true")
