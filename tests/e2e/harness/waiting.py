"""Waiting for something to happen, always with a deadline."""

from __future__ import annotations

import os
import threading
import time
from typing import Callable, TypeVar

T = TypeVar("T")

# Every bound is multiplied by this: on a slow machine (a sanitizer build, a loaded host)
# tests wait longer instead of failing. A wait that succeeds costs no more for it.
PATIENCE = max(1.0, float(os.environ.get("LUMIVETA_E2E_PATIENCE", "1")))


def bound(seconds: float) -> float:
    """A time bound scaled to the machine."""
    return seconds * PATIENCE


def program_waits(scale: float) -> dict[str, str]:
    """The program's environment for a test that waits out one of its own real-time waits
    (a hang bound, a retry pause, the start page's time-outs or resend countdown, the
    bridge's polling times): those run
    at `scale` of their length in a test build, more on a slow machine. The real lengths are
    checked by the unit and script tests."""
    return {"LUMIVETA_ZAMAN": f"{min(1.0, scale * PATIENCE):.6f}"}


class WaitTimeout(AssertionError):
    """Raised when an awaited condition did not come true in time."""


def wait_until(check: Callable[[], T], timeout: float, what: str, interval: float = 0.02) -> T:
    """Polls `check` until it returns a truthy value and returns that value.

    For state that lives outside this process (files, windows, exit codes), where
    no notification reaches us; in-process fakes use `Recorder.wait` instead.
    """
    timeout = bound(timeout)
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


class Recorder:
    """A thread-safe list that fakes append to and tests wait on."""

    def __init__(self) -> None:
        self._items: list = []
        self._changed = threading.Condition()

    def append(self, item) -> None:
        with self._changed:
            self._items.append(item)
            self._changed.notify_all()

    def snapshot(self) -> list:
        with self._changed:
            return list(self._items)

    def __len__(self) -> int:
        with self._changed:
            return len(self._items)

    def wait(self, match: Callable[[object], bool] | None = None, timeout: float = 10.0,
             what: str = "an entry", count: int = 1) -> list:
        """Blocks until at least `count` entries satisfy `match`; returns them all."""
        match = match or (lambda _item: True)
        timeout = bound(timeout)
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                found = [item for item in self._items if match(item)]
                if len(found) >= count:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    raise WaitTimeout(
                        f"timed out after {timeout:g} s waiting for {what}; "
                        f"recorded so far: {self._items!r}")
                self._changed.wait(left)
