"""A kill (SIGKILL) at any moment while the program saves its files leaves each file whole,
old or new, and the next start is a normal one that reads what it finds."""

from __future__ import annotations

import json
import os
import random
import signal
import sqlite3
import subprocess
import time
from contextlib import closing

import pytest

from harness.home import Home
from harness.product import APP_ID, START_PAGE
from harness.waiting import bound, wait_until
from harness.webdriver import program_pid

START_AT_LOGIN = "Start at login"
# Sizes above the window's minimum (900 x 600), so that none is changed on the way back.
SIZES = [(900, 600), (1000, 700), (1111, 777), (1200, 650), (960, 880)]
LONG = 60.0  # bound of every wait: generous, for a loaded machine (and scaled by the harness)


def xdotool(display: str, *args: str) -> None:
    subprocess.run(["xdotool", *args], env={"DISPLAY": display}, check=True, timeout=bound(LONG))


# The files the program writes, and the temporary files beside them (name and a suffix).
OURS = (".window-state.json", "arkaplan-ipucu", APP_ID + ".desktop")


def files_now(home: Home) -> set:
    """The program's files and temporary files as they stand: each name with its inode, so
    that a file replaced by a rename counts as changed. The engine's folders are left out."""
    found = set()
    for folder in (home.app_data, home.autostart):
        if folder.is_dir():
            for path in folder.iterdir():
                if not path.name.startswith(OURS):
                    continue
                try:
                    found.add((path.name, path.stat().st_ino))
                except FileNotFoundError:  # renamed away just now: a write is under way
                    found.add((path.name, None))
    return found


def kill_while_writing(program, home: Home, before: set, bound: float) -> bool:
    """Kills the program as soon as its files differ from `before` (a temporary file appears,
    or a file is replaced), or when `bound` runs out; returns whether the kill followed a
    write."""
    deadline = time.monotonic() + bound
    changed = False
    while not changed and time.monotonic() < deadline:
        changed = files_now(home) != before
    program.kill()
    return changed


def check_whole(home: Home, entry: str) -> None:
    """Every file the program keeps is absent or whole: never empty, never a part."""
    state = home.app_data / ".window-state.json"
    if state.exists():
        saved = json.loads(state.read_text())
        assert saved["width"] >= 900 and saved["height"] >= 600, saved
    if home.marker.exists():
        assert home.marker.read_bytes() == b"1"
    if home.autostart_file.exists():
        assert home.autostart_file.read_text() == entry


def start_normally(shell, tray, bus, home: Home):
    """Starts the program and checks that it comes up as the files say: the window at the
    saved size, the start-at-login mark as the entry on disk."""
    registered = len(tray.items)
    program = shell.start()
    window = program.window(timeout=LONG)
    saved = home.window_state()
    if saved:
        wait_until(lambda: window.size == (saved["width"], saved["height"]), LONG,
                   f"the window at its saved size {saved['width']}x{saved['height']}")
    # This run's own tray icon: the ones of the runs killed before stay on the list.
    item = tray.items.wait(timeout=LONG, what="the tray icon of this run",
                           count=registered + 1)[-1]
    menu = item.menu(bus)
    wait_until(menu.answers, LONG, "the tray menu to be exported")
    menu.wait_checked(START_AT_LOGIN, home.autostart_file.exists(), timeout=LONG)
    return program, window, menu


@pytest.mark.timeout(300)
def test_a_kill_while_saving_leaves_whole_files_and_a_normal_start(shell, tray, bus, home,
                                                                   display, program_path):
    seed = random.randrange(1 << 32)
    print(f"seed {seed}")
    chance = random.Random(seed)
    entry = f'Exec="{program_path}" --gizli'
    caught = 0

    # The entry as the program writes it whole, to compare against after every kill.
    program, window, menu = start_normally(shell, tray, bus, home)
    menu.click(START_AT_LOGIN)
    menu.wait_checked(START_AT_LOGIN, True, timeout=LONG)
    whole_entry = home.autostart_file.read_text()
    assert entry in whole_entry.splitlines()
    program.kill()

    # What each run does, and whether the kill follows the first write or comes at a moment
    # chosen at random.
    rounds = [("resize", "write"), ("tray", "random"), ("close", "write"), ("resize", "random"),
              ("tray", "random"), ("close", "write"), ("resize", "write"), ("tray", "write")]
    for kind, moment in rounds:
        if kind == "close" and home.marker.exists():
            home.marker.unlink()  # so that this close writes it again
        program, window, menu = start_normally(shell, tray, bus, home)

        before = files_now(home)
        if kind == "resize":
            # Moves and resizes in a burst; the program saves once they settle.
            for _ in range(chance.randint(1, 4)):
                width, height = chance.choice(SIZES)
                xdotool(display.name, "windowsize", str(window.id), str(width), str(height))
                xdotool(display.name, "windowmove", str(window.id),
                        str(chance.randint(0, 200)), str(chance.randint(0, 200)))
        elif kind == "tray":
            for _ in range(chance.randint(1, 3)):
                menu.click(START_AT_LOGIN)
        else:
            window.close()

        if moment == "write":
            caught += kill_while_writing(program, home, before, bound=LONG / 4)
        else:
            # Or at a moment chosen at random: before, during or after the save. Not a wait
            # for anything: the pause only picks the moment.
            time.sleep(chance.uniform(0, 1.0))
            program.kill()
        check_whole(home, whole_entry)

    # The last start after all the kills is a normal one too, and ends normally.
    program, window, menu = start_normally(shell, tray, bus, home)
    assert program.quit(timeout=LONG) == 0
    check_whole(home, whole_entry)
    writes = sum(moment == "write" for _, moment in rounds)
    print(f"{caught} of {writes} kills came right after a write began or ended")


COMPANIES = "lumiveta-sirketler"


def saved_on_disk(home: Home) -> bool:
    """Whether the engine has committed the page's list to its local storage database, where
    a kill can no longer take it back (the database's own journal keeps what was committed)."""
    for path in (home.app_data / "web" / "localstorage").glob("*.localstorage"):
        try:
            with closing(sqlite3.connect(f"file:{path}?mode=ro", uri=True,
                                         timeout=bound(10))) as db:
                if db.execute("SELECT 1 FROM ItemTable WHERE key = ?", (COMPANIES,)).fetchone():
                    return True
        except sqlite3.Error:  # not made yet, or its table not yet
            continue
    return False


def assert_whole_list(text: str) -> None:
    """One of the lists the page saved, whole: 1 to 100 records, each complete."""
    records = json.loads(text)
    assert 1 <= len(records) <= 100
    assert records == [{"host": f"s{i}.kelmar.example", "ad": f"Şirket {i}"}
                       for i in range(len(records))]


@pytest.mark.timeout(240)
def test_a_kill_while_the_page_saves_companies_leaves_a_normal_start(webdriver, home):
    # The engine keeps local storage itself; what the program owes is a normal start on
    # whatever it finds after a kill, and the page reading it whole.
    seed = random.randrange(1 << 32)
    print(f"seed {seed}")
    chance = random.Random(seed)
    saving_started = False
    found_whole = 0
    for round_number in range(4):
        page = webdriver.start(page_load_ms=int(LONG * 1000))
        page.wait_for_script(f"location.href === {START_PAGE!r}", timeout=LONG)
        found = page.execute(f"return localStorage.getItem({COMPANIES!r});")
        if found is not None:
            assert saving_started
            assert_whole_list(found)
            found_whole += 1
        # The page saves a growing list again and again until the kill comes.
        page.execute(f"""
            var n = 0;
            (function save() {{
              n = n % {100} + 1;
              var list = [];
              for (var i = 0; i < n; i++) list.push({{host: "s" + i + ".kelmar.example", ad: "Şirket " + i}});
              localStorage.setItem({COMPANIES!r}, JSON.stringify(list));
              setTimeout(save, 0);
            }})();""")
        saving_started = True
        if round_number == 0:
            # Once at least, the kill comes after the engine has stored a list, so that a later
            # start has one to read: a run of kills that all came before the first store would
            # check nothing.
            wait_until(lambda: saved_on_disk(home), LONG, "the engine to store the page's list")
        # The pause only picks the moment of the kill.
        time.sleep(chance.uniform(0, 1.5))
        os.kill(program_pid(page), signal.SIGKILL)
        page.open = False  # nothing left to end

    page = webdriver.start(page_load_ms=int(LONG * 1000))
    page.wait_for_script(f"location.href === {START_PAGE!r}", timeout=LONG)
    found = page.execute(f"return localStorage.getItem({COMPANIES!r});")
    if found is not None:
        assert_whole_list(found)
        found_whole += 1
    print(f"{found_whole} of 5 starts found a saved list")
    assert found_whole >= 1
