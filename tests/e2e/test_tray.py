"""The tray icon's menu, read and clicked as a desktop panel does."""

from __future__ import annotations

import os
import re
from pathlib import Path

import gi
import pytest

from harness import hosts
from harness.product import APP_ID
from harness.start_page import CHANGE_MODE as CHANGE_COMPANY
from harness.program import TITLE
from harness.tray import ITEM_INTERFACE, MENU_EN, MENU_INTERFACE, MENU_TR, TrayWatcher
from harness.waiting import wait_until

gi.require_version("GdkPixbuf", "2.0")
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkPixbuf, Gio, GLib, Gtk  # noqa: E402

REPOSITORY = Path(__file__).resolve().parents[2]


def labels(menu) -> list[str]:
    return ["-" if entry.kind == "separator" else entry.label for entry in menu.layout()]


TITLE_EN = ("Lumiveta: company notifications",
            "Lumiveta menu: open the window, shortcuts, start at login, quit")
TITLE_TR = ("Lumiveta: şirket bildirimleri",
            "Lumiveta menüsü: pencereyi aç, kısayollar, oturum açılınca başlat, çık")


@pytest.mark.parametrize("language, expected, titled", [("en_GB:tr", MENU_EN, TITLE_EN),
                                                        ("tr_TR", MENU_TR, TITLE_TR)])
def test_menu_entries_in_the_preferred_language(shell, tray, bus, language, expected, titled):
    shell.start("--gizli", env={"LANGUAGE": language})

    menu = tray.menu()

    assert labels(menu) == expected
    # What a screen reader says of the icon itself.
    item = tray.wait_for_item()
    assert (item.property(bus, "Title"), item.property(bus, "IconAccessibleDesc")) == titled
    check = menu.layout()[7]
    assert (check.toggle_type, check.checked, check.enabled) == ("checkmark", False, True)


def test_start_at_login_entry_switches_the_autostart_file(shell, tray, home, program_path):
    shell.start("--gizli")
    menu = tray.menu()

    menu.click("Start at login")

    menu.wait_checked("Start at login", True)
    assert home.autostart_entries() == [APP_ID + ".desktop"]
    written = home.autostart_file.read_text().splitlines()
    assert f'Exec="{program_path}" --gizli' in written
    # Once the program is removed, the desktop starts nothing at login.
    assert f"TryExec={program_path}" in written

    menu.click("Start at login")

    menu.wait_checked("Start at login", False)
    assert home.autostart_entries() == []


@pytest.mark.wayland
def test_open_entry_shows_the_hidden_window(shell, tray):
    program = shell.start("--gizli")
    menu = tray.menu()

    menu.click("Open Lumiveta")

    program.window()


@pytest.mark.wayland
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


@pytest.mark.wayland
def test_shortcut_entry_shows_the_hidden_window_and_hands_the_link_to_the_page(
        webdriver, tray, web, display):
    site = web.site(hosts.COMPANY).page("/", "<title>Şirket</title><h1>Pano</h1>")
    page = webdriver.start("--gizli")
    page.get(site.url("/"))
    assert page.execute(RECORD_EVENTS) is True
    assert display.shown_windows(TITLE) == []
    menu = tray.menu()

    menu.click("Add expense")

    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")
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

    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")
    assert page.wait_for_script(f"location.href === {CHANGE_COMPANY!r} && location.href") \
        == CHANGE_COMPANY


@pytest.mark.parametrize("entry_before, checked_at_start", [(False, False), (True, True)])
def test_start_at_login_mark_at_start_is_the_file_and_a_click_switches_it(
        shell, tray, home, program_path, entry_before, checked_at_start):
    if entry_before:
        home.autostart.mkdir()
        # An entry that starts this program (one naming a missing program reads "off": see
        # test_start_at_login_shows_on_only_when_the_desktop_will_start_it).
        home.autostart_file.write_text(
            f"[Desktop Entry]\nType=Application\nExec={program_path} --gizli\n")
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


def tray_objects(bus, bus_name: str, path: str = "/") -> dict[str, list[str]]:
    """Every object of the program that a panel could take for a tray item or a menu."""
    (xml,) = bus.call(bus_name, path, "org.freedesktop.DBus.Introspectable", "Introspect",
                      None, "(s)")
    node = Gio.DBusNodeInfo.new_for_xml(xml)
    found = {}
    kinds = [i.name for i in node.interfaces if i.name in (ITEM_INTERFACE, MENU_INTERFACE)]
    if kinds:
        found[path] = kinds
    for child in node.nodes:
        found.update(tray_objects(bus, bus_name, path.rstrip("/") + "/" + child.path))
    return found


REGISTERED_AGAIN = "Lumiveta: the panel does not list the tray icon; registering it again"


def registered_again(program) -> list[str]:
    return [line for line in program.output.splitlines() if "tray icon" in line]


def test_tray_icon_registers_with_the_watcher_already_on_the_bus(shell, tray, bus):
    program = shell.start("--gizli")

    item = tray.wait_for_item()
    menu = tray.menu()

    program.settle()
    assert tray.listed() == [item]
    assert item.property(bus, "Menu") == menu.path
    assert tray_objects(bus, item.bus_name) == {item.path: [ITEM_INTERFACE],
                                                 menu.path: [MENU_INTERFACE]}
    assert labels(menu) == MENU_EN


# How the watchers in use write an item in their list and signals.
ENTRY_FORMS = {
    "plasma-xfce-waybar": "{name}{path}",
    "gnome-appindicator": "{name}@{path}",
}


@pytest.mark.parametrize("form", ENTRY_FORMS.values(), ids=ENTRY_FORMS.keys())
def test_tray_icon_is_found_in_the_watchers_list_in_each_watchers_form(shell, bus, form):
    tray = TrayWatcher(bus, entry_form=form)
    # Without the watcher's signal the program finds its registration only in the list,
    # which it reads a moment after the watcher appeared.
    tray.list_next_silently()
    program = shell.start("--gizli")
    item = tray.wait_for_item()

    listed = tray.looks.wait(timeout=30, what="the program to read the watcher's list")[0]
    program.settle()
    assert listed == [tray.entry(item)]
    assert registered_again(program) == []
    assert len(tray.registrations) == 1


def lose_registration(tray, how: str) -> int:
    """Makes the watcher lose the program's registration; returns how many times it will
    have listed the icon once the program has registered it again."""
    if how == "unanswered":
        tray.leave_next_unanswered()
    elif how == "forgotten":
        tray.forget_next()
    else:
        tray.drop(tray.wait_for_item())
    return 2 if how == "dropped" else 1


@pytest.mark.parametrize("how", ["dropped", "unanswered", "forgotten"])
def test_tray_icon_registers_again_when_the_watcher_lost_it(shell, tray, bus, display, how):
    # "dropped": listed, then let go with the watcher's signal; "unanswered": the first
    # registration hangs; "forgotten": answered, but never listed and nothing announced.
    if how != "dropped":
        listings = lose_registration(tray, how)
    program = shell.start("--gizli")
    if how == "dropped":
        listings = lose_registration(tray, how)

    item = tray.items.wait(count=listings, timeout=30, what="the icon to be listed again")[-1]
    menu = tray.menu()

    program.settle()
    assert tray.listed() == [item]
    assert len(tray.items) == listings
    assert tray_objects(bus, item.bus_name) == {item.path: [ITEM_INTERFACE],
                                                 menu.path: [MENU_INTERFACE]}
    # One line for each registration of its own, each of which reached the watcher.
    lines = registered_again(program)
    assert lines and set(lines) == {REGISTERED_AGAIN}
    assert len(lines) <= len(tray.registrations)
    # The icon registered again is the one that works.
    assert labels(menu) == MENU_EN
    menu.click("Open Lumiveta")
    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")


def tray_icon_file(item, bus) -> Path:
    """The file a panel finds for the item's icon name, in the folder the item names."""
    name = item.property(bus, "IconName")
    return Path(item.property(bus, "IconThemePath")) / f"{name}.svg"


def test_tray_icon_shows_the_symbolic_mark_under_the_product_name(shell, tray, bus):
    shell.start("--gizli")
    item = tray.wait_for_item()
    tray.menu()

    assert item.property(bus, "Id") == "lumiveta"
    assert item.property(bus, "Title") == TITLE_EN[0]  # the default language: English
    assert item.property(bus, "Status") == "Active"
    assert item.property(bus, "XAyatanaLabel") == ""
    # By name, as a symbolic icon: hosts that recolour symbolic icons draw it in their colour.
    assert item.property(bus, "IconName") == APP_ID + "-tray-symbolic"
    icon = tray_icon_file(item, bus)
    assert icon.read_bytes() == (REPOSITORY / "icons" / "tray-symbolic.svg").read_bytes()
    image = GdkPixbuf.Pixbuf.new_from_file_at_size(str(icon), 44, 44)
    assert (image.get_width(), image.get_height(), image.get_has_alpha()) == (44, 44, True)
    rgba = pixels(image)
    # One colour on a transparent ground.
    assert len({p[:3] for p in rgba if p[3] == 255}) == 1
    assert any(p[3] == 0 for p in rgba) and any(p[3] == 255 for p in rgba)


def pixels(image) -> list[bytes]:
    data, stride, channels = image.get_pixels(), image.get_rowstride(), image.get_n_channels()
    return [bytes(data[row * stride + channels * col:][:channels])
            for row in range(image.get_height()) for col in range(image.get_width())]


def luminance(rgb) -> float:
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b) -> float:
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# Panels as desktops draw them: background, how the host recolours symbolic icons ("gtk":
# GNOME's and GTK's style sheet over the icon, "kde": Plasma's colour scheme in place of the
# icon's own sheet, None: drawn as it is) and the text colour it recolours them in.
PANELS = [
    ("gnome-dark", (0x00, 0x00, 0x00), "gtk", (0xff, 0xff, 0xff)),        # GNOME's top bar
    ("gtk-light", (0xef, 0xf0, 0xf1), "gtk", (0x23, 0x26, 0x29)),
    ("plasma-breeze-dark", (0x2a, 0x2e, 0x32), "kde", (0xfc, 0xfc, 0xfc)),
    ("plasma-breeze-light", (0xef, 0xf0, 0xf1), "kde", (0x23, 0x26, 0x29)),
    ("dark-as-is", (0x2b, 0x2b, 0x2b), None, None),
    ("light-as-is", (0xf6, 0xf5, 0xf4), None, None),
]

# The style sheet a KDE-themed icon carries, which Plasma replaces with its colour scheme's.
KDE_SHEET = re.compile(rb'(<style[^>]*id="current-color-scheme"[^>]*>)(.*?)(</style>)', re.S)


def kde_recoloured(icon: Path, text_colour, size: int) -> GdkPixbuf.Pixbuf:
    """The icon as Plasma recolours it: its "current-color-scheme" sheet replaced by one that
    gives the scheme's classes the panel's colours, ColorScheme-Text the text colour."""
    sheet = ".ColorScheme-Text {{ color:#{:02x}{:02x}{:02x}; }}".format(*text_colour).encode()
    svg, count = KDE_SHEET.subn(lambda m: m.group(1) + sheet + m.group(3), icon.read_bytes())
    assert count == 1, "the icon has no style sheet for Plasma to replace"
    loader = GdkPixbuf.PixbufLoader.new_with_type("svg")
    loader.set_size(size, size)
    loader.write(svg)
    loader.close()
    return loader.get_pixbuf()


def draw_on_panel(icon: Path, background, recolouring, text_colour,
                  size: int = 44) -> GdkPixbuf.Pixbuf:
    """The icon as the panel shows it, on a strip of the panel's colour."""
    theme = Gtk.IconTheme.new()
    theme.set_search_path([str(icon.parent)])
    info = theme.lookup_icon(icon.stem, size, Gtk.IconLookupFlags.FORCE_SIZE)
    assert info is not None, f"no icon {icon.stem} in {icon.parent}"
    if recolouring is None:
        image = GdkPixbuf.Pixbuf.new_from_file_at_size(str(icon), size, size)
    elif recolouring == "kde":
        image = kde_recoloured(icon, text_colour, size)
    else:
        colour = Gdk.RGBA()
        colour.parse("rgb({},{},{})".format(*text_colour))
        image, _ = info.load_symbolic(colour, None, None, None)
    strip = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, size * 3, size + 12)
    strip.fill(int("{:02x}{:02x}{:02x}ff".format(*background), 16))
    image.composite(strip, size, 6, size, size, size, 6, 1, 1, GdkPixbuf.InterpType.BILINEAR, 255)
    return strip


@pytest.mark.parametrize("panel, background, recolouring, text_colour", PANELS,
                         ids=[p[0] for p in PANELS])
def test_tray_mark_is_legible_on_light_and_dark_panels(shell, tray, bus, panel, background,
                                                       recolouring, text_colour):
    shell.start("--gizli")
    item = tray.wait_for_item()

    strip = draw_on_panel(tray_icon_file(item, bus), background, recolouring, text_colour)

    folder = Path(os.environ.get("LUMIVETA_E2E_LOGS", "logs/e2e")) / "tray-panels"
    folder.mkdir(parents=True, exist_ok=True)
    strip.savev(str(folder / f"{panel}.png"), "png", [], [])
    # The mark's own pixels stand out from the panel (3:1, the contrast asked of icons).
    mark = [p for p in pixels(strip) if p[:3] != bytes(background)]
    assert mark, "the icon left no mark on the panel"
    strongest = max(contrast(p, background) for p in mark)
    assert strongest >= 3, f"{panel}: contrast {strongest:.2f}"
    if recolouring:
        # Drawn in the panel's text colour, not in the icon's own grey.
        assert bytes(text_colour) in {p[:3] for p in mark}, f"{panel}: not recoloured"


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
    assert display.shown_windows(TITLE) == []
    assert notifications.all == []
    assert home.autostart_entries() == []
    assert not menu.entry("Start at login").checked


def entry_starting(program: str, extra: str = "") -> str:
    return f'[Desktop Entry]\nType=Application\nName=Lumiveta\n{extra}Exec="{program}" --gizli\n'


@pytest.mark.parametrize("entry, on", [
    (lambda program: entry_starting(program), True),
    # What desktop tools write when the user turns the entry off there.
    (lambda program: entry_starting(program, "Hidden=true\n"), False),
    (lambda program: entry_starting(program, "X-GNOME-Autostart-enabled=false\n"), False),
    # An entry left behind by a copy of the program that is no longer there.
    (lambda program: entry_starting("/opt/gone/lumiveta"), False),
], ids=["ours", "hidden", "disabled", "program-gone"])
def test_start_at_login_shows_on_only_when_the_desktop_will_start_it(shell, tray, home,
                                                                     program_path, entry, on):
    home.autostart.mkdir(parents=True)
    home.autostart_file.write_text(entry(program_path))
    shell.start("--gizli")
    menu = tray.menu()

    assert menu.entry("Start at login").checked == on

    menu.click("Start at login")

    menu.wait_checked("Start at login", not on)
    if on:
        assert home.autostart_entries() == []
    else:
        text = home.autostart_file.read_text()
        assert f'Exec="{program_path}" --gizli' in text.splitlines()
        assert "Hidden" not in text and "Autostart-enabled=false" not in text
