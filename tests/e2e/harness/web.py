"""Scriptable fake web servers for the test hosts, on loopback.

HTTPS sites share one listener on 127.0.0.1:443 and are told apart by the Host
header; plain-http sites listen on a port of their own. Every request is recorded.
"""

from __future__ import annotations

import http.server
import json as jsonlib
import socket
import socketserver
import ssl
import threading
from dataclasses import dataclass, field
from typing import Callable, Union
from urllib.parse import parse_qs, urlsplit

from .tls import CertificateAuthority
from .waiting import Recorder

HTTPS_PORT = 443


@dataclass(frozen=True)
class Request:
    scheme: str
    host: str
    port: int
    method: str
    target: str                 # path and query as sent
    headers: tuple              # (name, value) pairs in order
    body: bytes
    server_name: str | None     # TLS SNI

    @property
    def path(self) -> str:
        return urlsplit(self.target).path

    @property
    def query(self) -> dict[str, list[str]]:
        return parse_qs(urlsplit(self.target).query, keep_blank_values=True)

    def header(self, name: str) -> str | None:
        for key, value in self.headers:
            if key.lower() == name.lower():
                return value
        return None

    def text(self) -> str:
        return self.body.decode("utf-8")

    def json(self):
        return jsonlib.loads(self.body)


class Gate:
    """Holds answers back until the test releases them."""

    def __init__(self) -> None:
        self._open = threading.Event()
        self.waiting = Recorder()   # one entry per request that reached the gate

    def release(self) -> None:
        self._open.set()

    def pass_through(self, request: Request, limit: float) -> None:
        self.waiting.append(request)
        self._open.wait(limit)


@dataclass
class Response:
    status: int = 200
    body: Union[bytes, str] = b""
    content_type: str = "text/html; charset=utf-8"
    headers: dict = field(default_factory=dict)
    delay: float = 0.0          # server-side slowness, in seconds
    gate: Gate | None = None    # answer only after gate.release()
    drop: bool = False          # close the connection without answering
    body_gate: Gate | None = None   # send the headers, the body only after body_gate.release()
    truncate: bool = False      # send half the announced body, then close the connection

    def encoded(self) -> bytes:
        return self.body.encode("utf-8") if isinstance(self.body, str) else self.body


Responder = Union[Response, Callable[[Request], Response]]


class Site:
    """One host (and port) with its routes; created through FakeWeb.site()."""

    def __init__(self, web: "FakeWeb", host: str, port: int, tls: bool) -> None:
        self._web, self.host, self.port, self.tls = web, host, port, tls
        self._routes: dict[str, Responder] = {}
        self._fallback: Responder = Response(404, "not found", "text/plain; charset=utf-8")

    @property
    def origin(self) -> str:
        if self.tls:
            return f"https://{self.host}" + ("" if self.port == HTTPS_PORT else f":{self.port}")
        return f"http://{self.host}:{self.port}"

    def url(self, path: str = "/") -> str:
        return self.origin + path

    def route(self, path: str, responder: Responder) -> "Site":
        """Answers requests for `path` (query ignored) with a Response or a function of the Request."""
        self._routes[path] = responder
        return self

    def otherwise(self, responder: Responder) -> "Site":
        self._fallback = responder
        return self

    def page(self, path: str, html: str, **headers: str) -> "Site":
        return self.route(path, Response(200, html, headers=headers))

    def json(self, path: str, data, status: int = 200, **headers: str) -> "Site":
        return self.route(path, Response(status, jsonlib.dumps(data), "application/json", headers))

    def redirect(self, path: str, location: str, status: int = 302) -> "Site":
        return self.route(path, Response(status, b"", headers={"Location": location}))

    def attachment(self, path: str, content: bytes, filename: str,
                   content_type: str = "application/octet-stream") -> "Site":
        return self.route(path, Response(200, content, content_type,
                                         {"Content-Disposition": f'attachment; filename="{filename}"'}))

    def fail(self, path: str, status: int = 500, body: str = "failure") -> "Site":
        return self.route(path, Response(status, body, "text/plain; charset=utf-8"))

    def drop(self, path: str) -> "Site":
        return self.route(path, Response(drop=True))

    def hold(self, path: str, response: Response | None = None) -> Gate:
        """Answers `path` only when the returned gate is released."""
        gate = self._web.new_gate()
        held = response or Response(200, "released")
        self.route(path, Response(held.status, held.body, held.content_type, held.headers, gate=gate))
        return gate

    def responder_for(self, path: str) -> Responder:
        return self._routes.get(path, self._fallback)

    def requests(self, path: str | None = None) -> list[Request]:
        return [r for r in self._web.requests.snapshot()
                if r.host == self.host and r.port == self.port and (path is None or r.path == path)]

    def wait_for_request(self, path: str, timeout: float = 10.0, method: str | None = None) -> Request:
        found = self._web.requests.wait(
            lambda r: r.host == self.host and r.port == self.port and r.path == path
            and (method is None or r.method == method),
            timeout, f"a request for {self.url(path)}")
        return found[0]


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server: "_Listener"

    def log_message(self, *_args) -> None:
        pass  # requests are recorded instead

    def _read_body(self) -> bytes:
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    self.rfile.readline()
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _serve(self) -> None:
        listener = self.server
        host_header = self.headers.get("Host", "")
        host = host_header.rsplit(":", 1)[0] if not host_header.endswith("]") else host_header
        request = Request(
            scheme="https" if listener.tls else "http", host=host.lower(), port=listener.port,
            method=self.command, target=self.path, headers=tuple(self.headers.items()),
            body=self._read_body(), server_name=getattr(self.connection, "lumiveta_sni", None))
        listener.web.requests.append(request)
        site = listener.web.find_site(request.host, listener.port)
        if site is None:
            response = Response(421, f"no test site {request.host}", "text/plain; charset=utf-8")
        else:
            responder = site.responder_for(request.path)
            response = responder(request) if callable(responder) else responder
        if response.delay:
            listener.web.closing.wait(response.delay)
        if response.gate:
            response.gate.pass_through(request, limit=60)
        if response.drop:
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        body = response.encoded()
        self.send_response(response.status)
        headers = {"Content-Type": response.content_type, "Cache-Control": "no-store",
                   **response.headers, "Content-Length": str(len(body))}
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        if self.command == "HEAD":
            return
        if response.body_gate:
            self.wfile.flush()
            response.body_gate.pass_through(request, limit=60)
        if response.truncate:
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.wfile.write(body)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = _serve


class _Listener(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, web: "FakeWeb", port: int, tls: bool) -> None:
        self.web, self.tls = web, tls
        super().__init__(("127.0.0.1", port), _Handler)
        self.port = self.server_address[1]

    def finish_request(self, request, client_address) -> None:
        # The handshake runs here, in the connection's own thread, so that a stuck
        # client never blocks the accept loop.
        if self.tls:
            self.web.handshake.server_name = None
            try:
                request = self.web.tls_context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError) as error:
                self.web.tls_failures.append((self.web.handshake.server_name, str(error)))
                request.close()
                return
            request.lumiveta_sni = self.web.handshake.server_name
        self.web.track(request, True)
        try:
            self.RequestHandlerClass(request, client_address, self)
        except (ConnectionError, ssl.SSLError, OSError):
            pass  # the client went away; it may well be meant to
        finally:
            self.web.track(request, False)
            request.close()


class FakeWeb:
    def __init__(self, ca: CertificateAuthority) -> None:
        self.requests = Recorder()
        self.tls_failures = Recorder()
        self.closing = threading.Event()
        self._sites: dict[tuple[str, int], Site] = {}
        self._listeners: dict[int, tuple[_Listener, threading.Thread]] = {}
        self._untrusted_hosts: set[str] = set()
        self._connections: set = set()
        self._gates: list[Gate] = []
        self._lock = threading.Lock()
        self.tls_context = self._context(ca.pair("server"))
        untrusted = self._context(ca.pair("untrusted"))
        # The SNI callback runs during the handshake, in the connection's thread.
        self.handshake = threading.local()

        def choose_certificate(sock, server_name, _context):
            self.handshake.server_name = server_name
            if server_name in self._untrusted_hosts:
                sock.context = untrusted
        self.tls_context.sni_callback = choose_certificate

    @staticmethod
    def _context(pair) -> ssl.SSLContext:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*map(str, pair))
        return context

    def site(self, host: str, port: int | None = None, tls: bool = True,
             trusted_certificate: bool = True) -> Site:
        """A site for `host`; plain-http sites get a free port unless one is given."""
        port = HTTPS_PORT if tls and port is None else port
        if not tls:
            port = self._listen(port or 0, tls=False)
        else:
            self._listen(port, tls=True)
        if not trusted_certificate:
            self._untrusted_hosts.add(host)
        site = Site(self, host, port, tls)
        with self._lock:
            self._sites[(host, port)] = site
        return site

    def _listen(self, port: int, tls: bool) -> int:
        with self._lock:
            if port in self._listeners:
                return port
        listener = _Listener(self, port, tls)
        thread = threading.Thread(target=listener.serve_forever, kwargs={"poll_interval": 0.1},
                                  name=f"web-{listener.port}", daemon=True)
        thread.start()
        with self._lock:
            self._listeners[listener.port] = (listener, thread)
        return listener.port

    def find_site(self, host: str, port: int) -> Site | None:
        with self._lock:
            return self._sites.get((host, port))

    def new_gate(self) -> Gate:
        gate = Gate()
        with self._lock:
            self._gates.append(gate)
        return gate

    def track(self, connection, is_open: bool) -> None:
        with self._lock:
            (self._connections.add if is_open else self._connections.discard)(connection)

    def close(self) -> None:
        self.closing.set()
        with self._lock:
            gates, listeners = list(self._gates), list(self._listeners.values())
            connections = list(self._connections)
        for gate in gates:
            gate.release()
        for listener, thread in listeners:
            listener.shutdown()
            listener.server_close()
            thread.join(timeout=5)
        # Kept-alive connections would otherwise keep their threads waiting for requests.
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
