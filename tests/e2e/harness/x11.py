"""Finding the program's windows on the test display and closing them as a window manager would.

There is no window manager on the display, so a close is the WM_DELETE_WINDOW client
message that a window manager sends when the user clicks the close button. xdotool
only offers destroying the window, which a toolkit treats as a crash, not a close.
"""

from __future__ import annotations

import ctypes
import re
import subprocess
from dataclasses import dataclass

from .waiting import bound, wait_until

_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


_xlib = None


def _lib():
    global _xlib
    if _xlib is None:
        _xlib = ctypes.CDLL("libX11.so.6")
        _xlib.XOpenDisplay.restype = ctypes.c_void_p
        _xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        _xlib.XInternAtom.restype = ctypes.c_ulong
        _xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        _xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                     ctypes.POINTER(_Event)]
        _xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return _xlib


def send_delete(display: str, window: int) -> None:
    """Asks the window to close (WM_PROTOCOLS / WM_DELETE_WINDOW)."""
    xlib = _lib()
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = _Event()
        event.message.type = _CLIENT_MESSAGE
        event.message.window = window
        event.message.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.message.format = 32
        event.message.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.message.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        xlib.XSync(connection, 0)
    finally:
        xlib.XCloseDisplay(connection)


@dataclass(frozen=True)
class WindowInfo:
    id: int
    width: int
    height: int
    x: int
    y: int
    viewable: bool


class Window:
    def __init__(self, display: str, window_id: int) -> None:
        self.display, self.id = display, window_id

    def info(self) -> WindowInfo:
        out = subprocess.run(["xwininfo", "-display", self.display, "-id", str(self.id)],
                             capture_output=True, text=True, timeout=10, check=True).stdout
        field = lambda name: re.search(rf"^\s*{name}:\s*(\S+)", out, re.M).group(1)  # noqa: E731
        return WindowInfo(self.id, int(field("Width")), int(field("Height")),
                          int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
                          field("Map State") == "IsViewable")

    @property
    def size(self) -> tuple[int, int]:
        info = self.info()
        return info.width, info.height

    @property
    def viewable(self) -> bool:
        try:
            return self.info().viewable
        except subprocess.CalledProcessError:  # the window is gone
            return False

    def desktop_ids(self) -> set[str]:
        """The names by which a desktop matches the window to its launcher entry: the two
        halves of WM_CLASS (instance and class)."""
        out = subprocess.run(["xprop", "-display", self.display, "-id", str(self.id), "-notype",
                              "WM_CLASS"], capture_output=True, text=True, timeout=10,
                             check=True).stdout
        return set(re.findall(r'"([^"]*)"', out))

    def close(self) -> None:
        send_delete(self.display, self.id)

    def wait_viewable(self, viewable: bool = True, timeout: float = 10.0) -> None:
        wait_until(lambda: self.viewable == viewable, timeout,
                   f"window {self.id:#x} to be {'shown' if viewable else 'hidden'}")


def find_windows(display: str, title: str) -> list[Window]:
    """Windows whose title is exactly `title`."""
    out = subprocess.run(["xdotool", "search", "--name", f"^{re.escape(title)}$"],
                         capture_output=True, text=True, timeout=10, env={"DISPLAY": display}).stdout
    return [Window(display, int(line)) for line in out.split()]


def shown_window(display: str, title: str, timeout: float = 30.0) -> Window:
    """Waits for a shown window whose title is exactly `title`."""
    return wait_until(lambda: next((w for w in find_windows(display, title) if w.viewable), None),
                      timeout, f"the shown window {title!r}")


def xdotool(display: str, *args: str) -> None:
    """Mouse and keyboard as a user works them (XTEST), on the test display."""
    subprocess.run(["xdotool", *args], env={"DISPLAY": display}, check=True, timeout=bound(10))


def startup_id(display: str, window) -> str:
    """The startup id the window carries (_NET_STARTUP_ID), "" for none."""
    out = subprocess.run(["xprop", "-display", display, "-id", str(window.id), "-notype",
                          "_NET_STARTUP_ID"], capture_output=True, text=True, check=True).stdout
    return out.split("=", 1)[1].strip().strip('"') if "=" in out else ""
