"""Starting the built program directly, talking to it over the bus, and stopping it."""

from __future__ import annotations

import os
import signal
import subprocess
from pathlib import Path

from gi.repository import GLib

from .bus import PrivateBus
from .home import Home
from .product import APP_ID, PRODUCT_NAME
from .waiting import bound, wait_until

OBJECT_PATH = "/" + APP_ID.replace(".", "/")
TITLE = PRODUCT_NAME  # the window's title
WIDTH, HEIGHT = 1280, 820


# The sanitizer build of the program reads its settings from these; nothing else of ours
# reaches the program.
SANITIZER_SETTINGS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def environment(home: Home, bus: PrivateBus, display) -> dict[str, str]:
    """The whole environment of the program; nothing leaks in from ours."""
    return {
        **{name: os.environ[name] for name in SANITIZER_SETTINGS if name in os.environ},
        "PATH": "/usr/local/bin:/usr/bin:/bin",
        **home.environment(),
        **display.environment(home.runtime),
        # Always explicit: unset, GLib would start a bus of its own through X11.
        "DBUS_SESSION_BUS_ADDRESS": bus.address,
        "LANG": "C.UTF-8",
        "GSETTINGS_BACKEND": "memory",
        "NO_AT_BRIDGE": "1",
    }


class Process:
    """One run of the program started by Launcher.start()."""

    def __init__(self, launcher: "Launcher", args: list[str], env: dict[str, str], log: Path) -> None:
        self.launcher, self.args, self.log = launcher, args, log
        with open(log, "wb") as output:
            # A session of its own, so that a stop reaches the engine's helper processes too.
            self.popen = subprocess.Popen([launcher.path, *args], env=env, stdin=subprocess.DEVNULL,
                                          stdout=output, stderr=subprocess.STDOUT,
                                          start_new_session=True)

    @property
    def pid(self) -> int:
        return self.popen.pid

    @property
    def output(self) -> str:
        return self.log.read_text(errors="replace")

    def running(self) -> bool:
        return self.popen.poll() is None

    def wait_registered(self, timeout: float = 15.0) -> str:
        """Waits until the program holds its application id on the bus; returns its unique name."""
        bus = self.launcher.bus

        def owner():
            self._check_running()
            return bus.name_owner(APP_ID)
        return wait_until(owner, timeout, f"{APP_ID} on the session bus")

    def _check_running(self) -> None:
        if not self.running():
            raise AssertionError(f"the program ended with {self.popen.returncode}:\n{self.output}")

    def window(self, viewable: bool | None = True, timeout: float = 15.0):
        """Waits for the program's window (shown, hidden, or either when viewable is None)."""
        def found():
            self._check_running()
            return next((w for w in self.launcher.display.find_windows(TITLE)
                         if viewable is None or w.viewable == viewable), None)
        return wait_until(found, timeout, f"the {TITLE!r} window", interval=0.05)

    def activate(self, action: str, parameter: GLib.Variant | None = None) -> None:
        """Activates an exported application action, as a desktop shell would."""
        self.launcher.bus.call(APP_ID, OBJECT_PATH, "org.gtk.Actions", "Activate",
                               GLib.Variant("(sava{sv})", (action, [parameter] if parameter else [], {})))

    def actions(self) -> list[str]:
        (names,) = self.launcher.bus.call(APP_ID, OBJECT_PATH, "org.gtk.Actions", "List", None, "(as)")
        return names

    def settle(self) -> None:
        """Returns once the program has handled what it was sent so far and our fakes have
        recorded what it sent back: a round trip to its main loop, then one through ours."""
        self.actions()
        self.launcher.bus.loop.call(lambda: None)

    def wait_exit(self, timeout: float = 15.0) -> int:
        try:
            return self.popen.wait(bound(timeout))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout:g} s") from None

    def quit(self, timeout: float = 15.0) -> int:
        """Ends the program through its quit action; returns the exit code."""
        self.activate("quit")
        return self.wait_exit(timeout)

    def kill(self) -> None:
        try:
            os.killpg(self.popen.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.popen.wait()

    def stop(self) -> None:
        """Quits cleanly if the program still answers on the bus, otherwise kills it."""
        if self.running():
            try:
                self.quit(timeout=10)
            except (GLib.Error, AssertionError):
                pass
        # Whatever the program left behind in its session goes too.
        try:
            os.killpg(self.popen.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if self.running():
            self.kill()


class Launcher:
    """Starts the program with the test's environment and stops every run at the end."""

    def __init__(self, path: str, env: dict[str, str], bus: PrivateBus, display, logs: Path) -> None:
        self.path, self.env, self.bus, self.display, self.logs = path, env, bus, display, logs
        self.runs: list[Process] = []
        self._count = 0

    def _log(self, suffix: str = "") -> Path:
        self._count += 1
        return self.logs / f"program-{self._count}{suffix}.log"

    def start(self, *args: str, env: dict[str, str] | None = None) -> Process:
        """Starts the program in the background with `args`; `env` adds to the test's environment."""
        process = Process(self, list(args), {**self.env, **(env or {})},
                          self._log())
        self.runs.append(process)
        return process

    def run(self, *args: str, env: dict[str, str] | None = None, timeout: float = 20.0) -> subprocess.CompletedProcess:
        """Runs the program to its end (a second launch, say) and returns its exit code and output."""
        log = self._log("-run")
        result = subprocess.run([self.path, *args], env={**self.env, **(env or {})},
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=timeout)
        log.write_text(f"exit code {result.returncode}\n--- stdout\n{result.stdout}\n--- stderr\n{result.stderr}")
        return result

    def stop_all(self) -> None:
        for process in reversed(self.runs):
            process.stop()


def quit_program(bus: PrivateBus) -> None:
    """Ends the running program as the tray's quit entry does, and waits until it is gone."""
    bus.call(APP_ID, OBJECT_PATH, "org.gtk.Actions", "Activate",
             GLib.Variant("(sava{sv})", ("quit", [], {})))
    wait_until(lambda: bus.name_owner(APP_ID) is None, 30, "the program to end")
