"""The program inside Debian's own Plasma 5.27 (KWin headless on Wayland, plasmashell, kded5):
the window and its launcher entry, the tray icon in kded5's watcher and plasmashell's panel,
its menu as the panel reads it, the close notice at plasmashell's notification server and
its click, second launches, the tray's Open with the window behind another, Quit.

Each step leaves a screenshot of the whole screen under logs/screenshots/plasma/.
"""

from __future__ import annotations

import sys
import time
from pathlib import Path

import pytest
from gi.repository import Gio, GLib

from harness import screenshots
from harness.gnome import BusMonitor
from harness.home import APP_ID
from harness.tray import ITEM_INTERFACE, TrayMenu, WATCHER_NAME, WATCHER_PATH
from harness.waiting import wait_until
from test_lifecycle import NOTICE_EN, NOTICE_TR
from test_tray import MENU_EN, MENU_TR

pytestmark = [pytest.mark.plasma, pytest.mark.timeout(120)]

LANGUAGES = pytest.mark.parametrize("language", ["en_GB:tr", "tr_TR"], ids=["en", "tr"])
NOTICES = {"en": NOTICE_EN, "tr": NOTICE_TR}
MENUS = {"en": MENU_EN, "tr": MENU_TR}
ITEM_PATH = "/org/ayatana/NotificationItem/lumiveta"
FIXTURES = Path(__file__).resolve().parent / "fixtures"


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

    # The app id names the launcher entry, so KWin's title bar and the task manager show
    # its name and icon, not an unknown program's.
    assert window.desktop_ids() == {APP_ID}
    assert window.pid == program.pid
    snap(display, language, "1-window")
    assert program.quit() == 0
