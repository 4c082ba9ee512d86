"""The accessibility bus of a test (AT-SPI), and what a screen reader meets through it.

`AccessibilityBus` starts at-spi2-core's bus launcher on the test's session bus, so that
GTK and the engine's web process publish the window's accessible tree there. `AtspiClient`
reads that tree as a screen reader does, through libatspi (the library under Debian's
pyatspi, by GObject introspection), in a client process of its own (this module run as a
program): libatspi keeps one accessibility bus for the life of a process, and every test
has a bus of its own. `ScreenReader` is a screen reader's view through it (the whole tree,
the focus events); `accessibility.Accessibility` reads menus and fields through it. Keys go
to the window through the X server, as a user's would.
"""

from __future__ import annotations

import json
import os
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

from . import processes
from .bus import PrivateBus
from .waiting import bound, wait_until

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
BUS_NAME = "org.a11y.Bus"


class AccessibilityBus:
    """at-spi-bus-launcher on the test's session bus; it starts the accessibility bus and,
    through that bus's own activation, the registry."""

    def __init__(self, bus: PrivateBus, home_environment: dict[str, str], logs: Path) -> None:
        self._log = open(logs / "at-spi-bus-launcher.log", "wb")
        # No DISPLAY: the launcher would publish its address on the root window of the
        # display that every test shares, where a later test's program would find it.
        env = {"PATH": "/usr/bin:/bin", **home_environment, "DBUS_SESSION_BUS_ADDRESS": bus.address}
        self.process = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
        wait_until(lambda: bus.name_owner(BUS_NAME), 15, f"{BUS_NAME} on the session bus")
        self.session_address = bus.address

    def close(self) -> None:
        processes.stop(self.process)
        self._log.close()


@dataclass
class Node:
    """One accessible: what a screen reader says of it."""
    role: str
    name: str
    description: str
    states: list[str]
    element_id: str = ""        # the page element's id, when it has one
    text: str = ""              # the text of a notification (a shown warning)
    children: list["Node"] = field(default_factory=list)

    @staticmethod
    def from_json(data: dict) -> "Node":
        return Node(data["role"], data["name"], data["description"], data["states"],
                    data.get("id", ""), data.get("text", ""),
                    [Node.from_json(child) for child in data["children"]])

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, element_id: str) -> "Node | None":
        return next((n for n in self.walk() if n.element_id == element_id), None)

    @property
    def focused(self) -> bool:
        return "focused" in self.states

    @property
    def invalid(self) -> bool:
        return "invalid-entry" in self.states or "invalid" in self.states

    def stop(self) -> str:
        """The stop as a screen reader announces it, for messages."""
        return f"{self.role} {self.name!r} (#{self.element_id})"


# The page's own focusable elements; the card sections take the focus from the page's
# script only (tabindex -1) and the engine's scroll area and document are no controls.
CONTROL_ROLES = {"push button", "entry", "link", "check box", "radio button", "combo box"}


class Unreadable(Exception):
    """The client could not read what was asked: an accessible went away mid-walk."""


class AtspiClient:
    """The one reader of the accessibility bus: this module run as a program on the bus of
    `session_address`, answering one JSON request a line."""

    def __init__(self, session_address: str, log: Path) -> None:
        self._log = log
        self._errors = open(log, "wb")
        env = {"PATH": "/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS": session_address,
               "PYTHONDONTWRITEBYTECODE": "1"}
        self.process = subprocess.Popen([sys.executable, "-m", "harness.screen_reader"], env=env,
                                        cwd=Path(__file__).resolve().parents[1], text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self._errors)
        # Listening before the program starts, as a screen reader already runs.
        if json.loads(self.process.stdout.readline() or "null") != "ready":
            raise AssertionError(f"the accessibility client did not start; see {log.name}")

    def ask(self, request: dict):
        """The answer to `request`; raises Unreadable when the walk failed (the same ask a
        moment later may succeed)."""
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError(f"the accessibility client ended; see {self._log.name}")
        answer = json.loads(line)
        if "error" in answer:
            raise Unreadable(answer["error"])
        return answer["ok"]

    def close(self) -> None:
        try:
            self.process.stdin.close()
        except OSError:
            pass
        processes.stop(self.process)
        self._errors.close()


class ScreenReader:
    """A screen reader's view of one program (by process id) on the accessibility bus."""

    def __init__(self, a11y: AccessibilityBus, display: str, logs: Path) -> None:
        self.display = display
        self.client = AtspiClient(a11y.session_address, logs / "screen-reader.log")

    def tree(self, pid: int) -> Node | None:
        """The program's whole accessible tree, as the program gives it now; None while it
        is not on the bus, or could not be read whole."""
        try:
            answer = self.client.ask({"ask": "tree", "pid": pid})
        except Unreadable:
            return None
        return Node.from_json(answer) if answer else None

    def focus_events(self, pid: int) -> list[Node]:
        """Every accessible of the program that reported taking the focus, oldest first: what
        a screen reader announced, stop by stop."""
        return [Node.from_json(n) for n in self.client.ask({"ask": "focus-events", "pid": pid})]

    def wait_tree(self, pid: int, check, what: str, timeout: float = 20.0) -> Node:
        """Waits until `check(tree)` holds; returns that tree."""
        def seen():
            tree = self.tree(pid)
            return tree if tree is not None and check(tree) else None
        return wait_until(seen, timeout, what, interval=0.1)

    @staticmethod
    def focus(tree: Node) -> Node | None:
        """The deepest accessible that holds the focus; None when nothing does (the window
        itself holds it, a stop with nothing to say)."""
        focused = [n for n in tree.walk() if n.focused]
        return focused[-1] if focused else None

    def _xdotool(self, window_id: int, *args: str) -> None:
        """Gives the window the keyboard, then runs `args` (no window manager does)."""
        env = {"DISPLAY": self.display}
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window_id)], env=env,
                       check=True, timeout=bound(10))
        subprocess.run(["xdotool", *args], env=env, check=True, timeout=bound(30))

    def key(self, window_id: int, *keys: str) -> None:
        """Keys as the user presses them, into the window."""
        self._xdotool(window_id, "key", "--delay", "50", *keys)

    def type(self, window_id: int, text: str) -> None:
        self._xdotool(window_id, "type", "--delay", "20", text)

    def close(self) -> None:
        self.client.close()


# --- the client: run as a program, it answers one JSON request per line -------------------

def _serve() -> None:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    Atspi.init()

    def states(accessible) -> list[str]:
        return sorted(Atspi.StateType(s).value_nick for s in accessible.get_state_set().get_states())

    def node(accessible, depth: int, children: bool = True) -> dict:
        role = accessible.get_role_name()
        attributes = accessible.get_attributes() or {}
        result = {"role": role, "name": accessible.get_name() or "",
                  "description": accessible.get_description() or "",
                  "states": states(accessible), "id": attributes.get("id", ""), "children": []}
        if role in ("notification", "alert"):
            result["text"] = Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))
        if not children or "defunct" in result["states"] or depth > 60:
            return result
        for index in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(index)
            if child is not None:
                result["children"].append(node(child, depth + 1))
        return result

    def program(request: dict):
        """The application asked for: by process id, or by its name on the bus (GTK names
        the program by its program name, the application id)."""
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None:
                continue
            if ("pid" in request and app.get_process_id() == int(request["pid"])) or (
                    "name" in request and app.get_name() == request["name"]):
                return app
        return None

    def has(accessible, state) -> bool:
        return accessible.get_state_set().contains(state)

    def kids(accessible) -> list:
        found = (accessible.get_child_at_index(i) for i in range(accessible.get_child_count()))
        return [child for child in found if child is not None]

    def text_of(accessible) -> str:
        return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))

    entry_roles = {Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.MENU,
                   Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.SEPARATOR}

    def popup_entries(app) -> list[str]:
        """The entries of the shown pop-up menu, top level only, a separator as "-": a pop-up
        menu is a window of its own whose child is the menu."""
        for window in kids(app):
            for menu in kids(window):
                if menu.get_role() == Atspi.Role.MENU and has(menu, Atspi.StateType.SHOWING):
                    return ["-" if entry.get_role() == Atspi.Role.SEPARATOR else entry.get_name()
                            for entry in kids(menu)
                            if entry.get_role() in entry_roles
                            and has(entry, Atspi.StateType.SHOWING)]
        return []

    def focused(accessible):
        if has(accessible, Atspi.StateType.FOCUSED):
            return accessible
        if accessible.get_role() in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE):
            return None  # rows never hold the keyboard of a text field
        for child in kids(accessible):
            if (found := focused(child)) is not None:
                return found
        return None

    def keyboard(app):
        """The role and text of what has the keyboard in the active window, None for none."""
        for window in kids(app):
            if has(window, Atspi.StateType.ACTIVE) and (widget := focused(window)) is not None:
                text = text_of(widget) if widget.get_role() == Atspi.Role.TEXT else None
                return {"role": widget.get_role_name(), "text": text}
        return None

    def find_row(accessible):
        """The shown row holding a text field and a label: the find bar's."""
        if accessible.get_role() in (Atspi.Role.DOCUMENT_WEB, Atspi.Role.TABLE):
            return None  # the page's own fields and labels are not the window's
        row = kids(accessible)
        roles = {child.get_role() for child in row}
        if {Atspi.Role.TEXT, Atspi.Role.LABEL} <= roles and has(accessible,
                                                                Atspi.StateType.SHOWING):
            return row
        for child in row:
            if (found := find_row(child)) is not None:
                return found
        return None

    def find_bar(app):
        """The shown find bar's entry text and status label, None when none is shown."""
        for window in kids(app):
            if (row := find_row(window)) is not None:
                entry = next(c for c in row if c.get_role() == Atspi.Role.TEXT)
                label = next(c for c in row if c.get_role() == Atspi.Role.LABEL)
                return {"text": text_of(entry), "status": label.get_name()}
        return None

    readers = {"tree": lambda app: node(app, 0), "menu": popup_entries, "focus": keyboard,
               "find": find_bar}
    # What each answers while the program is not on the bus.
    absent = {"tree": None, "menu": [], "focus": None, "find": None}

    # What a screen reader announces when the focus moves: the accessible that reports it.
    focus_events: list = []

    def on_focus(event) -> None:
        if event.detail1:
            try:
                focus_events.append((event.source.get_process_id(), node(event.source, 0, False)))
            except Exception as error:  # gone again before it could be read
                print(f"focus event unreadable: {error!r}", file=sys.stderr, flush=True)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")

    def answer(request: dict):
        ask = request["ask"]
        if ask == "focus-events":
            return [n for p, n in focus_events if p == int(request["pid"])]
        app = program(request)
        if app is None:
            return absent[ask]
        # What the program says now, never what this client kept from before: libatspi
        # keeps what the program's events told it, and the engine does not send them all.
        app.clear_cache()
        return readers[ask](app)

    def on_request(_fd, _condition) -> bool:
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        try:
            result = {"ok": answer(json.loads(line))}
        except Exception as error:  # an object that went away mid-walk: asked again
            print(f"walk failed: {error!r}", file=sys.stderr, flush=True)
            result = {"error": repr(error)}
        sys.stdout.write(json.dumps(result) + "\n")
        sys.stdout.flush()
        return True

    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_request)
    print(json.dumps("ready"), flush=True)
    loop.run()


if __name__ == "__main__":
    os.environ.pop("DISPLAY", None)
    _serve()
