"""A private session bus per test, and a GLib main loop thread for the fakes on it."""

from __future__ import annotations

import os
import queue
import select
import subprocess
import threading
from pathlib import Path
from typing import Callable, TypeVar

from gi.repository import Gio, GLib

from . import processes

T = TypeVar("T")

# What an exported method returns to leave its caller without an answer, as a hung
# service does.
NO_REPLY = object()

# No <standard_session_servicedirs/> and no <servicedir>: nothing may be activated,
# otherwise a GTK start pulls desktop portals and other services onto the bus.
_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>{deny}
  </policy>
</busconfig>
"""


class MainLoopThread:
    """Runs a GLib main context in a thread; D-Bus objects of the fakes are served there."""

    def __init__(self) -> None:
        self.context = GLib.MainContext()
        self._loop = GLib.MainLoop.new(self.context, False)
        started = threading.Event()

        def run() -> None:
            self.context.push_thread_default()
            started.set()
            self._loop.run()
            self.context.pop_thread_default()

        self._thread = threading.Thread(target=run, name="glib-loop", daemon=True)
        self._thread.start()
        started.wait()

    def call(self, fn: Callable[[], T], timeout: float = 10.0) -> T:
        """Runs `fn` in the loop thread and returns its result (or raises its error)."""
        if threading.current_thread() is self._thread:
            return fn()
        answer: queue.Queue = queue.Queue()

        def invoke(*_ignored) -> bool:
            try:
                answer.put((True, fn()))
            except BaseException as error:  # handed to the caller
                answer.put((False, error))
            return False

        source = GLib.idle_source_new()
        source.set_callback(invoke)
        source.attach(self.context)
        ok, value = answer.get(timeout=timeout)
        if not ok:
            raise value
        return value

    def stop(self) -> None:
        self._loop.quit()
        self.context.wakeup()
        self._thread.join(timeout=5)


class PrivateBus:
    """A dbus-daemon of our own, with a connection for the test process."""

    def __init__(self, folder: Path, loop: MainLoopThread, deny_own: str | None = None) -> None:
        """`deny_own`: a name nobody may own on this bus, as a locked-down session would."""
        folder.mkdir(parents=True, exist_ok=True)
        self.loop = loop
        config = folder / "bus.conf"
        deny = f'\n    <deny own="{deny_own}"/>' if deny_own else ""
        config.write_text(_CONFIG.format(socket=folder / "socket", deny=deny))
        self._log = open(folder / "dbus-daemon.log", "wb")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["dbus-daemon", "--nofork", f"--config-file={config}", f"--print-address={write_end}"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
        os.close(write_end)
        try:
            self.address = self._read_address(read_end)
        finally:
            os.close(read_end)
        # Created inside the loop thread so that signal subscriptions made later on
        # this connection are dispatched there too.
        self._unanswered: list = []
        self.connection: Gio.DBusConnection = loop.call(lambda: Gio.DBusConnection.new_for_address_sync(
            self.address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None))

    def _read_address(self, fd: int) -> str:
        data = b""
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], 15)
            chunk = os.read(fd, 4096) if ready else b""
            if not chunk:
                raise RuntimeError("dbus-daemon did not print its address")
            data += chunk
        return data.decode().strip()

    def own_name(self, name: str) -> None:
        """Takes a well-known name for this test process and waits until the bus granted it."""
        reply = self.connection.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            GLib.Variant("(su)", (name, 4)),  # DBUS_NAME_FLAG_DO_NOT_QUEUE
            GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None)
        if reply.unpack()[0] != 1:  # PRIMARY_OWNER
            raise RuntimeError(f"could not own {name} on the test bus")

    def name_owner(self, name: str) -> str | None:
        try:
            reply = self.connection.call_sync(
                "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                GLib.Variant("(s)", (name,)), GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error:
            return None
        return reply.unpack()[0]

    def call(self, bus_name: str, path: str, interface: str, method: str,
             args: GLib.Variant | None = None, reply_type: str | None = None, timeout_ms: int = 10000):
        """A blocking method call from the test thread; returns the unpacked reply tuple."""
        reply = self.connection.call_sync(
            bus_name, path, interface, method, args,
            GLib.VariantType(reply_type) if reply_type else None,
            Gio.DBusCallFlags.NONE, timeout_ms, None)
        return reply.unpack() if reply is not None else ()

    def export(self, path: str, introspection_xml: str, on_call, on_get_property=None) -> list[int]:
        """Serves the interfaces of `introspection_xml` at `path` from the loop thread.

        `on_call(sender, interface, method, args)` returns a GLib.Variant tuple or None;
        raising GLib.Error-like exceptions is turned into a D-Bus error.
        """
        node = Gio.DBusNodeInfo.new_for_xml(introspection_xml)

        def method_call(_conn, sender, _path, interface, method, parameters, invocation):
            try:
                result = on_call(sender, interface, method, parameters.unpack())
            except Exception as error:  # answered as a D-Bus error, the fake keeps running
                invocation.return_dbus_error("org.lumiveta.Test.Error", repr(error))
                return
            if result is NO_REPLY:
                self._unanswered.append(invocation)  # a hung service: the caller waits on
                return
            invocation.return_value(result)

        def get_property(_conn, _sender, _path, interface, name):
            return on_get_property(interface, name) if on_get_property else None

        def register() -> list[int]:
            return [self.connection.register_object(path, info, method_call, get_property, None)
                    for info in node.interfaces]

        return self.loop.call(register)

    def emit(self, path: str, interface: str, signal: str, args: GLib.Variant | None) -> None:
        self.connection.emit_signal(None, path, interface, signal, args)

    def close(self) -> None:
        try:
            self.loop.call(lambda: self.connection.close_sync(None))
        except Exception:
            pass
        processes.stop(self.process)
        self._log.close()
