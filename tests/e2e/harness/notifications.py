"""A desktop notification server (org.freedesktop.Notifications) that records every Notify."""

from __future__ import annotations

import itertools
import threading
from dataclasses import dataclass, field

from gi.repository import GLib

from .bus import PrivateBus
from .waiting import Recorder

_XML = """<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>"""

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


@dataclass(frozen=True)
class Notification:
    id: int
    app_name: str
    title: str
    body: str
    icon: str = ""
    replaces_id: int = 0
    actions: tuple = ()
    hints: dict = field(default_factory=dict)
    expire_timeout: int = -1


class NotificationServer:
    def __init__(self, bus: PrivateBus) -> None:
        self._bus = bus
        self._ids = itertools.count(1)
        self._lock = threading.Lock()
        self.received = Recorder()
        self.closed = Recorder()  # ids the client asked to close
        bus.export(PATH, _XML, self._on_call)
        bus.own_name(NAME)

    def _on_call(self, _sender, _interface, method, args):
        if method == "Notify":
            app_name, replaces_id, icon, title, body, actions, hints, expire = args
            with self._lock:
                new_id = replaces_id or next(self._ids)
            self.received.append(Notification(new_id, app_name, title, body, icon, replaces_id,
                                              tuple(actions), dict(hints), expire))
            return GLib.Variant("(u)", (new_id,))
        if method == "CloseNotification":
            (note_id,) = args
            self.closed.append(note_id)
            self._bus.emit(PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (note_id, 3)))
            return None
        if method == "GetCapabilities":
            return GLib.Variant("(as)", (["body", "actions", "persistence"],))
        if method == "GetServerInformation":
            return GLib.Variant("(ssss)", ("lumiveta-e2e", "Lumiveta tests", "1.0", "1.2"))
        raise ValueError(method)

    def wait(self, title: str | None = None, count: int = 1, timeout: float = 10.0) -> list[Notification]:
        """Waits for `count` notifications (with that title, if given) and returns them."""
        match = (lambda n: n.title == title) if title is not None else None
        return self.received.wait(match, timeout, f"{count} notification(s) titled {title!r}", count)

    @property
    def all(self) -> list[Notification]:
        return self.received.snapshot()
