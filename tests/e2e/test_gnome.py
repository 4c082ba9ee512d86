"""The program inside Debian's own GNOME Shell 43 (headless, Wayland) with the AppIndicator
extension: the window and its launcher entry, the tray icon in the extension's watcher, the
close notice at the shell's notification server and its click, second launches with a token
and without, the tray's Open with the window behind another, Quit.

Each step leaves a screenshot of the whole screen under logs/screenshots/gnome/.
"""

from __future__ import annotations

import time

import pytest
from gi.repository import Gio, GLib

from harness import screenshots
from harness.gnome import BusMonitor
from harness.gnome_tokens import TokenSource
from harness.home import APP_ID
from harness.notifications import NOTICE_EN, NOTICE_TR
from harness.tray import ITEM_INTERFACE, MENU_EN, MENU_TR, TrayMenu, WATCHER_NAME, WATCHER_PATH
from harness.waiting import wait_until

pytestmark = [pytest.mark.gnome, pytest.mark.timeout(120)]

LANGUAGES = pytest.mark.parametrize("language", ["en_GB:tr", "tr_TR"], ids=["en", "tr"])
NOTICES = {"en": NOTICE_EN, "tr": NOTICE_TR}
MENUS = {"en": MENU_EN, "tr": MENU_TR}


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


def tray_menu(bus, program) -> TrayMenu:
    """The icon's menu, found as the extension finds it: from the watcher's entry."""
    name = program.wait_registered()
    entry = wait_until(lambda: next((e for e in listed_items(bus) if e.startswith(name)), None),
                       30, "the tray icon in the extension's watcher")
    path = entry[len(name):].lstrip("@")
    (menu_path,) = bus.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", (ITEM_INTERFACE, "Menu")), "(v)")
    menu = TrayMenu(bus, name, menu_path)
    wait_until(menu.answers, 15, "the tray menu on the bus")
    return menu


def labels(menu) -> list[str]:
    return ["-" if entry.kind == "separator" else entry.label for entry in menu.layout()]


@LANGUAGES
def test_the_window_is_matched_to_its_launcher_entry(shell, display, language):
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()

    # The app id names the launcher entry, so the dash and the task switcher show its
    # name and icon, not an unknown program's.
    assert window.desktop_ids() == {f"{APP_ID}.desktop"}
    assert window.app_id == APP_ID
    wait_until(lambda: f"{APP_ID}.desktop" in display.applications(), 15,
               "the running application under its launcher entry")
    snap(display, language, "1-window")
    assert program.quit() == 0


def signals(monitor, member: str) -> list[dict]:
    return [m for m in monitor.messages.snapshot()
            if m["type"] == Gio.DBusMessageType.SIGNAL and m["member"] == member]


def registrations(monitor, program) -> list[dict]:
    """The program's own registrations of its icon with the watcher (the library's first
    one among them) and its looks in the watcher's list."""
    name = program.wait_registered()
    return [c for c in monitor.calls("RegisterStatusNotifierItem", name)] + [
        c for c in monitor.calls("Get", name) if c["body"] == (WATCHER_NAME,
                                                                "RegisteredStatusNotifierItems")]


@LANGUAGES
def test_the_tray_icon_is_registered_with_the_extensions_watcher_and_its_menu_read(
        shell, bus, display, monitor, language):
    program = shell.start(env={"LANGUAGE": language})
    program.window()
    menu = tray_menu(bus, program)
    name = program.wait_registered()

    # The extension lists the icon as "name@/path" and says so in its signal.
    entry = f"{name}@/org/ayatana/NotificationItem/lumiveta"
    assert [e for e in listed_items(bus) if e.startswith(name)] == [entry]
    wait_until(lambda: [m for m in signals(monitor, "StatusNotifierItemRegistered")
                        if m["body"] == (entry,)], 15, "the extension's signal")
    assert labels(menu) == MENUS[language[:2]]
    snap(display, language, "2-tray")
    program.settle()
    assert [c["member"] for c in registrations(monitor, program)] == [
        "RegisterStatusNotifierItem"]
    assert program.quit() == 0
    wait_until(lambda: not any(e.startswith(name) for e in listed_items(bus)), 15,
               "the icon to leave the watcher's list")


@LANGUAGES
def test_closing_leaves_the_notice_at_gnome_shells_server_and_a_second_launch_brings_it_back(
        shell, bus, display, monitor, language):
    started = time.monotonic()
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    menu = tray_menu(bus, program)
    name = program.wait_registered()

    window.close()

    window.wait_viewable(False)
    notify = wait_until(lambda: monitor.calls("Notify", name), 15, "the notice")[0]
    answer = wait_until(lambda: monitor.reply_to(notify), 15, "the server's answer")
    assert answer["type"] == Gio.DBusMessageType.METHOD_RETURN, answer
    server = bus.call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                      "org.freedesktop.Notifications", "GetServerInformation", None, "(ssss)")
    assert server[:2] == ("gnome-shell", "GNOME")
    app_name, _replaces, icon, summary, body, actions, hints, _timeout = notify["body"]
    assert (app_name, icon, summary, body) == ("Lumiveta", APP_ID, "Lumiveta",
                                               NOTICES[language[:2]])
    assert hints.get("desktop-entry") == APP_ID
    # The shell offers clicks: the notice's click is its default action.
    assert actions[:1] == ["default"]
    wait_until(display.banner_shown, 15, "the notice's banner")
    snap(display, language, "3-notice")

    # Started again from the launcher: the hidden window comes back.
    assert shell.run(env={"LANGUAGE": language}).returncode == 0
    window.wait_viewable(True, timeout=15)
    snap(display, language, "4-back")

    # The icon was registered once in all that time: the program found itself in the
    # extension's list (its first look would have come 3 s after the start).
    wait_until(lambda: time.monotonic() - started > 6, 30, "the program's first look")
    program.settle()
    assert [c["member"] for c in registrations(monitor, program)] == [
        "RegisterStatusNotifierItem"]
    assert "registering it again" not in program.output

    menu.click(MENUS[language[:2]][-1])
    assert program.wait_exit() == 0
    wait_until(lambda: not any(e.startswith(name) for e in listed_items(bus)), 15,
               "the icon to leave the watcher's list")
    snap(display, language, "5-quit")


@pytest.fixture
def tokens(display, environment, logs) -> TokenSource:
    source = TokenSource(display, environment, logs / "token-source.log")
    yield source
    source.close()


def second_launch(shell, language: str, token: str | None = None) -> None:
    # As a launcher starts a program: the token, if any, in the new process's environment.
    env = {"LANGUAGE": language, **({"XDG_ACTIVATION_TOKEN": token} if token else {})}
    assert shell.run(env=env).returncode == 0


@LANGUAGES
def test_a_second_launch_with_mutters_token_brings_the_window_behind_another_forward(
        shell, display, language, request):
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    program.wait_registered()
    # A window opened after it takes the focus, as the shell gives it to a new window, and
    # is maximised over it.
    tokens = request.getfixturevalue("tokens")
    tokens.cover()

    # Without a token the shell leaves the focus where it is; with the one it issued to the
    # window that has it, the program's window comes forward.
    second_launch(shell, language)
    program.settle()
    assert tokens.focused() and not window.focused
    second_launch(shell, language, tokens.token())

    wait_until(lambda: window.focused, 15, "the window to have the focus")
    snap(display, language, "6-second-launch-token")
    assert program.quit() == 0


@LANGUAGES
def test_the_trays_open_brings_the_window_behind_another_forward_with_the_extensions_token(
        shell, bus, display, monitor, language, request):
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    tray_menu(bus, program)
    name = program.wait_registered()
    tokens = request.getfixturevalue("tokens")
    tokens.cover()
    assert not window.focused

    # The keyboard's road to the icon: Ctrl+Alt+Tab gives the top bar the keyboard at
    # "Activities"; past the focused window's name and the clock comes the extension's
    # first icon, ours; space opens its menu, Down and Return pick "Open".
    display.keys("Control", "Alt", "Tab")
    for _ in range(3):
        display.keys("Right")
    display.keys(" ")
    wait_until(lambda: [c for c in monitor.calls("AboutToShow") if c["destination"] == name],
               15, "the extension to open the icon's menu")
    display.keys("Down")
    display.keys("Return")

    # The extension handed the icon a token before the click on "Open".
    wait_until(lambda: window.focused, 15, "the window to have the focus")
    provided = [c for c in monitor.calls("ProvideXdgActivationToken") if c["destination"] == name]
    clicks = [c for c in monitor.calls("Event") if c["destination"] == name
              and c["body"][1] == "clicked"]
    assert provided and clicks and provided[0]["serial"] < clicks[-1]["serial"], (provided, clicks)
    assert not tokens.focused()
    snap(display, language, "7-tray-open")
    assert program.quit() == 0


@LANGUAGES
def test_a_click_on_the_notice_in_the_shells_message_list_brings_the_hidden_window_back(
        shell, bus, display, monitor, language):
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    name = program.wait_registered()
    window.close()
    window.wait_viewable(False)
    notify = wait_until(lambda: monitor.calls("Notify", name), 15, "the notice")[0]
    (notice,) = wait_until(lambda: monitor.reply_to(notify), 15, "the server's answer")["body"]
    wait_until(display.banner_shown, 15, "the notice's banner")

    # Super+V opens the message list with the keyboard on the newest notice; Return is its
    # click (on the banner itself it is not).
    display.keys("Super", "v")
    display.keys("Return")

    window.wait_viewable(True, timeout=15)
    wait_until(lambda: [m for m in signals(monitor, "ActionInvoked")
                        if m["body"] == (notice, "default")], 15, "the click")
    # GNOME Shell 43 sends no token with the click.
    assert [m for m in signals(monitor, "ActivationToken") if m["body"][0] == notice] == []
    snap(display, language, "8-notice-click")
    # The message list stays open, holding the keyboard, until the user leaves it.
    display.keys("Escape")
    assert program.quit() == 0
