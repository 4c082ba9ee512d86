"""Memory of the program's process tree: the UI process and the engine's web and network
processes below it, read from /proc/<pid>/smaps_rollup.

PSS shares a library's pages among every process that maps them, so other WebKit programs
on the same machine lower ours. USS (the pages of a process alone) moves with them too, if
less: a library page that no other process maps at the moment counts as private (clean).
Anonymous memory (heaps, the script engine's, stacks) belongs to the process whatever else
runs: where a leak would show.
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
    """PSS, the pages of this process alone (USS) and its anonymous memory, in MB; zeros
    for a process that ended in between."""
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
            "uss": (kb.get("Private_Clean", 0) + kb.get("Private_Dirty", 0)) / 1024,
            "anon": kb.get("Anonymous", 0) / 1024}


def memory(ui: int, processes: dict[str, list[int]] | None = None) -> dict[str, float]:
    """PSS of the UI, web and network processes (`ui`, `web`, `network`) and their total
    (`total`); the USS of each (`ui_uss`, ...) and their total (`uss`); the same for
    anonymous memory (`ui_anon`, ..., `anon`). `processes`, when
    given, is what engine_processes(ui) found."""
    parts: dict[str, float] = {"uss": 0.0, "anon": 0.0}
    for kind, pids in (processes or engine_processes(ui)).items():
        readings = [rollup_mb(p) for p in pids]
        parts[kind] = sum(r["pss"] for r in readings)
        for measure in ("uss", "anon"):
            parts[f"{kind}_{measure}"] = sum(r[measure] for r in readings)
            parts[measure] += parts[f"{kind}_{measure}"]
    parts["total"] = parts["ui"] + parts["web"] + parts["network"]
    return parts
