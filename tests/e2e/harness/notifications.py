"""A desktop notification server (org.freedesktop.Notifications) that records every Notify.

Like real servers it may advertise "body-markup"; it then reads each body as markup the
way GNOME Shell, Plasma and dunst do (a subset of Pango's), and `shown` is the text a user
would see. Set `hanging` and it records calls (`calls`) but never answers them, as a hung
server does.

It offers actions, as most servers do (`withdraw("actions")` makes it one that does not),
and `click` does what a server does when the user clicks a notification: `ActivationToken`
with the token for the program's window, then `ActionInvoked` with the action "default".
`click(..., impostor=True)` sends the same signals from another connection of the bus, as
any other program there could.
"""

from __future__ import annotations

import itertools
import threading
from dataclasses import dataclass, field

import gi

gi.require_version("Pango", "1.0")
from gi.repository import Gio, GLib, Pango  # noqa: E402

from .bus import NO_REPLY, PrivateBus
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
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>"""

# The notice the program shows when its window is first closed with a tray to come back from.
NOTICE_EN = ("Lumiveta keeps running in the background so notifications keep arriving. "
             'To quit, choose "Quit Lumiveta" from its icon menu.')
NOTICE_TR = ("Lumiveta arka planda çalışmaya devam ediyor; bildirimler gelmeye devam eder. "
             "Kapatmak için simgesinin menüsünden \"Lumiveta'dan çık\"ı seçin.")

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
    markup: bool = False        # the server advertised body-markup when this arrived

    @property
    def shown(self) -> str | None:
        """The body as the user sees it; None when a markup server could not read it."""
        if not self.markup:
            return self.body
        try:
            _ok, _attributes, text, _accel = Pango.parse_markup(self.body, -1, "\0")
        except GLib.Error:
            return None
        return text


class NotificationServer:
    def __init__(self, bus: PrivateBus) -> None:
        self._bus = bus
        self._ids = itertools.count(1)
        self._lock = threading.Lock()
        self._capabilities = ["body", "actions", "persistence"]
        self.hanging = False  # record calls but never answer them
        self.calls = Recorder()  # every method called, answered or not
        self.received = Recorder()
        self.closed = Recorder()  # ids the client asked to close
        bus.export(PATH, _XML, self._on_call)
        bus.own_name(NAME)

    def _on_call(self, _sender, _interface, method, args):
        self.calls.append(method)
        if self.hanging:
            return NO_REPLY
        if method == "Notify":
            app_name, replaces_id, icon, title, body, actions, hints, expire = args
            with self._lock:
                new_id = replaces_id or next(self._ids)
                markup = "body-markup" in self._capabilities
            self.received.append(Notification(new_id, app_name, title, body, icon, replaces_id,
                                              tuple(actions), dict(hints), expire, markup))
            return GLib.Variant("(u)", (new_id,))
        if method == "CloseNotification":
            (note_id,) = args
            self.closed.append(note_id)
            self._bus.emit(PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (note_id, 3)))
            return None
        if method == "GetCapabilities":
            with self._lock:
                return GLib.Variant("(as)", (list(self._capabilities),))
        if method == "GetServerInformation":
            return GLib.Variant("(ssss)", ("lumiveta-e2e", "Lumiveta tests", "1.0", "1.2"))
        raise ValueError(method)

    def advertise(self, capability: str) -> None:
        """From now on the server also advertises `capability` (for example body-markup)."""
        with self._lock:
            self._capabilities.append(capability)

    def withdraw(self, capability: str) -> None:
        """From now on the server no longer advertises `capability` (for example actions)."""
        with self._lock:
            self._capabilities.remove(capability)

    def click(self, note_id: int, token: str | None = None, action: str = "default",
              impostor: bool = False) -> None:
        """The user clicks notification `note_id`: its activation token (if given), then the
        action, both from the server or, with `impostor`, from another bus connection."""
        def send(connection: Gio.DBusConnection) -> None:
            if token is not None:
                connection.emit_signal(None, PATH, NAME, "ActivationToken",
                                       GLib.Variant("(us)", (note_id, token)))
            connection.emit_signal(None, PATH, NAME, "ActionInvoked",
                                   GLib.Variant("(us)", (note_id, action)))
            connection.flush_sync(None)

        if not impostor:
            self._bus.loop.call(lambda: send(self._bus.connection))
            return
        other = Gio.DBusConnection.new_for_address_sync(
            self._bus.address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        try:
            send(other)
        finally:
            other.close_sync(None)

    def wait(self, title: str | None = None, count: int = 1, timeout: float = 10.0) -> list[Notification]:
        """Waits for `count` notifications (with that title, if given) and returns them."""
        match = (lambda n: n.title == title) if title is not None else None
        return self.received.wait(match, timeout, f"{count} notification(s) titled {title!r}", count)

    @property
    def all(self) -> list[Notification]:
        return self.received.snapshot()
