"""Checks of the harness itself against Debian's MiniBrowser and small stand-ins.

When one of these fails, the fault is in the test machinery or the machine, not in
the program; the program's own tests build on exactly these pieces.
"""

from __future__ import annotations

import concurrent.futures
import http.client
import json
import ssl
import subprocess
import threading
import urllib.error
import urllib.request
from pathlib import Path

import pytest

from harness import hosts, processes
from harness.home import APP_ID
from harness.program import HEIGHT, TITLE, WIDTH, Launcher
from harness.urlhandler import RECORDER, exec_argument
from harness.waiting import Recorder, wait_until
from harness.webdriver import WebDriverError

FIXTURES = Path(__file__).resolve().parent / "fixtures"
EXEC_QUOTING = Path(__file__).resolve().parents[1] / "data" / "exec_quoting.json"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class Lines:
    """A subprocess whose output lines are recorded as they come."""

    def __init__(self, command: list[str], env: dict[str, str]) -> None:
        self.lines = Recorder()
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self) -> None:
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def wait_line(self, text: str, timeout: float = 10.0) -> None:
        self.lines.wait(lambda line: line == text, timeout, f"the line {text!r}")

    def stop(self) -> None:
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


@pytest.fixture
def lines():
    started: list[Lines] = []

    def start(command: list[str], env: dict[str, str]) -> Lines:
        started.append(Lines(command, env))
        return started[-1]
    yield start
    for process in started:
        process.stop()


def test_minibrowser_loads_a_fake_company_page_over_trusted_https(web, webdriver, bus, home):
    site = web.site(hosts.COMPANY).page("/giris", "<title>Giriş</title><p id='selam'>Merhaba</p>")
    page = webdriver.start("--automation", binary=MINIBROWSER, browser_name="MiniBrowser")

    page.get(site.url("/giris?dil=tr"))

    assert page.title == "Giriş"
    assert page.find("#selam").text == "Merhaba"
    request = site.wait_for_request("/giris")
    assert (request.method, request.query, request.server_name) == ("GET", {"dil": ["tr"]}, hosts.COMPANY)
    assert request.header("Host") == hosts.COMPANY
    # The browser got the test's environment through the driver.
    browser = next(pid for pid in _children(webdriver) if "MiniBrowser" in processes.command_line(pid))
    environment = dict(line.split("=", 1) for line in
                       Path(f"/proc/{browser}/environ").read_text().split("\0") if "=" in line)
    assert environment["DBUS_SESSION_BUS_ADDRESS"] == bus.address
    assert environment["HOME"] == str(home.root)
    assert environment["WEBKIT_INSPECTOR_SERVER"].startswith("127.0.0.1:")


def test_minibrowser_refuses_an_untrusted_certificate(web, webdriver):
    site = web.site(hosts.FOREIGN, trusted_certificate=False).page("/", "<title>Sahte</title>")
    # The refused load may never finish; nothing below depends on how get() ends.
    page = webdriver.start("--automation", binary=MINIBROWSER, browser_name="MiniBrowser",
                           page_load_ms=5000)

    try:
        page.get(site.url("/"))
    except WebDriverError:
        pass  # a failed load may also end as a page-load timeout

    assert page.title != "Sahte"
    assert site.requests() == []
    failure = web.tls_failures.wait(what="a refused TLS handshake")[0]
    assert failure[0] == hosts.FOREIGN


def test_scripts_run_in_the_page_and_reach_the_fake_server(web, webdriver):
    site = web.site(hosts.CLOUD).page("/", "<title>Bulut</title><input id='ad'>")
    site.json("/wp-json/lvk/v1/durum", {"tamam": True})
    page = webdriver.start("--automation", binary=MINIBROWSER, browser_name="MiniBrowser")
    page.get(site.url("/"))

    page.find("#ad").type("Ayşe")
    answer = page.execute_async(
        "const done = arguments[arguments.length - 1];"
        "fetch('/wp-json/lvk/v1/durum', {method: 'POST', body: JSON.stringify({ad: arguments[0]})})"
        ".then(r => r.json()).then(done, e => done(String(e)));",
        page.execute("return document.getElementById('ad').value;"))

    assert answer == {"tamam": True}
    request = site.wait_for_request("/wp-json/lvk/v1/durum", method="POST")
    assert request.json() == {"ad": "Ayşe"}


def test_fake_web_answers_as_scripted(web, ca):
    tls = ssl.create_default_context(cafile=str(ca.ca))
    opener = urllib.request.build_opener(urllib.request.HTTPSHandler(context=tls))
    site = web.site(hosts.CENTRAL)
    site.json("/wp-json/lvk/v1/firma", {"ad": "Kelmar"}, status=201)
    site.redirect("/eski", site.url("/wp-json/lvk/v1/firma"))
    site.attachment("/rapor", b"%PDF-1.4", "rapor 1.pdf", "application/pdf")
    site.fail("/hata", 503)
    site.drop("/kopuk")
    gate = site.hold("/yavas")
    plain = web.site(hosts.DEV, tls=False).page("/", "düz")

    with opener.open(urllib.request.Request(site.url("/eski"), data=b'{"a":1}', method="POST")) as answer:
        assert (answer.status, answer.url, json.load(answer)) == (201, site.url("/wp-json/lvk/v1/firma"), {"ad": "Kelmar"})
    with opener.open(site.url("/rapor")) as answer:
        assert answer.headers["Content-Disposition"] == 'attachment; filename="rapor 1.pdf"'
        assert answer.read() == b"%PDF-1.4"
    with pytest.raises(urllib.error.HTTPError) as failure:
        opener.open(site.url("/hata"))
    assert failure.value.code == 503
    with pytest.raises((urllib.error.URLError, ConnectionError, http.client.HTTPException)):
        opener.open(site.url("/kopuk"))
    with urllib.request.urlopen(plain.url("/")) as answer:
        assert answer.read().decode() == "düz"

    held = concurrent.futures.ThreadPoolExecutor(1).submit(lambda: opener.open(site.url("/yavas")).read())
    gate.waiting.wait(what="the held request")
    assert not held.done()
    gate.release()
    assert held.result(timeout=10) == b"released"

    first = site.requests()[0]
    assert (first.method, first.path, first.json(), first.server_name) == ("POST", "/eski", {"a": 1}, hosts.CENTRAL)
    assert [r.path for r in site.requests()] == ["/eski", "/wp-json/lvk/v1/firma", "/rapor", "/hata",
                                                 "/kopuk", "/yavas"]
    assert plain.wait_for_request("/").header("Host") == f"{hosts.DEV}:{plain.port}"


def test_libnotify_reaches_the_notification_fake(notifications, environment):
    script = ("import gi; gi.require_version('Notify', '0.7'); from gi.repository import Notify;"
              "Notify.init('deneme'); Notify.Notification.new('Başlık', 'Gövde <b>metin</b>').show()")
    subprocess.run(["/usr/bin/python3", "-c", script], env=environment, check=True, timeout=20)

    note = notifications.wait("Başlık")[0]
    assert (note.app_name, note.body) == ("deneme", "Gövde <b>metin</b>")
    assert note.shown == "Gövde <b>metin</b>"


@pytest.mark.parametrize("body, shown", [
    ("Gövde <b>metin</b>", "Gövde metin"),
    ("a &amp; b &lt;c&gt;", "a & b <c>"),
    ("a & b", None),
])
def test_notification_fake_reads_markup_when_it_advertises_it(notifications, environment, body,
                                                              shown):
    notifications.advertise("body-markup")
    script = ("import sys, gi; gi.require_version('Notify', '0.7'); from gi.repository import Notify;"
              "Notify.init('deneme'); print('body-markup' in Notify.get_server_caps());"
              "Notify.Notification.new('İşaretli', sys.argv[1]).show()")
    run = subprocess.run(["/usr/bin/python3", "-c", script, body], env=environment, check=True,
                         timeout=20, capture_output=True, text=True)

    note = notifications.wait("İşaretli")[0]
    assert run.stdout.strip() == "True"
    assert (note.body, note.markup, note.shown) == (body, True, shown)


def test_gio_hands_addresses_to_the_recording_url_handler(url_handler, environment):
    addresses = ["https://evil.test/yol?a=1", "http://example.invalid/", "mailto:ad@kelmar.example",
                 "tel:+902120000000"]
    for address in addresses:
        subprocess.run(["gio", "open", address], env=environment, check=True, timeout=20)

    url_handler.wait(addresses[-1])
    assert sorted(url_handler.opened()) == sorted(addresses)


def exec_quoting_cases() -> list[dict[str, str]]:
    return json.loads(EXEC_QUOTING.read_text(encoding="utf-8"))["cases"]


@pytest.mark.parametrize("case", exec_quoting_cases(), ids=lambda c: c["note"])
def test_exec_arguments_are_quoted_as_the_program_quotes_them(case):
    assert exec_argument(case["argument"]) == case["quoted"]


def test_gio_reads_every_quoted_exec_argument_back_as_it_was(home, environment):
    # What the desktop makes of the quoting: GIO launches an entry whose Exec holds every
    # case, and the recorder is handed each argument (line breaks dropped) unchanged.
    arguments = [case["argument"] for case in exec_quoting_cases()]
    log = home.root / "exec-arguments.txt"
    entry = home.root / "exec-quoting.desktop"
    line = " ".join(exec_argument(a) for a in [str(RECORDER), str(log), *arguments])
    entry.write_text(f"[Desktop Entry]\nType=Application\nName=Recorder\nExec={line}\n",
                     encoding="utf-8")

    subprocess.run(["gio", "launch", str(entry)], env=environment, check=True, timeout=20)

    expected = [a.replace("\n", "").replace("\r", "") for a in arguments]
    recorded = wait_until(
        lambda: log.exists() and log.read_text(encoding="utf-8").count("\n") >= len(expected)
        and log.read_text(encoding="utf-8"), 20, "the recorder to be handed every argument")
    assert recorded.split("\n")[:-1] == expected


def test_tray_menu_is_read_and_clicked(tray, environment, lines):
    standin = lines(["/usr/bin/python3", str(FIXTURES / "tray_standin.py")], environment)
    menu = tray.menu()

    layout = menu.layout()
    assert [(e.kind, e.label) for e in layout] == [
        ("standard", "Open window"), ("separator", ""), ("standard", "Start with the session"),
        ("separator", ""), ("standard", "Quit")]
    assert layout[2].toggle_type == "checkmark" and not layout[2].checked

    menu.click("Open window")
    standin.wait_line("clicked Open window")
    menu.click("Start with the session")
    standin.wait_line("toggled Start with the session 1")
    assert menu.entry("Start with the session").checked
    menu.click("Quit")
    assert standin.process.wait(timeout=10) == 0


def test_lifecycle_helpers_on_a_gtk_application(bus, environment, display, logs):
    standin = Launcher(str(FIXTURES / "app_standin.py"), environment, bus, display, logs)
    try:
        first = standin.start(APP_ID, TITLE)
        first.wait_registered()
        window = first.window()
        assert window.size == (WIDTH, HEIGHT)
        assert "quit" in first.actions()

        window.close()
        window.wait_viewable(False)
        assert first.running()
        second = standin.run(APP_ID, TITLE)
        assert second.returncode == 0
        window.wait_viewable(True)

        assert first.quit() == 0
        assert "close requested" in first.output
    finally:
        standin.stop_all()


def _children(webdriver) -> list[int]:
    return [pid for driver, _ in webdriver._started
            for pid in processes.descendants(driver.process.pid)]
