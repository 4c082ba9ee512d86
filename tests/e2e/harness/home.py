"""A fresh home folder per test, with the XDG folders the program uses."""

from __future__ import annotations

import json
from pathlib import Path

from .product import APP_ID


class Home:
    def __init__(self, root: Path) -> None:
        self.root = root
        self.config = root / ".config"
        self.data = root / ".local" / "share"
        self.cache = root / ".cache"
        self.runtime = root / "runtime"
        self.downloads = root / "Downloads"
        for folder in (self.config, self.data, self.cache, self.downloads):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime.mkdir(mode=0o700, exist_ok=True)
        # Without this file GLib has no Downloads folder at all.
        (self.config / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')

    def environment(self) -> dict[str, str]:
        return {
            "HOME": str(self.root),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_DATA_HOME": str(self.data),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "XDG_CONFIG_DIRS": "/etc/xdg",
        }

    # The program's own files.

    @property
    def app_data(self) -> Path:
        return self.data / APP_ID

    @property
    def marker(self) -> Path:
        """Exists once the program has told the user that it keeps running after a close."""
        return self.app_data / "arkaplan-ipucu"

    def window_state(self) -> dict | None:
        path = self.app_data / ".window-state.json"
        return json.loads(path.read_text()) if path.exists() else None

    @property
    def autostart(self) -> Path:
        return self.config / "autostart"

    @property
    def autostart_file(self) -> Path:
        return self.autostart / f"{APP_ID}.desktop"

    def autostart_entries(self) -> list[str]:
        return sorted(p.name for p in self.autostart.iterdir()) if self.autostart.is_dir() else []

    def downloaded(self) -> list[str]:
        return sorted(p.name for p in self.downloads.iterdir())
