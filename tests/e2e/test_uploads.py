"""A file chosen in the system's file chooser reaches the company page that asked for it,
as a user picks it: a click on the page's file field, the path typed into the chooser.

The program runs without WebDriver here: under automation the engine answers a page's
file field itself and never shows the chooser. The company is saved from a first run
through WebDriver, and the second, plain run opens it as at any start."""

from __future__ import annotations

import pytest

from harness.program import TITLE
from harness.start_page import company, record, seed
from harness.x11 import shown_window, xdotool

# The file field's button sits in the page's top left corner, where the test clicks.
PAGE = """<!doctype html><title>Upload</title>
<input type="file" id="file" style="position: fixed; left: 0; top: 0; font-size: 40px">
<script>
document.getElementById('file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  await fetch('/received', {method: 'POST',
                            body: JSON.stringify({name: file.name, text: await file.text()})});
});
fetch('/ready');
</script>
"""

CONTENT = "Yıllık izin: 5 gün\n"


@pytest.mark.timeout(120)
def test_a_file_chosen_in_the_file_chooser_reaches_the_page(webdriver, shell, web, home, display,
                                                             accessibility):
    site = company(web)
    site.page("/uygulama/", PAGE).json("/ready", {}).json("/received", {})
    chosen = home.root / "Belgeler" / "izin formu.txt"
    chosen.parent.mkdir(parents=True)
    chosen.write_text(CONTENT, encoding="utf-8")
    first = webdriver.start()
    seed(first, [record(site, "Sirketiniz A.Ş.", 1)], site.host)
    first.quit()

    shell.start(env={**accessibility.environment, "LANGUAGE": "en_US"})
    site.wait_for_request("/ready", timeout=30)
    window = shown_window(display.name, TITLE).info()
    xdotool(display.name, "mousemove", str(window.x + 20), str(window.y + 20), "click", "1")
    chooser = shown_window(display.name, "Select File")
    # No window manager gives the chooser the keyboard: the user's click on it would.
    xdotool(display.name, "windowfocus", "--sync", str(chooser.id))
    # The chooser opens on recently used files, where a typed path is not taken: Alt+Home
    # goes to the home folder first, as a user would. Its location field appears a moment
    # after Ctrl+L: keys typed before it has the keyboard go to the list's search instead.
    xdotool(display.name, "key", "alt+Home", "ctrl+l")
    accessibility.wait_focused_text()
    xdotool(display.name, "type", "--delay", "20", str(chosen))
    accessibility.wait_focused_text(str(chosen))
    xdotool(display.name, "key", "Return")

    received = site.wait_for_request("/received", timeout=30, method="POST")
    assert received.json() == {"name": "izin formu.txt", "text": CONTENT}
    chooser.wait_viewable(False)
