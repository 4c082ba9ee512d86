"""Fixtures of the end-to-end tests. Run them with tests/e2e/run, never with bare pytest."""

from __future__ import annotations

import faulthandler
import os
import re
import shutil
import sys
from pathlib import Path

import gi
import pytest

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")

from harness import processes  # noqa: E402
from harness.accessibility import Accessibility  # noqa: E402
from harness.screen_reader import AccessibilityBus, ScreenReader  # noqa: E402
from harness.bus import MainLoopThread, PrivateBus  # noqa: E402
from harness.display import open_display  # noqa: E402
from harness.home import Home  # noqa: E402
from harness.network import Network  # noqa: E402
from harness.notifications import NotificationServer  # noqa: E402
from harness.program import Launcher, environment as program_environment  # noqa: E402
from harness.tls import CertificateAuthority  # noqa: E402
from harness.tray import TrayWatcher  # noqa: E402
from harness.urlhandler import UrlHandler  # noqa: E402
from harness.web import FakeWeb  # noqa: E402
from harness.waiting import bound  # noqa: E402
from harness.webdriver import Automation  # noqa: E402

pytest_plugins = ["harness.lanes"]

DEFAULT_TIMEOUT = 60      # seconds for setup and body of one test
TEARDOWN_TIMEOUT = 30     # and for its clean-up, on the same timer
HARD_GRACE = 30           # past that bound the whole run is ended, with stack traces


def pytest_configure(config) -> None:
    if os.environ.get("LUMIVETA_E2E_NAMESPACE") != "1" or os.getpid() != 1:
        raise pytest.UsageError("run the end-to-end tests with tests/e2e/run: they need its private "
                                "namespaces, /etc/hosts and test CA")


def pytest_collection_modifyitems(config, items) -> None:
    _bound_every_test(items)
    _keep(config, items, [item for item in items if _in_this_display_lane(item)])
    # Lanes side by side share the tests as they go (harness/lanes.py).


def _in_this_display_lane(item) -> bool:
    # The Wayland lane runs what is marked for it: the roads a user takes, not every corner
    # the X11 lanes already cover. The GNOME and Plasma lanes run their own tests alone: the
    # desktop's servers take the places of the fakes the others need.
    lane = os.environ.get("LUMIVETA_E2E_DISPLAY")
    if lane in ("gnome", "plasma"):
        return any(item.iter_markers(lane))
    if any(item.iter_markers("gnome")) or any(item.iter_markers("plasma")):
        return False
    if lane == "wayland":
        return any(item.iter_markers("wayland")) or any(item.iter_markers("wayland_only"))
    return not any(item.iter_markers("wayland_only"))


def _keep(config, items, kept) -> None:
    config.hook.pytest_deselected(items=[item for item in items if item not in kept])
    items[:] = kept


# --- time bounds -----------------------------------------------------------------
#
# pytest-timeout (python3-pytest-timeout) bounds each test: setup, body and clean-up on one
# timer, ended by SIGALRM with the stacks of the other threads. The bound is the test's
# `timeout` marker (or DEFAULT_TIMEOUT) plus TEARDOWN_TIMEOUT, scaled by
# LUMIVETA_E2E_PATIENCE; it is written into the marker the plug-in reads.

def _limit(item) -> float:
    marker = item.get_closest_marker("timeout")
    return bound((float(marker.args[0]) if marker else DEFAULT_TIMEOUT) + TEARDOWN_TIMEOUT)


def _bound_every_test(items) -> None:
    for item in items:
        item.lumiveta_bound = _limit(item)
        item.add_marker(pytest.mark.timeout(item.lumiveta_bound, method="signal"), append=False)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    # The plug-in's signal cannot interrupt a hang inside C code (a blocking GLib or socket
    # call that never returns to Python), and its thread method, which could, ends the whole
    # run at any test's first bound instead of failing that test. So past the plug-in's
    # bound and a grace, faulthandler prints every thread's stack and ends the run.
    faulthandler.dump_traceback_later(item.lumiveta_bound + HARD_GRACE, exit=True)
    try:
        yield
    finally:
        faulthandler.cancel_dump_traceback_later()


# --- what a failure leaves behind ------------------------------------------------------

@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    logs = getattr(item, "lumiveta_logs", None)
    if report.failed:
        item.lumiveta_failed = True
        display = getattr(item, "funcargs", {}).get("display")
        # While the test's programs still run: the screen as the test left it.
        if logs and display and call.when in ("setup", "call"):
            display.screenshot(logs / f"screen-{call.when}.png")
    if call.when == "teardown" and logs and (
            getattr(item, "lumiveta_failed", False) or (logs / "left-behind.txt").exists()):
        target = _log_folder(item.nodeid)
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(logs, target)


def _log_folder(nodeid: str) -> Path:
    root = Path(os.environ.get("LUMIVETA_E2E_LOGS", "logs/e2e"))
    return root / re.sub(r"[^A-Za-z0-9_.-]+", "_", nodeid).strip("_")


# --- session-wide pieces ------------------------------------------------------------

@pytest.fixture(scope="session")
def session_logs() -> Path:
    path = Path(os.environ.get("LUMIVETA_E2E_LOGS", "logs/e2e")) / "session"
    path.mkdir(parents=True, exist_ok=True)
    return path


@pytest.fixture(scope="session")
def display(session_logs, tmp_path_factory, glib_loop):
    """Xvfb, headless sway in the Wayland lane (LUMIVETA_E2E_DISPLAY=wayland), headless
    GNOME Shell in the GNOME lane (LUMIVETA_E2E_DISPLAY=gnome) or a headless Plasma session
    in the Plasma lane (LUMIVETA_E2E_DISPLAY=plasma)."""
    screen = open_display(tmp_path_factory.mktemp("display"), session_logs, glib_loop)
    yield screen
    screen.close()


@pytest.fixture(scope="session")
def ca() -> CertificateAuthority:
    return CertificateAuthority(Path(os.environ["LUMIVETA_E2E_TLS"]))


@pytest.fixture(scope="session")
def glib_loop() -> MainLoopThread:
    loop = MainLoopThread()
    yield loop
    loop.stop()


@pytest.fixture(scope="session")
def program_path() -> str:
    path = os.environ.get("LUMIVETA_E2E_PROGRAM", "")
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        pytest.fail(f"the program to test is not an executable file: {path!r} "
                    "(build it, or give its path to tests/e2e/run)", pytrace=False)
    return path


# --- per test: everything fresh ----------------------------------------------------------

@pytest.fixture(autouse=True)
def _isolation(request, tmp_path, display):
    """Per test: a log folder, and afterwards no process of the test survives."""
    logs = tmp_path / "logs"
    logs.mkdir()
    request.node.lumiveta_logs = logs
    yield
    killed = processes.sweep(keep=display.pids)
    if killed:
        (logs / "left-behind.txt").write_text("\n".join(killed) + "\n")
        print(f"killed processes left behind: {killed}", file=sys.stderr)


@pytest.fixture
def logs(request) -> Path:
    """Where the test's programs write their output; kept under logs/e2e/ when the test fails."""
    return request.node.lumiveta_logs


@pytest.fixture
def home(tmp_path) -> Home:
    return Home(tmp_path / "home")


@pytest.fixture
def bus(tmp_path, glib_loop, logs, display) -> PrivateBus:
    if display.lane in ("gnome", "plasma"):
        # The desktop's own session bus, shared by the whole run.
        yield display.bus
        return
    private = PrivateBus(tmp_path / "bus", glib_loop)
    yield private
    private.close()
    shutil.copy(tmp_path / "bus" / "dbus-daemon.log", logs / "dbus-daemon.log")


@pytest.fixture
def notifications(bus) -> NotificationServer:
    return NotificationServer(bus)


@pytest.fixture
def tray(bus) -> TrayWatcher:
    return TrayWatcher(bus)


@pytest.fixture
def accessibility(bus, home, logs) -> Accessibility:
    """The accessibility bus: start the program with `accessibility.environment` added."""
    reader = Accessibility(bus, home.environment(), logs)
    yield reader
    reader.close()


@pytest.fixture
def url_handler(home) -> UrlHandler:
    return UrlHandler(home)


@pytest.fixture
def web(ca) -> FakeWeb:
    servers = FakeWeb(ca)
    yield servers
    servers.close()


@pytest.fixture
def network() -> Network:
    """network.come_back() reports the system's network available again."""
    network = Network()
    yield network
    network.close()


@pytest.fixture
def environment(home, bus, display) -> dict[str, str]:
    """The program's environment; a test may add to it before starting anything."""
    return program_environment(home, bus, display)


@pytest.fixture
def screen_reader(bus, home, display, logs, environment) -> ScreenReader:
    """The accessibility bus on the test's session bus, the program's bridge to it on, and a
    screen reader's client: tree(pid), focus(tree), key(window, ...), type(window, text)."""
    a11y = AccessibilityBus(bus, home.environment(), logs)
    # GTK loads its accessibility bridge unless this is set; the web process follows it.
    environment.pop("NO_AT_BRIDGE", None)
    reader = ScreenReader(a11y, display.name, logs)
    yield reader
    reader.close()
    a11y.close()


@pytest.fixture
def shell(program_path, environment, bus, display, logs) -> Launcher:
    """Starts the program directly: shell.start(*args), shell.run(*args) for a second launch."""
    launcher = Launcher(program_path, environment, bus, display, logs)
    yield launcher
    launcher.stop_all()


@pytest.fixture
def webdriver(request, environment, logs) -> Automation:
    """Starts the program through WebKitWebDriver: webdriver.start(*args) gives a session."""
    automation = Automation(lambda: request.getfixturevalue("program_path"), environment, logs)
    yield automation
    automation.stop_all()
