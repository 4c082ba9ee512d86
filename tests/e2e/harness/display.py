"""One Xvfb for the whole run, and screenshots of it."""

from __future__ import annotations

import os
import select
import subprocess
from pathlib import Path

from . import processes

WIDTH, HEIGHT = 1920, 1080


class Display:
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

    def close(self) -> None:
        processes.stop(self.process)
        self._log.close()
