"""The accessibility bus (AT-SPI) of a test: what a screen reader reads of the program's
menus and fields, the only outside view of a context menu's entries.

The bus launcher (`screen_reader.AccessibilityBus`) runs on the test's private bus; its
address goes to the program explicitly, so that nothing reads a stale address from the
display's root window, which every test of a run shares. What is shown is read through the
screen reader's client (`screen_reader.AtspiClient`), which finds the program on the bus by
its application id.
"""

from __future__ import annotations

from pathlib import Path

from .bus import PrivateBus
from .product import APP_ID
from .screen_reader import BUS_NAME, AccessibilityBus, AtspiClient, Unreadable
from .waiting import WaitTimeout, wait_until

# A read that failed because something went away while it was read: neither shown nor gone.
_UNREAD = object()


class Accessibility:
    def __init__(self, bus: PrivateBus, home_environment: dict[str, str], logs: Path) -> None:
        self._bus = AccessibilityBus(bus, home_environment, logs)
        (self.address,) = bus.call(BUS_NAME, "/org/a11y/bus", BUS_NAME, "GetAddress",
                                   reply_type="(s)")
        self._client = AtspiClient(bus.address, logs / "accessibility-client.log")

    @property
    def environment(self) -> dict[str, str]:
        """What the program needs to be read: its toolkit's bridge on, and the bus."""
        return {"NO_AT_BRIDGE": "0", "AT_SPI_BUS_ADDRESS": self.address}

    def _read(self, what: str):
        try:
            return self._client.ask({"ask": what, "name": APP_ID})
        except Unreadable:
            return _UNREAD

    def _shown_menu(self) -> list[str] | None:
        entries = self._read("menu")
        return entries if entries is not _UNREAD and entries else None

    def wait_focused_text(self, text: str | None = None, timeout: float = 20.0) -> None:
        """Until a text field of the program's active window has the keyboard, holding
        `text` if given."""
        def ready():
            widget = self._read("focus")
            return (widget is not None and widget is not _UNREAD and widget["role"] == "text"
                    and (text is None or widget["text"] == text))
        wait_until(ready, timeout, f"a focused text field holding {text!r}", interval=0.2)

    def find_bar(self) -> dict | None:
        """The shown find bar as {"text": its entry's text, "status": its label}, or None."""
        return self._client.ask({"ask": "find", "name": APP_ID})

    def wait_find_status(self, text: str, status: str, timeout: float = 20.0) -> None:
        """Until the shown find bar holds `text` and its label says `status`."""
        seen = [None]

        def ready():
            seen[0] = self._read("find")
            return seen[0] == {"text": text, "status": status}
        try:
            wait_until(ready, timeout, f"the find bar at {text!r} saying {status!r}",
                       interval=0.2)
        except WaitTimeout as timeout_error:
            raise WaitTimeout(f"{timeout_error}; it shows {seen[0]}") from None

    def wait_no_find_bar(self, timeout: float = 20.0) -> None:
        """Until the program's window shows no find bar."""
        wait_until(lambda: self._read("find") is None, timeout, "no shown find bar",
                   interval=0.2)

    def wait_menu(self, timeout: float = 20.0) -> list[str]:
        """The entries of the program's shown pop-up menu, top level only, separators as "-"."""
        return wait_until(self._shown_menu, timeout, "a shown menu of the program", interval=0.2)

    def wait_no_menu(self, timeout: float = 20.0) -> None:
        """Until no pop-up menu of the program is shown."""
        wait_until(lambda: self._read("menu") == [], timeout, "no shown menu", interval=0.2)

    def close(self) -> None:
        self._client.close()
        self._bus.close()
