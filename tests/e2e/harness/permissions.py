"""A company page that asks for each kind of permission when its button is clicked, and
the permission dialog the program shows for it, answered as a user answers it."""

from __future__ import annotations

import subprocess
import threading

from . import hosts, x11
from .waiting import bound, wait_until

DIALOG = {"en": "Permission request", "tr": "İzin isteği"}
COMPANY_ORIGIN = f"https://{hosts.COMPANY}"
ALLOW = ("Tab", "Return")  # focus starts on "Don't allow"
DENY = ("Return",)

# Each entry: a function that asks for one kind and resolves with what the page got.
ASKS = {
    "camera": "() => navigator.mediaDevices.getUserMedia({video: true}).then(() => 'granted', e => e.name)",
    "microphone": "() => navigator.mediaDevices.getUserMedia({audio: true}).then(() => 'granted', e => e.name)",
    "camera-microphone": "() => navigator.mediaDevices.getUserMedia({audio: true, video: true}).then(() => 'granted', e => e.name)",
    "screen": "() => navigator.mediaDevices.getDisplayMedia({video: true}).then(() => 'granted', e => e.name)",
    "location": "() => new Promise(done => navigator.geolocation.getCurrentPosition(() => done('position'), e => done('code ' + e.code), {timeout: 5000}))",
    "notifications": "() => Notification.requestPermission()",
    "clipboard-read": "() => navigator.clipboard.readText().then(() => 'granted', e => e.name)",
    "device-info": "() => navigator.mediaDevices.enumerateDevices().then(list => 'devices ' + list.length, e => e.name)",
    "pointer-lock": "() => new Promise(done => { document.onpointerlockchange = () => done('locked'); document.onpointerlockerror = () => done('refused'); document.body.requestPointerLock(); })",
}

SCRIPT = """
window.asks = {%s};
// An API the page does not have (plain http has no clipboard) fails as a result too.
window.ask = (kind) => Promise.resolve().then(() => window.asks[kind]()).then(
    r => { window.results.push(kind + ': ' + r); },
    e => { window.results.push(kind + ': ' + (e.name || e)); });
window.results = [];
document.getElementById('ask').onclick = () => window.ask(document.body.dataset.kind);
""" % ",\n".join(f"{k!r}: {v}" for k, v in ASKS.items())


def html(frames: str = "") -> str:
    return ("<!doctype html><title>İzinler</title><body style='height:100vh'>"
            "<button id='ask' style='width:300px;height:80px'>Ask</button>"
            f"{frames}<script>{SCRIPT}</script></body>")


def dialogs(display, language: str = "en") -> list:
    return [w for w in x11.find_windows(display.name, DIALOG[language]) if w.viewable]


def wait_dialog(display, language: str = "en"):
    return wait_until(lambda: next(iter(dialogs(display, language)), None), bound(30),
                      "the permission dialog")


def press(display, window, *keys: str) -> None:
    """Keys as a user types them into the dialog (no window manager gives it the focus)."""
    subprocess.run(["xdotool", "windowfocus", str(window.id), "key", "--delay", "100", *keys],
                   env={"DISPLAY": display.name}, check=True, timeout=bound(10))


def ask(page, kind: str) -> threading.Thread:
    """Clicks the page's button for `kind`, as a user does: some kinds are only asked for
    after a click. The click ends when the page has handled it, and a clipboard read holds
    the page until it is answered: the click runs beside the test."""
    page.execute("document.body.dataset.kind = arguments[0];", kind)
    button = page.find("#ask")
    click = threading.Thread(target=button.click, daemon=True)
    click.start()
    return click


def result(page, kind: str) -> str:
    line = page.wait_for_script(
        f"window.results.find(r => r.startsWith({kind + ': '!r}))", timeout=bound(30))
    page.execute("window.results = [];")
    return line.split(": ", 1)[1]


def open_company(webdriver, site, *args: str, env: dict[str, str] | None = None):
    page = webdriver.start(*args, env=env)
    page.get(site.url("/"))
    page.wait_for_script("window.results !== undefined")
    return page


def answered(page, display, kind: str, keys: tuple[str, ...], language: str = "en") -> str:
    """Asks for `kind`, answers the dialog with `keys` and returns what the page got."""
    click = ask(page, kind)
    press(display, wait_dialog(display, language), *keys)
    click.join(bound(30))
    return result(page, kind)
