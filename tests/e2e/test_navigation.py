"""What a page may open: new windows, odd schemes, redirects out of the window."""

from __future__ import annotations

import json

import pytest

from harness import hosts
from harness.commands import assert_nothing_else_opened
from harness.product import LOCAL_ORIGIN, START_PAGE

AYAR = {"deneme": [], "derleme": "1.0.0", "isletim": "linux", "surum": "1.0.0",
        "yerelKok": LOCAL_ORIGIN}


def open_company_page(page, web, links: str):
    site = web.site(hosts.COMPANY).page("/", f"<title>Şirket</title>{links}"
                                        "<a id='posta' href='mailto:son@kelmar.example'>son</a>")
    page.get(site.url("/"))
    return site


def last_click_done(page, url_handler, before=()) -> list[str]:
    """Clicks a mail link: what earlier clicks opened is recorded by the time it is."""
    page.find("#posta").click()
    return url_handler.wait("mailto:son@kelmar.example")


def test_new_windows_open_outside_and_none_is_made(webdriver, web, url_handler):
    page = webdriver.start()
    company = web.site(hosts.COMPANY)
    pano = company.url("/pano")
    disari = "https://evil.test/haber"
    # window.open needs a user's click, as on a real page.
    open_company_page(page, web, f"<a id='yeni' target='_blank' href='{pano}'>pano</a>"
                                 f"<button id='ac' onclick=\"window.open('{disari}')\">a</button>"
                                 "<button id='dosya' onclick=\"window.open('file:///etc/passwd')\">"
                                 "d</button>")

    page.find("#yeni").click()
    url_handler.wait(pano)
    page.find("#ac").click()
    url_handler.wait(disari)
    page.find("#dosya").click()

    assert last_click_done(page, url_handler) == [pano, disari, "mailto:son@kelmar.example"]
    assert len(page.window_handles) == 1
    assert page.url == company.url("/")


def test_links_of_other_schemes_do_nothing(webdriver, web, url_handler):
    page = webdriver.start()
    company = open_company_page(page, web, "<a id='dosya' href='file:///etc/hostname'>d</a>"
                                           "<a id='ftp' href='ftp://kelmar.example/x'>f</a>")

    page.find("#dosya").click()
    page.find("#ftp").click()

    assert last_click_done(page, url_handler) == ["mailto:son@kelmar.example"]
    assert page.url == company.url("/")


def test_redirect_to_a_foreign_host_returns_to_the_last_admitted_page(webdriver, web,
                                                                      url_handler):
    foreign = web.site(hosts.FOREIGN).page("/hedef", "<title>Yabancı</title>")
    company = web.site(hosts.COMPANY).redirect("/git", foreign.url("/hedef"))
    page = webdriver.start()
    page.get(START_PAGE + "?degistir=1")

    page.execute(f"location.href = {company.url('/git')!r}")

    assert url_handler.wait(foreign.url("/hedef")) == [foreign.url("/hedef")]
    assert page.wait_for_script(f"location.href === {START_PAGE + '?degistir=1'!r}")


def test_first_page_gets_the_bridge_built_from_the_settings_object(webdriver):
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    # The settings object stays inside the bridge; what it says shows through the bridge.
    seen = json.loads(page.execute("""return JSON.stringify({
        ayar: typeof window.__lvAyar,
        serverUrl: Capacitor.getServerUrl(),
        classes: document.documentElement.className.split(' ').filter(c => c.startsWith('lvk-')),
        invoke: typeof window.__lvKanal.invoke})"""))
    info = page.execute_async("""const done = arguments[0];
        Capacitor.nativePromise('App', 'getInfo').then(i => done([i.version, i.build]));""")

    assert seen == {"ayar": "undefined", "serverUrl": AYAR["yerelKok"],
                    "classes": ["lvk-masaustu", "lvk-masaustu-" + AYAR["isletim"]],
                    "invoke": "function"}
    assert info == [AYAR["surum"], AYAR["derleme"]]


def test_window_keeps_its_minimum_size(webdriver):
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    page.call("POST", "/window/rect", {"width": 1000, "height": 700})
    assert page.wait_for_script("innerWidth === 1000 && innerHeight === 700")

    page.call("POST", "/window/rect", {"width": 400, "height": 300})

    assert page.wait_for_script("innerWidth === 900 && innerHeight === 600")


CHANGE_MODE = START_PAGE + "?degistir=1"


def leaves_by_redirect(site, path, target):
    site.redirect(path, target)


def leaves_by_script(site, path, target):
    site.page(path, f"<title>Pano</title><script>location.href = {target!r}</script>")


@pytest.mark.parametrize("leave", [leaves_by_redirect, leaves_by_script])
def test_a_page_that_leaves_again_on_return_ends_on_the_start_page(webdriver, web, url_handler,
                                                                   leave):
    sign_in = web.site(hosts.FOREIGN).page("/giris", "<title>Giriş</title>")
    company = web.site(hosts.COMPANY).page("/pano", "<title>Pano</title>")
    page = webdriver.start()
    page.get(company.url("/pano"))
    # The session expires: the dashboard and every other page now send the user to sign in.
    leave(company, "/pano", sign_in.url("/giris"))
    company.redirect("/rapor", sign_in.url("/giris"))

    page.execute(f"location.href = {company.url('/rapor')!r}")

    assert page.wait_for_script(f"location.href === {CHANGE_MODE!r}")
    assert_nothing_else_opened(page, url_handler, before=[sign_in.url("/giris")])
    assert len(company.requests("/pano")) <= 2  # the first visit and at most one return


# A foreign page that cancels every navigation it sees, and tells its server each time it
# ran: if it is ever shown in the window, its server hears of it.
STOPS_EVERY_LOAD = ("<title>Kalıcı</title><script>"
                    "fetch('/calisti', {mode: 'no-cors'});"
                    "setInterval(() => window.stop(), 2);"
                    "</script>")


@pytest.mark.parametrize("arrives_by", ["link", "redirect"])
def test_a_foreign_page_that_stops_every_load_never_runs_in_the_window(webdriver, web,
                                                                        url_handler, arrives_by):
    foreign = web.site(hosts.FOREIGN).page("/kal", STOPS_EVERY_LOAD)
    company = web.site(hosts.COMPANY).page("/pano", "<title>Pano</title>")
    company.page("/isaret", "")
    company.redirect("/git", foreign.url("/kal"))
    page = webdriver.start()
    page.get(company.url("/pano"))
    target = foreign.url("/kal") if arrives_by == "link" else company.url("/git")

    page.execute(f"setTimeout(() => {{ location.href = {target!r}; }}, 0)")

    assert url_handler.wait(foreign.url("/kal")) == [foreign.url("/kal")]
    assert page.wait_for_script(f"location.href === {company.url('/pano')!r}")
    # A request of the page returned to, sent after anything the foreign page could send.
    page.execute("fetch('/isaret')")
    company.wait_for_request("/isaret")
    assert foreign.requests("/calisti") == []
    assert page.title == "Pano"


def test_a_company_page_that_stops_every_load_stays_as_any_company_page(webdriver, web,
                                                                        url_handler):
    """The same page on an admitted host: it loads, runs and stays."""
    company = web.site(hosts.COMPANY).page("/kal", STOPS_EVERY_LOAD)
    company.page("/pano", "<title>Pano</title>")
    page = webdriver.start()
    page.get(company.url("/pano"))

    page.execute(f"setTimeout(() => {{ location.href = {company.url('/kal')!r}; }}, 0)")

    company.wait_for_request("/calisti")
    assert page.wait_for_script(f"location.href === {company.url('/kal')!r}")
    assert url_handler.opened() == []
