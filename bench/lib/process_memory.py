"""Memory of the program's process tree: the UI process and the engine's web and network
processes below it, read from /proc/<pid>/smaps_rollup.

PSS shares a library's pages among every process that maps them, so other WebKit programs
on the same machine lower ours; USS (the pages of a process alone) does not move with them.
"""

from __future__ import annotations

import os
from pathlib import Path

# Engine processes, by the (truncated) name the kernel keeps for them.
WEB, NETWORK = "WebKitWebProces", "WebKitNetworkPr"


def _children() -> dict[int, list[int]]:
    tree: dict[int, list[int]] = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                stat = Path(f"/proc/{entry}/stat").read_text()
            except OSError:
                continue
            parent = int(stat.rsplit(")", 1)[1].split()[1])
            tree.setdefault(parent, []).append(int(entry))
    return tree


def _comm(pid: int) -> str:
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def engine_processes(ui: int) -> dict[str, list[int]]:
    """The UI process and the web and network processes started below it (through the
    sandbox's bwrap when it is on)."""
    tree, found, todo = _children(), {"ui": [ui], "web": [], "network": []}, [ui]
    while todo:
        for child in tree.get(todo.pop(), []):
            todo.append(child)
            name = _comm(child)
            if name == WEB:
                found["web"].append(child)
            elif name == NETWORK:
                found["network"].append(child)
    return found


def rollup_mb(pid: int) -> dict[str, float]:
    """PSS, and the pages of this process alone (USS), in MB; zeros for a process that
    ended in between."""
    kb: dict[str, int] = {}
    try:
        text = Path(f"/proc/{pid}/smaps_rollup").read_text()
    except OSError:
        text = ""
    for line in text.splitlines():
        name, _, rest = line.partition(":")
        if rest.strip().endswith("kB"):
            kb[name] = int(rest.split()[0])
    return {"pss": kb.get("Pss", 0) / 1024,
            "uss": (kb.get("Private_Clean", 0) + kb.get("Private_Dirty", 0)) / 1024}


def memory(ui: int, processes: dict[str, list[int]] | None = None) -> dict[str, float]:
    """PSS of the UI, web and network processes (`ui`, `web`, `network`) and their total
    (`total`); the USS of each (`ui_uss`, ...) and their total (`uss`). `processes`, when
    given, is what engine_processes(ui) found."""
    parts: dict[str, float] = {"uss": 0.0}
    for kind, pids in (processes or engine_processes(ui)).items():
        readings = [rollup_mb(p) for p in pids]
        parts[kind] = sum(r["pss"] for r in readings)
        parts[f"{kind}_uss"] = sum(r["uss"] for r in readings)
        parts["uss"] += parts[f"{kind}_uss"]
    parts["total"] = parts["ui"] + parts["web"] + parts["network"]
    return parts
