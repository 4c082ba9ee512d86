"""The desktop's default application for web, mail and phone addresses, as a recorder.

A .desktop file and mimeapps.list in the test's XDG folders make GIO hand such
addresses to fixtures/record-url, which appends them to a file the test reads.
"""

from __future__ import annotations

from pathlib import Path

from .home import Home
from .waiting import wait_until

SCHEMES = ("http", "https", "mailto", "tel")
DESKTOP_ID = "lumiveta-e2e-opener.desktop"
RECORDER = Path(__file__).resolve().parent.parent / "fixtures" / "record-url"


def _exec_arg(text: str) -> str:
    # Quoting of the Desktop Entry Exec key.
    escaped = "".join("\\" + c if c in '"`$\\' else c for c in text)
    return f'"{escaped}"'


class UrlHandler:
    def __init__(self, home: Home) -> None:
        self.log = home.root / "opened-outside.txt"
        applications = home.data / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        mime_types = "".join(f"x-scheme-handler/{s};" for s in SCHEMES)
        (applications / DESKTOP_ID).write_text(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Address recorder\n"
            f"Exec={_exec_arg(str(RECORDER))} {_exec_arg(str(self.log))} %u\n"
            f"MimeType={mime_types}\n"
            "NoDisplay=true\n")
        defaults = "".join(f"x-scheme-handler/{s}={DESKTOP_ID}\n" for s in SCHEMES)
        (home.config / "mimeapps.list").write_text(
            f"[Default Applications]\n{defaults}\n[Added Associations]\n"
            + defaults.replace(f"={DESKTOP_ID}\n", f"={DESKTOP_ID};\n"))

    def opened(self) -> list[str]:
        """Every address handed to the default application so far, in order."""
        return self.log.read_text().splitlines() if self.log.exists() else []

    def wait(self, address: str | None = None, timeout: float = 10.0) -> list[str]:
        """Waits until `address` (or any address) was opened outside; returns all so far."""
        def seen():
            opened = self.opened()
            return opened if (address in opened if address else opened) else None
        return wait_until(seen, timeout, f"{address or 'an address'} to be opened outside")
