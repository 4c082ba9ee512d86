"""The window's keys and mouse buttons, pressed as a user presses them (xdotool on the test
display): zoom, find in page, print, reload and history."""

from __future__ import annotations

import json
import subprocess

import pytest

from harness import hosts, screenshots, start_page, x11
from harness.product import START_PAGE
from harness.program import TITLE, quit_program
from harness.waiting import bound, wait_until

ZOOM_FILE = ".zoom.json"
TEXT = "<p id='metin'>elma armut ELMA kiraz Elma</p>"
# A page that takes every key, wheel turn and mouse button for itself, as far as a page can.
GREEDY = """<script>
    for (const type of ['keydown', 'keypress', 'keyup', 'wheel', 'mousewheel', 'mousedown',
                        'mouseup', 'auxclick', 'pointerdown', 'pointerup'])
        addEventListener(type, e => { e.preventDefault(); e.stopImmediatePropagation(); },
                         {capture: true, passive: false});
    </script>"""


def xdotool(display, *args: str) -> None:
    subprocess.run(["xdotool", *args], env={"DISPLAY": display.name}, check=True,
                   timeout=bound(30))


def main_window(display) -> x11.Window:
    return wait_until(lambda: next((w for w in x11.find_windows(display.name, TITLE)
                                    if w.viewable), None), 30, "the shown main window")


def focus(page, display) -> x11.Window:
    """Gives the main window the keyboard, as a click on it would, and the page its focus."""
    window = main_window(display)
    xdotool(display, "windowfocus", str(window.id))
    xdotool(display, "mousemove", "--window", str(window.id), "400", "400")
    page.wait_for_script("document.hasFocus()")
    return window


def press(display, *keys: str) -> None:
    xdotool(display, "key", "--delay", "30", *keys)


def zoom_of(page, width_at_100: float) -> float:
    """The page zoom, read from the page's own width in CSS pixels."""
    return round(width_at_100 / page.execute("return window.innerWidth;"), 2)


def wait_zoom(page, width_at_100: float, level: float) -> None:
    # Each step is at least 10 % from the next: 0.03 tells them apart through the rounding.
    wait_until(lambda: abs(zoom_of(page, width_at_100) - level) < 0.03, 15,
               f"the page at {level:.0%} (now {zoom_of(page, width_at_100):.0%})")


def company_page(web, host: str = hosts.COMPANY, body: str = TEXT):
    return web.site(host).page("/", f"<title>Şirket</title>{body}")


def open_at_100(page, url: str) -> float:
    page.get(url)
    return page.execute("return window.innerWidth;")


@pytest.mark.timeout(120)
def test_zoom_steps_limits_and_the_wheel(webdriver, web, display):
    company = company_page(web, body=TEXT + GREEDY)
    page = webdriver.start()
    width = open_at_100(page, company.url("/"))
    focus(page, display)

    steps = [("ctrl+plus", 1.1), ("ctrl+equal", 1.25), ("ctrl+KP_Add", 1.5),
             ("ctrl+minus", 1.25), ("ctrl+KP_Subtract", 1.1), ("ctrl+0", 1.0)]
    for key, level in steps:
        press(display, key)
        wait_zoom(page, width, level)

    # Past the smallest step nothing goes lower: the next step up is the second one.
    press(display, *["ctrl+minus"] * 7, "ctrl+plus")
    wait_zoom(page, width, 0.5)
    press(display, *["ctrl+plus"] * 12, "ctrl+minus")
    wait_zoom(page, width, 2.5)
    press(display, "ctrl+0")
    wait_zoom(page, width, 1.0)

    # Control with the wheel: away from the user is in, towards is out.
    xdotool(display, "keydown", "ctrl", "click", "4", "click", "4", "keyup", "ctrl")
    wait_zoom(page, width, 1.25)
    xdotool(display, "keydown", "ctrl", "click", "5", "keyup", "ctrl")
    wait_zoom(page, width, 1.1)


@pytest.mark.timeout(180)
def test_zoom_is_remembered_per_company_host_and_not_for_the_start_page(webdriver, web,
                                                                        display, home):
    company = company_page(web)
    other = company_page(web, hosts.COMPANY_TR)
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")
    start_width = page.execute("return window.innerWidth;")
    width = open_at_100(page, company.url("/"))
    focus(page, display)
    press(display, "ctrl+plus", "ctrl+plus", "ctrl+plus")
    wait_zoom(page, width, 1.5)
    wait_until(lambda: (home.app_data / ZOOM_FILE).exists(), 15, "the zoom file")
    assert json.loads((home.app_data / ZOOM_FILE).read_text()) == {
        "hosts": {hosts.COMPANY: 1.5}}

    # Another company host and the start page keep their own size.
    page.get(other.url("/"))
    wait_zoom(page, width, 1.0)
    page.get(START_PAGE)
    wait_zoom(page, start_width, 1.0)
    page.quit()

    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")
    wait_zoom(page, start_width, 1.0)
    page.get(company.url("/"))
    wait_zoom(page, width, 1.5)
    # Back at the default, the host is forgotten.
    focus(page, display)
    press(display, "ctrl+0")
    wait_zoom(page, width, 1.0)
    wait_until(lambda: json.loads((home.app_data / ZOOM_FILE).read_text()) == {"hosts": {}},
               15, "the host forgotten in the zoom file")


def test_the_start_page_zooms_without_being_remembered(webdriver, display, home):
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")
    width = page.execute("return window.innerWidth;")
    focus(page, display)
    press(display, "ctrl+plus")
    wait_zoom(page, width, 1.1)
    press(display, "ctrl+plus")
    wait_zoom(page, width, 1.25)
    assert not (home.app_data / ZOOM_FILE).exists()


HOSTILE_ZOOM_FILES = {
    "not json": b"{\"hosts\": {\"www.kelmar.example\": 1.5",
    "wrong type": json.dumps({"hosts": {hosts.COMPANY: "1.5"}}).encode(),
    "huge value": json.dumps({"hosts": {hosts.COMPANY: 1e308}}).encode(),
    "not a step": json.dumps({"hosts": {hosts.COMPANY: 9.0}}).encode(),
    "huge size": json.dumps({"hosts": {hosts.COMPANY: 1.5},
                             "pad": "x" * (1 << 20)}).encode(),
}


@pytest.mark.parametrize("content", HOSTILE_ZOOM_FILES.values(), ids=HOSTILE_ZOOM_FILES.keys())
def test_a_hostile_zoom_file_counts_as_no_zoom_saved(webdriver, web, display, home, content):
    company = company_page(web)
    other = company_page(web, hosts.COMPANY_TR)
    home.app_data.mkdir(parents=True, exist_ok=True)
    (home.app_data / ZOOM_FILE).write_bytes(content)
    page = webdriver.start()
    # The width at 100 % from a host the file does not name.
    width = open_at_100(page, other.url("/"))
    page.get(company.url("/"))
    wait_zoom(page, width, 1.0)
    # The next change writes a good file in its place.
    focus(page, display)
    press(display, "ctrl+plus")
    wait_zoom(page, width, 1.1)
    wait_until(lambda: (home.app_data / ZOOM_FILE).read_bytes() != content, 15,
               "the zoom file written again")
    assert json.loads((home.app_data / ZOOM_FILE).read_text()) == {"hosts": {hosts.COMPANY: 1.1}}


# Find in page. The three matches of "elma", in any case, start at these offsets.
MATCHES = [0, 11, 22]
LANGUAGES = {"en": {"LANGUAGE": "en_US"}, "tr": {"LANGUAGE": "tr_TR"}}


def selected(page) -> tuple[str, int] | None:
    """The page's selection as its text and where it starts, or None when empty."""
    found = page.execute("const s = getSelection();"
                         "return s.rangeCount ? [s.toString(), s.getRangeAt(0).startOffset] : null;")
    return (found[0], found[1]) if found and found[0] else None


def wait_selected_at(page, offset: int) -> None:
    wait_until(lambda: (selected(page) or ("", -1))[1] == offset
               and selected(page)[0].lower() == "elma", 15,
               f"the match at {offset} selected (now {selected(page)})")


def open_find_bar(page, display, text: str) -> None:
    press(display, "ctrl+f")
    # The entry has the keyboard: the page does not.
    page.wait_for_script("!document.hasFocus()")
    xdotool(display, "type", "--delay", "30", text)


@pytest.mark.timeout(120)
def test_find_moves_through_the_matches_and_escape_gives_the_page_back(webdriver, web,
                                                                       display):
    company = company_page(web)
    page = webdriver.start()
    page.get(company.url("/"))
    focus(page, display)

    open_find_bar(page, display, "elma")
    wait_selected_at(page, MATCHES[0])
    for key, offset in [("Return", 11), ("Return", 22), ("Return", 0), ("shift+Return", 22),
                        ("shift+Return", 11), ("F3", 22), ("shift+F3", 11)]:
        press(display, key)
        wait_selected_at(page, offset)

    press(display, "Escape")
    page.wait_for_script("document.hasFocus()")
    # The page has the keys again: typing reaches it, not the closed bar.
    page.execute("document.body.insertAdjacentHTML('beforeend', '<input id=alan>');"
                 "document.getElementById('alan').focus();")
    press(display, "k", "i")
    wait_until(lambda: page.execute("return document.getElementById('alan').value;") == "ki",
               15, "the typed keys in the page's field")

    # F3 with the bar closed opens it again and finds the next match of the last text.
    page.execute("getSelection().removeAllRanges(); document.activeElement.blur();")
    press(display, "F3")
    page.wait_for_script("!document.hasFocus()")
    wait_until(lambda: selected(page) is not None, 15, "a match selected again")


# More matches than the bar counts: in a paragraph of its own, so that the offsets above
# stay, and small, so that the screenshots still show the bar over the page.
MANY = "<p style='font-size:5px'>" + "zz " * 1001 + "</p>"
# What is typed, the page's selection then (its text and where it starts), what the bar's
# label says in each language, and the screenshot taken of it.
FINDS = [
    ("elma", ("elma", MATCHES[0]), {"en": "3 matches", "tr": "3 eşleşme"}, "matches"),
    ("kiraz", ("kiraz", 16), {"en": "1 match", "tr": "1 eşleşme"}, None),
    ("zz", ("zz", 0), {"en": "More than 1000 matches", "tr": "1000 eşleşmeden fazla"}, None),
    # A text found nowhere leaves nothing selected.
    ("yokyok", None, {"en": "No match", "tr": "Eşleşme yok"}, "no-match"),
]


@pytest.mark.parametrize("language", LANGUAGES)
@pytest.mark.timeout(120)
def test_find_bar_with_and_without_matches(webdriver, web, display, accessibility, language):
    company = company_page(web, body=TEXT + MANY + GREEDY)
    page = webdriver.start(env={**accessibility.environment, **LANGUAGES[language]})
    page.get(company.url("/"))
    focus(page, display)

    for text, selection, status, shot in FINDS:
        # Ctrl+F again selects the entry's text: what is typed replaces it.
        open_find_bar(page, display, text)
        wait_until(lambda: (s := selected(page)) and (s[0].lower(), s[1]) == selection
                   if selection else selected(page) is None,
                   15, f"{selection} selected")
        accessibility.wait_find_status(text, status[language])
        if shot:
            screenshots.save(page, display,
                             screenshots.FOLDER / "find-bar" / f"{language}-{shot}.png")

    press(display, "Escape")
    page.wait_for_script("document.hasFocus()")
    accessibility.wait_no_find_bar()


# Print: the system's print dialog, over the main window.
PRINT_TITLES = ("Print", "Yazdır")


def print_dialogs(display) -> list[x11.Window]:
    return [w for title in PRINT_TITLES for w in x11.find_windows(display.name, title)
            if w.viewable]


def transient_for(display, window: x11.Window) -> int | None:
    out = subprocess.run(["xprop", "-id", str(window.id), "WM_TRANSIENT_FOR"],
                         env={"DISPLAY": display.name}, capture_output=True, text=True,
                         timeout=bound(10)).stdout
    return int(out.split("#")[1], 16) if "#" in out else None


def close_print_dialog(display) -> None:
    """Waits for the print dialog over the main window, and closes it as a user would."""
    dialog = wait_until(lambda: next(iter(print_dialogs(display)), None), 30, "the print dialog")
    assert transient_for(display, dialog) == main_window(display).id
    xdotool(display, "windowfocus", str(dialog.id))
    press(display, "Escape")
    wait_until(lambda: not print_dialogs(display), 30, "the print dialog closed")


@pytest.mark.timeout(120)
def test_ctrl_p_opens_the_print_dialog(webdriver, web, display):
    company = company_page(web, body=TEXT + GREEDY)
    page = webdriver.start()
    page.get(company.url("/"))
    window = focus(page, display)

    press(display, "ctrl+p")
    close_print_dialog(display)

    # The window and its keys are back once the dialog is gone.
    xdotool(display, "windowfocus", str(window.id))
    press(display, "ctrl+p")
    close_print_dialog(display)


@pytest.mark.timeout(180)
def test_the_pages_own_print_opens_the_print_dialog(webdriver, web, bus, shell, display):
    # The engine ignores window.print() in a window that WebDriver drives: the program is
    # started as the user starts it, on a saved company whose page prints when loaded.
    site = start_page.company(web)
    site.page("/uygulama/", """<title>Uygulama</title><script>
        addEventListener('load', () => setTimeout(() => { print(); fetch('/basildi'); }));
        </script>""")
    page = webdriver.start()
    start_page.card(page)
    start_page.seed(page, [start_page.record(site, "Şirket", 1)], site.host)
    quit_program(bus)

    shell.start()

    site.wait_for_request("/uygulama/", timeout=60)
    close_print_dialog(display)
    # print() returns only once the dialog is answered.
    site.wait_for_request("/basildi")


# Reload and history.

def history_site(web):
    site = web.site(hosts.COMPANY)
    for name in ("bir", "iki"):
        site.page(f"/{name}", f"<title>{name}</title><p>{name}</p>{GREEDY}")
    return site


def wait_url(page, url: str) -> None:
    page.wait_for_script(f"location.href === {url!r}")


@pytest.mark.timeout(120)
def test_reload_keys_ask_the_server_again(webdriver, web, display):
    site = history_site(web)
    page = webdriver.start()
    page.get(site.url("/bir"))
    focus(page, display)

    for count, key in enumerate(["F5", "ctrl+r", "ctrl+shift+r", "shift+F5"], start=2):
        # A mark the reload wipes: the page is a new one, not the old one still shown.
        page.execute("window.eski = true;")
        press(display, key)
        wait_until(lambda: len(site.requests("/bir")) == count, 15, f"request {count} after {key}")
        page.wait_for_script("document.readyState === 'complete' && !window.eski")
        focus(page, display)
    # Only the last two bypass the cache.
    asked = [r.header("Cache-Control") for r in site.requests("/bir")[1:]]
    assert asked == [None, None, "no-cache", "no-cache"]


@pytest.mark.timeout(120)
def test_history_keys_and_mouse_buttons(webdriver, web, display):
    site = history_site(web)
    page = webdriver.start()
    page.get(site.url("/bir"))
    page.get(site.url("/iki"))
    window = focus(page, display)

    press(display, "alt+Left")
    wait_url(page, site.url("/bir"))
    press(display, "alt+Right")
    wait_url(page, site.url("/iki"))
    xdotool(display, "mousemove", "--window", str(window.id), "400", "400", "click", "8")
    wait_url(page, site.url("/bir"))
    xdotool(display, "click", "9")
    wait_url(page, site.url("/iki"))


@pytest.mark.timeout(120)
def test_a_history_step_that_now_leads_outside_goes_through_the_navigation_policy(
        webdriver, web, display, url_handler):
    foreign = web.site(hosts.FOREIGN).page(
        "/giris", "<title>Yabancı</title><script>fetch('/calisti')</script>")
    site = history_site(web)
    # A page the engine keeps no copy of, so that going back asks the server again.
    site.page("/eski", "<title>eski</title>", **{"Cache-Control": "no-store"})
    page = webdriver.start()
    page.get(site.url("/eski"))
    page.get(site.url("/iki"))
    focus(page, display)
    # Meanwhile the company's server sends that address elsewhere (a sign-in of another
    # site, say).
    site.redirect("/eski", foreign.url("/giris"))

    press(display, "alt+Left")

    assert url_handler.wait(foreign.url("/giris")) == [foreign.url("/giris")]
    site.wait_for_request("/eski")
    wait_url(page, site.url("/iki"))
    assert not foreign.requests("/calisti")
