"""A newcomer's whole road on the demo company (tools/demo), driven through the real
program: the start page, the company's confirmation, the company page, a desktop
notification, downloads, links outside and quitting from the tray."""

from __future__ import annotations

import sys
from pathlib import Path

import pytest

from harness import hosts, screenshots
from harness.home import APP_ID
from harness.waiting import Recorder, program_waits, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "demo"))
import demo_company  # noqa: E402

APPLICATION_PAGE = f"https://{hosts.DEMO}/uygulama/"
OUTSIDE = "https://www.debian.org/"
SAVED = "Saved to your Downloads folder"
EMAIL = "ad.soyad@ornek.example"

SCREENSHOTS = screenshots.FOLDER / "demo"

# Whether an element is drawn: the start page shows one card at a time.
SHOWN = "(el => !!el && el.getClientRects().length > 0)(document.getElementById({!r}))"


@pytest.fixture
def demo(ca):
    """The demo company and central service, on the run's loopback port 443 with the test CA."""
    said = Recorder()
    state = demo_company.Demo(demo_company.Hosts.from_settings(), say=said.append)
    assert (state.hosts.company, state.hosts.central) == (hosts.DEMO, hosts.CENTRAL)
    server = demo_company.listen(state, demo_company.tls_context(*ca.pair("server")),
                                 "127.0.0.1", 443)
    server.start()
    state.said = said
    yield state
    server.stop()


def click_when_shown(page, element_id: str) -> None:
    page.wait_for_script(SHOWN.format(element_id), timeout=20)
    page.find(f"#{element_id}").click()


def by_address(page, demo) -> None:
    """Types the demo address, checks the confirmation card and opens the company."""
    click_when_shown(page, "lv-adrese-gec")
    page.find("#lv-adres").type(hosts.DEMO)
    page.find("#lv-devam").click()
    page.wait_for_script(SHOWN.format("lv-onay"), timeout=20)
    assert page.find("#lv-onay-ad").text == "Örnek Şirket"
    assert page.find("#lv-onay-host").text == hosts.DEMO
    page.find("#lv-onay-ac").click()


def by_email(page, demo) -> None:
    """Asks for a code by e-mail, types what the central service printed and signs in."""
    page.wait_for_script(SHOWN.format("lv-ep"), timeout=20)
    page.find("#lv-ep").type(EMAIL)
    page.find("#lv-ep-gonder").click()
    line = demo.said.wait(lambda text: f"sign-in code for {EMAIL}: " in text, timeout=20,
                          what="a printed sign-in code")[-1]
    page.wait_for_script(SHOWN.format("lv-kod-girdi"), timeout=20)
    page.find("#lv-kod-girdi").type(line.rsplit(" ", 1)[1])
    page.find("#lv-kod-gir").click()


def by_link(page, demo) -> None:
    """Goes to the company page straight away, as a saved company or a link would."""
    page.get(APPLICATION_PAGE)


ROADS = [pytest.param(by_address, id="address", marks=pytest.mark.wayland),
         pytest.param(by_email, id="email"),
         pytest.param(by_link, id="link")]


def screenshot(page, display, name: str) -> None:
    screenshots.save(page, display, SCREENSHOTS / f"{name}.png")


@pytest.mark.timeout(240)
@pytest.mark.parametrize("road", ROADS)
def test_from_the_start_page_to_a_notification_a_download_and_quit(
        webdriver, demo, notifications, tray, home, bus, url_handler, display, road):
    # The bridge's waits between two reads of the queue are shortened here.
    page = webdriver.start(env=program_waits(0.05))

    road(page, demo)

    page.wait_for_script(f"location.href === {APPLICATION_PAGE!r}", timeout=30)
    if road is by_email:
        page.wait_for_script("document.getElementById('demo-oturum').textContent === "
                             f"'signed in as {EMAIL}'", timeout=20)
    # The page registered; the company welcomes the new token, the desktop reads the queue.
    notifications.wait("Örnek Şirket: hoş geldiniz", timeout=30)
    page.wait_for_script("!document.getElementById('demo-bildir').disabled", timeout=20)
    screenshot(page, display, f"company-page-{road.__name__}")
    page.find("#demo-bildir").click()
    page.wait_for_script("/^Queued/.test(document.getElementById('demo-bildirim-durum').textContent)")
    # The next read of the queue comes at the interval the company asks for (shortened).
    note = notifications.wait("Leave request approved", timeout=demo_company.POLL_INTERVAL + 45)[0]
    assert note.body == "From the demo page"

    for link, count in (("demo-dosya-rapor", 1), ("demo-dosya-mesai", 2)):
        # Clicked after the script returns: WebDriver would wait for the download's navigation.
        page.execute(f"setTimeout(() => document.getElementById({link!r}).click(), 0)")
        notifications.wait(SAVED, count=count, timeout=30)
    names = home.downloaded()
    assert "rapor.pdf" in names and len(names) == 2
    awkward = next(name for name in names if name != "rapor.pdf")
    assert awkward.endswith(".csv") and "Aralık" in awkward
    assert (home.downloads / awkward).read_bytes() == demo_company.FILES["mesai.csv"][1]

    # The page's outside link and its Browser.open both reach the default browser.
    page.find("#demo-disari").click()
    url_handler.wait(OUTSIDE)
    page.find("#demo-disari-ac").click()
    wait_until(lambda: url_handler.opened().count(OUTSIDE) == 2, 20, "a second outside opening")
    assert page.url == APPLICATION_PAGE

    tray.menu().click("Quit Lumiveta")
    wait_until(lambda: bus.name_owner(APP_ID) is None, 20, "the program to leave the bus")
