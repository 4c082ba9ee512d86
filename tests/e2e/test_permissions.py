"""Permission requests of pages: a company page's are asked once in a dialog and remembered
per origin and kind; every other page's are refused without asking."""

from __future__ import annotations

import base64
import json
from html import escape

import pytest

from harness import hosts, screenshots
from harness.product import LOCAL_SCHEME
from harness.waiting import bound
from harness.permissions import (ALLOW, ASKS, COMPANY_ORIGIN, DENY, answered, ask, dialogs, html,
                                 open_company, press, result, wait_dialog)

ANSWERS_FILE = ".permissions.json"
FORGET = "--izinleri-unut"


# The kinds whose requests reach the shell on the test machine, with what the page gets when
# the user allows and when it is refused. Camera, microphone, screen and device names ask
# only where a device or the desktop portal exists, and there is none here (see the README).
KINDS = [
    # Without GeoClue a granted position still fails: unavailable (2), not refused (1).
    pytest.param("location", "code 2", "code 1", id="location"),
    pytest.param("notifications", "granted", "denied", id="notifications"),
    pytest.param("clipboard-read", "granted", "NotAllowedError", id="clipboard-read"),
]


def answers(home) -> dict | None:
    path = home.app_data / ANSWERS_FILE
    return json.loads(path.read_text()) if path.exists() else None


# The names navigator.permissions.query knows (the engine has none for the clipboard).
QUERY_NAMES = {"location": "geolocation", "notifications": "notifications"}


def check_state(page, kind: str, expected: str) -> None:
    """What navigator.permissions.query tells the page about `kind`, where it can ask."""
    if kind in QUERY_NAMES:
        assert page.execute_async(
            "const done = arguments[1]; navigator.permissions.query({name: arguments[0]})"
            ".then(s => done(s.state), e => done(e.name));", QUERY_NAMES[kind]) == expected


def reload(page) -> None:
    page.execute("window.stale = true; location.reload();")
    page.wait_for_script("window.results !== undefined && window.stale === undefined")


def unasked(page, display, kind: str) -> str:
    """Asks for `kind` where no dialog may come; what the page got, once it got it."""
    click = ask(page, kind)
    click.join(bound(30))
    got = result(page, kind)  # a dialog would still hold the page's promise
    assert dialogs(display) == []
    return got


@pytest.mark.timeout(150)
@pytest.mark.parametrize("kind, allowed, refused", KINDS)
def test_a_company_page_is_asked_once_remembered_across_a_restart_and_forgotten_on_request(
        webdriver, web, display, home, kind, allowed, refused):
    site = web.site(hosts.COMPANY).page("/", html())
    page = open_company(webdriver, site)
    check_state(page, kind, "prompt")

    assert answered(page, display, kind, ALLOW) == allowed
    assert answers(home) == {COMPANY_ORIGIN: {kind: True}}
    assert unasked(page, display, kind) == allowed

    page.quit()
    page = open_company(webdriver, site)
    check_state(page, kind, "granted")
    assert unasked(page, display, kind) == allowed

    page.quit()
    page = open_company(webdriver, site, FORGET)
    assert answers(home) is None
    check_state(page, kind, "prompt")
    assert answered(page, display, kind, DENY) == refused
    assert answers(home) == {COMPANY_ORIGIN: {kind: False}}
    assert unasked(page, display, kind) == refused
    check_state(page, kind, "denied")


@pytest.mark.timeout(120)
def test_a_later_launch_forgets_the_answers_of_the_running_program(
        webdriver, web, display, home, shell):
    site = web.site(hosts.COMPANY).page("/", html())
    page = open_company(webdriver, site)
    assert answered(page, display, "location", DENY) == "code 1"
    assert answers(home) == {COMPANY_ORIGIN: {"location": False}}

    assert shell.run(FORGET).returncode == 0  # handed to the running program, which stays

    assert answers(home) is None
    reload(page)  # the engine keeps a page's location answer as long as the page
    assert answered(page, display, "location", ALLOW) == "code 2"


@pytest.mark.parametrize("kind, allowed, refused", KINDS)
def test_a_closed_dialog_refuses_for_now_and_remembers_nothing(webdriver, web, display, home,
                                                               kind, allowed, refused):
    site = web.site(hosts.COMPANY).page("/", html())
    page = open_company(webdriver, site)

    assert answered(page, display, kind, ("Escape",)) == refused
    assert answers(home) is None
    reload(page)  # the engine keeps a page's location answer as long as the page
    assert answered(page, display, kind, ALLOW) == allowed


FOREIGN_FRAME = "<iframe id='f' allow='geolocation; clipboard-read' src='{src}'></iframe>"
SANDBOXED_FRAME = ("<iframe id='f' sandbox='allow-scripts' allow='geolocation; clipboard-read' "
                   "src='{src}'></iframe>")


# Only what reaches the shell: the engine itself refuses web notifications in any frame, and
# the location in a sandboxed one, before asking anybody.
@pytest.mark.timeout(120)
@pytest.mark.parametrize("frame, kind, refused", [
    pytest.param(FOREIGN_FRAME, "location", "code 1", id="foreign-location"),
    pytest.param(FOREIGN_FRAME, "clipboard-read", "NotAllowedError", id="foreign-clipboard-read"),
    pytest.param(SANDBOXED_FRAME, "clipboard-read", "NotAllowedError",
                 id="sandboxed-clipboard-read"),
])
def test_a_frame_inside_a_company_page_is_refused_without_asking(
        webdriver, web, display, home, frame, kind, refused):
    foreign = web.site(hosts.FOREIGN).page("/", html())
    site = web.site(hosts.COMPANY).page("/ic", html())
    src = site.url("/ic") if frame is SANDBOXED_FRAME else foreign.url("/")
    site.page("/", html(frame.format(src=src)))
    page = open_company(webdriver, site)
    page.call("POST", "/frame", {"id": page.wait_for("#f").to_json()})
    page.wait_for_script("window.results !== undefined")

    assert unasked(page, display, kind) == refused
    assert answers(home) is None


# Frames whose documents come from no response of a server: the engine never shows the shell
# such a frame, and before the shell counted them itself, the company's remembered clipboard
# answer went to whatever ran inside.
NO_ADDRESS_FRAMES = [
    pytest.param("<iframe id='f' sandbox='allow-scripts' allow='clipboard-read' "
                 "srcdoc=\"{escaped}\"></iframe>", id="sandboxed-srcdoc"),
    pytest.param("<iframe id='f' sandbox='allow-scripts' allow='clipboard-read' "
                 "src='data:text/html;base64,{base64}'></iframe>", id="sandboxed-data"),
    pytest.param("<iframe id='f' sandbox='allow-scripts allow-same-origin' "
                 "allow='clipboard-read'></iframe><script>const d = document.getElementById('f')"
                 ".contentDocument; d.open(); d.write(atob('{base64}')); d.close();</script>",
                 id="sandboxed-about-blank"),
    pytest.param("<iframe id='f' sandbox='allow-scripts' allow='clipboard-read'></iframe><script>"
                 "document.getElementById('f').src = URL.createObjectURL(new Blob([atob("
                 "'{base64}')], {{type: 'text/html'}}));</script>", id="sandboxed-blob"),
]


@pytest.mark.timeout(150)
@pytest.mark.parametrize("frame", NO_ADDRESS_FRAMES)
def test_a_frame_of_no_address_never_borrows_the_companys_clipboard_answer(
        webdriver, web, display, home, frame):
    home.app_data.mkdir(parents=True, exist_ok=True)
    remembered = json.dumps({COMPANY_ORIGIN: {"clipboard-read": True}})
    (home.app_data / ANSWERS_FILE).write_text(remembered)
    inner = html()
    page_html = html(frame.format(escaped=escape(inner, quote=True),
                                  base64=base64.b64encode(inner.encode()).decode()))
    site = web.site(hosts.COMPANY).page("/", page_html).page("/bos", html())
    page = open_company(webdriver, site)
    page.call("POST", "/frame", {"id": page.wait_for("#f").to_json()})
    page.wait_for_script("window.results !== undefined")

    assert unasked(page, display, "clipboard-read") == "NotAllowedError"
    # Without such a frame the same company's page still reads it without a dialog.
    page.call("POST", "/frame/parent", {})
    page.get(site.url("/bos"))
    page.wait_for_script("window.results !== undefined")
    assert unasked(page, display, "clipboard-read") == "granted"
    assert (home.app_data / ANSWERS_FILE).read_text() == remembered


# The engine does not say which frame asked: a company page that holds a frame of another
# site is refused too, since its frame could not be told from it.
@pytest.mark.parametrize("kind, allowed, refused", KINDS)
def test_a_company_page_holding_a_foreign_frame_is_refused_without_asking(
        webdriver, web, display, home, kind, allowed, refused):
    foreign = web.site(hosts.FOREIGN).page("/", "<title>Yabancı</title>")
    site = web.site(hosts.COMPANY).page("/", html(FOREIGN_FRAME.format(src=foreign.url("/"))))
    page = open_company(webdriver, site)
    page.wait_for_script("document.getElementById('f').contentWindow.length === 0")
    foreign.wait_for_request("/")

    assert unasked(page, display, kind) == refused
    assert answers(home) is None


def ask_without_click(page, kind: str) -> str:
    return page.execute_async(
        f"const done = arguments[0]; ({ASKS[kind]})().then(r => done(String(r)), "
        "e => done(e.name || String(e)));")


# Web notifications on the start page, and every kind on a plain-http page (no secure
# context), the engine refuses before the shell hears of them.
def test_the_start_page_is_refused_without_asking(webdriver, display, home):
    page = webdriver.start()
    page.wait_for_script(f"location.protocol === {LOCAL_SCHEME + ':'!r}")

    assert ask_without_click(page, "location") == "code 1"
    assert dialogs(display) == []
    assert answers(home) is None


@pytest.mark.parametrize("content", [
    pytest.param(b"{\"https://www.kelmar.example\": {\"location\": tr", id="cut-off"),
    pytest.param(b"\xff\xfe garbage", id="not-text"),
    pytest.param(b"{\"https://www.kelmar.example\": {\"location\": \"true\"}}", id="not-yes-or-no"),
    pytest.param(b"{\"https://www.kelmar.example/\": {\"location\": true}}", id="an-address"),
    pytest.param(b"{\"http://www.kelmar.example\": {\"location\": true}}", id="plain-http"),
    pytest.param(b"[\"https://www.kelmar.example\"]", id="a-list"),
])
def test_a_broken_or_hostile_answers_file_counts_as_nothing_remembered(
        webdriver, web, display, home, content):
    home.app_data.mkdir(parents=True, exist_ok=True)
    (home.app_data / ANSWERS_FILE).write_bytes(content)
    site = web.site(hosts.COMPANY).page("/", html())
    page = open_company(webdriver, site)

    assert answered(page, display, "location", ALLOW) == "code 2"
    assert answers(home) == {COMPANY_ORIGIN: {"location": True}}


def test_web_notifications_of_an_allowed_page_are_desktop_notifications_as_plain_text(
        webdriver, web, display, notifications):
    notifications.advertise("body-markup")
    site = web.site(hosts.COMPANY).page("/", html())
    page = open_company(webdriver, site)
    assert answered(page, display, "notifications", ALLOW) == "granted"

    page.execute("new Notification('Toplantı <i>3</i>', {body: '<b>Salon</b> & bahçe'});")

    note = notifications.wait("Toplantı <i>3</i>")[0]
    assert note.shown == "<b>Salon</b> & bahçe"


@pytest.mark.parametrize("language", ["en", "tr"])
def test_permission_dialog_screenshot(webdriver, web, display, language):
    site = web.site(hosts.COMPANY).page("/", html())
    page = open_company(webdriver, site, env={"LANGUAGE": {"en": "en_US", "tr": "tr_TR"}[language]})
    click = ask(page, "location")
    dialog = wait_dialog(display, language)

    path = screenshots.FOLDER / "permissions" / f"{language}-dialog.png"
    path.parent.mkdir(parents=True, exist_ok=True)
    assert display.screenshot(path)  # the dialog over the company page
    press(display, dialog, "Escape")
    click.join(bound(30))
    assert result(page, "location") == "code 1"


# The engine names the top page's origin for every query, a frame's included: a page holding
# a frame that is not its own hears what a frame would get, and so does the frame.
@pytest.mark.parametrize("kind", ["location", "notifications"])
def test_a_frame_never_learns_the_companys_answers(webdriver, web, home, kind):
    home.app_data.mkdir(parents=True, exist_ok=True)
    (home.app_data / ANSWERS_FILE).write_text(json.dumps({COMPANY_ORIGIN: {kind: True}}))
    foreign = web.site(hosts.FOREIGN).page("/", html())
    site = web.site(hosts.COMPANY).page("/", html()).page(
        "/cerceveli", html(FOREIGN_FRAME.format(src=foreign.url("/"))))
    page = open_company(webdriver, site)
    check_state(page, kind, "granted")

    page.get(site.url("/cerceveli"))
    page.wait_for_script("window.results !== undefined")
    foreign.wait_for_request("/")
    # The shell answers "denied"; the engine shows a page that holds frames of other sites
    # a refusal as "prompt".
    check_state(page, kind, "prompt")
    page.call("POST", "/frame", {"id": page.wait_for("#f").to_json()})
    page.wait_for_script(f"location.origin === {foreign.url('/').rstrip('/')!r}")
    check_state(page, kind, "prompt")
