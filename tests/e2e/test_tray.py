"""The tray icon's menu, read and clicked as a desktop panel does."""

from __future__ import annotations

from pathlib import Path

import gi
import pytest

from harness import hosts, x11
from harness.program import TITLE
from harness.waiting import wait_until

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib  # noqa: E402

REPOSITORY = Path(__file__).resolve().parents[2]
CHANGE_COMPANY = "lvapp://localhost/index.html?degistir=1"

MENU_EN = ["Open Lumiveta", "-", "Attendance", "Add expense", "Scan business card", "-",
           "Change company", "Start at login", "-", "Quit Lumiveta"]
MENU_TR = ["Lumiveta'ı aç", "-", "Mesai", "Masraf ekle", "Kartvizit tara", "-",
           "Şirketi değiştir", "Oturum açılınca başlat", "-", "Lumiveta'tan çık"]


def labels(menu) -> list[str]:
    return ["-" if entry.kind == "separator" else entry.label for entry in menu.layout()]


@pytest.mark.parametrize("language, expected", [("en_GB:tr", MENU_EN), ("tr_TR", MENU_TR)])
def test_menu_entries_in_the_preferred_language(shell, tray, language, expected):
    shell.start("--gizli", env={"LANGUAGE": language})

    menu = tray.menu()

    assert labels(menu) == expected
    check = menu.layout()[7]
    assert (check.toggle_type, check.checked, check.enabled) == ("checkmark", False, True)


def test_start_at_login_entry_switches_the_autostart_file(shell, tray, home, program_path):
    shell.start("--gizli")
    menu = tray.menu()

    menu.click("Start at login")

    menu.wait_checked("Start at login", True)
    assert home.autostart_entries() == ["com.kelmar.lumiveta.desktop"]
    assert f'Exec="{program_path}" --gizli' in home.autostart_file.read_text().splitlines()

    menu.click("Start at login")

    menu.wait_checked("Start at login", False)
    assert home.autostart_entries() == []


def test_open_entry_shows_the_hidden_window(shell, tray):
    program = shell.start("--gizli")
    menu = tray.menu()

    menu.click("Open Lumiveta")

    program.window()


def test_quit_entry_ends_the_program_without_a_notice(shell, tray, notifications):
    program = shell.start()
    program.window()
    menu = tray.menu()

    menu.click("Quit Lumiveta")

    assert program.wait_exit() == 0
    assert notifications.all == []


# What the page received through the bridge's hook, as a company page listens for it.
RECORD_EVENTS = """
window.__lvGelen = [];
return window.Capacitor.nativeCallback("App", "addListener", {eventName: "appUrlOpen"},
  data => window.__lvGelen.push(["App", "appUrlOpen", JSON.stringify(data)])) === "lv-1";
"""


def shown_windows(display) -> list:
    return [w for w in x11.find_windows(display.name, TITLE) if w.viewable]


def test_shortcut_entry_shows_the_hidden_window_and_hands_the_link_to_the_page(
        webdriver, tray, web, display):
    site = web.site(hosts.COMPANY).page("/", "<title>Şirket</title><h1>Pano</h1>")
    page = webdriver.start("--gizli")
    page.get(site.url("/"))
    assert page.execute(RECORD_EVENTS) is True
    assert shown_windows(display) == []
    menu = tray.menu()

    menu.click("Add expense")

    wait_until(lambda: shown_windows(display), 10, "the window to be shown")
    received = page.wait_for_script("window.__lvGelen.length > 0 && window.__lvGelen")
    assert received == [["App", "appUrlOpen", '{"url":"lumiveta://kisayol/masraf"}']]
    assert page.url == site.url("/")


@pytest.mark.parametrize("label, name", [("Attendance", "mesai"), ("Scan business card", "tara")])
def test_each_shortcut_entry_hands_over_its_own_name(webdriver, tray, web, label, name):
    site = web.site(hosts.COMPANY).page("/", "<title>Şirket</title>")
    page = webdriver.start()
    page.get(site.url("/"))
    page.execute(RECORD_EVENTS)

    tray.menu().click(label)

    received = page.wait_for_script("window.__lvGelen.length > 0 && window.__lvGelen")
    assert received == [["App", "appUrlOpen", f'{{"url":"lumiveta://kisayol/{name}"}}']]


def test_change_company_entry_opens_the_start_page_in_change_mode(webdriver, tray, web, display):
    site = web.site(hosts.COMPANY).page("/", "<title>Şirket</title>")
    page = webdriver.start("--gizli")
    page.get(site.url("/"))
    menu = tray.menu()

    menu.click("Change company")

    wait_until(lambda: shown_windows(display), 10, "the window to be shown")
    assert page.wait_for_script(f"location.href === {CHANGE_COMPANY!r} && location.href") \
        == CHANGE_COMPANY


@pytest.mark.parametrize("entry_before, checked_at_start", [(False, False), (True, True)])
def test_start_at_login_mark_at_start_is_the_file_and_a_click_switches_it(
        shell, tray, home, entry_before, checked_at_start):
    if entry_before:
        home.autostart.mkdir()
        home.autostart_file.write_text("[Desktop Entry]\nType=Application\nExec=eski --gizli\n")
    shell.start("--gizli")
    menu = tray.menu()
    assert menu.entry("Start at login").checked == checked_at_start

    menu.click("Start at login")

    menu.wait_checked("Start at login", not checked_at_start)
    assert home.autostart_file.exists() == (not checked_at_start)


def test_refused_start_at_login_leaves_the_mark_off(shell, tray, home):
    # A file where the autostart folder belongs: the entry can never be written.
    home.autostart.write_text("not a folder")
    program = shell.start("--gizli")
    menu = tray.menu()

    menu.click("Start at login")
    program.settle()

    assert not menu.entry("Start at login").checked
    assert home.autostart.read_text() == "not a folder"
    assert program.running()


def test_tray_icon_shows_the_embedded_mark_under_the_product_name(shell, tray, bus):
    shell.start("--gizli")
    item = tray.wait_for_item()
    tray.menu()

    assert item.property(bus, "Id") == "lumiveta"
    assert item.property(bus, "Title") == "Lumiveta"
    assert item.property(bus, "Status") == "Active"
    assert item.property(bus, "XAyatanaLabel") == ""
    icon = Path(item.property(bus, "IconThemePath")) / (item.property(bus, "IconName") + ".png")
    assert icon.read_bytes() == (REPOSITORY / "icons" / "tray.png").read_bytes()
    image = GdkPixbuf.Pixbuf.new_from_file(str(icon))
    assert (image.get_width(), image.get_height(), image.get_has_alpha()) == (44, 44, True)
    pixels = image.get_pixels()
    rgba = [pixels[row * image.get_rowstride() + 4 * col:][:4]
            for row in range(44) for col in range(44)]
    # One colour, black, on a transparent ground: the panel may recolour it.
    assert {bytes(p[:3]) for p in rgba if p[3] > 0} == {b"\0\0\0"}
    assert any(p[3] == 0 for p in rgba) and any(p[3] == 255 for p in rgba)


@pytest.mark.parametrize("method, args", [
    ("SecondaryActivate", GLib.Variant("(ii)", (10, 10))),
    ("Scroll", GLib.Variant("(is)", (120, "vertical"))),
])
def test_pointer_events_on_the_icon_do_nothing(shell, tray, bus, home, notifications, display,
                                               method, args):
    # The panel opens the menu on a click by itself; the icon has no action of its own.
    program = shell.start("--gizli")
    item = tray.wait_for_item()
    menu = tray.menu()

    bus.call(item.bus_name, item.path, "org.kde.StatusNotifierItem", method, args)
    program.settle()

    assert program.running()
    assert shown_windows(display) == []
    assert notifications.all == []
    assert home.autostart_entries() == []
    assert not menu.entry("Start at login").checked
