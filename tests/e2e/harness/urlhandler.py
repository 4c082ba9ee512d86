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


def exec_argument(text: str) -> str:
    """One argument of a Desktop Entry Exec key, as the program writes it
    (tests/data/exec_quoting.json): always quoted; '"', '`', '$' and '\\' take a backslash
    inside the quotes, and every backslash is doubled again for the key's string value; '%'
    is doubled so that no field code is read; a line break, which would end the key, is
    dropped."""
    quoted = []
    for c in text:
        if c in '"`$\\':
            quoted.append("\\\\" + ("\\\\" if c == "\\" else c))
        elif c == "%":
            quoted.append("%%")
        elif c not in "\r\n":
            quoted.append(c)
    return '"' + "".join(quoted) + '"'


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
            f"Exec={exec_argument(str(RECORDER))} {exec_argument(str(self.log))} %u\n"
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
