"""A pointer and a keyboard for a headless KWin, through its fake-input Wayland protocol
(org_kde_kwin_fake_input), spoken on the socket directly: a few requests need no client
library.

KWin offers that protocol only to programs whose launcher entry names it in
X-KDE-Wayland-Interfaces: the harness's entry for its own interpreter does.
"""

from __future__ import annotations

import socket
import struct
from pathlib import Path

from .waiting import bound

BUTTON_LEFT = 0x110  # BTN_LEFT of linux/input-event-codes.h

# Requests of org_kde_kwin_fake_input, by opcode.
_AUTHENTICATE, _BUTTON, _MOTION_ABSOLUTE, _KEY = 0, 2, 9, 10


def _string(text: str) -> bytes:
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


def _fixed(value: float) -> bytes:
    return struct.pack("=i", round(value * 256))


class FakeInput:
    """One connection to the compositor with the fake-input device bound."""

    def __init__(self, socket_path: Path) -> None:
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.settimeout(bound(10))
        self._socket.connect(str(socket_path))
        self._buffer = b""
        self._next_id = 2
        registry = self._new_id()
        self._send(1, 1, struct.pack("=I", registry))  # wl_display.get_registry
        globals_ = {}
        for object_id, opcode, body in self._roundtrip():
            if object_id == registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("=II", body)
                interface = body[8:8 + length - 1].decode()
                (version,) = struct.unpack_from("=I", body, 8 + length + (-length % 4))
                globals_[interface] = (name, version)
        if "org_kde_kwin_fake_input" not in globals_:
            raise AssertionError("KWin offers no fake-input device to this program")
        name, version = globals_["org_kde_kwin_fake_input"]
        self._device = self._new_id()
        self._send(registry, 0, struct.pack("=I", name) + _string("org_kde_kwin_fake_input")
                   + struct.pack("=II", min(version, 4), self._device))
        self._send(self._device, _AUTHENTICATE, _string("lumiveta-e2e") + _string("input of the tests"))
        list(self._roundtrip())

    def _new_id(self) -> int:
        self._next_id += 1
        return self._next_id - 1

    def _send(self, object_id: int, opcode: int, body: bytes = b"") -> None:
        self._socket.sendall(struct.pack("=II", object_id, (8 + len(body)) << 16 | opcode) + body)

    def _size(self) -> int:
        """The size of the message at the buffer's start, from its header."""
        return struct.unpack_from("=I", self._buffer, 4)[0] >> 16

    def _read(self) -> tuple[int, int, bytes]:
        while len(self._buffer) < 8 or len(self._buffer) < self._size():
            chunk = self._socket.recv(65536)
            if not chunk:
                raise AssertionError("KWin closed the fake-input connection")
            self._buffer += chunk
        object_id, header = struct.unpack_from("=II", self._buffer)
        size = header >> 16
        body, self._buffer = self._buffer[8:size], self._buffer[size:]
        if object_id == 1 and header & 0xFFFF == 0:  # wl_display.error
            _object, code, length = struct.unpack_from("=III", body)
            message = body[12:12 + length - 1].decode(errors="replace")
            raise AssertionError(f"KWin refused a fake-input request ({code}): {message}")
        return object_id, header & 0xFFFF, body

    def _roundtrip(self):
        """Every event until the compositor has handled all requests sent so far."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("=I", callback))  # wl_display.sync
        while True:
            event = self._read()
            if event[0] == callback:
                return
            yield event

    def click(self, x: float, y: float, button: int = BUTTON_LEFT) -> None:
        """Moves the pointer to (x, y) of the screen and clicks there."""
        self._send(self._device, _MOTION_ABSOLUTE, _fixed(x) + _fixed(y))
        list(self._roundtrip())
        for state in (1, 0):
            self._send(self._device, _BUTTON, struct.pack("=II", button, state))
        list(self._roundtrip())

    def move(self, x: float, y: float) -> None:
        self._send(self._device, _MOTION_ABSOLUTE, _fixed(x) + _fixed(y))
        list(self._roundtrip())

    def key(self, code: int) -> None:
        """Presses and lets go a key, by its evdev code."""
        for state in (1, 0):
            self._send(self._device, _KEY, struct.pack("=II", code, state))
        list(self._roundtrip())

    def close(self) -> None:
        self._socket.close()
