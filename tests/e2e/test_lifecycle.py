"""The program's life: its window at start, closing to the background, second launches, quitting."""

from __future__ import annotations

from gi.repository import GLib

from harness import x11
from harness.home import APP_ID
from harness.program import HEIGHT, OBJECT_PATH, TITLE, WIDTH

NOTICE_EN = ("Lumiveta keeps running in the background so notifications keep arriving. "
             'To quit, choose "Quit Lumiveta" from its icon menu.')
NOTICE_TR = ("Lumiveta arka planda çalışmaya devam ediyor; bildirimler gelmeye devam eder. "
             "Kapatmak için simgesinin menüsünden \"Lumiveta'tan çık\"ı seçin.")


def test_window_opens_at_its_default_size(shell, display):
    program = shell.start()

    window = program.window()

    assert window.size == (WIDTH, HEIGHT)
    assert len([w for w in x11.find_windows(display.name, TITLE) if w.viewable]) == 1


def test_first_close_hides_the_window_and_tells_once(shell, notifications, home):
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


def test_notice_follows_the_first_preferred_language(shell, notifications, environment):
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


def test_second_launch_exits_0_and_brings_the_window_back(shell, display):
    program = shell.start()
    window = program.window()
    window.close()
    window.wait_viewable(False)

    second = shell.run()

    assert second.returncode == 0
    window.wait_viewable(True)
    assert program.running()
    assert len([w for w in x11.find_windows(display.name, TITLE) if w.viewable]) == 1


def test_hidden_start_shows_no_window_until_launched_again(shell, display):
    program = shell.start("--gizli")
    program.wait_registered()
    program.settle()  # the start-up work is done before the main loop serves the bus
    assert not [w for w in x11.find_windows(display.name, TITLE) if w.viewable]

    assert shell.run().returncode == 0

    assert program.window().size == (WIDTH, HEIGHT)


def test_reopen_request_brings_the_hidden_window_forward(shell, display):
    program = shell.start("--gizli")
    program.wait_registered()
    program.settle()
    assert not [w for w in x11.find_windows(display.name, TITLE) if w.viewable]

    # What a desktop launcher sends to a running application it activates.
    shell.bus.call(APP_ID, OBJECT_PATH, "org.freedesktop.Application", "Activate",
                   GLib.Variant("(a{sv})", ({},)))

    assert program.window().size == (WIDTH, HEIGHT)
    assert program.running()


def test_quit_action_ends_the_program_with_0(shell, notifications, display):
    program = shell.start()
    program.window()

    assert program.quit() == 0

    assert not [w for w in x11.find_windows(display.name, TITLE) if w.viewable]
    assert notifications.all == []


def test_start_failure_is_reported_and_aborts(shell, display):
    failed = shell.run(env={"DISPLAY": ":4242", "GDK_BACKEND": "x11"})

    assert failed.returncode == -6  # SIGABRT
    assert "Lumiveta başlatılamadı: " in failed.stderr
    assert not [w for w in x11.find_windows(display.name, TITLE) if w.viewable]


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
