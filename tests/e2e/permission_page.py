"""A company page that asks for each kind of permission when its button is clicked."""

from __future__ import annotations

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
