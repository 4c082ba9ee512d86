"""Screenshots of the program's main window, kept with the run's logs."""

from __future__ import annotations

from pathlib import Path

from .program import TITLE
from .waiting import wait_until

# Outside logs/e2e, which every run starts afresh.
FOLDER = Path(__file__).resolve().parents[3] / "logs" / "screenshots"


def save(page, display, path: Path) -> None:
    """The shown main window as the display server shows it, once the engine has painted;
    the Wayland lane's under FOLDER/wayland.

    The display server's picture, not the driver's own snapshot: that never answers when the
    engine draws without its DMA-BUF renderer, as it does on a machine without a GPU.
    """
    # The focus ring and the spinner come from the engine's own painting: let it settle.
    page.execute_async("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
    if display.lane != "x11":
        path = FOLDER / display.lane / path.relative_to(FOLDER)
    path.parent.mkdir(parents=True, exist_ok=True)
    window = wait_until(lambda: next(iter(display.shown_windows(TITLE)), None), 30,
                        "the shown main window")
    assert display.screenshot(path, window=window.id), f"no screenshot in {path}"
