"""The token source (fixtures/token_source.py) as a process: a window of its own that asks its
compositor for an activation token, as a launcher does, each time a key reaches it. Each
desktop's lane gives it the focus and types the key in its own way."""
from __future__ import annotations

import subprocess
import sys
from pathlib import Path
from typing import Callable

from . import processes
from .waiting import bound

FIXTURES = Path(__file__).resolve().parents[1] / "fixtures"


class TokenSourceProcess:
    compositor_name = "the compositor"

    def __init__(self, env: dict[str, str], log: Path) -> None:
        self._log = open(log, "wb")
        self.process = subprocess.Popen(
            [sys.executable, str(FIXTURES / "token_source.py")],
            env={**env, "GDK_BACKEND": "wayland", "NO_AT_BRIDGE": "1"},
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self._log)
        assert self._line() == "ready"

    def _line(self) -> str:
        line = self.process.stdout.readline().decode().strip()
        if not line:
            raise AssertionError(f"the token source ended with {self.process.wait(bound(10))}")
        return line

    def _token_after(self, press_key: Callable[[], None]) -> str:
        """The token the compositor issued for the key `press_key` typed into the window."""
        press_key()
        kind, _, value = self._line().partition(" ")
        assert kind == "token" and value, f"no token from {self.compositor_name}: {kind} {value}"
        return value

    def close(self) -> None:
        processes.stop(self.process)
        self.process.stdout.close()
        self._log.close()
