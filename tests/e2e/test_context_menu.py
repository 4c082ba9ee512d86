"""The page's context menu as a user opens it with the mouse, read through the
accessibility bus: only entries that fit one window of company pages, and spelling
suggestions from an installed dictionary in text fields that ask for them."""

from __future__ import annotations

import subprocess
from pathlib import Path

import pytest

from harness import hosts, screenshots, x11
from harness.program import TITLE
from harness.waiting import bound, wait_until
from harness.x11 import shown_window, xdotool

ICON = Path(__file__).resolve().parents[2] / "icons" / "32x32.png"

PAGE = """<!doctype html><title>Menu</title>
<style>body { font: 20px sans-serif; margin: 40px } div { margin: 30px 0 }</style>
<div><span id="text">Plain words on the company page.</span></div>
<div><a id="link" href="/other">Another company page</a></div>
<div><img id="image" src="/logo.png" width="96" height="96" alt="logo"></div>
<div><textarea id="field" rows="1" cols="30"></textarea></div>
"""

# The engine's entries that open a second window or fetch past the navigation policy.
DROPPED = {"Open Link in New Window", "Download Linked File", "Open Image in New Window",
           "Download Image", "Open Frame in New Window", "Inspect Element"}

SCREENSHOTS = screenshots.FOLDER / "context-menu"


def main_window(display: str) -> x11.Window:
    return shown_window(display, TITLE)


def click_on(page, display: str, css: str, button: int, offset_x: float = 0.5) -> None:
    """A mouse click on the element, `offset_x` of the way across it, as a user makes it."""
    left, top = page.execute(
        "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
        " return [r.left + r.width * arguments[1], r.top + r.height / 2];", css, offset_x)
    info = main_window(display).info()
    xdotool(display, "mousemove", str(int(info.x + left)), str(int(info.y + top)),
            "click", str(button))


def menu_on(page, display, accessibility, css: str, offset_x: float = 0.5) -> list[str]:
    click_on(page, display, css, 3, offset_x)
    return accessibility.wait_menu()


def close_menu(display: str, accessibility) -> None:
    xdotool(display, "key", "Escape")
    accessibility.wait_no_menu()


@pytest.fixture
def company(web):
    site = web.site(hosts.COMPANY)
    site.page("/menu", PAGE).page("/other", "<title>Other</title>")
    site.attachment("/logo.png", ICON.read_bytes(), "logo.png", "image/png")
    return site


def open_menu_page(webdriver, accessibility, company, language: str = "en_US"):
    page = webdriver.start(env={**accessibility.environment, "LANGUAGE": language})
    page.get(company.url("/menu"))
    page.wait_for_script("document.querySelector('#image').complete")
    return page


def test_menus_on_a_link_an_image_and_text_keep_only_what_fits_the_window(
        webdriver, accessibility, company, display):
    page = open_menu_page(webdriver, accessibility, company)

    on_link = menu_on(page, display.name, accessibility, "#link")
    close_menu(display.name, accessibility)
    on_image = menu_on(page, display.name, accessibility, "#image")
    close_menu(display.name, accessibility)
    on_text = menu_on(page, display.name, accessibility, "#text")
    close_menu(display.name, accessibility)

    assert on_link == ["Open Link", "Copy Link Location"]
    assert on_image == ["Copy Image", "Copy Image Address"]
    assert on_text == ["Back", "Forward", "Stop", "Reload"]
    assert not DROPPED & {*on_link, *on_image, *on_text}
    # "Open Link" stays in this window, where the policy admits the company's own page.
    click_on(page, display.name, "#link", 3)
    accessibility.wait_menu()
    xdotool(display.name, "key", "Down", "Return")
    wait_until(lambda: page.title == "Other", 20, "the linked page in the window")


def test_a_text_field_offers_cut_copy_paste_and_select_all(webdriver, accessibility, company,
                                                           display):
    page = open_menu_page(webdriver, accessibility, company)
    page.find("#field").type("Monday")
    page.execute("document.querySelector('#field').select()")

    entries = menu_on(page, display.name, accessibility, "#field", offset_x=0.1)

    for entry in ("Cut", "Copy", "Paste", "Select All"):
        assert entry in entries
    assert not DROPPED & set(entries)


# A misspelled word, its correction, and the engine's spelling entries in each language.
SPELLING = [
    ("en_US", "recieve", "receive", {"Ignore Spelling", "Learn Spelling"}),
    ("tr_TR", "merhba", "merhaba", {"Yazım Denetimini Yoksay", "Yazım Öğrenin"}),
]


@pytest.mark.parametrize("language, word, correction, entries", SPELLING)
def test_a_misspelled_word_is_marked_with_the_dictionary_of_the_users_language(
        webdriver, accessibility, company, display, language, word, correction, entries):
    page = open_menu_page(webdriver, accessibility, company, language)
    page.find("#field").type(f"{word} ")

    offered = menu_on(page, display.name, accessibility, "#field", offset_x=0.05)

    assert correction in offered
    assert entries <= set(offered)


def spelling_library_loaded(pid: int) -> bool:
    """Whether the spelling library has loaded its dictionary back ends into the process:
    it does so only when spell checking is set up."""
    return "/enchant-2/" in Path(f"/proc/{pid}/maps").read_text()


def test_a_start_that_stays_hidden_reads_no_dictionary_until_the_window_is_shown(shell, tray):
    program = shell.start("--gizli")
    # The icon is made after the work deferred to the first load, spelling's among it.
    tray.wait_for_item()
    program.settle()
    assert not spelling_library_loaded(program.pid)

    assert shell.run().returncode == 0  # a second launch brings the window forward
    program.window()

    wait_until(lambda: spelling_library_loaded(program.pid), 20,
               "the dictionaries to be read once the window was shown")


def test_the_start_page_fields_are_not_spell_checked(webdriver, accessibility, display):
    page = webdriver.start(env=accessibility.environment)
    field = page.wait_for("#lv-ep")
    field.type("recieve")

    offered = menu_on(page, display.name, accessibility, "#lv-ep", offset_x=0.05)

    assert "receive" not in offered
    assert "Ignore Spelling" not in offered
    assert "Paste" in offered


@pytest.mark.parametrize("language", ["en_US", "tr_TR"])
def test_screenshots_of_the_trimmed_menu(webdriver, accessibility, company, display, language):
    page = open_menu_page(webdriver, accessibility, company, language)
    menu_on(page, display.name, accessibility, "#link")
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    # The menu is a window of its own: the screen's picture, cut to the main window.
    path = SCREENSHOTS / f"{language[:2]}-link.png"
    assert display.screenshot(path)
    info = main_window(display.name).info()
    subprocess.run(["convert", str(path), "-crop", f"{info.width}x{info.height}+{info.x}+{info.y}",
                    "+repage", str(path)], check=True, timeout=bound(20))
    close_menu(display.name, accessibility)
