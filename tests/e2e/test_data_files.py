"""The program's own files in the user's folders: whatever stands in place of one (a named
pipe, a socket, a folder, a link to another file or to a device) is neither read, waited
on, followed nor written through; the program goes on as without the file, and says so
once per file on its standard error."""

from __future__ import annotations

import json
import os
import socket
import stat
import tempfile
from pathlib import Path

import pytest

from harness import hosts
from harness.program import TITLE
from harness.permissions import ALLOW, COMPANY_ORIGIN, answered, html, open_company
from harness.waiting import bound, wait_until
from harness.webdriver import reports

# Every file of ours the program reads from the data folder, and when it reads it: the
# window state at the start, the zoom levels when the company page is shown, the answers at
# its request, the marker when the window is first closed.
FILES = [".window-state.json", ".zoom.json", ".permissions.json", "arkaplan-ipucu"]
# What the links to outside point at: a yes for the company, were it believed.
OUTSIDE = {
    ".window-state.json": {"width": 500, "height": 400, "x": 7, "y": 7},
    ".zoom.json": {hosts.COMPANY: 3.0},
    ".permissions.json": {COMPANY_ORIGIN: {"location": True}},
    "arkaplan-ipucu": "1",
}


def fifo(path: Path, outside: Path) -> None:
    os.mkfifo(path)


def bound_socket(path: Path, outside: Path) -> None:
    # Bound where the name is short enough for a socket, then moved into place; the name
    # stays when the socket is closed.
    with tempfile.TemporaryDirectory() as short, socket.socket(socket.AF_UNIX) as s:
        s.bind(f"{short}/s")
        os.rename(f"{short}/s", path)


def folder(path: Path, outside: Path) -> None:
    path.mkdir()


def link_outside(path: Path, outside: Path) -> None:
    path.symlink_to(outside)


def link_to_zero(path: Path, outside: Path) -> None:
    path.symlink_to("/dev/zero")


KINDS = {
    "fifo": (fifo, stat.S_ISFIFO),
    "socket": (bound_socket, stat.S_ISSOCK),
    "folder": (folder, stat.S_ISDIR),
    "link-outside": (link_outside, stat.S_ISLNK),
    "link-to-dev-zero": (link_to_zero, stat.S_ISLNK),
}


@pytest.mark.timeout(150)
@pytest.mark.parametrize("kind", list(KINDS))
def test_something_else_in_place_of_each_data_file_is_left_alone(webdriver, web, display, home,
                                                                 logs, tmp_path, kind):
    make, still = KINDS[kind]
    home.app_data.mkdir(parents=True, exist_ok=True)
    outside_folder = tmp_path / "outside"
    outside_folder.mkdir()
    for name in FILES:
        outside = outside_folder / name
        outside.write_text(json.dumps(OUTSIDE[name]))
        make(home.app_data / name, outside)
    before = {p.name: p.read_bytes() for p in outside_folder.iterdir()}
    site = web.site(hosts.COMPANY).page("/", html())

    # A pipe in place of the window state used to hold the start for ever, and one in place
    # of the zoom levels the company page.
    page = open_company(webdriver, site)
    assert page.execute("return window.devicePixelRatio") == 1  # no zoom of the link's
    # The link's yes is not the user's: asked, and the answer is not written anywhere.
    assert answered(page, display, "location", ALLOW) == "code 2"
    window = wait_until(lambda: next(iter(display.shown_windows(TITLE)), None), bound(30),
                        "the window")
    window.close()
    wait_until(lambda: display.shown_windows(TITLE) == [], bound(30), "the window to hide")
    page.execute("return 1")  # still answering after the close

    for name in FILES:
        assert still((home.app_data / name).lstat().st_mode), name
    assert {p.name: p.read_bytes() for p in outside_folder.iterdir()} == before
    assert sorted(p.name for p in outside_folder.iterdir()) == sorted(FILES)
    lines = reports(logs)
    for name in FILES:
        about = [line for line in lines if line.startswith(f"{home.app_data / name}: ")]
        assert len(about) == 1 and about[0].endswith("not a file of ours; left alone"), lines
