"""What only a Wayland desktop asks of the program: focus granted by an activation token the
compositor issued, and a window that the compositor places."""

from __future__ import annotations

import pytest
from gi.repository import GLib, Pango

from harness import screenshots
from harness.home import APP_ID
from harness.notifications import NOTICE_EN, NOTICE_TR
from harness.program import OBJECT_PATH
from harness.wayland import FocusLog, Mako, TokenSource
from harness.waiting import wait_until

pytestmark = pytest.mark.wayland_only

MADE_UP = "lumiveta-e2e-1_TIME4242"


@pytest.fixture
def tokens(display, environment, logs) -> TokenSource:
    source = TokenSource(display, environment, logs / "token-source.log")
    yield source
    source.close()


@pytest.fixture
def focus_log(display) -> FocusLog:
    log = FocusLog(display)
    yield log
    log.close()


@pytest.fixture
def mako(display, bus, logs, tmp_path) -> Mako:
    daemon = Mako(display, bus, tmp_path, logs / "mako.log", APP_ID)
    wait_until(lambda: bus.name_owner("org.freedesktop.Notifications"), 10, "mako on the bus")
    yield daemon
    daemon.close()


def second_launch(shell, token):
    # As a launcher starts a program: the token in the new process's environment.
    assert shell.run(env={"XDG_ACTIVATION_TOKEN": token}).returncode == 0


def reopen_request(shell, token):
    # As a launcher activates a running program over the bus.
    shell.bus.call(APP_ID, OBJECT_PATH, "org.freedesktop.Application", "Activate",
                   GLib.Variant("(a{sv})", ({"activation-token": GLib.Variant("s", token)},)))


@pytest.mark.parametrize("bring_forward", [second_launch, reopen_request])
@pytest.mark.parametrize("shown", [False, True], ids=["hidden", "behind-others"])
def test_only_a_token_the_compositor_issued_gives_the_window_the_focus(
        shell, display, tokens, focus_log, bring_forward, shown):
    program = shell.start(*([] if shown else ["--gizli"]))
    if shown:
        program.window()
    program.wait_registered()
    program.settle()

    # A token nobody issued shows the window but leaves the focus where it was.
    bring_forward(shell, MADE_UP)
    window = program.window()
    # The token source asks for the real one with a key typed into it: it still has the
    # focus, or the key would go elsewhere and no token would come.
    token = tokens.token()
    bring_forward(shell, token)

    focus_log.focused.wait(lambda pid: pid == program.pid, what="the window to get the focus")
    assert focus_log.of(program.pid) == [program.pid]
    assert window.focused


def test_the_size_is_kept_and_the_position_left_as_an_x11_desktop_saved_it(shell, home,
                                                                            display):
    home.app_data.mkdir(parents=True)
    (home.app_data / ".window-state.json").write_text(
        '{"width": 1000, "height": 700, "x": 300, "y": 200, "maximized": false}')
    program = shell.start()
    window = program.window()
    assert window.size == (1000, 700)

    # The user resizes it; the compositor tells the program the size, never the position.
    display.swaymsg(f"[con_id={window.id}]", "resize", "set", "900", "600")
    wait_until(lambda: window.size == (900, 600), 10, "the new size")
    program.settle()
    assert program.quit() == 0

    saved = home.window_state()
    assert (saved["width"], saved["height"]) == (900, 600)
    assert (saved["x"], saved["y"]) == (300, 200)
    assert shell.start().window().size == (900, 600)


@pytest.mark.parametrize("language, text", [("en_GB:tr", NOTICE_EN), ("tr_TR", NOTICE_TR)],
                         ids=["en", "tr"])
def test_a_real_notification_daemon_shows_the_notice_as_written(shell, tray, mako, display, language,
                                                                text):
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()

    window.close()

    window.wait_viewable(False)
    notice = wait_until(mako.shown, 10, "the notice at mako")[0]
    # mako reads bodies as markup: what it draws is the text the program wrote.
    _ok, _attributes, body, _accel = Pango.parse_markup(notice["body"], -1, "\0")
    assert (notice["app-name"], notice["summary"], body) == ("Lumiveta", "Lumiveta", text)
    path = screenshots.FOLDER / display.lane / "notifications" / f"{language[:2]}-notice.png"
    path.parent.mkdir(parents=True, exist_ok=True)
    assert display.screenshot(path)



@pytest.mark.parametrize("provided", ["panel", "impostor", "none"])
def test_the_trays_open_brings_the_window_behind_another_forward_with_the_panels_token(
        shell, tray, bus, display, tokens, focus_log, provided):
    """Plasma hands the icon an activation token before it passes the click on; with it the
    window behind another comes forward with the focus. Another peer's token, or none, shows
    the window where it is and leaves the focus with the window that has it."""
    program = shell.start()
    program.window()
    item = tray.wait_for_item()
    menu = tray.menu()
    # The token source has the focus: the window is behind it.
    token = tokens.token()
    program.settle()
    assert focus_log.of(program.pid) == []

    if provided != "none":
        item.provide_token(bus, token, impostor=provided == "impostor")
    menu.click("Open Lumiveta")

    if provided == "panel":
        focus_log.focused.wait(lambda pid: pid == program.pid, what="the window to get the focus")
        return
    program.settle()
    assert focus_log.of(program.pid) == []
    assert display.focused_pid() == tokens.process.pid


@pytest.mark.parametrize("language, label", [("en_GB:tr", "Open"), ("tr_TR", "Aç")],
                         ids=["en", "tr"])
def test_a_click_at_mako_brings_the_hidden_window_back_without_the_focus(
        shell, tray, mako, display, tokens, focus_log, home, language, label):
    """mako 1.7's click from `makoctl invoke` is `ActionInvoked` alone, with no activation
    token before it (the seat here has no pointer to click its popup with). Without a token
    the window is shown again but the focus stays where it was (here with the token source),
    as the compositor grants it to no window that asks on its own."""
    program = shell.start(env={"LANGUAGE": language})
    window = program.window()
    window.close()
    window.wait_viewable(False)
    notice = wait_until(mako.shown, 10, "the notice at mako")[0]
    # What mako keeps of the icon (run from the build tree: the program's own copy, in its
    # runtime folder), the launcher entry (a rule of its configuration matched it) and the
    # click it offers.
    icon = (home.runtime / APP_ID / f"{APP_ID}.png").as_uri()
    assert (notice["app-icon"], notice["actions"]) == (icon, {"default": label})
    wait_until(mako.entry_seen, 10, "mako to match the notice's launcher entry")

    mako.invoke(notice["id"])

    window.wait_viewable(True)
    # A token would come first: all mako told of the click is there once the click is.
    mako.signals.wait(lambda signal: signal[0] == "ActionInvoked", what="the click")
    program.settle()
    assert mako.signals.snapshot() == [("ActionInvoked", (notice["id"], "default"))]
    assert focus_log.of(program.pid) == []
    assert display.focused_pid() == tokens.process.pid
