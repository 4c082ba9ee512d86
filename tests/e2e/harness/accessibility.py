"""The accessibility bus (AT-SPI) of a test: what a screen reader reads of the program's
menus and fields, the only outside view of a context menu's entries.

The bus launcher (`screen_reader.AccessibilityBus`) runs on the test's private bus; its
address goes to the program explicitly, so that nothing reads a stale address from the
display's root window, which every test of a run shares.
"""

from __future__ import annotations

import json
import subprocess
from pathlib import Path

from .bus import PrivateBus
from .screen_reader import BUS_NAME, AccessibilityBus
from .waiting import WaitTimeout, bound, wait_until

_READER = Path(__file__).with_name("atspi_read.py")


class Accessibility:
    def __init__(self, bus: PrivateBus, home_environment: dict[str, str], display: str,
                 logs: Path) -> None:
        self._bus = AccessibilityBus(bus, home_environment, logs)
        self._env = {"DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": bus.address,
                     "PATH": "/usr/bin:/bin"}
        (self.address,) = bus.call(BUS_NAME, "/org/a11y/bus", BUS_NAME, "GetAddress",
                                   reply_type="(s)")

    @property
    def environment(self) -> dict[str, str]:
        """What the program needs to be read: its toolkit's bridge on, and the bus."""
        return {"NO_AT_BRIDGE": "0", "AT_SPI_BUS_ADDRESS": self.address}

    def _read(self, *what: str):
        out = subprocess.run(["/usr/bin/python3", str(_READER), *what],
                             env={**self._env, "AT_SPI_BUS_ADDRESS": self.address},
                             capture_output=True, text=True, timeout=bound(30), check=True).stdout
        return json.loads(out)

    def _shown_menu(self) -> list[str] | None:
        return self._read() or None

    def wait_focused_text(self, text: str | None = None, timeout: float = 20.0) -> None:
        """Until a text field of the program's active window has the keyboard, holding
        `text` if given."""
        def ready():
            widget = self._read("focus")
            return (widget is not None and widget["role"] == "text"
                    and (text is None or widget["text"] == text))
        wait_until(ready, timeout, f"a focused text field holding {text!r}", interval=0.2)

    def find_bar(self) -> dict | None:
        """The shown find bar as {"text": its entry's text, "status": its label}, or None."""
        return self._read("find")

    def wait_find_status(self, text: str, status: str, timeout: float = 20.0) -> None:
        """Until the shown find bar holds `text` and its label says `status`."""
        seen = [None]

        def ready():
            seen[0] = self.find_bar()
            return seen[0] == {"text": text, "status": status}
        try:
            wait_until(ready, timeout, f"the find bar at {text!r} saying {status!r}",
                       interval=0.2)
        except WaitTimeout as timeout_error:
            raise WaitTimeout(f"{timeout_error}; it shows {seen[0]}") from None

    def wait_no_find_bar(self, timeout: float = 20.0) -> None:
        """Until the program's window shows no find bar."""
        wait_until(lambda: self.find_bar() is None, timeout, "no shown find bar", interval=0.2)

    def wait_menu(self, timeout: float = 20.0) -> list[str]:
        """The entries of the program's shown pop-up menu, top level only, separators as "-"."""
        return wait_until(self._shown_menu, timeout, "a shown menu of the program", interval=0.2)

    def wait_no_menu(self, timeout: float = 20.0) -> None:
        """Until no pop-up menu of the program is shown."""
        wait_until(lambda: self._shown_menu() is None, timeout, "no shown menu", interval=0.2)

    def close(self) -> None:
        self._bus.close()
