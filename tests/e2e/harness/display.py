"""The run's display: one Xvfb (the X11 lanes), one headless sway (the Wayland lane,
LUMIVETA_E2E_DISPLAY=wayland), one headless GNOME Shell (LUMIVETA_E2E_DISPLAY=gnome) or one
headless Plasma session (LUMIVETA_E2E_DISPLAY=plasma), its windows and screenshots of it."""

from __future__ import annotations

import os
import select
import subprocess
from pathlib import Path

from . import processes, x11
from .gnome import GnomeShell
from .plasma import PlasmaSession
from .wayland import Compositor

WIDTH, HEIGHT = 1920, 1080


class Display:
    lane = "x11"

    def __init__(self, log_path: Path) -> None:
        read_end, write_end = os.pipe()
        self._log = open(log_path, "wb")
        # -displayfd picks a free display number and writes it once the server
        # accepts connections, so no polling or fixed display number is needed.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
        os.close(write_end)
        try:
            number = self._read_number(read_end, timeout=15)
        finally:
            os.close(read_end)
        self.name = f":{number}"

    def _read_number(self, fd: int, timeout: float) -> int:
        data = b""
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], timeout)
            chunk = os.read(fd, 32) if ready else b""
            if not chunk:
                self.close()
                raise RuntimeError("Xvfb did not report a display number")
            data += chunk
        return int(data)

    def screenshot(self, path: Path, window: int | None = None) -> bool:
        """Saves the whole screen, or one shown window, as PNG; returns whether it worked."""
        target = "root" if window is None else str(window)
        result = subprocess.run(["import", "-display", self.name, "-window", target, str(path)],
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        return result.returncode == 0

    @property
    def pids(self) -> set[int]:
        """The run's own processes, which outlive every test."""
        return {self.process.pid}

    def environment(self, runtime: Path) -> dict[str, str]:
        """What a program needs to reach this display."""
        return {"DISPLAY": self.name, "GDK_BACKEND": "x11"}

    def find_windows(self, title: str) -> list[x11.Window]:
        return x11.find_windows(self.name, title)

    def shown_windows(self, title: str) -> list[x11.Window]:
        return [window for window in self.find_windows(title) if window.viewable]

    def close(self) -> None:
        processes.stop(self.process)
        self._log.close()


def open_display(folder: Path, logs: Path, loop) -> Display | Compositor | GnomeShell | PlasmaSession:
    """The display that LUMIVETA_E2E_DISPLAY names: x11 (the default), wayland, gnome or
    plasma."""
    kind = os.environ.get("LUMIVETA_E2E_DISPLAY", "x11")
    if kind == "wayland":
        return Compositor(folder, logs / "sway.log")
    if kind == "gnome":
        return GnomeShell(folder, logs, loop)
    if kind == "plasma":
        return PlasmaSession(folder, logs, loop)
    if kind != "x11":
        raise ValueError(f"LUMIVETA_E2E_DISPLAY={kind!r}: x11, wayland, gnome or plasma")
    return Display(logs / "xvfb.log")
