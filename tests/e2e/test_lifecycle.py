"""The program's life: its window at start, closing to the background, second launches, quitting."""

from __future__ import annotations

import os
import re
import sys
import subprocess
from pathlib import Path

import pytest
from gi.repository import Gio, GLib

from harness import hosts, processes
from harness.bus import PrivateBus
from harness.tray import TrayWatcher
from harness.home import APP_ID
from harness.notifications import NOTICE_EN, NOTICE_TR
from harness.product import START_PAGE
from harness.program import HEIGHT, OBJECT_PATH, TITLE, WIDTH, quit_program
from harness.start_page import card, company, record, seed
from harness.waiting import WaitTimeout, wait_until
from harness.x11 import startup_id

NOTICE_WITHOUT_TRAY_EN = ("Lumiveta keeps running in the background so notifications keep "
                          "arriving. To open it again, start Lumiveta; its launcher menu (a right "
                          'click) has the shortcuts, "Change company" and "Quit Lumiveta", and the '
                          "desktop's start-up settings list it for start at login.")


@pytest.mark.wayland
def test_window_opens_at_its_default_size(shell, display):
    program = shell.start()

    window = program.window()
    shown = lambda: display.shown_windows(TITLE)  # noqa: E731

    # A slow (sanitizer) build may be caught between mapping the window and giving it its
    # size: what counts is where it settles. The asserts below say what was seen instead.
    try:
        wait_until(lambda: window.size == (WIDTH, HEIGHT) and len(shown()) == 1, 10,
                   "the window at its default size")
    except WaitTimeout:
        pass
    assert window.size == (WIDTH, HEIGHT)
    assert len(shown()) == 1


@pytest.mark.wayland
def test_first_close_hides_the_window_and_tells_once(shell, tray, notifications, home):
    program = shell.start()
    window = program.window()

    window.close()

    window.wait_viewable(False)
    notice = notifications.wait("Lumiveta")[0]
    assert notice.body == NOTICE_EN
    assert home.marker.read_text() == "1"
    assert program.running()

    # Closed again after a second launch brought it back: no second notice.
    assert shell.run().returncode == 0
    window.wait_viewable(True)
    window.close()
    window.wait_viewable(False)
    program.settle()
    assert notifications.all == [notice]


def test_notice_follows_the_first_preferred_language(shell, tray, notifications, environment):
    program = shell.start(env={"LANGUAGE": "tr_TR:en"})

    program.window().close()

    assert notifications.wait("Lumiveta")[0].body == NOTICE_TR


def test_an_existing_marker_means_no_notice(shell, notifications, home):
    home.app_data.mkdir(parents=True)
    home.marker.mkdir()  # anything at that path counts, even a folder
    program = shell.start()
    window = program.window()

    window.close()

    window.wait_viewable(False)
    program.settle()
    assert notifications.all == []
    assert program.running()


@pytest.mark.wayland
def test_second_launch_exits_0_and_brings_the_window_back(shell, display):
    program = shell.start()
    window = program.window()
    window.close()
    window.wait_viewable(False)

    second = shell.run()

    assert second.returncode == 0
    window.wait_viewable(True)
    assert program.running()
    assert len(display.shown_windows(TITLE)) == 1


@pytest.mark.wayland
def test_hidden_start_shows_no_window_until_launched_again(shell, display):
    program = shell.start("--gizli")
    program.wait_registered()
    program.settle()  # the start-up work is done before the main loop serves the bus
    assert not display.shown_windows(TITLE)

    assert shell.run().returncode == 0

    assert program.window().size == (WIDTH, HEIGHT)


@pytest.mark.wayland
def test_reopen_request_brings_the_hidden_window_forward(shell, display):
    program = shell.start("--gizli")
    program.wait_registered()
    program.settle()
    assert not display.shown_windows(TITLE)

    # What a desktop launcher sends to a running application it activates.
    shell.bus.call(APP_ID, OBJECT_PATH, "org.freedesktop.Application", "Activate",
                   GLib.Variant("(a{sv})", ({},)))

    assert program.window().size == (WIDTH, HEIGHT)
    assert program.running()


@pytest.mark.wayland
def test_quit_action_ends_the_program_with_0(shell, notifications, display):
    program = shell.start()
    program.window()

    assert program.quit() == 0

    assert not display.shown_windows(TITLE)
    assert notifications.all == []


# A start that cannot begin ends with status 1, not an abort that crash reporters record.
@pytest.mark.parametrize("env", [
    {"DISPLAY": ":4242", "GDK_BACKEND": "x11"},                       # no display
    {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/lumiveta-bus"},  # no session bus
], ids=["display", "bus"])
def test_start_failure_is_reported_and_ends_with_1(shell, display, env):
    failed = shell.run(env=env)

    assert failed.returncode == 1, failed.stderr
    assert "Lumiveta başlatılamadı: " in failed.stderr
    assert not display.shown_windows(TITLE)


def test_a_refused_bus_registration_is_a_start_failure(shell, display, tmp_path, glib_loop):
    locked = PrivateBus(tmp_path / "locked-bus", glib_loop, deny_own=APP_ID)
    try:
        failed = shell.run(env={"DBUS_SESSION_BUS_ADDRESS": locked.address})
    finally:
        locked.close()

    assert failed.returncode == 1
    message = [line for line in failed.stderr.splitlines() if "Lumiveta başlatılamadı: " in line]
    assert message and APP_ID in message[0], failed.stderr
    assert not display.shown_windows(TITLE)


@pytest.mark.wayland
def test_window_geometry_is_kept_between_runs(shell, home):
    home.app_data.mkdir(parents=True)
    (home.app_data / ".window-state.json").write_text(
        '{"width": 1000, "height": 700, "maximized": false}')
    program = shell.start()

    assert program.window().size == (1000, 700)
    assert program.quit() == 0

    saved = home.window_state()
    assert (saved["width"], saved["height"]) == (1000, 700)


def test_damaged_window_state_falls_back_to_the_default_size(shell, home):
    home.app_data.mkdir(parents=True)
    (home.app_data / ".window-state.json").write_text('{"width": 10')

    assert shell.start().window().size == (WIDTH, HEIGHT)


def file_in_place_of_the_data_folder(home):
    home.app_data.write_text("not a folder")
    return home.app_data


def file_in_place_of_the_engine_folder(home):
    home.app_data.mkdir(parents=True)
    (home.app_data / "web").write_text("not a folder")
    return home.app_data / "web"


BROKEN_DATA_FOLDERS = [file_in_place_of_the_data_folder, file_in_place_of_the_engine_folder]


@pytest.mark.parametrize("break_folder", BROKEN_DATA_FOLDERS)
def test_a_broken_data_folder_leaves_the_pages_working(webdriver, web, home, break_folder):
    break_folder(home)
    site = web.site(hosts.COMPANY).page("/panel", "<title>Panel</title>")
    page = webdriver.start()

    page.wait_for_script(f"location.href === {START_PAGE!r}")
    page.get(site.url("/panel"))
    # Storage works for the run, in memory.
    assert page.execute("localStorage.setItem('k', 'v'); return localStorage.getItem('k')") == "v"
    assert page.title == "Panel"


@pytest.mark.parametrize("break_folder", BROKEN_DATA_FOLDERS)
def test_a_broken_data_folder_is_named_once_and_the_program_keeps_running(
        shell, notifications, home, break_folder):
    broken = break_folder(home)
    program = shell.start()
    window = program.window()
    # The engine's names, as the kernel keeps them (15 characters).
    wait_until(lambda: "WebKitWebProces" in descendants(program.pid), 15,
               "the web process to start")

    for close in (1, 2):
        window.close()
        window.wait_viewable(False)
        # The marker has nowhere to go when the data folder is a file: the notice comes again.
        notifications.wait("Lumiveta", count=close if broken == home.app_data else 1)
        assert shell.run().returncode == 0
        window.wait_viewable(True)

    assert program.quit() == 0
    lines = [line for line in program.output.splitlines() if str(broken) in line]
    assert len(lines) == 1, program.output
    assert "memory" in lines[0]
    assert broken.is_file()


def descendants(pid: int) -> list[str]:
    """The names of the processes started, directly or not, by `pid`."""
    return [processes.name(child) for child in processes.descendants(pid)]


def test_the_window_carries_the_icon_at_every_size_the_package_installs(shell, display):
    window = shell.start().window()

    # Without a length xprop cuts a long property short: the 256 pixel icon alone is 256 KB.
    out = subprocess.run(["xprop", "-display", display.name, "-id", str(window.id), "-len",
                          "1000000", "_NET_WM_ICON"], capture_output=True, text=True,
                         check=True).stdout

    sizes = [(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", out)]
    assert sorted(sizes) == [(n, n) for n in (16, 24, 32, 48, 64, 128, 256)]


@pytest.mark.wayland
def test_the_window_names_its_launcher_entry(shell):
    """Desktops find the launcher entry (its icon, its name in the task bar and title bar)
    by the window's Wayland app id or X11 class: the application id, the entry's name and
    its StartupWMClass."""
    window = shell.start().window()

    assert window.desktop_ids() == {APP_ID}


def second_launch(shell, program, token):
    assert shell.run(env={"DESKTOP_STARTUP_ID": token}).returncode == 0


def reopen_request(shell, program, token):
    shell.bus.call(APP_ID, OBJECT_PATH, "org.freedesktop.Application", "Activate",
                   GLib.Variant("(a{sv})", ({"desktop-startup-id": GLib.Variant("s", token)},)))


@pytest.mark.parametrize("bring_forward", [second_launch, reopen_request])
@pytest.mark.parametrize("shown", [False, True], ids=["hidden", "behind-others"])
def test_the_window_comes_forward_with_the_launchs_startup_id(shell, display, bring_forward,
                                                              shown):
    program = shell.start(*([] if shown else ["--gizli"]))
    if shown:
        program.window()
    program.wait_registered()
    program.settle()
    token = "lumiveta-e2e-1_TIME4242"

    bring_forward(shell, program, token)

    window = program.window()
    assert wait_until(lambda: startup_id(display.name, window) == token, 10,
                      "the window to carry the launch's startup id")


@pytest.mark.parametrize("leaves", [False, True], ids=["no-tray-host", "tray-host-leaves"])
def test_without_a_tray_the_notice_points_at_the_launcher(shell, bus, notifications, leaves):
    watcher = TrayWatcher(bus) if leaves else None
    program = shell.start()
    window = program.window()
    if watcher:
        watcher.wait_for_item()
        watcher.leave()  # the panel goes away (an extension switched off, say)
    program.settle()

    window.close()

    window.wait_viewable(False)
    assert notifications.wait("Lumiveta")[0].body == NOTICE_WITHOUT_TRAY_EN
    assert program.running()


def launcher_entry(program_path: str, folder: Path) -> Path:
    """The launcher entry as an install writes it, naming the program under test."""
    repository = Path(__file__).resolve().parents[2]
    entry = folder / f"{APP_ID}.desktop"
    subprocess.run([sys.executable, str(repository / "cmake" / "codegen.py"), "desktop-entry",
                    str(repository / "packaging" / "lumiveta.desktop.in"),
                    str(repository / "config" / "build-settings.json"), program_path, str(entry)],
                   check=True, timeout=60)
    return entry


def launch_action(entry: Path, action: str, environment: dict[str, str]) -> None:
    """Starts a launcher action as a desktop's dock or menu does."""
    info = Gio.DesktopAppInfo.new_from_filename(str(entry))
    assert action in info.list_actions()
    context = Gio.AppLaunchContext()
    for name in os.environ:
        context.unsetenv(name)
    for name, value in environment.items():
        context.setenv(name, value)
    info.launch_action(action, context)


def test_launcher_actions_reach_the_running_program(shell, program_path, environment, tmp_path,
                                                    display):
    entry = launcher_entry(program_path, tmp_path)
    program = shell.start("--gizli")
    program.wait_registered()
    program.settle()

    launch_action(entry, "ac", environment)
    program.window()

    launch_action(entry, "cikis", environment)
    assert program.wait_exit() == 0
    assert not display.shown_windows(TITLE)


def test_the_quit_action_starts_nothing_when_nothing_runs(shell, display, tray):
    assert shell.run("--cikis").returncode == 0
    assert not display.shown_windows(TITLE)
    assert tray.items.snapshot() == []


@pytest.mark.timeout(120)
def test_a_page_that_closes_its_window_keeps_the_program_and_the_page(webdriver, web, bus,
                                                                     shell, display):
    # The saved company's page is the window's only history entry: the engine lets its
    # window.close() through, as for a window that the page's script opened.
    site = company(web)
    site.page("/uygulama/", """<title>Uygulama</title><script>
        fetch('/kapatmadan-once').then(() => {
            window.close();
            setTimeout(() => { window.close(); fetch('/kapattiktan-sonra'); }, 1000);
        });
        </script>""")
    page = webdriver.start()
    card(page)
    seed(page, [record(site, "Sirketiniz A.Ş.", 1)], site.host)
    quit_program(bus)

    program = shell.start()  # as the user starts it: no WebDriver drives the window

    site.wait_for_request("/kapatmadan-once", timeout=60)
    # The engine may leave a page it let close half detached, its timers and requests
    # stopped (more often than not on this machine), so the page's word after its second
    # close may never come: the wait for it ends either way, and a program that quit on
    # either close would be gone by then.
    try:
        site.wait_for_request("/kapattiktan-sonra", timeout=8)
    except WaitTimeout:
        pass
    program.settle()
    assert program.running()
    assert program.window().viewable


# The C library here knows only C.UTF-8: LANGUAGE chooses the texts, the locale stays UTF-8.
@pytest.mark.parametrize("language, said", [
    ("en_US", "lumiveta: unknown option ignored: --bilinmeyen"),
    ("tr_TR", "lumiveta: bilinmeyen seçenek yok sayıldı: --bilinmeyen"),
])
def test_english_names_of_the_options_and_an_unknown_one_named(shell, display, language, said):
    env = {"LANGUAGE": language, "LANG": "C.UTF-8"}
    program = shell.start("--hidden", "--bilinmeyen", env=env)
    program.wait_registered()
    program.settle()
    assert not display.shown_windows(TITLE)  # --hidden is --gizli
    assert said in program.output

    second = shell.run("--nope", env=env)
    assert second.returncode == 0
    assert said.replace("--bilinmeyen", "--nope") in second.stderr
    program.window()  # the later launch still brought the window forward

    assert shell.run("--quit", env=env).returncode == 0
    assert program.wait_exit() == 0
