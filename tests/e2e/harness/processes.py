"""Making sure a test leaves no process behind.

The run script makes pytest the first process of a private PID namespace, so every
orphan ends up as our child: we can find it, kill it and reap it.
"""

from __future__ import annotations

import os
import subprocess
import signal
from pathlib import Path

from .waiting import WaitTimeout, wait_until


def _stat(pid: int) -> tuple[int, str] | None:
    """(parent pid, state) of a process, or None if it is gone."""
    try:
        text = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[1]), fields[0]


def parent(pid: int) -> int | None:
    info = _stat(pid)
    return info[0] if info else None


def gone(pid: int) -> bool:
    """The process has ended (a zombie waiting for its parent counts as ended)."""
    info = _stat(pid)
    return info is None or info[1] == "Z"


def name(pid: int) -> str:
    """The process's own name (its comm), "?" if it is gone."""
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def stopped(pid: int) -> bool:
    """The process is stopped (SIGSTOP), not merely asleep."""
    info = _stat(pid)
    return info is not None and info[1] == "T"


def web_processes() -> list[int]:
    """The web engine's page processes below this run (and the sandboxes that wrap them)."""
    return [pid for pid in descendants(os.getpid())
            if "WebKitWebProcess" in command_line(pid) and not gone(pid)]


def command_line(pid: int) -> str:
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def descendants(root: int) -> list[int]:
    parents: dict[int, int] = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit() and (info := _stat(int(entry))):
            parents[int(entry)] = info[0]
    found, frontier = [], [root]
    while frontier:
        parent = frontier.pop()
        children = [pid for pid, ppid in parents.items() if ppid == parent]
        found += children
        frontier += children
    return found


def _living(protected: set[int]) -> list[int]:
    return [pid for pid in descendants(os.getpid())
            if pid not in protected and (info := _stat(pid)) and info[1] != "Z"]


def sweep(keep: set[int], grace: float = 3.0) -> list[str]:
    """Kills every descendant of this process except `keep` (and theirs); returns what it killed.

    The engine's helper processes end shortly after the program that started them, so
    they get `grace` seconds first. Zombies among our children are reaped.
    """
    protected = set(keep)
    for pid in keep:
        protected.update(descendants(pid))
    try:
        wait_until(lambda: not _living(protected), grace, "the test's processes to end", interval=0.05)
    except WaitTimeout:
        pass
    killed = []
    for pid in _living(protected):
        info = _stat(pid)
        if info:
            killed.append(f"{pid} {command_line(pid)}")
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    for pid in descendants(os.getpid()):
        if pid not in protected and (info := _stat(pid)) and info[0] == os.getpid():
            try:
                os.waitpid(pid, 0 if info[1] != "Z" else os.WNOHANG)
            except ChildProcessError:
                pass
    return killed


def stop(process: subprocess.Popen, grace: float = 5.0) -> None:
    """Asks a child to end, then kills it when it does not within `grace` seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
