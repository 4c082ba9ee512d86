"""One headless GNOME Shell for a run (LUMIVETA_E2E_DISPLAY=gnome): Debian's own shell with
the AppIndicator extension switched on, on private session and system buses and a home of
its own.

It is the run's display and its session bus at once: the shell owns names there (the tray
icons' watcher, the notification server), so every test of the lane shares that bus.

GNOME 43 answers Screenshot only to a peer that owns `org.gnome.Screenshot` (or a portal's
name) and Introspect only to a portal's: the harness's connection owns both. Keys go in through a RemoteDesktop
session opened once for the run, as a remote user's would.
"""

from __future__ import annotations

import os
import shutil
import subprocess
import threading
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

from . import processes
from .bus import MainLoopThread, PrivateBus
from .home import APP_ID
from .waiting import Recorder, bound, wait_until

WIDTH, HEIGHT = 1920, 1080
SOCKET = "wayland-0"
EXTENSION = "ubuntu-appindicators@ubuntu.com"
LAUNCHER_ENTRY = Path(__file__).resolve().parents[3] / "packaging" / "lumiveta.desktop.in"

# Keys by their X keysyms, as RemoteDesktop takes them.
KEYSYMS = {"Alt": 0xFFE9, "Super": 0xFFEB, "Return": 0xFF0D, "Escape": 0xFF1B, "F4": 0xFFC1,
           "Control": 0xFFE3, "Tab": 0xFF09, "Right": 0xFF53, "Down": 0xFF54, "Up": 0xFF52}

_SETTINGS = f"""\
[org/gnome/shell]
enabled-extensions=['{EXTENSION}']
welcome-dialog-last-shown-version='999'
"""


def install_launcher_entry(home: Path) -> None:
    """The launcher entry and icon as the package installs them, where a desktop looks for
    entries: it matches windows to them by their app id."""
    applications = home / ".local" / "share" / "applications"
    applications.mkdir(parents=True, exist_ok=True)
    program = os.environ.get("LUMIVETA_E2E_PROGRAM", "lumiveta")
    entry = LAUNCHER_ENTRY.read_text()
    for key, value in {"@LV_PRODUCT_NAME@": "Lumiveta", "@LV_DESCRIPTION@": "Lumiveta",
                       "@LV_EXEC@": program, "@LV_APP_ID@": APP_ID}.items():
        entry = entry.replace(key, value)
    (applications / f"{APP_ID}.desktop").write_text(entry)
    icons = home / ".local" / "share" / "icons" / "hicolor" / "128x128" / "apps"
    icons.mkdir(parents=True)
    shutil.copy(LAUNCHER_ENTRY.parents[1] / "icons" / "128x128.png", icons / f"{APP_ID}.png")


class GnomeShell:
    lane = "gnome"
    width, height = WIDTH, HEIGHT

    def __init__(self, folder: Path, logs: Path, loop: MainLoopThread) -> None:
        self._folder = folder
        self.home = folder / "home"
        self.runtime = folder / "runtime"
        self.runtime.mkdir(mode=0o700, parents=True)
        settings = self.home / ".config" / "glib-2.0" / "settings"
        settings.mkdir(parents=True)
        (settings / "keyfile").write_text(_SETTINGS)
        install_launcher_entry(self.home)
        (self.home / ".cache").mkdir()
        # The notice that a session without a display manager has no screen lock, shown once
        # per home: as seen already. It would wait for the user before any other notice.
        (self.home / ".local" / "share" / "gnome-shell").mkdir()
        (self.home / ".local" / "share" / "gnome-shell" / "lock-warning-shown").touch()
        # The folders exist before any bus does: otherwise settings land in the real home.
        self._env = {
            "PATH": "/usr/bin:/bin", "HOME": str(self.home), "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_DATA_HOME": str(self.home / ".local" / "share"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share", "XDG_CONFIG_DIRS": "/etc/xdg",
            # Read from the keyfile above: dconf's service could not be started on these buses.
            "GSETTINGS_BACKEND": "keyfile", "LANG": "C.UTF-8", "NO_AT_BRIDGE": "1",
        }
        # mutter asks logind on the system bus and aborts without one to ask.
        self.system = PrivateBus(folder / "system", loop)
        self.bus = PrivateBus(folder / "session", loop)
        self._log = open(logs / "gnome-shell.log", "wb")
        session = {**self._env, "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
                   "DBUS_SYSTEM_BUS_ADDRESS": self.system.address}
        self.process = subprocess.Popen(
            ["gnome-shell", "--headless", "--wayland", "--no-x11",
             "--virtual-monitor", f"{WIDTH}x{HEIGHT}"],
            env=session, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
        self.remote = self.notifications = None
        try:
            for name in ("org.gnome.Shell.Introspect", "org.gnome.Mutter.RemoteDesktop",
                         "org.kde.StatusNotifierWatcher"):
                wait_until(lambda: self._alive() and self.bus.name_owner(name), 60,
                           f"{name} from GNOME Shell")
            # The notification server's name belongs to the shell's notification service, which
            # a session starts on demand and which hands every call to the shell; it stays.
            self.notifications = subprocess.Popen(
                ["gjs", "/usr/share/gnome-shell/org.gnome.Shell.Notifications"],
                env={**session, "WAYLAND_DISPLAY": SOCKET}, stdin=subprocess.DEVNULL,
                stdout=self._log, stderr=self._log)
            wait_until(lambda: self._alive() and self.bus.name_owner("org.freedesktop.Notifications"),
                       60, "GNOME Shell's notification service")
            # The names the shell's sender checks let through: Screenshot's and Introspect's.
            for name in ("org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gtk"):
                self.bus.own_name(name)
            self.remote = self._open_remote_desktop()
            # The shell opens the overview once it has started; a user leaves it for the
            # desktop.
            wait_until(self.overview_active, 60, "the overview of the shell's start")
            self.bus.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                          "Set", GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive",
                                                        GLib.Variant("b", False))))
            wait_until(lambda: not self.overview_active(), 30, "the overview to close")
            # A root session greets with a notice that stays until the user acts on it; it
            # would hold back every notice after it.
            wait_until(self.banner_shown, 30, "the shell's own first notice")
            self.click_banner()
            wait_until(lambda: not self.banner_shown(), 30, "the first notice to go")
        except BaseException:
            self.close()
            raise
        self.name = SOCKET

    def _alive(self) -> bool:
        if self.process.poll() is not None:
            raise RuntimeError(f"gnome-shell ended with {self.process.returncode}")
        return True

    def _open_remote_desktop(self) -> str:
        (path,) = self.bus.call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                                "org.gnome.Mutter.RemoteDesktop", "CreateSession", None, "(o)")
        self.bus.call("org.gnome.Mutter.RemoteDesktop", path,
                      "org.gnome.Mutter.RemoteDesktop.Session", "Start")
        return path

    def overview_active(self) -> bool:
        (value,) = self.bus.call("org.gnome.Shell", "/org/gnome/Shell",
                                 "org.freedesktop.DBus.Properties", "Get",
                                 GLib.Variant("(ss)", ("org.gnome.Shell", "OverviewActive")), "(v)")
        return value

    @property
    def pids(self) -> set[int]:
        """The run's own processes, which outlive every test."""
        return {self.process.pid, self.notifications.pid, self.bus.process.pid,
                self.system.process.pid}

    def environment(self, runtime: Path) -> dict[str, str]:
        """What a program needs to reach the shell, its runtime folder being `runtime`: the
        socket under its usual name there, as the engine's sandbox wants it."""
        link = runtime / SOCKET
        if not link.exists():
            link.symlink_to(self.runtime / SOCKET)
        # What the session has installed (the launcher entry, its icons) is the program's
        # installed files, as a package's in /usr/share.
        installed = self.home / ".local" / "share"
        return {"XDG_DATA_DIRS": f"{installed}:/usr/local/share:/usr/share",
                "WAYLAND_DISPLAY": SOCKET, "GDK_BACKEND": "wayland"}

    # --- windows ----------------------------------------------------------------------

    def windows(self) -> list[dict]:
        """Every window the shell knows: title, app-id, has-focus, is-hidden, width, height."""
        (found,) = self.bus.call("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                                 "org.gnome.Shell.Introspect", "GetWindows", None, "(a{ta{sv}})")
        return [{"id": window_id, **properties} for window_id, properties in found.items()]

    def applications(self) -> dict[str, dict]:
        """The running applications by launcher entry, as the dash shows them."""
        (found,) = self.bus.call("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                                 "org.gnome.Shell.Introspect", "GetRunningApplications", None,
                                 "(a{sa{sv}})")
        return found

    def find_windows(self, title: str) -> list["Window"]:
        return [Window(self, title)] if any(w.get("title") == title for w in self.windows()) else []

    def shown_windows(self, title: str) -> list["Window"]:
        return [window for window in self.find_windows(title) if window.viewable]

    # --- input and screenshots --------------------------------------------------------

    def keys(self, *names: str) -> None:
        """Presses the keys together, then lets them go, as a user types a shortcut."""
        syms = [KEYSYMS.get(name) or ord(name) for name in names]
        for pressed, order in ((True, syms), (False, list(reversed(syms)))):
            for sym in order:
                self.bus.call("org.gnome.Mutter.RemoteDesktop", self.remote,
                              "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym",
                              GLib.Variant("(ub)", (sym, pressed)))

    def click_banner(self) -> None:
        """A user's click on the shown notification banner: GNOME's own shortcut gives it
        the keyboard, Return activates it."""
        self.keys("Super", "n")
        self.keys("Return")

    def banner_shown(self) -> bool:
        """Whether a notification banner is drawn at the top of the screen, over the
        wallpaper (which no window may cover there while this is asked), and has come to
        rest: it slides in, and takes the keyboard only once it is there."""
        def band() -> list[bool]:
            picture = self._folder / "banner.png"
            assert self.screenshot(picture), "no screenshot"
            pixels = GdkPixbuf.Pixbuf.new_from_file(str(picture))
            data, stride, channels = (pixels.get_pixels(), pixels.get_rowstride(),
                                      pixels.get_n_channels())

            def colour(x: int, y: int) -> tuple[int, ...]:
                offset = y * stride + x * channels
                return tuple(data[offset:offset + 3])
            wallpaper = colour(WIDTH // 2, HEIGHT // 2)
            # The banner's rows, from below the top bar to its lower edge.
            return [sum(abs(a - b) for a, b in zip(colour(WIDTH // 2, y), wallpaper)) > 60
                    for y in range(40, 110, 5)]
        first = band()
        return all(first) and band() == first

    def screenshot(self, path: Path, window: int | None = None) -> bool:
        """Saves the whole screen as the shell draws it, its panel and popups included."""
        path.parent.mkdir(parents=True, exist_ok=True)
        try:
            success, _used = self.bus.call(
                "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                "org.gnome.Shell.Screenshot", "Screenshot",
                GLib.Variant("(bbs)", (False, False, str(path.resolve()))), "(bs)",
                timeout_ms=int(bound(20) * 1000))
        except GLib.Error:
            return False
        return success

    def close(self) -> None:
        if self.remote:
            try:
                self.bus.call("org.gnome.Mutter.RemoteDesktop", self.remote,
                              "org.gnome.Mutter.RemoteDesktop.Session", "Stop")
            except GLib.Error:
                pass
        if self.notifications:
            processes.stop(self.notifications)
        processes.stop(self.process)
        self._log.close()
        self.bus.close()
        self.system.close()


class Window:
    """The program's toplevel window, found by its title: hiding a window under Wayland
    destroys it, and showing it again makes a new one with a new id."""

    def __init__(self, shell: GnomeShell, title: str) -> None:
        self.shell, self.title = shell, title

    def _view(self) -> dict | None:
        return next((w for w in self.shell.windows()
                     if w.get("title") == self.title and not w.get("is-hidden")), None)

    def _shown(self) -> dict:
        view = self._view()
        assert view, f"no shown window {self.title!r}"
        return view

    @property
    def id(self) -> int:
        return self._shown()["id"]

    @property
    def size(self) -> tuple[int, int]:
        view = self._shown()
        return view["width"], view["height"]

    @property
    def viewable(self) -> bool:
        return self._view() is not None

    @property
    def focused(self) -> bool:
        view = self._view()
        return bool(view and view.get("has-focus"))

    def desktop_ids(self) -> set[str]:
        """The launcher entry the shell matched the window to (a made-up "window:…" when
        it found none)."""
        return {self._shown()["app-id"]}

    @property
    def app_id(self) -> str:
        """The app id the program gave its window (Introspect's "wm-class" under Wayland)."""
        return self._shown()["wm-class"]

    def close(self) -> None:
        """The close request of the window manager's own shortcut (Alt+F4), sent to the
        window with the focus: the window must have it."""
        wait_until(lambda: self.focused, 15, f"{self.title!r} to have the focus")
        self.shell.keys("Alt", "F4")

    def wait_viewable(self, viewable: bool = True, timeout: float = 10.0) -> None:
        wait_until(lambda: self.viewable == viewable, timeout,
                   f"the window {self.title!r} to be {'shown' if viewable else 'hidden'}")


class BusMonitor:
    """Every method call on the bus and its answer, read by a monitor connection: what the
    program asked the shell, and what the shell answered."""

    def __init__(self, bus: PrivateBus, rules: list[str]) -> None:
        self.messages = Recorder()
        self._bus = bus

        def connect() -> Gio.DBusConnection:
            connection = Gio.DBusConnection.new_for_address_sync(
                bus.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            connection.add_filter(self._filter)
            connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
                                 GLib.Variant("(asu)", (rules, 0)), None,
                                 Gio.DBusCallFlags.NONE, 5000, None)
            return connection
        self._connection = bus.loop.call(connect)
        self._lock = threading.Lock()

    def _filter(self, _connection, message: Gio.DBusMessage, incoming: bool):
        # The bus's own messages go on (the answer to BecomeMonitor among them); the watched
        # ones stop here: a monitor must never answer a call it only overhears.
        if not incoming:
            return message
        body = message.get_body()
        self.messages.append({
            "type": message.get_message_type(), "sender": message.get_sender(),
            "destination": message.get_destination(), "member": message.get_member(),
            "interface": message.get_interface(), "serial": message.get_serial(),
            "reply_to": message.get_reply_serial(),
            "body": body.unpack() if body is not None else ()})
        return message if message.get_sender() == "org.freedesktop.DBus" else None

    def calls(self, member: str, sender: str | None = None) -> list[dict]:
        return [m for m in self.messages.snapshot()
                if m["type"] == Gio.DBusMessageType.METHOD_CALL and m["member"] == member
                and (sender is None or m["sender"] == sender)]

    def reply_to(self, call: dict) -> dict | None:
        return next((m for m in self.messages.snapshot()
                     if m["reply_to"] == call["serial"] and m["destination"] == call["sender"]
                     and m["type"] in (Gio.DBusMessageType.METHOD_RETURN,
                                       Gio.DBusMessageType.ERROR)), None)

    def close(self) -> None:
        self._bus.loop.call(lambda: self._connection.close_sync(None))
