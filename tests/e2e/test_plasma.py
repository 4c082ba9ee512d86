"""The program inside Debian's own Plasma 5.27 (KWin headless on Wayland, plasmashell, kded5):
the window and its launcher entry, the tray icon in kded5's watcher and plasmashell's panel,
its menu as the panel reads it, the close notice at plasmashell's notification server and
its click, second launches, the tray's Open with the window behind another, Quit.

Each step leaves a screenshot of the whole screen under logs/screenshots/plasma/.
"""

from __future__ import annotations

from pathlib import Path

import pytest
from gi.repository import GdkPixbuf, Gio, GLib

from harness import screenshots
from harness.gnome import BusMonitor
from harness.home import APP_ID
from harness.program import TITLE
from harness.plasma import TokenSource, coloured_mean
from harness.tray import WATCHER_NAME, WATCHER_PATH, _plain_label
from harness.waiting import wait_until
from test_lifecycle import NOTICE_EN, NOTICE_TR
from test_tray import MENU_EN, MENU_TR

pytestmark = [pytest.mark.plasma, pytest.mark.timeout(120)]

LANGUAGES = pytest.mark.parametrize("language", ["en_GB:tr", "tr_TR"], ids=["en", "tr"])
NOTICES = {"en": NOTICE_EN, "tr": NOTICE_TR}
MENUS = {"en": MENU_EN, "tr": MENU_TR}
ITEM_PATH = "/org/ayatana/NotificationItem/lumiveta"
LAUNCHER_ICON = Path(__file__).resolve().parents[2] / "icons" / "128x128.png"


@pytest.fixture
def monitor(bus) -> BusMonitor:
    watched = BusMonitor(bus, ["type='method_call'", "type='method_return'", "type='error'",
                               "type='signal'"])
    yield watched
    watched.close()


def snap(display, language: str, step: str) -> None:
    path = screenshots.FOLDER / display.lane / f"{language[:2]}-{step}.png"
    assert display.screenshot(path), f"no screenshot in {path}"


def listed_items(bus) -> list[str]:
    (value,) = bus.call(WATCHER_NAME, WATCHER_PATH, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", (WATCHER_NAME, "RegisteredStatusNotifierItems")),
                        "(v)")
    return value


def own_entries(bus, name: str) -> list[str]:
    return [entry for entry in listed_items(bus) if entry.startswith(name)]


def signals(monitor, member: str) -> list[dict]:
    return [m for m in monitor.messages.snapshot()
            if m["type"] == Gio.DBusMessageType.SIGNAL and m["member"] == member]


@LANGUAGES
def test_the_window_is_matched_to_its_launcher_entry(shell, display, language):
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    wait_until(lambda: display.painted(window.id), 30, "the start page painted")

    # The app id names the launcher entry, so KWin's title bar and the task manager show
    # its icon, not an unknown program's (KWin's own stand-in for those is yellow).
    assert window.desktop_ids() == {APP_ID}
    assert window.pid == program.pid
    launcher = GdkPixbuf.Pixbuf.new_from_file(str(LAUNCHER_ICON))
    expected = coloured_mean(launcher, 0, 0, launcher.get_width(), launcher.get_height())
    drawn = display.title_bar_icon(window.id)
    assert drawn and sum(abs(a - b) for a, b in zip(drawn, expected)) < 60, (drawn, expected)
    snap(display, language, "1-window")
    assert program.quit() == 0


@pytest.fixture
def tokens(display, environment, logs) -> TokenSource:
    source = TokenSource(display, environment, logs / "token-source.log")
    yield source
    source.close()


def host(bus) -> str:
    """plasmashell's connection: the tray's host, which reads icons and their menus."""
    (names,) = bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "ListNames", None, "(as)")
    (found,) = [n for n in names if n.startswith("org.kde.StatusNotifierHost-")]
    return bus.name_owner(found)


def registrations(monitor, name: str) -> list[dict]:
    return monitor.calls("RegisterStatusNotifierItem", name)


def layout_labels(node) -> list[str]:
    """The top-level entries of a com.canonical.dbusmenu layout as a panel draws them."""
    _id, _properties, children = node
    return ["-" if props.get("type") == "separator" else _plain_label(props.get("label", ""))
            for _child_id, props, _grandchildren in children if props.get("visible", True)]


def host_read_menu(monitor, bus, name: str) -> list[str]:
    """The menu's entries as plasmashell last read them (its GetLayout and our answer)."""
    def answered():
        calls = [c for c in monitor.calls("GetLayout", host(bus)) if c["destination"] == name]
        answers = [monitor.reply_to(c) for c in calls]
        return [a for a in answers if a and a["type"] == Gio.DBusMessageType.METHOD_RETURN]
    (_revision, root) = wait_until(answered, 15, "plasmashell to read the menu")[-1]["body"]
    return layout_labels(root)


def open_menu(display, bus, icon) -> dict:
    """A user's right click on the icon: plasmashell opens the menu it read."""
    display.click(*icon.spot, button="right")
    return wait_until(lambda: next(iter(display.popups(display.shell.pid)), None), 15,
                      "plasmashell's menu of the icon")


def choose(display, key: str) -> None:
    """Picks the menu's first ("Down") or last ("Up") entry with the keyboard, as a user
    does in an open menu."""
    display.keys(key, "Return")
    wait_until(lambda: not display.popups(display.shell.pid), 15, "the menu to close")
    display.rest_pointer()


def started_with_icon(shell, display, language: str):
    """The program started, its window shown and painted, its icon drawn in the panel."""
    display.rest_pointer()
    before = display.tray_area()
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    wait_until(lambda: display.painted(window.id), 30, "the start page painted")
    return program, window, display.new_tray_icon(before)


@LANGUAGES
def test_the_tray_icon_is_registered_with_kded5s_watcher_drawn_by_the_panel_and_its_menu_read(
        shell, bus, display, monitor, language):
    program, _window, icon = started_with_icon(shell, display, language)
    name = program.wait_registered()

    # kded5's watcher lists the icon as "name/path" and says so in its signal.
    entry = f"{name}{ITEM_PATH}"
    assert own_entries(bus, name) == [entry]
    wait_until(lambda: [m for m in signals(monitor, "StatusNotifierItemRegistered")
                        if m["body"] == (entry,)], 15, "the watcher's signal")
    # The panel draws the symbolic icon in its own text colour (that of the clock and the
    # other icons next to it), not in the grey the icon carries for hosts that draw it as it is.
    text = icon.area.darkest(icon.columns, inside=False)
    drawn = icon.area.darkest(icon.columns)
    assert sum(abs(a - b) for a, b in zip(drawn, text)) < 40, (drawn, text)
    assert sum(abs(a - 128) for a in drawn) > 150, drawn

    # What plasmashell read of the menu is every entry, in the user's language; the menu
    # it opens from the icon is that one.
    assert host_read_menu(monitor, bus, name) == MENUS[language[:2]]
    open_menu(display, bus, icon)
    wait_until(lambda: monitor.calls("AboutToShow", host(bus)), 15, "plasmashell's AboutToShow")
    snap(display, language, "2-menu")
    display.keys("Escape")
    wait_until(lambda: not display.popups(display.shell.pid), 15, "the menu to close")
    display.rest_pointer()

    # Registered once, never again: the program found itself in kded5's list.
    program.settle()
    assert [c["member"] for c in registrations(monitor, name)] == ["RegisterStatusNotifierItem"]
    assert "registering it again" not in program.output
    assert program.quit() == 0
    wait_until(lambda: not own_entries(bus, name), 15, "the icon to leave the watcher's list")


@LANGUAGES
def test_the_close_notice_is_shown_by_plasmashell_and_its_click_brings_the_window_back(
        shell, bus, display, monitor, language):
    program, window, icon = started_with_icon(shell, display, language)
    name = program.wait_registered()

    shown_before = {w["id"] for w in display.notices()}
    window.close()

    window.wait_viewable(False)
    notify = wait_until(lambda: monitor.calls("Notify", name), 15, "the notice")[0]
    answer = wait_until(lambda: monitor.reply_to(notify), 15, "the server's answer")
    assert answer["type"] == Gio.DBusMessageType.METHOD_RETURN, answer
    server = bus.call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                      "org.freedesktop.Notifications", "GetServerInformation", None, "(ssss)")
    assert server[:2] == ("Plasma", "KDE")
    assert bus.name_owner("org.freedesktop.Notifications") == host(bus)
    app_name, _replaces, app_icon, summary, body, actions, hints, _timeout = notify["body"]
    assert (app_name, app_icon, summary, body) == ("Lumiveta", APP_ID, "Lumiveta",
                                                   NOTICES[language[:2]])
    assert hints.get("desktop-entry") == APP_ID
    assert actions[:1] == ["default"]
    (notice_id,) = answer["body"]
    shown = wait_until(lambda: next((w for w in display.notices() if w["id"] not in shown_before),
                                    None), 15, "the notice's popup")
    popup = wait_until(lambda: display.at_rest(shown["id"]), 15, "the popup to come to rest")
    snap(display, language, "3-notice")

    # A click on the popup: plasmashell hands over a token KWin issued, then the click.
    display.click(popup["x"] + popup["width"] // 2, popup["y"] + popup["height"] // 2)
    window.wait_viewable(True, timeout=15)
    clicked = wait_until(lambda: [m for m in signals(monitor, "ActionInvoked")
                                  if m["body"] == (notice_id, "default")], 15, "the click")
    tokens = [m for m in signals(monitor, "ActivationToken") if m["body"][0] == notice_id]
    assert tokens and tokens[0]["serial"] < clicked[0]["serial"], tokens
    wait_until(lambda: window.focused, 15, "the window to have the focus")
    snap(display, language, "4-notice-click")

    # Quit from the menu plasmashell opens: its last entry.
    open_menu(display, bus, icon)
    choose(display, "Up")
    assert program.wait_exit() == 0
    wait_until(lambda: not own_entries(bus, name), 15, "the icon to leave the watcher's list")
    snap(display, language, "5-quit")


def second_launch(shell, language: str, token: str | None = None) -> None:
    # As a launcher starts a program: the token, if any, in the new process's environment.
    env = {"LANGUAGE": language, **({"XDG_ACTIVATION_TOKEN": token} if token else {})}
    assert shell.run(env=env).returncode == 0


@LANGUAGES
def test_a_second_launch_brings_the_hidden_window_back(shell, display, language):
    program = shell.start("--gizli", env={"LANGUAGE": language})
    program.wait_registered()
    program.settle()
    assert not display.find_windows(TITLE)

    second_launch(shell, language)

    window = program.window()
    wait_until(lambda: display.painted(window.id), 30, "the start page painted")
    snap(display, language, "6-second-launch")
    assert program.quit() == 0


@LANGUAGES
def test_a_second_launch_with_kwins_token_brings_the_window_behind_another_forward(
        shell, display, tokens, language):
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    program.wait_registered()
    tokens.cover(next(w for w in display.windows() if w["id"] == window.id))

    # Without a token KWin leaves the focus where it is; with the one it issued to the
    # window that has it, the program's window comes forward.
    second_launch(shell, language)
    program.settle()
    assert display.active_pid() == tokens.process.pid
    second_launch(shell, language, tokens.token())

    wait_until(lambda: window.focused, 15, "the window to have the focus")
    assert display.activated()[-1] == program.pid
    snap(display, language, "7-second-launch-token")
    assert program.quit() == 0


@LANGUAGES
def test_the_trays_open_brings_the_window_behind_another_forward_with_plasmas_token(
        shell, bus, display, monitor, tokens, language):
    program, window, icon = started_with_icon(shell, display, language)
    name = program.wait_registered()
    tokens.cover(next(w for w in display.windows() if w["id"] == window.id))

    open_menu(display, bus, icon)
    choose(display, "Down")

    # plasmashell handed the icon a token before the click on "Open".
    wait_until(lambda: window.focused, 15, "the window to have the focus")
    provided = [c for c in monitor.calls("ProvideXdgActivationToken", host(bus))
                if c["destination"] == name]
    clicks = [c for c in monitor.calls("Event", host(bus))
              if c["destination"] == name and c["body"][1] == "clicked"]
    assert provided and clicks and provided[0]["serial"] < clicks[-1]["serial"], (provided, clicks)
    assert display.activated()[-1] == program.pid
    snap(display, language, "8-tray-open")
    assert program.quit() == 0
