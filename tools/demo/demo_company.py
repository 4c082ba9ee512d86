#!/usr/bin/python3
"""A Lumiveta company and the central service on this machine, to try the program offline.

The company (`demo.` and the company domain of config/build-settings.json) answers:
  GET  /wp-json/lvk/v1/uygulama-bilgi       name, logo, application and sign-in pages
  GET  /uygulama/                           the application page (uses window.Capacitor)
  GET  /giris/?mobil_kod=...#~verifier      the sign-in page
  POST /wp-json/lvk/v1/masaustu-jeton       a page registers its notification token
  POST /wp-json/lvk/v1/bildirim-kuyrukla    queue a notification for a token
  POST /wp-json/lvk/v1/masaustu-bildirim    the desktop notification queue
  POST /wp-json/lvk/v1/mobil-giris          the sign-in page trades its code for a session
  GET  /dosyalar/...                        files to download
The central service (the host of centralOrigin) answers giris-eposta and
giris-eposta-dogrula; it maps every e-mail address to the demo company and prints the
six-digit codes it would have e-mailed.

Run by tools/demo/run, which gives it a private network, /etc/hosts and CA bundle; on its
own: demo_company.py --cert C --key K [--port P] [--address A].
"""

from __future__ import annotations

import argparse
import errno
import hashlib
import html
import http.server
import json
import re
import secrets
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import traceback
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable
from urllib.parse import parse_qs, quote, urlsplit

HERE = Path(__file__).resolve().parent
SITE = HERE / "site"
SETTINGS = HERE.parent.parent / "config" / "build-settings.json"
API = "/wp-json/lvk/v1/"
COMPANY_NAME = "Örnek Şirket"
MAX_BODY = 64 * 1024
CODE_LIFETIME = 600          # seconds a six-digit code and a sign-in code stay valid
CODE_TRIES = 5               # wrong codes before a handle is locked
POLL_INTERVAL = 30           # seconds the desktop waits between queue reads (the least it takes)
EMAIL = re.compile(r"^[^@\s]+@[^@\s]+\.[^@\s]+$")
HEX64 = re.compile(r"^[0-9a-f]{64}$")

# Files the application page offers; the second name is awkward on purpose (a path, a
# colon, quotes, non-ASCII letters), to show what the program saves it as.
FILES = {
    "rapor.pdf": ("application/pdf", b"%PDF-1.4\n% Lumiveta demo\n%%EOF\n"),
    "mesai.csv": ("text/csv; charset=utf-8",
                  "gün;giriş;çıkış\npazartesi;09:00;18:00\n".encode()),
}
AWKWARD_NAMES = {"mesai.csv": '../Mesai: Aralık "son" taslak?.csv'}


@dataclass(frozen=True)
class Hosts:
    company: str
    central: str

    @classmethod
    def from_settings(cls, path: Path = SETTINGS) -> "Hosts":
        settings = json.loads(path.read_text())
        central = urlsplit(settings["centralOrigin"]).hostname
        return cls(company="demo." + settings["companyDomain"], central=central)


class Refusal(Exception):
    """A request the demo refuses: status, a machine-readable code and a text for people."""

    def __init__(self, status: int, code: str, message: str) -> None:
        super().__init__(message)
        self.status, self.code, self.message = status, code, message


@dataclass
class Attempt:
    """One e-mail sign-in attempt at the central service."""
    email: str
    code: str
    expires: float
    wrong: int = 0


@dataclass
class SignInCode:
    email: str
    digest: str | None       # SHA-256 of the verifier, when the code came with one
    expires: float


@dataclass
class Demo:
    """What the demo remembers while it runs; shared by all request threads."""
    hosts: Hosts
    say: Callable[[str], None] = print
    clock: Callable[[], float] = time.monotonic
    queues: dict[str, list[dict]] = field(default_factory=dict)    # token -> notifications
    attempts: dict[str, Attempt] = field(default_factory=dict)     # handle -> attempt
    sign_in_codes: dict[str, SignInCode] = field(default_factory=dict)
    sessions: dict[str, str] = field(default_factory=dict)          # cookie -> e-mail
    lock: threading.Lock = field(default_factory=threading.Lock)

    @property
    def company_origin(self) -> str:
        return f"https://{self.hosts.company}"

    # --- company ---------------------------------------------------------------------

    def product_information(self) -> dict:
        return {"urun": "lumiveta", "ad": COMPANY_NAME,
                "uygulama": f"{self.company_origin}/uygulama/",
                "giris": f"{self.company_origin}/giris/",
                "logo": f"{self.company_origin}/logo.svg"}

    def register_token(self, token: str) -> None:
        with self.lock:
            first = token not in self.queues
            queue = self.queues.setdefault(token, [])
            if first:
                queue.append({"baslik": f"{COMPANY_NAME}: hoş geldiniz",
                              "metin": "Notifications from the company reach this desktop."})
        if first:
            self.say(f"[{self.hosts.company}] a page registered for notifications")

    def queue(self, token: str, title: str, body: str) -> None:
        with self.lock:
            if token not in self.queues:
                raise Refusal(404, "lvk_jeton_yok", "This token is not registered; register first.")
            self.queues[token].append({"baslik": title, "metin": body})
        self.say(f"[{self.hosts.company}] queued a notification: {title}")

    def take_queue(self, token: str) -> dict:
        with self.lock:
            if token not in self.queues:
                raise Refusal(404, "lvk_jeton_yok", "Unknown token.")
            items, self.queues[token] = self.queues[token], []
        return {"bildirimler": items, "aralik": POLL_INTERVAL}

    def sign_in(self, code: str, verifier: str) -> tuple[str, str]:
        """Trades a one-time sign-in code (and its verifier) for a session: (cookie, e-mail)."""
        with self.lock:
            entry = self.sign_in_codes.pop(code, None)
        if entry is None or entry.expires < self.clock():
            raise Refusal(403, "lvk_giris_kod", "This sign-in code is unknown, used or expired.")
        if entry.digest is not None and (
                not HEX64.match(verifier)
                or hashlib.sha256(verifier.encode()).hexdigest() != entry.digest):
            raise Refusal(403, "lvk_giris_dogrulayici", "The verifier does not match this code.")
        cookie = secrets.token_hex(16)
        with self.lock:
            self.sessions[cookie] = entry.email
        self.say(f"[{self.hosts.company}] signed in: {entry.email}")
        return cookie, entry.email

    def session(self, cookie: str | None) -> str | None:
        with self.lock:
            return self.sessions.get(cookie or "")

    def return_link(self) -> str:
        """A sign-in return link of the lumiveta: scheme with a fresh one-time code."""
        code = secrets.token_hex(16)
        with self.lock:
            self.sign_in_codes[code] = SignInCode("demo@" + self.hosts.company, None,
                                                  self.clock() + CODE_LIFETIME)
        return f"lumiveta://giris?h={self.hosts.company}&kod={code}"

    # --- central service ---------------------------------------------------------------

    def send_code(self, email: str) -> dict:
        email = email.strip().lower()
        if len(email) > 254 or not EMAIL.match(email):
            raise Refusal(400, "lvk_gm_eposta", "Geçerli bir e-posta adresi yazın.")
        handle = secrets.token_hex(16)
        code = f"{secrets.randbelow(1_000_000):06d}"
        with self.lock:
            self.attempts[handle] = Attempt(email, code, self.clock() + CODE_LIFETIME)
        self.say(f"[{self.hosts.central}] sign-in code for {email}: {code}")
        return {"ok": True, "b": handle}

    def check_code(self, handle: str, code: str, digest: str) -> dict:
        if not re.fullmatch(r"[0-9]{6,10}", code) or not HEX64.match(digest):
            raise Refusal(400, "lvk_gm_bicim", "E-postanıza gelen 6 haneli kodu yazın.")
        with self.lock:
            attempt = self.attempts.get(handle)
            if attempt is None:
                raise Refusal(400, "lvk_gm_kod", "Kod hatalı ya da süresi dolmuş.")
            if attempt.expires < self.clock():
                del self.attempts[handle]
                raise Refusal(400, "lvk_gm_sure", "Kodun süresi doldu. Yeni kod isteyin.")
            if attempt.wrong >= CODE_TRIES:
                raise Refusal(429, "lvk_gm_hiz", "Çok fazla deneme yapıldı. Yeni kod isteyin.")
            if not secrets.compare_digest(attempt.code, code):
                attempt.wrong += 1
                left = CODE_TRIES - attempt.wrong
                raise Refusal(400, "lvk_gm_kod", f"Kod hatalı. {left} deneme hakkınız kaldı.")
            del self.attempts[handle]
            sign_in_code = secrets.token_hex(16)
            self.sign_in_codes[sign_in_code] = SignInCode(attempt.email, digest,
                                                          self.clock() + CODE_LIFETIME)
        return {"ok": True, "alan": self.company_origin, "kod": sign_in_code,
                "giris": f"{self.company_origin}/giris/"}


# --- HTTP ----------------------------------------------------------------------------------

@dataclass
class Answer:
    status: int
    body: bytes
    content_type: str
    headers: dict[str, str] = field(default_factory=dict)


def json_answer(data, status: int = 200, **headers: str) -> Answer:
    return Answer(status, json.dumps(data, ensure_ascii=False).encode(),
                  "application/json; charset=utf-8", headers)


def refusal_answer(refusal: Refusal, **headers: str) -> Answer:
    return json_answer({"code": refusal.code, "message": refusal.message,
                        "data": {"status": refusal.status}}, refusal.status, **headers)


def site_file(name: str, content_type: str) -> Answer:
    return Answer(200, (SITE / name).read_bytes(), content_type)


def attachment(name: str) -> Answer:
    content_type, content = FILES[name]
    shown = AWKWARD_NAMES.get(name, name)
    fallback = re.sub(r'[^A-Za-z0-9._-]', "_", shown)
    disposition = f"attachment; filename=\"{fallback}\"; filename*=UTF-8''{quote(shown, safe='')}"
    return Answer(200, content, content_type, {"Content-Disposition": disposition})


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server: "DemoServer"

    def log_message(self, *_args) -> None:
        pass  # the demo says what matters itself

    @property
    def demo(self) -> Demo:
        return self.server.demo

    def _serve(self) -> None:
        try:
            body = self._read_body()
            host = self.headers.get("Host", "").rsplit(":", 1)[0].lower()
            if host == self.demo.hosts.company:
                answer = self._company(urlsplit(self.path), body)
            elif host == self.demo.hosts.central:
                answer = self._central(urlsplit(self.path).path, body)
            else:
                answer = Answer(421, f"This demo serves {self.demo.hosts.company} and "
                                     f"{self.demo.hosts.central}, not {host!r}.\n".encode(),
                                "text/plain; charset=utf-8")
        except Refusal as refusal:
            answer = refusal_answer(refusal)
            self.close_connection = refusal.status == 413   # the body was left unread
        except Exception:   # noqa: BLE001 - one bad request never ends the demo
            self.demo.say("demo: an error while answering " + self.path + ":\n"
                          + traceback.format_exc())
            answer = refusal_answer(Refusal(500, "lvk_demo_hata", "The demo server failed on "
                                            "this request; the terminal shows why."))
        self._send(answer)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = _serve

    def _read_body(self) -> bytes:
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            raise Refusal(411, "lvk_demo_uzunluk", "Send a Content-Length; chunked bodies are not read.")
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            raise Refusal(400, "lvk_demo_uzunluk", "Content-Length is not a number.") from None
        if length < 0 or length > MAX_BODY:
            # Read what a client may well have sent already, so that closing does not reset
            # the connection before the client has read why.
            self.rfile.read(min(max(length, 0), 16 * MAX_BODY))
            raise Refusal(413, "lvk_demo_buyuk", f"Bodies of up to {MAX_BODY} bytes are read.")
        return self.rfile.read(length) if length else b""

    def _send(self, answer: Answer) -> None:
        self.send_response(answer.status)
        headers = {"Content-Type": answer.content_type, "Cache-Control": "no-store",
                   **answer.headers, "Content-Length": str(len(answer.body))}
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(answer.body)

    def _cookie(self) -> str | None:
        for part in self.headers.get("Cookie", "").split(";"):
            name, _, value = part.strip().partition("=")
            if name == "lv_demo_oturum":
                return value
        return None

    def _require(self, method: str) -> None:
        if self.command != method:
            raise Refusal(405, "lvk_demo_yontem", f"Use {method} here.")

    def _company(self, address, body: bytes) -> Answer:
        path = address.path
        pages = {"/uygulama/": ("uygulama.html", "text/html; charset=utf-8"),
                 "/uygulama/uygulama.js": ("uygulama.js", "text/javascript; charset=utf-8"),
                 "/giris/": ("giris.html", "text/html; charset=utf-8"),
                 "/giris/giris.js": ("giris.js", "text/javascript; charset=utf-8"),
                 "/demo.css": ("demo.css", "text/css; charset=utf-8"),
                 "/logo.svg": ("logo.svg", "image/svg+xml")}
        if path in ("/", "/uygulama"):
            return Answer(302, b"", "text/plain", {"Location": "/uygulama/"})
        if path in pages:
            if self.command not in ("GET", "HEAD"):
                raise Refusal(405, "lvk_demo_yontem", "Use GET here.")
            return site_file(*pages[path])
        if path.startswith("/dosyalar/") and path[len("/dosyalar/"):] in FILES:
            return attachment(path[len("/dosyalar/"):])
        if path == API + "uygulama-bilgi":
            # The start page asks from the program's own origin: it must be able to read this.
            return json_answer(self.demo.product_information(), **{"Access-Control-Allow-Origin": "*"})
        if path == API + "oturum":
            return json_answer({"eposta": self.demo.session(self._cookie())})
        if not path.startswith(API):
            return Answer(404, f"Nothing at {html.escape(path)} on this demo company.\n".encode(),
                          "text/plain; charset=utf-8")
        self._require("POST")
        data = read_json(body)
        endpoint = path[len(API):]
        if endpoint == "masaustu-jeton":
            self.demo.register_token(token_of(data))
            return json_answer({"ok": True})
        if endpoint == "bildirim-kuyrukla":
            self.demo.queue(token_of(data), text_of(data, "baslik", 120) or COMPANY_NAME,
                            text_of(data, "metin", 300))
            return json_answer({"ok": True, "aralik": POLL_INTERVAL})
        if endpoint == "masaustu-bildirim":
            return json_answer(self.demo.take_queue(token_of(data)))
        if endpoint == "mobil-giris":
            cookie, email = self.demo.sign_in(text_of(data, "kod", 64), text_of(data, "dogrulayici", 64))
            return json_answer({"ok": True, "eposta": email}, **{
                "Set-Cookie": f"lv_demo_oturum={cookie}; Path=/; Secure; HttpOnly; SameSite=Lax"})
        raise Refusal(404, "rest_no_route", f"No endpoint {endpoint!r} on this demo company.")

    def _central(self, path: str, body: bytes) -> Answer:
        cors = {"Access-Control-Allow-Origin": "*"}
        if self.command == "OPTIONS":
            return Answer(204, b"", "text/plain", {**cors, "Access-Control-Allow-Methods": "POST",
                                                   "Access-Control-Allow-Headers": "Content-Type"})
        try:
            self._require("POST")
            form = read_form(body)
            if path == API + "giris-eposta":
                return json_answer(self.demo.send_code(form.get("eposta", "")), **cors)
            if path == API + "giris-eposta-dogrula":
                return json_answer(self.demo.check_code(form.get("b", ""), form.get("kod", ""),
                                                        form.get("ozet", "")), **cors)
            raise Refusal(404, "rest_no_route", f"No endpoint {path!r} on the central service.")
        except Refusal as refusal:
            return refusal_answer(refusal, **cors)


def read_json(body: bytes) -> dict:
    try:
        data = json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        raise Refusal(400, "lvk_demo_json", "The body must be a JSON object.") from None
    if not isinstance(data, dict):
        raise Refusal(400, "lvk_demo_json", "The body must be a JSON object.")
    return data


def read_form(body: bytes) -> dict[str, str]:
    try:
        fields = parse_qs(body.decode("utf-8"), keep_blank_values=True, strict_parsing=False)
    except UnicodeDecodeError:
        raise Refusal(400, "lvk_gm_bicim", "The form is not UTF-8.") from None
    return {name: values[0] for name, values in fields.items()}


def text_of(data: dict, name: str, limit: int) -> str:
    value = data.get(name, "")
    if not isinstance(value, str):
        raise Refusal(400, "lvk_demo_alan", f"{name!r} must be a text.")
    return value.strip()[:limit]


def token_of(data: dict) -> str:
    token = data.get("jeton")
    if not isinstance(token, str) or not HEX64.match(token):
        raise Refusal(400, "lvk_demo_jeton", "'jeton' must be 64 lower-case hexadecimal characters.")
    return token


class DemoServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def __init__(self, demo: Demo, context: ssl.SSLContext, address: str, port: int) -> None:
        self.demo, self.context = demo, context
        super().__init__((address, port), Handler)

    def finish_request(self, request, client_address) -> None:
        # The handshake runs in the connection's own thread: a stuck client blocks no one.
        try:
            request = self.context.wrap_socket(request, server_side=True)
            self.RequestHandlerClass(request, client_address, self)
        except (ssl.SSLError, ConnectionError, OSError):
            pass  # a client that went away or did not trust the demo CA

    def start(self) -> threading.Thread:
        thread = threading.Thread(target=self.serve_forever, kwargs={"poll_interval": 0.2},
                                  name="demo-company", daemon=True)
        thread.start()
        return thread

    def stop(self) -> None:
        self.shutdown()
        self.server_close()


def tls_context(certificate: Path, key: Path) -> ssl.SSLContext:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(str(certificate), str(key))
    return context


def listen(demo: Demo, context: ssl.SSLContext, address: str, port: int) -> DemoServer:
    """The server, bound; a taken port or a refused bind is a SystemExit with what to do."""
    try:
        return DemoServer(demo, context, address, port)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            raise SystemExit(
                f"demo: port {port} on {address} is already in use. Another demo may still be "
                "running: end it (close its Lumiveta from the tray, or Ctrl+C in its terminal), "
                "or give another port with --port.") from None
        if error.errno == errno.EACCES:
            raise SystemExit(
                f"demo: may not listen on port {port} of {address}. Ports below 1024 need a "
                "network of the demo's own: start it with tools/demo/run, or give --port 8443.") from None
        raise SystemExit(f"demo: cannot listen on {address}:{port}: {error.strerror}") from None


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cert", type=Path, required=True, help="server certificate (PEM)")
    parser.add_argument("--key", type=Path, required=True, help="its private key (PEM)")
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=443)
    parser.add_argument("--program", default="lumiveta",
                        help="how to name the program when telling how to hand it a link")
    parser.add_argument("command", nargs=argparse.REMAINDER,
                        help="a program to run while the demo serves; the demo ends with it")
    options = parser.parse_args(argv)
    command = options.command[1:] if options.command[:1] == ["--"] else options.command

    def say(line: str) -> None:
        print(line, flush=True)

    demo = Demo(Hosts.from_settings(), say=say)
    try:
        context = tls_context(options.cert, options.key)
    except (OSError, ssl.SSLError) as error:
        raise SystemExit(f"demo: cannot use the certificate {options.cert} with the key "
                         f"{options.key}: {error}") from None
    server = listen(demo, context, options.address, options.port)
    server.start()
    say(f"demo: the company is at https://{demo.hosts.company} (type it on the start page), "
        f"the central service at https://{demo.hosts.central}; e-mail sign-in codes appear here.")
    say(f"demo: to hand the program a sign-in return link, run beside it: "
        f"{options.program} '{demo.return_link()}'")
    if not command:
        try:
            threading.Event().wait()
        except KeyboardInterrupt:
            return 0
    try:
        return subprocess.run(command).returncode
    except KeyboardInterrupt:
        return 130
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
