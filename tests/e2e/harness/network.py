"""The system's network as the program sees it. Each lane's namespace starts with loopback
alone and no default route, which GIO's network monitor (and with it the engine's
navigator.onLine) reports as no network; a default route appearing is the network coming
back, as when a laptop rejoins its Wi-Fi."""

from __future__ import annotations

import subprocess

ROUTE = ["default", "dev", "lo"]


class Network:
    def __init__(self) -> None:
        self._up = False

    def come_back(self) -> None:
        subprocess.run(["ip", "route", "add", *ROUTE], check=True)
        self._up = True

    def close(self) -> None:
        """Leaves the namespace as it was for the lane's next test."""
        if self._up:
            subprocess.run(["ip", "route", "del", *ROUTE], check=True)
            self._up = False
