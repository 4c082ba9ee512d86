"""One headless sway for a Wayland run: windows through its IPC, screenshots with grim,
keys with wtype, and activation tokens the compositor itself issued.

sway refuses to start as root, and the run is root inside its user namespace: sway gets a
user namespace of its own in which it is an ordinary user (its files still belong to us).
"""

from __future__ import annotations

import glob
import json
import subprocess
import threading
from pathlib import Path

from gi.repository import Gio

from . import processes
from .token_source import TokenSourceProcess
from .waiting import Recorder, bound, wait_until

WIDTH, HEIGHT = 1920, 1080
SOCKET = "wayland-1"
FIXTURES = Path(__file__).resolve().parents[1] / "fixtures"

CONFIG = f"""\
xwayland disable
output HEADLESS-1 mode {WIDTH}x{HEIGHT} position 0 0
# Windows keep the size they ask for, as on a stacking desktop: tiled, every window would
# take the whole screen and no size could be checked.
for_window [title=".*"] floating enable
default_border none
default_floating_border none
# Focus only through xdg-activation, as GNOME and Plasma grant it: a new window does not
# take it, a request with a token the compositor issued does.
no_focus [title=".*"]
focus_on_window_activation focus
"""


class Compositor:
    lane = "wayland"

    def __init__(self, folder: Path, log_path: Path) -> None:
        folder.mkdir(mode=0o700, parents=True, exist_ok=True)
        self.runtime = folder
        (folder / "config").write_text(CONFIG)
        self._log = open(log_path, "wb")
        self._env = {"PATH": "/usr/bin:/bin", "HOME": str(folder), "XDG_RUNTIME_DIR": str(folder),
                     "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                     # No GPU here: wlroots draws in memory.
                     "WLR_RENDERER": "pixman", "WAYLAND_DISPLAY": SOCKET}
        self.process = subprocess.Popen(
            ["unshare", "--map-user=1000", "--map-group=1000", "sway", "-c", str(folder / "config")],
            env={**self._env, "WAYLAND_DISPLAY": ""}, stdin=subprocess.DEVNULL,
            stdout=self._log, stderr=self._log)
        self.socket = folder / SOCKET
        self.keyboard = None
        try:
            self._env["SWAYSOCK"] = wait_until(self._ipc_socket, 15, "sway's IPC socket")
            # A keyboard on the seat for the whole run, as a desktop has. Without one a client
            # binds its keyboard only when a typing wtype's appears, and misses its first key.
            self.keyboard = subprocess.Popen(["wtype", "-s", "86400000"], env=self._env,
                                             stdin=subprocess.DEVNULL, stdout=self._log,
                                             stderr=self._log)
            wait_until(self._has_keyboard, 15, "the seat's keyboard")
        except AssertionError:
            self.close()
            raise
        self.name = str(self.socket)

    @property
    def pids(self) -> set[int]:
        """The run's own processes, which outlive every test."""
        return {self.process.pid, self.keyboard.pid}

    def _ipc_socket(self) -> str | None:
        if self.process.poll() is not None:
            raise RuntimeError(f"sway ended with {self.process.returncode}")
        found = glob.glob(str(self.runtime / "sway-ipc.*.sock"))
        return found[0] if found and self.socket.exists() else None

    def _has_keyboard(self) -> bool:
        inputs = self.swaymsg("-t", "get_inputs", check=False)
        return inputs.returncode == 0 and any(
            device.get("type") == "keyboard" for device in json.loads(inputs.stdout))

    def swaymsg(self, *args: str, check: bool = True) -> subprocess.CompletedProcess:
        return subprocess.run(["swaymsg", *args], env=self._env, capture_output=True, text=True,
                              timeout=bound(10), check=check)

    def environment(self, runtime: Path) -> dict[str, str]:
        """What a program needs to reach the compositor, its runtime folder being `runtime`.

        The socket appears there under its usual name: the engine's sandbox lets its web
        process reach $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY only, never an absolute path.
        """
        link = runtime / SOCKET
        if not link.exists():
            link.symlink_to(self.socket)
        return {"WAYLAND_DISPLAY": SOCKET, "GDK_BACKEND": "wayland"}

    # --- windows ----------------------------------------------------------------------

    def views(self) -> list[dict]:
        """Every shown toplevel window, as sway's tree describes it."""
        tree = json.loads(self.swaymsg("-t", "get_tree").stdout)
        found, nodes = [], [tree]
        while nodes:
            node = nodes.pop()
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                found.append(node)
        return found

    def find_windows(self, title: str) -> list["Window"]:
        return [Window(self, view["pid"]) for view in self.views() if view.get("name") == title]

    def shown_windows(self, title: str) -> list["Window"]:
        return [window for window in self.find_windows(title) if window.viewable]

    def focused_pid(self) -> int | None:
        return next((view["pid"] for view in self.views() if view.get("focused")), None)

    def type_keys(self, text: str) -> None:
        """Types `text` into the focused window through a virtual keyboard."""
        subprocess.run(["wtype", text], env=self._env, check=True, timeout=bound(10),
                       capture_output=True)

    def screenshot(self, path: Path, window: int | None = None) -> bool:
        """Saves the whole output, or the area of the shown window with that con id."""
        area = []
        if window is not None:
            view = next((v for v in self.views() if v["id"] == window), None)
            if view is None:
                return False
            rect = view["rect"]
            area = ["-g", f"{rect['x']},{rect['y']} {rect['width']}x{rect['height']}"]
        result = subprocess.run(["grim", *area, str(path)], env=self._env, capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=bound(20))
        return result.returncode == 0

    def close(self) -> None:
        if self.keyboard:
            processes.stop(self.keyboard)
        processes.stop(self.process)
        self._log.close()


class FocusLog:
    """The pid of every window that got the focus, in order, from sway's window events."""

    def __init__(self, compositor: Compositor) -> None:
        self.focused = Recorder()
        self.process = subprocess.Popen(
            # Line by line: swaymsg buffers its output when it goes to a pipe.
            ["stdbuf", "-oL", "swaymsg", "-r", "-m", "-t", "subscribe", '["window", "tick"]'],
            env=compositor._env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        # sway greets a tick subscriber with a first tick: from then on no event is missed.
        self.focused.wait(lambda entry: entry == "subscribed", what="the subscription")

    def _read(self) -> None:
        for line in self.process.stdout:
            event = json.loads(line)
            if event.get("first"):
                self.focused.append("subscribed")
            elif event.get("change") == "focus":
                self.focused.append(event["container"].get("pid"))

    def of(self, pid: int) -> list[int]:
        return [entry for entry in self.focused.snapshot() if entry == pid]

    def close(self) -> None:
        processes.stop(self.process)
        self._reader.join(bound(10))
        self.process.stdout.close()


class Window:
    """A program's toplevel window, found by the program's process: hiding a window under
    Wayland destroys its toplevel, and showing it again makes a new one with a new id."""

    def __init__(self, compositor: Compositor, pid: int) -> None:
        self.compositor, self.pid = compositor, pid

    def _view(self) -> dict | None:
        return next((v for v in self.compositor.views() if v["pid"] == self.pid), None)

    @property
    def id(self) -> int:
        view = self._view()
        assert view, f"no shown window of process {self.pid}"
        return view["id"]

    @property
    def size(self) -> tuple[int, int]:
        view = self._view()
        assert view, f"no shown window of process {self.pid}"
        return view["rect"]["width"], view["rect"]["height"]

    @property
    def viewable(self) -> bool:
        return self._view() is not None

    @property
    def focused(self) -> bool:
        view = self._view()
        return bool(view and view.get("focused"))

    def desktop_ids(self) -> set[str]:
        """The name by which a desktop matches the window to its launcher entry: the app id."""
        view = self._view()
        assert view, f"no shown window of process {self.pid}"
        return {view["app_id"]}

    def close(self) -> None:
        """The close request a user's click on the close button sends (xdg_toplevel.close)."""
        self.compositor.swaymsg(f"[con_id={self.id}]", "kill")

    def wait_viewable(self, viewable: bool = True, timeout: float = 10.0) -> None:
        wait_until(lambda: self.viewable == viewable, timeout,
                   f"the window of process {self.pid} to be {'shown' if viewable else 'hidden'}")


class TokenSource(TokenSourceProcess):
    """A focused client that asks the compositor for activation tokens, as a launcher or a
    panel does when the user starts something from it.

    sway issues a token only for the serial of an input event the client received: each
    request follows a key typed into its window with the virtual keyboard.
    """

    compositor_name = "the compositor"

    def __init__(self, compositor: Compositor, env: dict[str, str], log: Path) -> None:
        self.compositor = compositor
        super().__init__(env, log)
        wait_until(lambda: any(v["pid"] == self.process.pid for v in compositor.views()), 10,
                   "the token source's window")
        # Its window takes the focus the way a user's click would give it.
        compositor.swaymsg(f"[pid={self.process.pid}]", "focus")
        wait_until(lambda: compositor.focused_pid() == self.process.pid, 10,
                   "the token source to have the focus")

    def token(self) -> str:
        focused = self.compositor.focused_pid()
        assert focused == self.process.pid, f"the focus is at process {focused}, not the token source"
        return self._token_after(lambda: self.compositor.type_keys("t"))



class Mako:
    """mako, a real notification daemon of Wayland desktops, on the test's bus: it draws
    its popups on the compositor, `makoctl list` says what it holds, `invoke` clicks one and
    `signals` records what it tells the clients."""

    def __init__(self, compositor: Compositor, bus, folder: Path, log: Path,
                 desktop_entry: str) -> None:
        self._env = {**compositor._env, "DBUS_SESSION_BUS_ADDRESS": bus.address}
        # Its defaults, not the machine's, and one criterion: `makoctl list` does not say
        # which launcher entry a notification named, a rule matching it leaves a file.
        self._entry_seen = folder / "entry-seen"
        config = folder / "mako.conf"
        config.write_text(f"[desktop-entry={desktop_entry}]\n"
                          f"on-notify=exec touch {self._entry_seen}\n")
        self._bus = bus
        # What it tells the clients of a click, in order: (signal, arguments).
        self.signals = Recorder()
        self._subscription = bus.loop.call(lambda: bus.connection.signal_subscribe(
            None, "org.freedesktop.Notifications", None, "/org/freedesktop/Notifications", None,
            Gio.DBusSignalFlags.NONE,
            lambda _c, _s, _p, _i, member, args: self.signals.append((member, args.unpack()))))
        self._log = open(log, "wb")
        self.process = subprocess.Popen(["mako", "-c", str(config)], env=self._env,
                                        stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=self._log)

    def shown(self) -> list[dict]:
        """The notifications it holds, newest first: app name, summary and body as sent."""
        out = subprocess.run(["makoctl", "list"], env=self._env, capture_output=True, text=True,
                             timeout=bound(10), check=True).stdout
        return [{key: value["data"] for key, value in entry.items()}
                for entry in json.loads(out)["data"][0]]

    def entry_seen(self) -> bool:
        """Whether a notification named the launcher entry it was started for."""
        return self._entry_seen.exists()

    def invoke(self, notification: int, action: str = "default") -> None:
        """mako's own click on one of its notifications, as its bindings make it."""
        subprocess.run(["makoctl", "invoke", "-n", str(notification), action], env=self._env,
                       capture_output=True, timeout=bound(10), check=True)

    def close(self) -> None:
        self._bus.loop.call(lambda: self._bus.connection.signal_unsubscribe(self._subscription))
        processes.stop(self.process)
        self._log.close()
