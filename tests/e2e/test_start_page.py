"""The start page in the real engine: its screens, the saved companies, return links and the
e-mail code sign-in, against fake company servers and a fake central service; hostile and
broken answers; both languages, with a screenshot of every card."""

from __future__ import annotations

import hashlib
import json
import re
from urllib.parse import parse_qs

import pytest

from harness import hosts, screenshots
from harness.product import PRODUCT_NAME, SETTINGS, TEXTS
from harness.program import quit_program
from harness.start_page import (CHANGE_MODE, CHECK, CORS, ENGLISH, INFO, SEND, SHOWN, TURKISH,
                                answer, card, company, info, load, record, seed, stored, wait_card,
                                wait_location)
from harness.waiting import program_waits, wait_until
from harness.web import Response

HANDLE = "b" * 32
ONE_TIME = "0123456789abcdef" * 2
ENTER = "\ue007"
TAB = "\ue004"
REMOVE = TEXTS["tr"]["kaldir"]
RESEND = TEXTS["en"]["yeniden2"]


def text(page, css: str) -> str:
    return page.execute("return document.querySelector(arguments[0]).textContent;", css)


def warning(page, element_id: str, timeout: float = 30.0) -> str:
    """Waits for the warning to show; its text."""
    return page.wait_for_script(
        f"(p => !p.hidden && p.textContent)(document.getElementById({element_id!r}))", timeout)


def active_element(page) -> str:
    return page.execute("return document.activeElement && document.activeElement.id;")


# --- language -----------------------------------------------------------------------------------

@pytest.mark.parametrize("env, language, page_language, heading", [
    (TURKISH, "tr-TR", "tr", TEXTS["tr"]["epBaslik"]),
    ({"LANGUAGE": "en_GB:tr", "LANG": "tr_TR.UTF-8"}, "en-GB", "en", TEXTS["en"]["epBaslik"]),
    ({"LC_ALL": "tr_CY.UTF-8", "LANG": "en_US.UTF-8"}, "tr-CY", "tr", TEXTS["tr"]["epBaslik"]),
    ({"LC_MESSAGES": "de_DE.UTF-8"}, "de-DE", "en", TEXTS["en"]["epBaslik"]),
    ({}, "en", "en", TEXTS["en"]["epBaslik"]),  # LANG=C.UTF-8 names no language
])
def test_page_speaks_the_preferred_language_of_the_shell(webdriver, env, language, page_language,
                                                         heading):
    page = webdriver.start(env=env)

    assert card(page) == "lv-eposta"
    seen = page.execute("""return [navigator.language, document.documentElement.lang,
        document.querySelector('#lv-eposta h1').textContent,
        document.getElementById('lv-adres').placeholder, document.getElementById('lv-ep').placeholder,
        document.querySelector('.lv-alt').textContent, document.title]""")

    # The footer has one text, the markup's, in every language.
    assert seen == [language, page_language, heading, SETTINGS["exampleCompanyTr"],
                    SETTINGS["exampleEmail"], TEXTS["tr"]["alt"], PRODUCT_NAME]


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


@pytest.mark.wayland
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
        ["Yeni", hosts.COMPANY_TR, REMOVE, f"{REMOVE}: Yeni"],
        ["Eşit", hosts.COMPANY, REMOVE, f"{REMOVE}: Eşit"],
        ["Eski", hosts.COMPANY_EN, REMOVE, f"{REMOVE}: Eski"],
        ["Hiç açılmadı", hosts.CLOUD, REMOVE, f"{REMOVE}: Hiç açılmadı"],
    ]
    assert page.execute("return document.getElementById('lv-kayitli').hidden") is False

    page.find("#lv-liste li:first-child .lv-kaldir").click()

    page.wait_for_script("document.querySelectorAll('#lv-liste li').length === 3")
    assert page.execute("return document.activeElement.getAttribute('aria-label')") == f"{REMOVE}: Eşit"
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

HATA_METIN = TEXTS["tr"]["hataMetin"]
DEGIL = TEXTS["tr"]["degil"]


@pytest.mark.timeout(150)
@pytest.mark.parametrize("failure, message", [
    ("no answer", HATA_METIN),          # held past the time-out of an opening
    ("dropped", HATA_METIN),
    ("not json", DEGIL),
    ("another host", DEGIL),
])
def test_unreachable_company_shows_the_error_card_and_try_again_repeats(webdriver, web, failure,
                                                                        message):
    site = company(web)
    # The opening's time-out of eight seconds is under three here.
    page = webdriver.start(env={**TURKISH, **program_waits(0.3)})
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
    assert text(page, "#lv-hata-metin") == TEXTS["en"]["hataMetin"]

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
    assert warning(page, "lv-ep-uyari") == TEXTS["tr"]["baskaSirket"]
    assert card(page) == "lv-eposta"
    # The alert is read out; the keyboard stays on the card that came with it.
    assert active_element(page) == "lv-eposta"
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

    assert warning(page, "lv-ep-uyari") == TEXTS["en"]["baskaSirket"]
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


@pytest.mark.parametrize("env", [TURKISH, ENGLISH])
@pytest.mark.parametrize("typed", ["AYSE.YİLMAZ@KELMAR.EXAMPLE", "AYSE.YI\u0307LMAZ@KELMAR.EXAMPLE",
                                   "Ayse.Yilmaz@Kelmar.Example"])
def test_a_turkish_capital_i_is_sent_and_shown_as_i(webdriver, web, env, typed):
    hub = central(web)
    page = webdriver.start(env=env)
    card(page)

    send_code(page, typed)

    assert form(hub.wait_for_request(SEND)) == {"eposta": "ayse.yilmaz@kelmar.example"}
    assert text(page, "#lv-kod-adres") == "ayse.yilmaz@kelmar.example"


def resend_label(page) -> str:
    return page.execute("return document.getElementById('lv-kod-yeniden').textContent")


@pytest.mark.wayland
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
    assert re.fullmatch(re.escape(TEXTS["tr"]["yeniden2"]) + r" \((60|59|58)\)", resend_label(page))
    page.wait_for_script("/\\((5[0-7])\\)$/.test(document.getElementById('lv-kod-yeniden').textContent)",
                         timeout=30)
    assert page.execute("return document.getElementById('lv-kod-yeniden').disabled") is True

    page.find("#lv-kod-girdi").type("123 456" + ENTER)

    assert warning(page, "lv-kod-uyari") == "Kod hatalı. 2 deneme hakkınız kaldı."
    # The warning is read out by its alert role; the keyboard stays in the field.
    assert active_element(page) == "lv-kod-girdi"
    assert page.execute("const b = document.getElementById('lv-kod-gir'); return [b.disabled, b.textContent]") \
        == [False, TEXTS["tr"]["kodGir"]]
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


# Every state the resend button goes through from here on: its text, and whether it is off.
RECORD_RESEND = """const b = document.getElementById('lv-kod-yeniden');
window.lvResend = [];
new MutationObserver(() => window.lvResend.push([b.textContent, b.disabled]))
  .observe(b, {attributes: true, childList: true, characterData: true, subtree: true});"""


@pytest.mark.timeout(120)
def test_resend_waits_sixty_seconds_then_sends_a_new_code_for_the_same_address(webdriver, web):
    handles = iter(["1" * 32, "2" * 32])
    hub = central(web, send=lambda _request: answer({"ok": True, "b": next(handles)}),
                  check=answer({"code": "lvk_gm_sure", "message": "Kodun süresi doldu (sunucu)."}, 400))
    # Its sixty seconds tick faster here; the script tests hold the real second.
    page = webdriver.start(env={**ENGLISH, **program_waits(0.05)})
    card(page)
    send_code(page, "ali@sirketiniz.example")
    page.find("#lv-kod-girdi").type("111111")

    page.wait_for_script(f"(b => !b.disabled && b.textContent === {RESEND!r})"
                         "(document.getElementById('lv-kod-yeniden'))", timeout=60)
    page.execute(RECORD_RESEND)
    page.find("#lv-kod-yeniden").click()

    wait_until(lambda: len(hub.requests(SEND)) == 2, 30, "a second send")
    page.wait_for_script("document.getElementById('lv-kod-girdi').value === ''", 30)
    # Sixty again, one by one, then the button is back.
    page.wait_for_script("window.lvResend.length > 0 && !window.lvResend.at(-1)[1]", 60)
    assert page.execute("return window.lvResend") == (
        [[f"{RESEND} ({n})", True] for n in range(60, 0, -1)] + [[RESEND, False]])
    assert [form(r)["eposta"] for r in hub.requests(SEND)] == ["ali@sirketiniz.example"] * 2
    page.find("#lv-kod-girdi").type("222222" + ENTER)
    # The English interface shows its own text for the code, not the server's message.
    assert warning(page, "lv-kod-uyari") == TEXTS["en"]["kodSure"]
    assert form(hub.wait_for_request(CHECK))["b"] == "2" * 32

    page.find("#lv-kod-geri").click()

    wait_card(page, "lv-eposta")
    assert active_element(page) == "lv-ep"
    assert page.execute("return document.getElementById('lv-ep').value") == "ali@sirketiniz.example"


# --- hostile and broken servers, refused input ---------------------------------------------------------

BOS = TEXTS["tr"]["bos"]
GECERSIZ = TEXTS["tr"]["gecersiz"]
IZINSIZ = TEXTS["tr"]["izinsiz"]
ULASILAMADI = TEXTS["tr"]["ulasilamadi"]
HOSTILE_NAME = "<img src=x onerror=\"document.title='ele geçti'\"><b>Acme</b>"
HUGE = 20 * 1024 * 1024


def refused(typed: str, message: str):
    return (typed, None, ("warning", message))


def served(name: str, responder, result):
    return (hosts.COMPANY_TR, (name, responder), result)


# (typed address, (case, answer of the company server) or None, what the page shows)
ADDRESS_CASES = [
    refused("", BOS),
    refused("   ", BOS),
    refused("ftp://sirketiniz.kelmar.example", GECERSIZ),
    refused("http://sirketiniz.kelmar.example", GECERSIZ),
    refused("ali@sirketiniz.kelmar.example", GECERSIZ),
    refused("[::1]", GECERSIZ),
    refused("sirketiniz", GECERSIZ),
    refused("evil.test", IZINSIZ),
    refused("lumiveta-cloud.example", IZINSIZ),
    refused("sirketiniz.kelmar.example:8443", IZINSIZ),
    served("markup in the name", lambda s: answer(info(s, ad=HOSTILE_NAME)),
           ("confirm", HOSTILE_NAME, "logo")),
    served("10,000-character name", lambda s: answer(info(s, ad="Ş" * 10_000)),
           ("confirm", "Ş" * 80, "logo")),
    served("no name", lambda s: answer(info(s, ad=None)), ("confirm", hosts.COMPANY_TR, "logo")),
    served("number as the name", lambda s: answer(info(s, ad=42)), ("confirm", "42", "logo")),
    served("javascript: logo", lambda s: answer(info(s, logo="javascript:alert(1)")),
           ("confirm", "Sirketiniz A.Ş.", None)),
    served("data: logo", lambda s: answer(info(s, logo="data:image/png;base64,iVBORw0KGgo=")),
           ("confirm", "Sirketiniz A.Ş.", None)),
    # Set on the image, but the content policy loads no plain-http image.
    served("http: logo", lambda s: answer(info(s, logo="http://sirketiniz.kelmar.example/l.png")),
           ("confirm", "Sirketiniz A.Ş.", "http://sirketiniz.kelmar.example/l.png")),
    served("20 MB body", lambda s: answer(json.dumps(info(s, ad="x" * HUGE))),
           ("confirm", "x" * 80, "logo")),
    served("application on another host",
           lambda s: answer(info(s, uygulama="https://www.kelmar.example/")), ("warning", DEGIL)),
    served("application on a subdomain",
           lambda s: answer(info(s, uygulama="https://x.sirketiniz.kelmar.example/")),
           ("warning", DEGIL)),
    served("sign-in on another host", lambda s: answer(info(s, giris="https://evil.test/giris")),
           ("warning", DEGIL)),
    served("application over http",
           lambda s: answer(info(s, uygulama="http://sirketiniz.kelmar.example/")),
           ("warning", DEGIL)),
    served("product in other letter case", lambda s: answer(info(s, urun="Lumiveta")),
           ("warning", DEGIL)),
    served("not JSON", lambda s: Response(200, "<html>bakım</html>", "text/html", dict(CORS)),
           ("warning", DEGIL)),
    served("empty body", lambda s: answer(b""), ("warning", DEGIL)),
    served("JSON null", lambda s: answer("null"), ("warning", DEGIL)),
    served("JSON list", lambda s: answer([info(s)]), ("warning", DEGIL)),
    served("valid body with status 500", lambda s: answer(info(s), 500), ("warning", DEGIL)),
    served("20 MB that is not JSON", lambda s: answer(b"{" * HUGE), ("warning", DEGIL)),
    # The answer starts but its body comes after the time-out: the body counts as missing.
    served("body slower than the time-out",
           lambda s: Response(200, json.dumps(info(s)), "application/json", dict(CORS),
                              body_gate=s._web.new_gate()), ("warning", DEGIL)),
    served("no answer within the time-out", lambda s: Response(gate=s._web.new_gate()),
           ("warning", ULASILAMADI)),
    served("connection dropped", lambda s: Response(drop=True), ("warning", ULASILAMADI)),
    served("answer the page may not read",
           lambda s: Response(200, json.dumps(info(s)), "application/json"),
           ("warning", ULASILAMADI)),
]

SETTLED = f"""(() => {{
  if (document.getElementById('lv-devam').disabled) return '';
  if ({SHOWN} === 'lv-onay') return 'confirm';
  const w = document.getElementById('lv-uyari');
  return w.hidden ? '' : 'warning';
}})()"""


@pytest.mark.timeout(300)
def test_typed_addresses_and_hostile_company_answers(webdriver, web):
    site = company(web)
    # The ten seconds of the product information's time-out are three here: still far more
    # than any answer on loopback takes.
    page = webdriver.start(env={**TURKISH, **program_waits(0.3)})
    card(page)
    page.find("#lv-adrese-gec").click()
    failures = []

    for typed, server, expected in ADDRESS_CASES:
        name = server[0] if server else repr(typed)
        if server:
            site.route(INFO, server[1](site))
        before = len(web.requests)
        page.find("#lv-adres").clear()
        page.find("#lv-adres").type(typed + ENTER)
        outcome = page.wait_for_script(SETTLED, timeout=40)
        if outcome == "warning":
            seen = ("warning", text(page, "#lv-uyari"))
            focus_ok = active_element(page) == "lv-adres"
        else:
            seen = page.execute("""const logo = document.getElementById('lv-onay-logo');
                return ['confirm', document.getElementById('lv-onay-ad').textContent,
                        logo.hidden ? null : logo.getAttribute('src'),
                        document.getElementById('lv-onay-ad').childElementCount, document.title];""")
            focus_ok = seen[3:] == [0, "Lumiveta"]
            seen = tuple(seen[:3])
            page.find("#lv-onay-vazgec").click()
            wait_card(page, "lv-eposta")  # Cancel leads to the first screen
            page.find("#lv-adrese-gec").click()
            wait_card(page, "lv-sec")
        want = expected if expected[0] == "warning" or expected[2] != "logo" \
            else (*expected[:2], site.url("/logo.png"))
        asked = len(web.requests) > before
        if seen != want or not focus_ok or asked != bool(server):
            failures.append((name, seen[:2] if len(str(seen)) > 300 else seen, want[:2] if len(str(want)) > 300 else want, focus_ok, asked))

    assert failures == []
    assert stored(page) == {"sirketler": None, "etkin": None, "sonKod": None}


# (case, answer to the send) → text key in Turkish, in English
SEND_CASES = [
    ("handle too short", answer({"ok": True, "b": "abc"}), "merkezYok", "merkezYok"),
    ("handle in upper case", answer({"ok": True, "b": HANDLE.upper()}), "merkezYok", "merkezYok"),
    ("ok as a string", answer({"ok": "true", "b": HANDLE}), "merkezYok", "merkezYok"),
    ("refusal with a message", answer({"code": "lvk_gm_eposta", "message": "<b>Tanınmayan</b> adres."}, 400),
     "<b>Tanınmayan</b> adres.", "epGecersiz"),
    ("too many", answer({"code": "lvk_gm_hiz"}, 429), "hiz", "hiz"),
    ("unknown code", answer({"code": "lvk_gm_baska"}, 400), "merkezYok", "merkezYok"),
    ("not JSON", Response(500, "<h1>hata</h1>", "text/html", dict(CORS)), "merkezYok", "merkezYok"),
    ("dropped", Response(drop=True), "merkezYok", "merkezYok"),
]


def shown_text(language: str, key_or_text: str) -> str:
    return TEXTS[language].get(key_or_text, key_or_text)


@pytest.mark.timeout(180)
@pytest.mark.parametrize("language", ["tr", "en"])
def test_refused_and_broken_answers_to_the_code_request(webdriver, web, language):
    hub = central(web)
    page = webdriver.start(env=TURKISH if language == "tr" else ENGLISH)
    card(page)
    failures = []

    for typed in ("yanlis", "ali@x.c", "a b@sirketiniz.example"):
        page.find("#lv-ep").clear()
        page.find("#lv-ep").type(typed + ENTER)
        seen = warning(page, "lv-ep-uyari")
        if seen != TEXTS[language]["epGecersiz"] or hub.requests(SEND) \
                or active_element(page) != "lv-ep":
            failures.append((typed, seen, active_element(page)))
    for name, response, turkish, english in SEND_CASES:
        hub.route(SEND, response)
        submit(page, "#lv-ep", "ali@sirketiniz.example", hub, SEND, f"the send of {name}")
        seen = page.wait_for_script(
            "!document.getElementById('lv-ep-gonder').disabled && "
            "(p => !p.hidden && p.textContent)(document.getElementById('lv-ep-uyari'))", 30)
        expected = shown_text(language, turkish if language == "tr" else english)
        if seen != expected or card(page) != "lv-eposta" or active_element(page) != "lv-ep":
            failures.append((name, seen, expected, active_element(page)))

    assert failures == []
    assert page.execute("return document.querySelector('#lv-ep-uyari').childElementCount") == 0


def accepted(**fields) -> dict:
    data = {"ok": True, "alan": hosts.COMPANY_TR, "kod": ONE_TIME}
    data.update(fields)
    return data


# (case, answer to the check, answer of the company server or None) → text key or text
CHECK_CASES = [
    ("ok as a string", answer(accepted(ok="true")), None, "izinsiz"),
    ("code in upper case", answer(accepted(kod=ONE_TIME.upper())), None, "izinsiz"),
    ("code of 31 characters", answer(accepted(kod=ONE_TIME[:31])), None, "izinsiz"),
    ("company off the allow-list", answer(accepted(alan="evil.test")), None, "izinsiz"),
    ("company with a port", answer(accepted(alan=hosts.COMPANY_TR + ":8443")), None, "izinsiz"),
    ("company over http", answer(accepted(alan="http://" + hosts.COMPANY_TR)), None, "izinsiz"),
    ("sign-in on another host", answer(accepted(giris="https://evil.test/giris")), None, "izinsiz"),
    ("sign-in on a subdomain",
     answer(accepted(giris=f"https://x.{hosts.COMPANY_TR}/giris")), None, "izinsiz"),
    ("2xx that is not JSON", Response(200, "tamam", "text/plain", dict(CORS)), None, "izinsiz"),
    ("refusal with a message", answer({"code": "lvk_gm_hiz", "message": "Yavaş (sunucu)."}, 429),
     None, ("Yavaş (sunucu).", "hiz")),
    ("refusal without a message", answer({"code": "lvk_gm_bicim"}, 400), None, "kodBos"),
    ("server error", Response(500, "<h1>hata</h1>", "text/html", dict(CORS)), None, "merkezYok"),
    ("dropped", Response(drop=True), None, "merkezYok"),
    ("company is no installation", answer(accepted()),
     lambda s: answer(info(s, urun="baska")), "degil"),
    ("company unreachable", answer(accepted()), lambda s: Response(drop=True), "ulasilamadi"),
]


@pytest.mark.timeout(180)
@pytest.mark.parametrize("language", ["tr", "en"])
def test_refused_and_broken_answers_to_the_code_check(webdriver, web, language):
    site = company(web)
    hub = central(web)
    page = webdriver.start(env=TURKISH if language == "tr" else ENGLISH)
    card(page)
    send_code(page, "ali@sirketiniz.example")
    failures = []

    page.find("#lv-kod-girdi").type("12345" + ENTER)
    if warning(page, "lv-kod-uyari") != TEXTS[language]["kodBos"] or hub.requests(CHECK):
        failures.append("five digits")
    for name, response, company_answer, key in CHECK_CASES:
        hub.route(CHECK, response)
        site.route(INFO, company_answer(site) if company_answer else answer(info(site)))
        submit(page, "#lv-kod-girdi", "123456", hub, CHECK, f"the check of {name}")
        seen = page.wait_for_script(
            "(b => !b.disabled && b.textContent === arguments[0] && "
            "(p => !p.hidden && p.textContent)(document.getElementById('lv-kod-uyari')))"
            "(document.getElementById('lv-kod-gir'))".replace(
                "arguments[0]", repr(TEXTS[language]["kodGir"])), 30)
        if isinstance(key, tuple):
            key = key[0] if language == "tr" else key[1]
        if seen != shown_text(language, key) or card(page) != "lv-kod" \
                or active_element(page) != "lv-kod-girdi":
            failures.append((name, seen, active_element(page)))

    assert failures == []
    load(page, CHANGE_MODE)
    card(page)
    assert stored(page)["sirketler"] is None


# --- appearance ----------------------------------------------------------------------------------------

SCREENSHOTS = screenshots.FOLDER / "start-page"
LONG_NAME = "Uzun Adlı Anonim Şirketi Bilişim Danışmanlık Yazılım Ticaret ve Sanayi Limited Şti"


def submit(page, field: str, text: str, server, path: str, what: str) -> None:
    """Types `text` into `field`, presses Enter and waits for one more request to `path`."""
    before = len(server.requests(path))
    page.find(field).clear()
    page.find(field).type(text + ENTER)
    wait_until(lambda: len(server.requests(path)) > before, 30, what)


# The desktop's look: a dark GTK theme makes the engine prefer dark, as GNOME's and Plasma's
# dark styles do.
LOOKS = {"light": {}, "dark": {"GTK_THEME": "Adwaita:dark"}}


def screenshot(page, display, language: str, name: str, look: str = "light") -> None:
    prefix = language if look == "light" else f"{language}-{look}"
    screenshots.save(page, display, SCREENSHOTS / f"{prefix}-{name}.png")


@pytest.mark.wayland
@pytest.mark.timeout(180)
@pytest.mark.parametrize("look", LOOKS)
@pytest.mark.parametrize("language", ["tr", "en"])
def test_screenshots_of_every_card(webdriver, web, display, language, look):
    site = company(web, ad=LONG_NAME[:80])
    slow = company(web, hosts.CLOUD)
    hub = central(web, check=answer({"code": "lvk_gm_kod", "message": "Kod hatalı ya da süresi "
                                     "dolmuş. Yeniden deneyin ya da yeni kod isteyin."}, 400))
    page = webdriver.start(env={**(TURKISH if language == "tr" else ENGLISH), **LOOKS[look]})
    card(page)
    screenshot(page, display, language, "lv-eposta-ilk", look)
    seed(page, [record(site, LONG_NAME[:80], 30), record(slow, "Acme Bulut", 20)])
    load(page, CHANGE_MODE)
    card(page)
    page.find("#lv-ep").type("ad.soyad.cok.uzun.bir.adres@sirketiniz.example")
    screenshot(page, display, language, "lv-eposta", look)

    page.find("#lv-ep").type(ENTER)
    wait_card(page, "lv-kod")
    screenshot(page, display, language, "lv-kod", look)
    page.find("#lv-kod-girdi").type("123456" + ENTER)
    warning(page, "lv-kod-uyari")
    screenshot(page, display, language, "lv-kod-uyari", look)
    hub.wait_for_request(CHECK)

    page.find("#lv-kod-adrese").click()
    wait_card(page, "lv-sec")
    page.find("#lv-adres").type("evil.test" + ENTER)
    warning(page, "lv-uyari")
    screenshot(page, display, language, "lv-sec", look)
    page.find("#lv-adres").clear()
    page.find("#lv-adres").type(site.host + ENTER)
    wait_card(page, "lv-onay")
    page.wait_for_script("document.getElementById('lv-onay-logo').naturalWidth > 0")
    screenshot(page, display, language, "lv-onay", look)

    page.find("#lv-onay-vazgec").click()
    wait_card(page, "lv-eposta")
    # The keyboard's place on the first screen: Tab from the field to the send button.
    page.find("#lv-ep").type(TAB)
    assert active_element(page) == "lv-ep-gonder"
    screenshot(page, display, language, "lv-eposta-odak", look)
    slow.hold(INFO)
    page.find("#lv-liste li:nth-child(2) .lv-sec-dugme").click()
    wait_card(page, "lv-aciliyor")
    screenshot(page, display, language, "lv-aciliyor", look)
    wait_card(page, "lv-hata", timeout=60)
    screenshot(page, display, language, "lv-hata", look)



# (selector, property, computed value)
STYLE = [
    (":root", "--lv-koyu", "#0E2233"), (":root", "--lv-vurgu", "#1F6FEB"),
    (":root", "--lv-zemin", "#F3F5F8"), (":root", "--lv-kart", "#FFFFFF"),
    (":root", "--lv-metin", "#142233"), (":root", "--lv-gri", "#5B6B7D"),
    (":root", "--lv-cizgi", "#DCE3EA"), (":root", "--lv-hata", "#B42318"),
    (":root", "--lv-hata-zemin", "#FEF3F2"),
    ("body", "background-color", "rgb(243, 245, 248)"), ("body", "font-size", "16px"),
    ("body", "margin-top", "0px"), ("#lv", "max-width", "480px"), ("#lv", "flex-direction", "column"),
    (".lv-isaret", "width", "40px"), (".lv-isaret", "border-radius", "11px"),
    (".lv-isaret", "font-weight", "800"), (".lv-ad", "font-size", "22px"),
    ("#lv-eposta", "border-radius", "16px"), ("#lv-eposta", "row-gap", "12px"),
    ("#lv-eposta h1", "font-size", "20px"), ("#lv-eposta h2", "color", "rgb(91, 107, 125)"),
    (".lv-not", "overflow-wrap", "anywhere"), (".lv-buyuk", "overflow-wrap", "anywhere"),
    ("#lv-ep", "font-size", "17px"), ("#lv-ep", "border-radius", "12px"),
    ("#lv-ep-uyari", "color", "rgb(180, 35, 24)"), ("#lv-ep-gonder", "min-height", "48px"),
    ("#lv-ep-gonder", "background-color", "rgb(14, 34, 51)"),
    ("#lv-adrese-gec", "background-color", "rgba(0, 0, 0, 0)"),
    (".lv-sec-ad", "text-overflow", "ellipsis"), (".lv-sec-ad", "white-space", "nowrap"),
    (".lv-kaldir", "text-decoration-line", "underline"), (".lv-kaldir", "font-size", "13px"),
    ("#lv-kod-girdi", "font-size", "24px"), ("#lv-kod-girdi", "text-align", "center"),
    (".lv-gonderildi", "background-color", "rgb(232, 245, 240)"),
    ("#lv-kod-yeniden", "color", "rgb(91, 107, 125)"),      # disabled
    ("#lv-kod-geri", "color", "rgb(31, 111, 235)"),
    (".lv-donen", "animation-duration", "0.9s"), (".lv-donen", "animation-iteration-count", "infinite"),
    (".lv-donen", "animation-timing-function", "linear"), (".lv-alt", "font-size", "12px"),
]

# Every box inside the shown card stays inside it.
INSIDE = f"""const card = document.getElementById({SHOWN});
  const edge = card.getBoundingClientRect().right;
  return [...card.querySelectorAll('*')].filter(e => e.getClientRects().length)
    .filter(e => e.getBoundingClientRect().right > edge + 0.5).map(e => e.id || e.className);"""


# The palette of each look: the light one as it always was, the dark one its counterpart.
PALETTES = {
    "light": {"--lv-koyu": "#0E2233", "--lv-vurgu": "#1F6FEB", "--lv-zemin": "#F3F5F8",
              "--lv-kart": "#FFFFFF", "--lv-metin": "#142233", "--lv-gri": "#5B6B7D",
              "--lv-cizgi": "#DCE3EA", "--lv-hata": "#B42318", "--lv-hata-zemin": "#FEF3F2",
              "--lv-koyu-ustu": "#FFFFFF", "--lv-girdi-zemin": "#FFFFFF",
              "--lv-tamam": "#1E6B4A", "--lv-tamam-zemin": "#E8F5F0"},
    "dark": {"--lv-koyu": "#DCE6F2", "--lv-vurgu": "#6CB0FF", "--lv-zemin": "#0E1620",
             "--lv-kart": "#16212D", "--lv-metin": "#E6ECF2", "--lv-gri": "#9DABBA",
             "--lv-cizgi": "#2E3D4D", "--lv-hata": "#FF9B8F", "--lv-hata-zemin": "#3D1814",
             "--lv-koyu-ustu": "#0E2233", "--lv-girdi-zemin": "#0E1620",
             "--lv-tamam": "#8FDDB8", "--lv-tamam-zemin": "#133227"},
}
# (element, property, custom property whose colour it shows)
PAINTED = [("body", "background-color", "--lv-zemin"), ("body", "color", "--lv-metin"),
           ("#lv-eposta", "background-color", "--lv-kart"), ("#lv-ep", "background-color", "--lv-girdi-zemin"),
           ("#lv-ep-gonder", "background-color", "--lv-koyu"), ("#lv-ep-gonder", "color", "--lv-koyu-ustu"),
           (".lv-isaret", "color", "--lv-koyu-ustu"), ("#lv-adrese-gec", "color", "--lv-koyu"),
           (".lv-gonderildi", "background-color", "--lv-tamam-zemin"), (".lv-gonderildi", "color", "--lv-tamam"),
           (".lv-alt", "color", "--lv-gri")]


def rgb(hex_colour: str) -> str:
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return f"rgb({r}, {g}, {b})"


def luminance(hex_colour: str) -> float:
    def channel(c: int) -> float:
        c = c / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(int(hex_colour[i:i + 2], 16)) for i in (1, 3, 5))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a: str, b: str) -> float:
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


@pytest.mark.wayland
@pytest.mark.parametrize("language", ["tr", "en"])
@pytest.mark.parametrize("look", LOOKS)
def test_the_start_page_follows_the_desktop_s_light_or_dark_look(webdriver, look, language):
    page = webdriver.start(env={**(TURKISH if language == "tr" else ENGLISH), **LOOKS[look]})
    card(page)
    palette = PALETTES[look]

    seen = page.execute("""const root = getComputedStyle(document.documentElement);
        return [matchMedia('(prefers-color-scheme: dark)').matches, root.colorScheme,
                Object.fromEntries(arguments[0].map(p => [p, root.getPropertyValue(p).trim()])),
                arguments[1].map(([sel, prop]) =>
                    getComputedStyle(document.querySelector(sel)).getPropertyValue(prop)),
                getComputedStyle(document.body).fontFamily.split(',')[0].trim()];""",
                        list(palette), [[sel, prop] for sel, prop, _ in PAINTED])

    assert seen[:3] == [look == "dark", look, palette]
    assert seen[3] == [rgb(palette[var]) for _, _, var in PAINTED]
    assert seen[4] == "system-ui"  # the desktop's interface font first
    # Text stays readable on each ground, as in the light look (WCAG's 4.5:1 for body text).
    for text_colour, ground in [("--lv-metin", "--lv-kart"), ("--lv-gri", "--lv-kart"),
                                ("--lv-gri", "--lv-zemin"), ("--lv-koyu-ustu", "--lv-koyu"),
                                ("--lv-vurgu", "--lv-kart"), ("--lv-hata", "--lv-hata-zemin"),
                                ("--lv-tamam", "--lv-tamam-zemin"), ("--lv-koyu", "--lv-kart")]:
        assert contrast(palette[text_colour], palette[ground]) >= 4.5, (text_colour, ground)


def test_style_long_names_and_the_still_spinner(webdriver, web):
    site = company(web, ad="W" * 80)
    page = webdriver.start(env=TURKISH)
    card(page)
    seed(page, [record(site, "W" * 80, 5)])
    load(page, CHANGE_MODE)
    card(page)

    seen = page.execute("""return arguments[0].map(([sel, prop]) =>
        getComputedStyle(document.querySelector(sel)).getPropertyValue(prop).trim());""",
                        [[sel, prop] for sel, prop, _ in STYLE])
    assert [(sel, prop, v) for (sel, prop, _), v in zip(STYLE, seen)] == STYLE
    # The name in the list is cut, not wrapped, and nothing sticks out of the card.
    assert page.execute("const n = document.querySelector('.lv-sec-ad'); "
                        "return n.scrollWidth > n.clientWidth && n.getClientRects().length === 1")
    assert page.execute(INSIDE) == []
    # Asked for reduced motion, the spinner keeps its ring and stops turning.
    assert page.execute("""return [...document.styleSheets[0].cssRules]
        .filter(r => r.media && /prefers-reduced-motion: *reduce/.test(r.media.mediaText))
        .flatMap(r => [...r.cssRules]).filter(r => r.selectorText === '.lv-donen')
        .map(r => r.style.animationName || r.style.animation);""") == ["none"]

    page.find("#lv-adrese-gec").click()
    page.find("#lv-adres").type(site.host + ENTER)
    wait_card(page, "lv-onay")

    assert page.execute(INSIDE) == []
    assert page.execute("return document.getElementById('lv-onay-ad').getClientRects().length") >= 1
    assert page.execute("const n = document.getElementById('lv-onay-ad'); "
                        "return n.getBoundingClientRect().height > 30")  # wrapped, not cut


# The name assistive technology reads for each control of the page, visible or not.
NAMES = """return [...document.querySelectorAll('button, input, [role=img]')].map(e => [
  e.id || e.className,
  (e.getAttribute('aria-label') || (e.labels && e.labels.length ? e.labels[0].textContent : '')
   || e.textContent).trim()]);"""


def test_every_control_has_a_name_and_the_keyboard_reaches_each_in_order(webdriver, web):
    site = company(web)
    page = webdriver.start(env=ENGLISH)
    card(page)
    seed(page, [record(site, "Acme", 5)])
    load(page, CHANGE_MODE)
    card(page)

    unnamed = [control for control, name in page.execute(NAMES) if not name]
    page.find("#lv-ep").click()
    order = ["lv-ep"]
    for _ in range(4):
        page.execute("return document.activeElement").type(TAB)
        focused = page.execute("const a = document.activeElement; "
                               "return a.id || a.getAttribute('aria-label') || a.textContent.trim();")
        order.append(focused)
    page.execute("return document.activeElement").type(ENTER)  # Enter on "Remove: Acme"

    assert unnamed == []
    assert order == ["lv-ep", "lv-ep-gonder", "lv-adrese-gec", "Acme" + site.host, "Remove: Acme"]
    page.wait_for_script("document.getElementById('lv-kayitli').hidden")
    assert active_element(page) == "lv-ep"  # the list is empty: back to the field


# --- a start at login, shown later -------------------------------------------------------------

# Every box of the shown card that has a size: its id (or class) and its height.
HEIGHTS = f"""const card = document.getElementById({SHOWN});
  return [...card.querySelectorAll('h1, p, button, input, label')]
    .filter(e => e.getClientRects().length)
    .map(e => [e.id || e.className, Math.round(e.getBoundingClientRect().height)]);"""


def card_heights(page) -> dict:
    """The heights of the boxes of every card the road through the page shows."""
    seen = {}
    seen["lv-eposta"] = page.execute(HEIGHTS)
    page.find("#lv-adrese-gec").click()
    wait_card(page, "lv-sec")
    seen["lv-sec"] = page.execute(HEIGHTS)
    page.find("#lv-epostaya-don").click()
    wait_card(page, "lv-eposta")
    return seen


@pytest.mark.wayland
@pytest.mark.parametrize("language", ["tr", "en"])
def test_a_hidden_start_shown_later_lays_out_every_card_as_a_shown_start(
        webdriver, shell, display, language):
    env = TURKISH if language == "tr" else ENGLISH
    shown = webdriver.start(env=env)
    card(shown)
    expected = card_heights(shown)
    assert dict(expected["lv-eposta"])["lv-ep-gonder"] == 48
    shown.quit()

    page = webdriver.start("--gizli", env=env)
    card(page)
    assert shell.run(env=env).returncode == 0
    wait_until(lambda: display.shown_windows("Lumiveta"), 30, "the window to be shown")
    page.wait_for_script("innerWidth > 400")
    screenshot(page, display, language, "lv-eposta-gizli-baslangic")

    assert card_heights(page) == expected
