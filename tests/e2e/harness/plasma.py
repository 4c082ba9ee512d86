"""One headless Plasma 5.27 session for a run (LUMIVETA_E2E_DISPLAY=plasma): KWin on a virtual
output, plasmashell with its panel, tray and notification server, kded5 with the tray icons'
watcher, on private session and system buses and a home of their own.

It is the run's display and its session bus at once, as in the GNOME lane.

KWin tells what it knows of the windows through a script of its own that calls the harness
back on every change; pictures come from KWin's ScreenShot2, clicks and keys from its
fake-input device. KWin lets a program use those two only when a launcher entry for its
executable names them: the home holds one for the harness's interpreter.
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

from . import processes
from .bus import MainLoopThread, PrivateBus
from .gnome import install_launcher_entry
from .home import APP_ID
from .kwin_input import FakeInput
from .token_source import TokenSourceProcess
from .waiting import Recorder, bound, wait_until

WIDTH, HEIGHT = 1920, 1080
SOCKET = "wayland-0"
LIBEXEC = Path("/usr/lib/x86_64-linux-gnu/libexec")
FIXTURES = Path(__file__).resolve().parents[1] / "fixtures"
TRAY_ICON = Path(__file__).resolve().parents[3] / "icons" / "tray-symbolic.svg"

# Evdev key codes, as the fake-input device takes them.
KEYS = {"Down": 108, "Up": 103, "Return": 28, "Escape": 1, "t": 20}

INTERPRETER = Path(sys.executable).resolve()
_HARNESS_ENTRY = f"""\
[Desktop Entry]
Type=Application
Name=Lumiveta end-to-end tests
Exec={INTERPRETER}
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
"""

# The user's settings of a fresh home, but for what a headless run cannot have: no screen
# lock, and notices that stay until they are acted on (a popup's 5 s would be over before a
# slow run looks at it).
_SETTINGS = {
    "kscreenlockerrc": "[Daemon]\nAutolock=false\nLockOnResume=false\n",
    "plasmanotifyrc": "[Notifications]\nPopupTimeout=600000\n",
}

_REPORTER_PATH = "/org/lumiveta/E2E/KWin"
_REPORTER_XML = """<node><interface name="org.lumiveta.E2E.KWin">
  <method name="Windows"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/></method>
</interface></node>"""

# Reports every window on each change: (event, id of the window it concerns, the list).
_REPORTER_SCRIPT = """\
(function () {
  var service = %(service)s;
  function describe(c) {
    var g = c.frameGeometry;
    return {id: String(c.internalId), title: c.caption, app_id: c.desktopFileName,
            pid: c.pid, active: c.active, minimized: c.minimized, normal: c.normalWindow,
            notification: c.notification, popup: c.popupMenu || c.popupWindow,
            x: g.x, y: g.y, width: g.width, height: g.height};
  }
  function report(event, c) {
    var id = c ? String(c.internalId) : "";
    var windows = workspace.clientList().filter(function (w) {
      return !(event == "removed" && String(w.internalId) == id);
    });
    callDBus(service, "%(path)s", "org.lumiveta.E2E.KWin", "Windows", event, id,
             JSON.stringify(windows.map(describe)));
  }
  function watch(c) {
    c.captionChanged.connect(function () { report("caption", c); });
    c.frameGeometryChanged.connect(function () { report("geometry", c); });
    c.minimizedChanged.connect(function () { report("minimized", c); });
  }
  workspace.clientList().forEach(watch);
  workspace.clientAdded.connect(function (c) { watch(c); report("added", c); });
  workspace.clientRemoved.connect(function (c) { report("removed", c); });
  workspace.clientActivated.connect(function (c) { report("activated", c); });
  report("loaded", null);
})();
"""


class PlasmaSession:
    lane = "plasma"

    def __init__(self, folder: Path, logs: Path, loop: MainLoopThread) -> None:
        self._folder = folder
        self.home = folder / "home"
        self.runtime = folder / "runtime"
        self.runtime.mkdir(mode=0o700, parents=True)
        config = self.home / ".config"
        config.mkdir(parents=True)
        for name, text in _SETTINGS.items():
            (config / name).write_text(text)
        install_launcher_entry(self.home)
        # The tray icon where the package installs it, in the theme, where the panel finds it
        # by its name. (Into the folder the program names when it runs from the build tree
        # the panel looks only after the themes, where it finds the launcher's icon by the
        # start of the name.)
        symbolic = self.home / ".local" / "share" / "icons" / "hicolor" / "symbolic" / "apps"
        symbolic.mkdir(parents=True)
        shutil.copy(TRAY_ICON, symbolic / f"{APP_ID}-tray-symbolic.svg")
        applications = self.home / ".local" / "share" / "applications"
        # Under the name of Debian's own entry for the interpreter, which it hides: KWin reads
        # the first entry it finds for an executable, in no set order.
        (applications / f"{INTERPRETER.name}.desktop").write_text(_HARNESS_ENTRY)
        (self.home / ".cache").mkdir()
        # The folders exist before any bus does: otherwise settings land in the real home.
        self._env = {
            "PATH": "/usr/bin:/bin", "HOME": str(self.home), "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_CONFIG_HOME": str(config), "XDG_DATA_HOME": str(self.home / ".local" / "share"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share", "XDG_CONFIG_DIRS": "/etc/xdg",
            "LANG": "C.UTF-8", "NO_AT_BRIDGE": "1", **self.desktop_environment(),
        }
        self.system = PrivateBus(folder / "system", loop)
        self.bus = PrivateBus(folder / "session", loop)
        self._env.update(DBUS_SESSION_BUS_ADDRESS=self.bus.address,
                         DBUS_SYSTEM_BUS_ADDRESS=self.system.address)
        self._logs = logs
        self._processes: list[tuple[subprocess.Popen, object]] = []
        self.windows_seen = Recorder()   # (event, window id, windows) as KWin reported them
        self.input = None
        try:
            self._start_kwin()
            self.input = FakeInput(self.runtime / SOCKET)
            self._watch_windows()
            clients = {**self._env, "WAYLAND_DISPLAY": SOCKET, "QT_QPA_PLATFORM": "wayland"}
            # plasmashell refuses to load its shell without the activity manager.
            self._start("kactivitymanagerd", [str(LIBEXEC / "kactivitymanagerd")], clients)
            wait_until(lambda: self._alive() and self.bus.name_owner("org.kde.ActivityManager"),
                       60, "the activity manager")
            # kded5 holds the tray icons' watcher, plasmashell their host, the panel that
            # draws them and the notification server.
            self._start("kded5", ["kded5"], clients)
            wait_until(lambda: self._alive() and self.bus.name_owner("org.kde.StatusNotifierWatcher"),
                       60, "kded5's StatusNotifierWatcher")
            self.shell = self._start("plasmashell", ["plasmashell", "--no-respawn"], clients)
            wait_until(lambda: self._alive() and self.bus.name_owner("org.freedesktop.Notifications"),
                       90, "plasmashell's notification server")
            wait_until(lambda: self._alive() and self._host_registered(), 60,
                       "plasmashell's tray registered with the watcher")
            self.panel = wait_until(lambda: self._alive() and self._panel(), 60,
                                    "plasmashell's panel")
        except BaseException:
            self.close()
            raise
        self.name = SOCKET

    @staticmethod
    def desktop_environment() -> dict[str, str]:
        """What a Plasma session tells every program it starts."""
        return {"XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_DESKTOP": "KDE",
                "XDG_SESSION_TYPE": "wayland", "KDE_FULL_SESSION": "true",
                "KDE_SESSION_VERSION": "5"}

    def _start(self, name: str, command: list[str], env: dict[str, str]) -> subprocess.Popen:
        log = open(self._logs / f"{name}.log", "wb")
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=log)
        self._processes.append((process, log))
        return process

    def _alive(self) -> bool:
        for process, _log in self._processes:
            if process.poll() is not None:
                raise RuntimeError(f"{process.args[0]} ended with {process.returncode}")
        return True

    def _start_kwin(self) -> None:
        # KWin looks launcher entries up in KDE's cache of them: built before it starts, it
        # holds the harness's entry.
        subprocess.run(["kbuildsycoca5", "--noincremental"], env=self._env, check=True,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=bound(60))
        # Debian gives kwin_wayland a file capability (CAP_SYS_RESOURCE) that the run's
        # namespaces cannot grant, and the kernel refuses to execute it: a plain copy has none.
        kwin = self._folder / "kwin_wayland"
        shutil.copyfile("/usr/bin/kwin_wayland", kwin)
        kwin.chmod(0o755)
        self._start("kwin_wayland",
                    [str(kwin), "--virtual", "--no-lockscreen", "--width", str(WIDTH),
                     "--height", str(HEIGHT), "--socket", SOCKET], self._env)
        wait_until(lambda: self._alive() and self._scripting_ready()
                   and (self.runtime / SOCKET).exists(), 60, "KWin")

    def _scripting_ready(self) -> bool:
        # KWin takes its name on the bus before its objects are there.
        try:
            self.bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                          "isScriptLoaded", GLib.Variant("(s)", ("reporter",)), "(b)")
        except GLib.Error:
            return False
        return True

    def _watch_windows(self) -> None:
        def on_call(_sender, _interface, _method, args):
            event, window, listed = args
            self.windows_seen.append((event, window, json.loads(listed)))
            return None
        self.bus.export(_REPORTER_PATH, _REPORTER_XML, on_call)
        service = self.bus.connection.get_unique_name()
        self.run_script("reporter", _REPORTER_SCRIPT % {"service": json.dumps(service),
                                                        "path": _REPORTER_PATH}, keep=True)
        self.windows_seen.wait(lambda entry: entry[0] == "loaded", timeout=30,
                               what="KWin's first list of windows")

    def run_script(self, name: str, source: str, keep: bool = False) -> None:
        """Runs a KWin script; unless `keep`, unloads it once it has run."""
        path = self._folder / f"{name}.js"
        path.write_text(source)
        def call(method: str, *args: str) -> None:
            self.bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method,
                          GLib.Variant(f"({'s' * len(args)})", args) if args else None)
        call("loadScript", str(path), name)
        call("start")
        if not keep:
            call("unloadScript", name)

    def _host_registered(self) -> bool:
        (value,) = self.bus.call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                 "org.freedesktop.DBus.Properties", "Get",
                                 GLib.Variant("(ss)", ("org.kde.StatusNotifierWatcher",
                                                       "IsStatusNotifierHostRegistered")), "(v)")
        return value

    def _panel(self) -> dict | None:
        return next((w for w in self.windows() if w["pid"] == self.shell.pid
                     and w["width"] == WIDTH and w["height"] < 100 and w["y"] > HEIGHT // 2), None)

    @property
    def pids(self) -> set[int]:
        """The run's own processes, which outlive every test: the session's, and the KIO
        workers plasmashell starts detached (their sockets lie in the session's runtime
        folder)."""
        workers = {pid for pid in processes.descendants(os.getpid())
                   if str(self.runtime) in processes.command_line(pid)}
        return {process.pid for process, _log in self._processes} | workers | {
            self.bus.process.pid, self.system.process.pid}

    def environment(self, runtime: Path) -> dict[str, str]:
        """What a program started in the session gets: the socket under its usual name in
        its runtime folder (as the engine's sandbox wants it), and the session's names."""
        link = runtime / SOCKET
        if not link.exists():
            link.symlink_to(self.runtime / SOCKET)
        # What the session has installed (the launcher entry, its icons) is the program's
        # installed files, as a package's in /usr/share.
        installed = self.home / ".local" / "share"
        return {"XDG_DATA_DIRS": f"{installed}:/usr/local/share:/usr/share",
                "WAYLAND_DISPLAY": SOCKET, "GDK_BACKEND": "wayland", **self.desktop_environment()}

    # --- windows ----------------------------------------------------------------------

    def windows(self) -> list[dict]:
        """Every window KWin knows now: id, title, app_id, pid, active, geometry."""
        seen = self.windows_seen.snapshot()
        return seen[-1][2] if seen else []

    def find_windows(self, title: str) -> list["Window"]:
        return [Window(self, title)] if any(w["title"] == title for w in self.windows()) else []

    def shown_windows(self, title: str) -> list["Window"]:
        return [window for window in self.find_windows(title) if window.viewable]

    def activated(self) -> list[int]:
        """The process of every window that got the focus, in order."""
        by_id = {}
        order = []
        for event, window, listed in self.windows_seen.snapshot():
            by_id.update({w["id"]: w["pid"] for w in listed})
            if event == "activated" and window:
                order.append(by_id.get(window))
        return order

    def active_pid(self) -> int | None:
        return next((w["pid"] for w in self.windows() if w["active"]), None)

    def _on_window(self, name: str, window: str, statement: str) -> None:
        """Runs a script statement on the window `c` with that id."""
        self.run_script(name, "workspace.clientList().forEach(function (c) {\n"
                              f"  if (String(c.internalId) == {json.dumps(window)}) {statement}\n"
                              "});\n")

    def close_window(self, window_id: str) -> None:
        """The window manager's close request (a click on the title bar's close button)."""
        self._on_window("close", window_id, "c.closeWindow();")

    # --- input and screenshots --------------------------------------------------------

    def keys(self, *names: str) -> None:
        for name in names:
            self.input.key(KEYS[name])

    def click(self, x: float, y: float, button: str = "left") -> None:
        self.input.click(x, y, {"left": 0x110, "right": 0x111}[button])

    def rest_pointer(self) -> None:
        """Moves the pointer onto the bare desktop, as a user's hand leaves the panel: a
        hovered tray icon is drawn lighter, with its tooltip over it."""
        self.input.move(40, HEIGHT // 2)

    def capture(self, window: str | None = None) -> GdkPixbuf.Pixbuf:
        """The screen (or one window, by its id) as KWin composes it."""
        read_end, write_end = os.pipe()
        method, args = (("CaptureWorkspace", ({}, 0)) if window is None
                        else ("CaptureWindow", (window, {}, 0)))
        signature = "(a{sv}h)" if window is None else "(sa{sv}h)"
        # The list holds a copy of the write end until it is freed: the picture is read by
        # its size, not to the pipe's end.
        handed = Gio.UnixFDList()
        handed.append(write_end)
        os.close(write_end)
        try:
            reply, _fds = self.bus.loop.call(lambda: self.bus.connection.call_with_unix_fd_list_sync(
                "org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2",
                "org.kde.KWin.ScreenShot2", method, GLib.Variant(signature, args),
                GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, int(bound(20) * 1000),
                handed, None), timeout=bound(30))
            (info,) = reply.unpack()
            size = info["stride"] * info["height"]
            data = bytearray()
            while len(data) < size:
                chunk = os.read(read_end, size - len(data))
                if not chunk:
                    raise GLib.Error(f"KWin's picture ended after {len(data)} of {size} bytes")
                data += chunk
        finally:
            os.close(read_end)
        # QImage's 32-bit formats lie in memory as B, G, R, A.
        data[0::4], data[2::4] = data[2::4], data[0::4]
        return GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(data)), GdkPixbuf.Colorspace.RGB,
                                               True, 8, info["width"], info["height"],
                                               info["stride"])

    def screenshot(self, path: Path, window: str | None = None) -> bool:
        """Saves the whole screen as KWin composes it, panel and popups included."""
        path.parent.mkdir(parents=True, exist_ok=True)
        try:
            picture = self.capture(window)
        except GLib.Error:
            return False
        return picture.savev(str(path), "png", [], [])

    def tray_area(self) -> "Area":
        """The right half of the panel, where the tray and the clock are."""
        panel = self.panel
        return Area(self.capture(), panel["x"] + panel["width"] // 2, panel["y"],
                    panel["width"] // 2, panel["height"])

    def new_tray_icon(self, before: "Area", timeout: float = 30.0) -> "TrayIcon":
        """Where the panel draws an icon that was not in the tray `before`, once the tray
        has come to rest: it slides the icons aside as one comes in."""
        def settled():
            first = self.tray_area()
            columns = before.changed_columns(first)
            return (columns and first.first_change(self.tray_area()) is None
                    and TrayIcon(first, columns))
        return wait_until(settled, timeout, "a new icon in the panel's tray")

    def painted(self, window: str) -> bool:
        """Whether a window shows more than a blank page: many colours in a grid of points."""
        try:
            picture = self.capture(window)
        except GLib.Error:
            return False
        data, stride, channels = picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()
        colours = {bytes(data[y * stride + x * channels:][:3])
                   for y in range(0, picture.get_height(), 8)
                   for x in range(0, picture.get_width(), 8)}
        return len(colours) > 16

    def title_bar_icon(self, window: str) -> tuple[int, ...] | None:
        """The mean of the coloured (not grey) points where the title bar of a window on
        top draws the window's icon, at its left end."""
        view = next((w for w in self.windows() if w["id"] == window), None)
        return view and coloured_mean(self.capture(), view["x"], view["y"], 32, 32)

    def move_window(self, window: str, x: int, y: int, width: int, height: int) -> None:
        """Moves and resizes a window, as a user drags its title bar and its edges."""
        geometry = json.dumps({"x": x, "y": y, "width": width, "height": height})
        self._on_window("move", window, f"c.frameGeometry = {geometry};")

    def activate_window(self, window: str) -> None:
        """Gives a window the focus, as a user's pick of it in the task manager does."""
        self._on_window("activate", window, "workspace.activeClient = c;")

    def at_rest(self, window: str) -> dict | None:
        """The window, once it has come to rest: the same place and picture twice in a row
        (popups slide to their place)."""
        def view() -> dict | None:
            return next((w for w in self.windows() if w["id"] == window), None)
        first, picture = view(), self._picture(window)
        second, again = view(), self._picture(window)
        return first if first and first == second and picture and picture == again else None

    def _picture(self, window: str) -> bytes | None:
        try:
            return self.capture(window).get_pixels()
        except GLib.Error:
            return None

    def popups(self, pid: int) -> list[dict]:
        """The popup menus a process has open."""
        return [w for w in self.windows() if w["popup"] and w["pid"] == pid]

    def notices(self) -> list[dict]:
        """The notification popups on the screen."""
        return [w for w in self.windows() if w["notification"]]

    def close(self) -> None:
        if self.input:
            self.input.close()
        for process, log in reversed(self._processes):
            processes.stop(process)
            log.close()
        self.bus.close()
        self.system.close()


class Area:
    """A rectangle of a screenshot, compared column by column."""

    def __init__(self, picture: GdkPixbuf.Pixbuf, x: int, y: int, width: int, height: int) -> None:
        self.x, self.y, self.width, self.height = x, y, width, height
        data, stride, channels = picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()
        self._rows = [data[(y + row) * stride + x * channels:][:width * channels]
                      for row in range(height)]
        self._channels = channels

    def _column_changed(self, other: "Area", column: int) -> bool:
        # A drawn icon, not the shadow of a window that shows through the panel.
        offset = column * self._channels
        return any(sum(abs(a - b) for a, b in zip(mine[offset:offset + 3],
                                                  theirs[offset:offset + 3])) > 90
                   for mine, theirs in zip(self._rows, other._rows))

    def changed_columns(self, other: "Area") -> range | None:
        """The screen columns of the leftmost run of columns that differ."""
        changed = [self._column_changed(other, column) for column in range(self.width)]
        if True not in changed:
            return None
        start = changed.index(True)
        end = start
        while end < len(changed) and changed[end]:
            end += 1
        return range(self.x + start, self.x + end)

    def first_change(self, other: "Area") -> tuple[int, int] | None:
        """The screen position of the middle of the leftmost run of columns that differ."""
        columns = self.changed_columns(other)
        if columns is None:
            return None
        return (columns.start + columns.stop) // 2, self.y + self.height // 2

    def darkest(self, columns: range, inside: bool = True) -> tuple[int, int, int]:
        """The darkest colour in those screen columns (or, with `inside` false, outside them)."""
        found = (255, 255, 255)
        for row in self._rows:
            for column in range(self.width):
                if ((self.x + column) in columns) != inside:
                    continue
                offset = column * self._channels
                colour = tuple(row[offset:offset + 3])
                if sum(colour) < sum(found):
                    found = colour
        return found


def coloured_mean(picture: GdkPixbuf.Pixbuf, x: int, y: int, width: int, height: int
                  ) -> tuple[int, ...] | None:
    """The mean colour of the opaque points of a rectangle that are not grey."""
    data, stride, channels = picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()
    points = []
    for row in range(y, y + height):
        for column in range(x, x + width):
            offset = row * stride + column * channels
            colour = tuple(data[offset:offset + 3])
            opaque = channels < 4 or data[offset + 3] > 200
            if opaque and max(colour) - min(colour) > 60:
                points.append(colour)
    if not points:
        return None
    return tuple(sum(point[i] for point in points) // len(points) for i in range(3))


@dataclass(frozen=True)
class TrayIcon:
    """An icon as the panel draws it: the tray's picture and the icon's columns in it."""
    area: Area
    columns: range

    @property
    def spot(self) -> tuple[int, int]:
        return (self.columns.start + self.columns.stop) // 2, self.area.y + self.area.height // 2


class TokenSource(TokenSourceProcess):
    """A window that asks KWin for an activation token at each key typed into it, as a
    launcher does for the click that starts something; KWin grants one only to the window
    that has the focus."""

    compositor_name = "KWin"

    def __init__(self, session: PlasmaSession, env: dict[str, str], log: Path) -> None:
        self.session = session
        super().__init__(env, log)
        self.window = wait_until(lambda: next((w["id"] for w in session.windows()
                                               if w["pid"] == self.process.pid), None), 15,
                                 "the token source's window")

    def cover(self, window: dict) -> None:
        """Takes the focus (KWin gives none to a window that opens without a token while
        another has it) and lies over `window`, as a user picks it and drags it there."""
        self.session.activate_window(self.window)
        wait_until(lambda: self.session.active_pid() == self.process.pid, 15,
                   "the token source to have the focus")
        self.session.move_window(self.window, window["x"], window["y"], window["width"],
                                 window["height"])
        wait_until(lambda: self._view() and self._view()["x"] == window["x"]
                   and self._view()["width"] == window["width"], 15,
                   "the token source over the window")

    def _view(self) -> dict | None:
        return next((w for w in self.session.windows() if w["id"] == self.window), None)

    def token(self) -> str:
        active = self.session.active_pid()
        assert active == self.process.pid, f"the focus is at process {active}, not the token source"
        return self._token_after(lambda: self.session.keys("t"))


class Window:
    """The program's toplevel window, found by its title: hiding a window under Wayland
    destroys it, and showing it again makes a new one with a new id."""

    def __init__(self, session: PlasmaSession, title: str) -> None:
        self.session, self.title = session, title

    def _view(self) -> dict | None:
        return next((w for w in self.session.windows()
                     if w["title"] == self.title and not w["minimized"]), None)

    def _shown(self) -> dict:
        view = self._view()
        assert view, f"no shown window {self.title!r}"
        return view

    @property
    def id(self) -> str:
        return self._shown()["id"]

    @property
    def pid(self) -> int:
        return self._shown()["pid"]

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
        return bool(view and view["active"])

    def desktop_ids(self) -> set[str]:
        """The launcher entry KWin names the window by (the app id under Wayland)."""
        return {self._shown()["app_id"]}

    def close(self) -> None:
        """The close button's request, sent by KWin."""
        self.session.close_window(self.id)

    def wait_viewable(self, viewable: bool = True, timeout: float = 10.0) -> None:
        wait_until(lambda: self.viewable == viewable, timeout,
                   f"the window {self.title!r} to be {'shown' if viewable else 'hidden'}")
