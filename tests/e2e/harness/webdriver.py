"""A small W3C WebDriver client for WebKitWebDriver.

Our own rather than Debian's python3-selenium (4.8): the tests use some twenty W3C endpoints,
and this client is those calls on the standard library, with every HTTP time-out scaled by
LUMIVETA_E2E_PATIENCE and errors carrying WebKitWebDriver's own error and message.
Selenium would bring urllib3 and its own waits and retries for the same calls, and its
WebKitGTK driver class would still need our capabilities (the program as the browser
binary, a browser name of ours) and the program's environment handed to the driver.

WebKitWebDriver starts the browser binary named in the capabilities with the given
arguments and its own environment plus WEBKIT_INSPECTOR_SERVER=127.0.0.1:<port>;
the program's web context must allow automation, name itself in
`automation-started`, and hand out its window's web view in `create-web-view`.
So the program's environment is the driver's environment.
"""

from __future__ import annotations

import base64
import json
import socket
import subprocess
import urllib.error
import urllib.request
from pathlib import Path
from typing import Callable

from .waiting import bound, wait_until
from . import processes

DRIVER = "/usr/bin/WebKitWebDriver"
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"


class WebDriverError(Exception):
    def __init__(self, error: str, message: str, status: int) -> None:
        super().__init__(f"{error}: {message}")
        self.error, self.message, self.status = error, message, status


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Driver:
    """One WebKitWebDriver process."""

    def __init__(self, environment: dict[str, str], log_path: Path) -> None:
        self.port = free_port()
        self.base = f"http://127.0.0.1:{self.port}"
        self._log = open(log_path, "wb")
        self.process = subprocess.Popen([DRIVER, f"--port={self.port}"], env=environment,
                                        stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
        wait_until(self._ready, 15, "WebKitWebDriver to accept connections")

    def _ready(self) -> bool:
        if self.process.poll() is not None:
            raise RuntimeError(f"WebKitWebDriver ended with {self.process.returncode}")
        try:
            return bool(self.call("GET", "/status").get("ready"))
        except (urllib.error.URLError, ConnectionError):
            return False

    def call(self, method: str, path: str, body=None, timeout: float = 90):
        data = json.dumps(body if body is not None else {}).encode() if method == "POST" else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=bound(timeout)) as answer:
                return json.loads(answer.read() or b"{}").get("value")
        except urllib.error.HTTPError as failure:
            value = json.loads(failure.read() or b"{}").get("value") or {}
            raise WebDriverError(value.get("error", "unknown error"), value.get("message", ""),
                                 failure.code) from None

    def session(self, binary: str, args: list[str], browser_name: str = "lumiveta",
                page_load_ms: int = 30000, script_ms: int = 30000) -> "Session":
        """Starts the program through the driver and opens a session on its window."""
        capabilities = {
            "browserName": browser_name,
            "webkitgtk:browserOptions": {"binary": binary, "args": args},
            # A refused navigation never finishes loading: a get() ends with a "timeout"
            # error after pageLoad instead of the driver's 300 s. Tests that expect a
            # refusal navigate from a script and watch where the address went instead.
            "timeouts": {"pageLoad": int(bound(page_load_ms / 1000) * 1000),
                         "script": int(bound(script_ms / 1000) * 1000), "implicit": 0},
        }
        value = self.call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}},
                          timeout=bound(60))
        return Session(self, value["sessionId"], value.get("capabilities", {}))

    def close(self) -> None:
        processes.stop(self.process)
        self._log.close()


class Element:
    def __init__(self, session: "Session", element_id: str) -> None:
        self.session, self.id = session, element_id

    def _call(self, method: str, what: str, body=None):
        return self.session.call(method, f"/element/{self.id}/{what}", body)

    def click(self) -> None:
        self._call("POST", "click")

    def type(self, text: str) -> None:
        self._call("POST", "value", {"text": text})

    def clear(self) -> None:
        self._call("POST", "clear")

    @property
    def text(self) -> str:
        return self._call("GET", "text")

    def attribute(self, name: str) -> str | None:
        return self._call("GET", f"attribute/{name}")

    def property(self, name: str):
        return self._call("GET", f"property/{name}")

    def to_json(self) -> dict:
        return {ELEMENT_KEY: self.id}


class Session:
    def __init__(self, driver: Driver, session_id: str, capabilities: dict) -> None:
        self.driver, self.id, self.capabilities = driver, session_id, capabilities
        self.open = True

    def call(self, method: str, path: str, body=None, timeout: float = 90):
        return self._decode(self.driver.call(method, f"/session/{self.id}{path}", body, timeout))

    def _decode(self, value):
        if isinstance(value, dict) and ELEMENT_KEY in value:
            return Element(self, value[ELEMENT_KEY])
        if isinstance(value, list):
            return [self._decode(v) for v in value]
        if isinstance(value, dict):
            return {k: self._decode(v) for k, v in value.items()}
        return value

    @staticmethod
    def _encode(args) -> list:
        return [a.to_json() if isinstance(a, Element) else a for a in args]

    # Navigation

    def get(self, url: str) -> None:
        """Navigates and waits for the load; raises WebDriverError("timeout") if it never finishes."""
        self.call("POST", "/url", {"url": url})

    @property
    def url(self) -> str:
        return self.call("GET", "/url")

    @property
    def title(self) -> str:
        return self.call("GET", "/title")

    def back(self) -> None:
        self.call("POST", "/back")

    def refresh(self) -> None:
        self.call("POST", "/refresh")

    # Elements

    def find(self, css: str) -> Element:
        return self.call("POST", "/element", {"using": "css selector", "value": css})

    def find_all(self, css: str) -> list[Element]:
        return self.call("POST", "/elements", {"using": "css selector", "value": css})

    def wait_for(self, css: str, timeout: float = 30.0) -> Element:
        def present():
            found = self.find_all(css)
            return found[0] if found else None
        return wait_until(present, timeout, f"an element matching {css!r}", interval=0.05)

    # Scripts

    def execute(self, script: str, *args):
        """Runs a function body synchronously in the page; `return` gives the result."""
        return self.call("POST", "/execute/sync", {"script": script, "args": self._encode(args)})

    def execute_async(self, script: str, *args):
        """Runs a function body whose last argument is the callback that delivers the result."""
        return self.call("POST", "/execute/async", {"script": script, "args": self._encode(args)})

    def wait_for_script(self, expression: str, timeout: float = 30.0):
        """Waits until a page expression is truthy and returns its value.

        Errors while the window is between two pages count as "not yet".
        """
        def evaluate():
            try:
                return self.execute(f"return ({expression});")
            except WebDriverError as error:
                if error.error not in ("javascript error", "no such frame", "no such window", "timeout"):
                    raise
                return None
        return wait_until(evaluate, timeout, f"the page expression {expression!r}", interval=0.05)

    # Windows

    @property
    def window_handles(self) -> list[str]:
        return self.call("GET", "/window/handles")

    def screenshot(self) -> bytes:
        return base64.b64decode(self.call("GET", "/screenshot"))

    def quit(self) -> None:
        if self.open:
            self.open = False
            self.driver.call("DELETE", f"/session/{self.id}", timeout=20)


def reports(logs: Path) -> list[str]:
    """The lines the program that the first WebDriver session started wrote about what it
    did by itself (its standard error goes to the driver's log)."""
    text = (logs / "webdriver-1.log").read_text(errors="replace")
    return [line.removeprefix("lumiveta: ") for line in text.splitlines()
            if line.startswith("lumiveta: ")]


def program_pid(session: Session) -> int:
    """The program that WebKitWebDriver started for this session."""
    driver = session.driver.process.pid
    for pid in processes.descendants(driver):
        if processes.parent(pid) == driver:
            return pid
    raise AssertionError("the driver started no program")


class Automation:
    """Starts the program through WebKitWebDriver; every session and driver ends with the test."""

    def __init__(self, program: Callable[[], str], env: dict[str, str], logs: Path) -> None:
        self.program, self.env, self.logs = program, env, logs
        self._started: list[tuple[Driver, Session | None]] = []

    def start(self, *args: str, env: dict[str, str] | None = None, binary: str | None = None,
              browser_name: str = "lumiveta", page_load_ms: int = 30000) -> Session:
        binary = binary or self.program()
        driver = Driver({**self.env, **(env or {})}, self.logs / f"webdriver-{len(self._started) + 1}.log")
        self._started.append((driver, None))
        session = driver.session(binary, list(args), browser_name, page_load_ms)
        self._started[-1] = (driver, session)
        return session

    def stop_all(self) -> None:
        for driver, session in reversed(self._started):
            try:
                if session:
                    session.quit()
            except Exception:
                pass  # the browser may already be gone; the driver goes next anyway
            driver.close()
