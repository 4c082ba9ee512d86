"""A window in GNOME Shell that asks mutter for an activation token at each key typed into
it, as a launcher does for the click that starts something."""

from __future__ import annotations

from pathlib import Path

from .token_source import TokenSourceProcess
from .waiting import wait_until

TITLE = "token source"


class TokenSource(TokenSourceProcess):
    """mutter issues a token for the serial of an input event the window received while it
    had the focus: each request follows a key typed into it through the shell's
    RemoteDesktop session."""

    compositor_name = "mutter"

    def __init__(self, shell, env: dict[str, str], log: Path) -> None:
        self.shell = shell
        super().__init__(env, log)
        wait_until(self.focused, 15, "the token source to have the focus")

    def focused(self) -> bool:
        return any(w.get("title") == TITLE and w.get("has-focus") for w in self.shell.windows())

    def cover(self) -> None:
        """Maximises itself (Super+Up, the shell's shortcut), over every other window."""
        self.shell.keys("Super", "Up")
        wait_until(lambda: any(w.get("title") == TITLE and w.get("width", 0) >= self.shell.width
                               for w in self.shell.windows()), 15,
                   "the token source to fill the screen")

    def token(self) -> str:
        assert self.focused(), "the token source does not have the focus"
        return self._token_after(lambda: self.shell.keys("t"))
