"""The start page in the real engine: its screens, the saved companies, return links and the
e-mail code sign-in, against fake company servers and a fake central service; hostile and
broken answers; both languages, with a screenshot of every card."""

from __future__ import annotations

import hashlib
import json
import os
import re
import struct
import zlib
from pathlib import Path
from urllib.parse import parse_qs

import pytest
from gi.repository import GLib

from harness import hosts
from harness.home import APP_ID
from harness.program import OBJECT_PATH
from harness.waiting import wait_until
from harness.web import Response

START_PAGE = "lvapp://localhost/index.html"
CHANGE_MODE = START_PAGE + "?degistir=1"
INFO = "/wp-json/lvk/v1/uygulama-bilgi"
SEND = "/wp-json/lvk/v1/giris-eposta"
CHECK = "/wp-json/lvk/v1/giris-eposta-dogrula"
# Both servers let the local page read their answers, as the real ones do.
CORS = {"Access-Control-Allow-Origin": "*"}
TURKISH = {"LANG": "tr_TR.UTF-8"}
ENGLISH = {"LANG": "en_US.UTF-8"}
HANDLE = "b" * 32
ONE_TIME = "0123456789abcdef" * 2
ENTER = "\ue007"
TAB = "\ue004"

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
    return page.wait_for_script(f"location.href.startsWith('lvapp:') && {SHOWN}", timeout)


def wait_card(page, card_id: str, timeout: float = 30.0) -> None:
    page.wait_for_script(f"{SHOWN} === {card_id!r}", timeout)


def wait_location(page, address: str, timeout: float = 30.0) -> None:
    page.wait_for_script(f"location.href === {address!r}", timeout)


def text(page, css: str) -> str:
    return page.execute("return document.querySelector(arguments[0]).textContent;", css)


def warning(page, element_id: str, timeout: float = 30.0) -> str:
    """Waits for the warning to show; its text."""
    return page.wait_for_script(
        f"(p => !p.hidden && p.textContent)(document.getElementById({element_id!r}))", timeout)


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
    """A fresh load of the start page, as at a start of the program."""
    page.execute("location.replace(arguments[0])", address)


def active_element(page) -> str:
    return page.execute("return document.activeElement && document.activeElement.id;")


# --- language -----------------------------------------------------------------------------------

@pytest.mark.parametrize("env, language, page_language, heading", [
    (TURKISH, "tr-TR", "tr", "İş e-postanızla başlayın"),
    ({"LANGUAGE": "en_GB:tr", "LANG": "tr_TR.UTF-8"}, "en-GB", "en", "Start with your work email"),
    ({"LC_ALL": "tr_CY.UTF-8", "LANG": "en_US.UTF-8"}, "tr-CY", "tr", "İş e-postanızla başlayın"),
    ({"LC_MESSAGES": "de_DE.UTF-8"}, "de-DE", "en", "Start with your work email"),
    ({}, "en", "en", "Start with your work email"),  # LANG=C.UTF-8 names no language
])
def test_page_speaks_the_preferred_language_of_the_shell(webdriver, env, language, page_language,
                                                         heading):
    page = webdriver.start(env=env)

    assert card(page) == "lv-eposta"
    seen = page.execute("""return [navigator.language, document.documentElement.lang,
        document.querySelector('#lv-eposta h1').textContent,
        document.getElementById('lv-adres').placeholder, document.getElementById('lv-ep').placeholder,
        document.querySelector('.lv-alt').textContent, document.title]""")

    assert seen == [language, page_language, heading, "sirketiniz.kelmar.example",
                    "ad.soyad@sirketiniz.example", "Lumiveta · Kelmar", "Lumiveta"]


# --- first start, typed address, confirmation, opening --------------------------------------------

def test_first_start_shows_the_email_card_without_saved_companies(webdriver):
    page = webdriver.start(env=TURKISH)

    assert card(page) == "lv-eposta"
    assert page.execute("return document.getElementById('lv-kayitli').hidden") is True
    assert page.execute("return document.getElementById('lv-liste').children.length") == 0
    # No scanner plugin on the desktop: the QR buttons stay hidden.
    assert page.execute("return ['lv-qr', 'lv-qr2'].map(id => document.getElementById(id).hidden)") \
        == [True, True]
    assert stored(page) == {"sirketler": None, "etkin": None, "sonKod": None}


def test_typed_address_is_confirmed_opened_stored_and_opened_directly_next_time(webdriver, web):
    site = company(web)
    page = webdriver.start(env=TURKISH)
    card(page)

    # Keyboard only: the button takes to the address card with the focus in its field.
    page.find("#lv-adrese-gec").click()
    wait_card(page, "lv-sec")
    assert active_element(page) == "lv-adres"
    page.find("#lv-adres").type("//SIRKETINIZ.kelmar.example/kartvizit/ali?x=1" + ENTER)

    wait_card(page, "lv-onay")
    shown = page.execute("""const logo = document.getElementById('lv-onay-logo');
        return [lv('lv-onay-ad'), lv('lv-onay-host'), logo.hidden, logo.getAttribute('src'),
                logo.alt, document.activeElement.id];
        function lv(id) { return document.getElementById(id).textContent; }""")
    assert shown == ["Sirketiniz A.Ş.", "sirketiniz.kelmar.example", False, site.url("/logo.png"),
                     "", "lv-onay-ac"]
    assert page.wait_for_script("(i => i.complete && i.naturalWidth)(document.getElementById('lv-onay-logo'))") == 120
    first = site.wait_for_request(INFO)
    assert (first.method, first.header("Cookie")) == ("GET", None)

    page.find("#lv-onay-ac").click()

    wait_location(page, site.url("/uygulama/"))
    assert len(site.requests(INFO)) == 2  # the opening asks again
    load(page, CHANGE_MODE)
    card(page)
    saved = stored(page)
    records = json.loads(saved["sirketler"])
    assert saved["etkin"] == site.host
    assert [{k: v for k, v in r.items() if k != "son"} for r in records] == [{
        "host": site.host, "kok": site.origin, "ad": "Sirketiniz A.Ş.", "logo": site.url("/logo.png"),
        "uygulama": site.url("/uygulama/"), "giris": site.url("/giris")}]
    assert records[0]["son"] > 1_700_000_000_000


def quit_program(bus) -> None:
    """Ends the running program as the tray's quit entry does, and waits until it is gone."""
    bus.call(APP_ID, OBJECT_PATH, "org.gtk.Actions", "Activate",
             GLib.Variant("(sava{sv})", ("quit", [], {})))
    wait_until(lambda: bus.name_owner(APP_ID) is None, 30, "the program to end")


def test_a_new_start_of_the_program_opens_the_active_company(webdriver, web, bus):
    site = company(web)
    page = webdriver.start(env=TURKISH)
    card(page)
    page.find("#lv-adrese-gec").click()
    page.find("#lv-adres").type(site.host + ENTER)
    wait_card(page, "lv-onay")
    page.find("#lv-onay-ac").click()
    wait_location(page, site.url("/uygulama/"))

    quit_program(bus)
    again = webdriver.start(env=TURKISH)

    wait_location(again, site.url("/uygulama/"))
    assert len(site.requests(INFO)) == 3


# --- saved companies and change mode ---------------------------------------------------------------

def test_change_mode_from_the_tray_lists_newest_first_and_removes_one(webdriver, web, tray):
    active = company(web, hosts.COMPANY_TR, ad="Yeni")
    others = [company(web, host) for host in (hosts.COMPANY_EN, hosts.CLOUD, hosts.COMPANY)]
    evil = {"host": hosts.FOREIGN, "kok": "https://evil.test", "ad": "Kötü",
            "uygulama": "https://evil.test/", "giris": "https://evil.test/", "son": 999}
    page = webdriver.start(env=TURKISH)
    card(page)
    seed(page, [record(others[0], "Eski", 100), record(active, "Yeni", 300), evil,
                record(others[1], "Hiç açılmadı", 0),
                {**record(others[2], "Bozuk", 500), "uygulama": 5},
                {**record(others[2], "Eşit", 300), "host": hosts.COMPANY}], etkin=active.host)
    load(page)
    wait_location(page, active.url("/uygulama/"))

    tray.menu().click("Şirketi değiştir")

    wait_location(page, CHANGE_MODE)
    assert card(page) == "lv-eposta"
    listed = page.execute("""return [...document.querySelectorAll('#lv-liste li')].map(li => [
        li.querySelector('.lv-sec-ad').textContent, li.querySelector('.lv-sec-host').textContent,
        li.querySelector('.lv-kaldir').textContent, li.querySelector('.lv-kaldir').getAttribute('aria-label')]);""")
    assert listed == [
        ["Yeni", hosts.COMPANY_TR, "Kaldır", "Kaldır: Yeni"],
        ["Eşit", hosts.COMPANY, "Kaldır", "Kaldır: Eşit"],
        ["Eski", hosts.COMPANY_EN, "Kaldır", "Kaldır: Eski"],
        ["Hiç açılmadı", hosts.CLOUD, "Kaldır", "Kaldır: Hiç açılmadı"],
    ]
    assert page.execute("return document.getElementById('lv-kayitli').hidden") is False

    page.find("#lv-liste li:first-child .lv-kaldir").click()

    page.wait_for_script("document.querySelectorAll('#lv-liste li').length === 3")
    assert page.execute("return document.activeElement.getAttribute('aria-label')") == "Kaldır: Eşit"
    saved = stored(page)
    assert saved["etkin"] == ""
    # What the reading dropped is gone from storage with the first save.
    assert [r["ad"] for r in json.loads(saved["sirketler"])] == ["Eski", "Hiç açılmadı", "Eşit"]

    load(page)  # no active company any more: the first screen, with the list

    assert card(page) == "lv-eposta"
    assert page.execute("return document.querySelectorAll('#lv-liste li').length") == 3
    page.find("#lv-liste li:nth-child(2) .lv-sec-dugme").click()
    wait_location(page, others[0].url("/uygulama/"))


@pytest.mark.parametrize("kept", [
    "bu json değil {",
    '{"host": "sirketiniz.kelmar.example"}',
    '"metin"',
    "null",
    "",
])
def test_corrupt_storage_counts_as_nothing_saved(webdriver, kept):
    page = webdriver.start(env=TURKISH)
    card(page)
    seed(page, kept, etkin=hosts.COMPANY_TR)

    load(page)

    assert card(page) == "lv-eposta"
    assert page.execute("return document.getElementById('lv-kayitli').hidden") is True


# --- opening failures ------------------------------------------------------------------------------

HATA_METIN = "İnternet bağlantınızı kontrol edip yeniden deneyin."
DEGIL = "Bu adreste Lumiveta kurulumu bulunamadı."


@pytest.mark.timeout(150)
@pytest.mark.parametrize("failure, message", [
    ("no answer", HATA_METIN),          # held past the 8 s of an opening
    ("dropped", HATA_METIN),
    ("not json", DEGIL),
    ("another host", DEGIL),
])
def test_unreachable_company_shows_the_error_card_and_try_again_repeats(webdriver, web, failure,
                                                                        message):
    site = company(web)
    page = webdriver.start(env=TURKISH)
    card(page)
    seed(page, [record(site, "Sirketiniz", 10)], etkin=site.host)
    failing = {
        "no answer": lambda: site.hold(INFO),
        "dropped": lambda: site.drop(INFO),
        "not json": lambda: site.route(INFO, Response(200, "<h1>Bakım</h1>", "text/html", dict(CORS))),
        "another host": lambda: site.route(INFO, answer(info(site, uygulama="https://www.kelmar.example/"))),
    }
    failing[failure]()

    load(page)
    wait_card(page, "lv-hata", timeout=60)

    assert text(page, "#lv-aciliyor-ad") == "Sirketiniz"  # what the Opening card showed
    assert text(page, "#lv-hata-metin") == message
    assert active_element(page) == "lv-hata"
    page.find("#lv-yeniden").click()  # the server still fails: the same card again
    wait_until(lambda: len(site.requests(INFO)) >= 2, 60, "the second opening request")
    wait_card(page, "lv-hata", timeout=60)
    site.route(INFO, answer(info(site, ad="Sirketiniz Yeni")))
    page.find("#lv-yeniden").click()

    wait_location(page, site.url("/uygulama/"))
    load(page, CHANGE_MODE)
    card(page)
    assert [r["ad"] for r in json.loads(stored(page)["sirketler"])] == ["Sirketiniz Yeni"]


def test_error_card_leads_to_the_first_screen(webdriver, web):
    site = company(web)
    page = webdriver.start(env=ENGLISH)
    card(page)
    seed(page, [record(site, "Sirketiniz", 10)], etkin=site.host)
    site.drop(INFO)
    load(page)
    wait_card(page, "lv-hata")
    assert text(page, "#lv-hata-metin") == "Check your internet connection and try again."

    page.find("#lv-hata-degistir").click()

    wait_card(page, "lv-eposta")
    assert page.execute("return document.querySelectorAll('#lv-liste li').length") == 1


# --- return links ------------------------------------------------------------------------------------

def link(host: str, code: str) -> str:
    return f"lumiveta://giris?h={host}&kod={code}"


@pytest.mark.timeout(120)
def test_return_links_at_launch_and_while_running_open_the_sign_in_page_once(
        webdriver, web, bus, shell):
    active = company(web, hosts.COMPANY_TR, giris=None)
    active.route(INFO, answer(info(active, giris=active.url("/giris?dil=tr"))))
    other = company(web, hosts.COMPANY_EN)
    page = webdriver.start(env=TURKISH)
    card(page)
    seed(page, [record(active, "Etkin", 20), record(other, "Diğer", 10)], etkin=active.host)
    quit_program(bus)
    first_code = "ABCDEF0123456789" * 2   # upper case is accepted and lower-cased

    page = webdriver.start(link(hosts.COMPANY_TR.upper(), first_code), env=TURKISH)

    wait_location(page, active.url("/giris?dil=tr&mobil_kod=" + first_code.lower()))
    # The same launch link is not handled a second time: the page opens the company instead.
    load(page)
    wait_location(page, active.url("/uygulama/"))

    # While the start page is open, a link for the saved company that is not the active one.
    load(page, CHANGE_MODE)
    card(page)
    second_code = "1" * 32
    assert shell.run(link(hosts.COMPANY_EN, second_code)).returncode == 0
    wait_location(page, other.url("/giris?mobil_kod=" + second_code))

    # A link without a host opens the active company, now the other one.
    load(page, CHANGE_MODE)
    card(page)
    assert shell.run("lumiveta://giris?kod=" + "2" * 32).returncode == 0
    wait_location(page, other.url("/giris?mobil_kod=" + "2" * 32))

    # A link for a company that is not saved.
    load(page, CHANGE_MODE)
    card(page)
    assert shell.run(link(hosts.CLOUD, "3" * 32)).returncode == 0
    assert warning(page, "lv-ep-uyari") == "Bu giriş başka bir şirket için başlatılmış."
    assert card(page) == "lv-eposta"
    assert active_element(page) == "lv-ep-uyari"
    assert stored(page)["sonKod"] == "3" * 32
    # Links the rules refuse are ignored.
    assert shell.run("lumiveta://giris?h=x&kod=" + "g" * 32).returncode == 0
    assert shell.run(link(hosts.COMPANY_TR, "4" * 31)).returncode == 0
    assert shell.run(link(hosts.COMPANY_TR, "5" * 32)).returncode == 0
    wait_location(page, active.url("/giris?dil=tr&mobil_kod=" + "5" * 32))
    codes = [r.query.get("mobil_kod") for s in (active, other) for r in s.requests("/giris")]
    assert codes == [[first_code.lower()], ["5" * 32], [second_code], ["2" * 32]]


def test_launch_link_without_a_saved_company_warns_on_the_first_screen(webdriver):
    page = webdriver.start(link(hosts.COMPANY_TR, "a" * 32), env=ENGLISH)

    assert warning(page, "lv-ep-uyari") == "This sign-in was started for another company."
    assert stored(page)["sonKod"] == "a" * 32


# --- e-mail code sign-in -----------------------------------------------------------------------------

def central(web, send=None, check=None):
    """The central service: a code is sent to any address; checks answer as `check` says."""
    site = web.site(hosts.CENTRAL)
    site.route(SEND, send or answer({"ok": True, "b": HANDLE}))
    site.route(CHECK, check or answer({"code": "lvk_gm_kod"}, 400))
    return site


def form(request) -> dict:
    return {k: v[0] for k, v in parse_qs(request.text(), keep_blank_values=True).items()}


def assert_plain_form_post(request) -> None:
    """A form-encoded POST that carries nothing of the user's but its fields."""
    assert request.method == "POST"
    assert request.header("Content-Type") == "application/x-www-form-urlencoded;charset=UTF-8"
    assert request.header("Cookie") is None and request.header("Authorization") is None
    assert not [name for name, _ in request.headers if name.lower().startswith("x-")]


def send_code(page, address: str) -> None:
    page.find("#lv-ep").type(address + ENTER)
    wait_card(page, "lv-kod")


def resend_label(page) -> str:
    return page.execute("return document.getElementById('lv-kod-yeniden').textContent")


@pytest.mark.timeout(120)
def test_email_sign_in_ends_on_the_company_sign_in_page_with_code_and_verifier(webdriver, web):
    site = company(web, giris=web.site(hosts.COMPANY_TR).url("/giris?dil=tr"))
    checks = iter([
        answer({"code": "lvk_gm_kod", "message": "Kod hatalı. 2 deneme hakkınız kaldı."}, 400),
        answer({"ok": True, "alan": "https://sirketiniz.kelmar.example/kartvizit", "kod": ONE_TIME,
                "giris": site.url("/baska-giris")}),
    ])
    hub = central(web, check=lambda _request: next(checks))
    page = webdriver.start(env=TURKISH)
    card(page)

    send_code(page, "  Ali.Veli@Sirketiniz.Example ")

    sent = hub.wait_for_request(SEND)
    assert_plain_form_post(sent)
    assert form(sent) == {"eposta": "ali.veli@sirketiniz.example"}
    assert text(page, "#lv-kod-adres") == "ali.veli@sirketiniz.example"
    assert active_element(page) == "lv-kod-girdi"
    assert page.execute("return document.getElementById('lv-kod-yeniden').disabled") is True
    assert re.fullmatch(r"Kodu yeniden gönder \((60|59|58)\)", resend_label(page))
    page.wait_for_script("/\\((5[0-7])\\)$/.test(document.getElementById('lv-kod-yeniden').textContent)",
                         timeout=30)
    assert page.execute("return document.getElementById('lv-kod-yeniden').disabled") is True

    page.find("#lv-kod-girdi").type("123 456" + ENTER)

    assert warning(page, "lv-kod-uyari") == "Kod hatalı. 2 deneme hakkınız kaldı."
    assert active_element(page) == "lv-kod-uyari"
    assert page.execute("const b = document.getElementById('lv-kod-gir'); return [b.disabled, b.textContent]") \
        == [False, "Giriş yap"]
    page.find("#lv-kod-girdi").clear()
    page.find("#lv-kod-girdi").type("654-321" + ENTER)

    page.wait_for_script(f"location.href.startsWith({site.url('/giris?dil=tr&mobil_kod=')!r})", 30)
    landed = page.url
    first, second = hub.requests(CHECK)
    for check in (first, second):
        assert_plain_form_post(check)
    assert form(first)["kod"] == "123456" and form(second)["kod"] == "654321"
    assert form(first)["b"] == form(second)["b"] == HANDLE
    verifier = landed.split("#~", 1)[1]
    assert landed == site.url(f"/giris?dil=tr&mobil_kod={ONE_TIME}#~{verifier}")
    assert re.fullmatch(r"[0-9a-f]{64}", verifier)
    assert hashlib.sha256(verifier.encode()).hexdigest() == form(second)["ozet"]
    assert form(first)["ozet"] != form(second)["ozet"]  # a fresh verifier for every check
    assert site.wait_for_request("/giris").target == f"/giris?dil=tr&mobil_kod={ONE_TIME}"

    load(page, CHANGE_MODE)
    card(page)
    saved = stored(page)
    assert saved["etkin"] == hosts.COMPANY_TR
    assert "ali.veli" not in json.dumps(saved)


@pytest.mark.timeout(180)
def test_resend_waits_sixty_seconds_then_sends_a_new_code_for_the_same_address(webdriver, web):
    handles = iter(["1" * 32, "2" * 32])
    hub = central(web, send=lambda _request: answer({"ok": True, "b": next(handles)}),
                  check=answer({"code": "lvk_gm_sure", "message": "Kodun süresi doldu (sunucu)."}, 400))
    page = webdriver.start(env=ENGLISH)
    card(page)
    send_code(page, "ali@sirketiniz.example")
    page.find("#lv-kod-girdi").type("111111")

    page.wait_for_script("(b => !b.disabled && b.textContent === 'Resend code')"
                         "(document.getElementById('lv-kod-yeniden'))", timeout=120)
    page.find("#lv-kod-yeniden").click()

    wait_until(lambda: len(hub.requests(SEND)) == 2, 30, "a second send")
    page.wait_for_script("document.getElementById('lv-kod-girdi').value === '' && "
                         "document.getElementById('lv-kod-yeniden').disabled", 30)
    assert re.fullmatch(r"Resend code \((60|59|58)\)", resend_label(page))
    assert [form(r)["eposta"] for r in hub.requests(SEND)] == ["ali@sirketiniz.example"] * 2
    page.find("#lv-kod-girdi").type("222222" + ENTER)
    # The English interface shows its own text for the code, not the server's message.
    assert warning(page, "lv-kod-uyari") == "The code has expired. Request a new code."
    assert form(hub.wait_for_request(CHECK))["b"] == "2" * 32

    page.find("#lv-kod-geri").click()

    wait_card(page, "lv-eposta")
    assert active_element(page) == "lv-ep"
    assert page.execute("return document.getElementById('lv-ep').value") == "ali@sirketiniz.example"
