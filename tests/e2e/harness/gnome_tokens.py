"""A window in GNOME Shell that asks mutter for an activation token at each key typed into
it, as a launcher does for the click that starts something."""

from __future__ import annotations

import subprocess
import sys
from pathlib import Path

from . import processes
from .waiting import bound, wait_until

FIXTURES = Path(__file__).resolve().parents[1] / "fixtures"
TITLE = "token source"


class TokenSource:
    """mutter issues a token for the serial of an input event the window received while it
    had the focus: each request follows a key typed into it through the shell's
    RemoteDesktop session."""

    def __init__(self, shell, env: dict[str, str], log: Path) -> None:
        self.shell = shell
        self._log = open(log, "wb")
        self.process = subprocess.Popen(
            [sys.executable, str(FIXTURES / "token_source.py")],
            env={**env, "GDK_BACKEND": "wayland", "NO_AT_BRIDGE": "1"},
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self._log)
        assert self._line() == "ready"
        wait_until(self.focused, 15, "the token source to have the focus")

    def focused(self) -> bool:
        return any(w.get("title") == TITLE and w.get("has-focus") for w in self.shell.windows())

    def cover(self) -> None:
        """Maximises itself (Super+Up, the shell's shortcut), over every other window."""
        self.shell.keys("Super", "Up")
        wait_until(lambda: any(w.get("title") == TITLE and w.get("width", 0) >= self.shell.width
                               for w in self.shell.windows()), 15,
                   "the token source to fill the screen")

    def _line(self) -> str:
        line = self.process.stdout.readline().decode().strip()
        if not line:
            raise AssertionError(f"the token source ended with {self.process.wait(bound(10))}")
        return line

    def token(self) -> str:
        assert self.focused(), "the token source does not have the focus"
        self.shell.keys("t")
        kind, _, value = self._line().partition(" ")
        assert kind == "token" and value, f"no token from mutter: {kind} {value}"
        return value

    def close(self) -> None:
        processes.stop(self.process)
        self.process.stdout.close()
        self._log.close()
