"""A StatusNotifierWatcher that tray icons register with, and a client for their menus.

The menu is read and clicked over com.canonical.dbusmenu, as a panel would do it.
"""

from __future__ import annotations

import threading
import time
from dataclasses import dataclass, field

from gi.repository import Gio, GLib

from .bus import NO_REPLY, PrivateBus
from .waiting import Recorder, wait_until

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
# The program's tray menu in each language, separators as "-".
MENU_EN = ["Open Lumiveta", "-", "Attendance", "Add expense", "Scan business card", "-",
           "Change company", "Start at login", "-", "Quit Lumiveta"]
MENU_TR = ["Lumiveta'yı aç", "-", "Mesai", "Masraf ekle", "Kartvizit tara", "-",
           "Şirketi değiştir", "Oturum açılınca başlat", "-", "Lumiveta'dan çık"]

_XML = """<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""


@dataclass(frozen=True)
class MenuEntry:
    id: int
    label: str          # without mnemonic underscores
    kind: str           # "standard" or "separator"
    toggle_type: str    # "", "checkmark" or "radio"
    toggle_state: int   # 0 off, 1 on, -1 unknown
    enabled: bool
    visible: bool
    children: tuple = field(default=())

    @property
    def checked(self) -> bool:
        return self.toggle_state == 1


def _plain_label(text: str) -> str:
    # dbusmenu marks the mnemonic with "_" and writes a literal underscore as "__".
    return text.replace("__", "\0").replace("_", "").replace("\0", "_")


def _entry(node) -> MenuEntry:
    item_id, props, children = node
    return MenuEntry(
        id=item_id,
        label=_plain_label(props.get("label", "")),
        kind=props.get("type", "standard"),
        toggle_type=props.get("toggle-type", ""),
        toggle_state=props.get("toggle-state", -1),
        enabled=props.get("enabled", True),
        visible=props.get("visible", True),
        children=tuple(_entry(child) for child in children),
    )


class TrayMenu:
    def __init__(self, bus: PrivateBus, bus_name: str, path: str) -> None:
        self._bus, self.bus_name, self.path = bus, bus_name, path

    def layout(self) -> list[MenuEntry]:
        """The visible top-level entries, top to bottom."""
        _revision, root = self._bus.call(self.bus_name, self.path, MENU_INTERFACE, "GetLayout",
                                         GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        return [entry for entry in _entry(root).children if entry.visible]

    def answers(self) -> bool:
        """Whether the menu object is on the bus yet: an item may register with the
        watcher a moment before its menu is exported."""
        try:
            self.layout()
            return True
        except GLib.Error as error:
            if "UnknownMethod" in error.message or "UnknownObject" in error.message:
                return False
            raise

    def entry(self, label: str) -> MenuEntry:
        for entry in self.layout():
            if entry.label == label:
                return entry
        raise LookupError(f"no tray entry {label!r}; the menu has "
                          f"{[e.label or e.kind for e in self.layout()]}")

    def wait_checked(self, label: str, checked: bool = True, timeout: float = 10.0) -> MenuEntry:
        """Waits until a check entry shows that state (the program handles clicks asynchronously)."""
        return wait_until(lambda: (e := self.entry(label)).checked == checked and e, timeout,
                          f"tray entry {label!r} to be {'checked' if checked else 'unchecked'}")

    def click(self, label: str) -> None:
        entry = self.entry(label)
        self._bus.call(self.bus_name, self.path, MENU_INTERFACE, "Event",
                       GLib.Variant("(isvu)", (entry.id, "clicked", GLib.Variant("i", 0),
                                               int(time.time()) & 0xFFFFFFFF)))


@dataclass(frozen=True)
class TrayItem:
    bus_name: str
    path: str

    def property(self, bus: PrivateBus, name: str):
        (value,) = bus.call(self.bus_name, self.path, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", (ITEM_INTERFACE, name)), "(v)")
        return value

    def menu(self, bus: PrivateBus) -> TrayMenu:
        return TrayMenu(bus, self.bus_name, self.property(bus, "Menu"))

    def provide_token(self, bus: PrivateBus, token: str, impostor: bool = False) -> None:
        """Hands the icon an activation token, as Plasma does before it passes a click on;
        with `impostor`, from another connection than the panel's."""
        args = GLib.Variant("(s)", (token,))
        if not impostor:
            bus.call(self.bus_name, self.path, ITEM_INTERFACE, "ProvideXdgActivationToken", args)
            return
        other = Gio.DBusConnection.new_for_address_sync(
            bus.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        try:
            other.call_sync(self.bus_name, self.path, ITEM_INTERFACE, "ProvideXdgActivationToken",
                            args, None, Gio.DBusCallFlags.NONE, 10000, None)
        finally:
            other.close_sync(None)


class TrayWatcher:
    """Lists the items that register, once each, as panels' watchers do; it can also be told
    to lose registrations, as a watcher does now and then."""

    def __init__(self, bus: PrivateBus, entry_form: str = "{name}{path}") -> None:
        """`entry_form`: how the watcher writes an item in its list and signals; Plasma's,
        xfce4-panel's and waybar's join name and path, GNOME's AppIndicator extension writes
        "{name}@{path}"."""
        self._bus = bus
        self._entry_form = entry_form
        self.items = Recorder()          # every item the watcher listed, in order, again after a drop
        self.registrations = Recorder()  # every RegisterStatusNotifierItem call, listed or not
        self.looks = Recorder()          # every read of the list
        self._lock = threading.Lock()
        self._listed: list[TrayItem] = []
        self._lose: list[str] = []       # what to do with the next registrations
        bus.export(WATCHER_PATH, _XML, self._on_call, self._on_property)
        bus.own_name(WATCHER_NAME)

    def _on_call(self, sender, _interface, method, args):
        (service,) = args
        if method != "RegisterStatusNotifierItem":
            return None
        # Items register either their bus name or (ayatana) their object path.
        item = (TrayItem(sender, service) if service.startswith("/")
                else TrayItem(service, "/StatusNotifierItem"))
        self.registrations.append(item)
        with self._lock:
            lose = self._lose.pop(0) if self._lose else None
            listed = item in self._listed
            if lose in (None, "silent") and not listed:
                self._listed.append(item)
        if lose == "unanswered":
            return NO_REPLY
        if lose == "silent" and not listed:
            self.items.append(item)
        if lose is None and not listed:
            self.items.append(item)
            self._bus.emit(WATCHER_PATH, WATCHER_NAME, "StatusNotifierItemRegistered",
                           GLib.Variant("(s)", (self.entry(item),)))
        return None

    def entry(self, item: TrayItem) -> str:
        return self._entry_form.format(name=item.bus_name, path=item.path)

    def _on_property(self, _interface, name):
        if name == "RegisteredStatusNotifierItems":
            listed = [self.entry(i) for i in self.listed()]
            self.looks.append(listed)
            return GLib.Variant("as", listed)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def listed(self) -> list[TrayItem]:
        """The items the watcher lists now."""
        with self._lock:
            return list(self._listed)

    def leave_next_unanswered(self) -> None:
        """The next registration gets no answer and is not listed, as with a watcher that
        hangs for a moment."""
        with self._lock:
            self._lose.append("unanswered")

    def list_next_silently(self) -> None:
        """The next registration is listed but not announced: the item learns of it only
        from the list."""
        with self._lock:
            self._lose.append("silent")

    def forget_next(self) -> None:
        """The next registration is answered but not listed, and nothing is announced."""
        with self._lock:
            self._lose.append("forgotten")

    def drop(self, item: TrayItem) -> None:
        """Lets a listed item go and announces it, as a watcher that lost track of it does."""
        with self._lock:
            self._listed.remove(item)
        self._bus.loop.call(lambda: self._bus.emit(
            WATCHER_PATH, WATCHER_NAME, "StatusNotifierItemUnregistered",
            GLib.Variant("(s)", (self.entry(item),))))

    def leave(self) -> None:
        """Gives up the watcher's name, as a panel that goes away does."""
        self._bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "ReleaseName", GLib.Variant("(s)", (WATCHER_NAME,)), "(u)")

    def wait_for_item(self, timeout: float = 10.0) -> TrayItem:
        return self.items.wait(timeout=timeout, what="a tray icon to register")[0]

    def menu(self, timeout: float = 10.0) -> TrayMenu:
        """The menu of the first tray icon that registers, once it answers."""
        menu = self.wait_for_item(timeout).menu(self._bus)
        wait_until(menu.answers, timeout, "the tray menu to be exported")
        return menu
