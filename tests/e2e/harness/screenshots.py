"""Screenshots of the program's main window, kept with the run's logs."""

from __future__ import annotations

from pathlib import Path

from . import x11
from .program import TITLE
from .waiting import wait_until

# Outside logs/e2e, which every run starts afresh.
FOLDER = Path(__file__).resolve().parents[3] / "logs" / "screenshots"


def save(page, display, path: Path) -> None:
    """The shown main window as the X server shows it, once the engine has painted.

    The X server's picture, not the driver's own snapshot: that never answers when the
    engine draws without its DMA-BUF renderer, as it does on a machine without a GPU.
    """
    # The focus ring and the spinner come from the engine's own painting: let it settle.
    page.execute_async("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
    path.parent.mkdir(parents=True, exist_ok=True)
    window = wait_until(lambda: next((w for w in x11.find_windows(display.name, TITLE)
                                      if w.viewable), None), 30, "the shown main window")
    assert display.screenshot(path, window=window.id), f"no screenshot in {path}"
