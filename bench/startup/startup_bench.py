#!/usr/bin/python3
"""Start-up, memory and idle cost of the shell against the bare engine, in one run.

Run it through bench/startup/run, which gives it the private namespaces, hosts and test CA
of the end-to-end suite. Variants are "name=program [arguments]"; the default three are
the shell in its benchmark mode, the bare engine program with the shell's settings and the
bare engine program with the engine's defaults. Start-up runs are interleaved (one of each
variant per round, in a rotating order) so that the machine's load falls on all of them
alike; the background phase runs one process of each variant side by side.
"""

from __future__ import annotations

import argparse
import json
import os
import select
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "bench" / "lib"))

from gi.repository import GLib  # noqa: E402

from harness import hosts  # noqa: E402
from harness.bus import MainLoopThread, PrivateBus  # noqa: E402
from harness.display import Display  # noqa: E402
from harness.home import APP_ID, Home  # noqa: E402
from harness.notifications import NotificationServer  # noqa: E402
from harness.program import OBJECT_PATH, environment  # noqa: E402
from harness.tls import CertificateAuthority  # noqa: E402
from harness.tray import TrayWatcher  # noqa: E402
from harness.web import FakeWeb, Response  # noqa: E402
from harness import x11  # noqa: E402
from process_memory import memory  # noqa: E402

SETTLE_AFTER_LOAD = 3.0  # seconds from the load event to the memory reading
SAMPLE_SECONDS = 0.25  # how often wake-ups are read in the background
POLL_WINDOW = 2.0  # seconds after a poll reached the server in which wake-ups are the poll's
POLL_PATH = "/wp-json/lvk/v1/masaustu-bildirim"
POLL_SECONDS = 30  # the shortest interval a company server may ask for
# A company page that turns notifications on, as company pages do after sign-in.
COMPANY_PAGE = """<!doctype html><title>Panel</title><p>Panel</p>
<script>
if (window.Capacitor) window.Capacitor.nativePromise('PushNotifications', 'register');
</script>"""
# The returning user's company: its product information, which the start page asks for
# before it opens the company, and an application page with a script and a style sheet of
# the size of a real single-page application's, cached for a day as such files are.
API = "/wp-json/lvk/v1/"
INFO_PATH = API + "uygulama-bilgi"
APP_PATH = "/uygulama/"
APP_HTML = """<!doctype html><html lang="tr"><meta charset="utf-8"><title>Panel</title>
<link rel="stylesheet" href="/uygulama/assets/app.css">
<script defer src="/uygulama/assets/app.js"></script>
<div id="app"></div>"""
COMPANY_HOSTS = (hosts.COMPANY, hosts.COMPANY_TR, hosts.COMPANY_EN, hosts.CLOUD, hosts.COMPANY_APEX,
                 hosts.CENTRAL, hosts.CENTRAL_APEX)


@dataclass
class Variant:
    name: str
    command: list[str]

    @property
    def program(self) -> str:
        return next(part for part in self.command if Path(part).name != "env" and "=" not in part)

    @property
    def is_shell(self) -> bool:
        return not any(Path(part).name.startswith("bare") for part in self.command)


@dataclass
class Sample:
    load_ms: float
    frame_ms: float
    pss_mb: dict[str, float]


@dataclass
class Results:
    samples: dict[str, list[Sample]] = field(default_factory=dict)
    background: dict[str, dict] = field(default_factory=dict)
    returning: dict[str, list[float]] = field(default_factory=dict)
    returning_start_page: dict[str, list[float]] = field(default_factory=dict)
    returning_requests: dict[tuple[str, str], list[float]] = field(default_factory=dict)
    # A returning user's start step by step: (variant, step) → ms from spawn, one per round.
    returning_steps: dict[tuple[str, str], list[float]] = field(default_factory=dict)
    second: dict[str, list[float]] = field(default_factory=dict)


# --- /proc readings -------------------------------------------------------------------

def context_switches(pid: int) -> dict[int, int]:
    """Voluntary context switches so far of each thread of a process, by thread id: one
    for each time a thread went to sleep, so one for each wake-up. (Involuntary ones count
    preemptions, which follow the machine's load, not the program.)"""
    counts = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            status = (task / "status").read_text()
        except OSError:
            continue  # a thread that ended meanwhile
        counts[int(task.name)] = sum(
            int(line.split()[1]) for line in status.splitlines()
            if line.startswith("voluntary_ctxt_switches"))
    return counts


def wake_ups(pid: int, before: dict[int, int], after: dict[int, int]) -> tuple[int, int]:
    """(main thread, all threads) context switches between two readings. Threads started in
    between count from zero; those that ended in between are missed."""
    every = sum(n - before.get(tid, 0) for tid, n in after.items())
    return after.get(pid, 0) - before.get(pid, 0), every


# --- one process of a variant -----------------------------------------------------------

class Run:
    def __init__(self, variant: Variant, env: dict[str, str], bus: PrivateBus, log: Path) -> None:
        self.variant, self.bus = variant, bus
        self._log = open(log, "wb")
        self.env = {**env, "LUMIVETA_BENCHMARK": "1"}
        self.started_us = time.time_ns() // 1000
        self.popen = subprocess.Popen(
            variant.command, env=self.env, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=self._log, start_new_session=True)
        self._buffer = b""
        # Every "<word> <µs> [address]" line read so far, in order: a start's steps.
        self.lines: list[tuple[str, int, str]] = []

    @property
    def pid(self) -> int:
        return self.popen.pid

    def wait_line(self, word: str, timeout: float = 120, address: str | None = None) -> int:
        """Waits for "<word> <µs>" on the program's output, or with `address` for
        "<word> <µs> <address…>"; returns the µs."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self._buffer:
                line, self._buffer = self._buffer.split(b"\n", 1)
                parts = line.decode(errors="replace").split()
                if len(parts) in (2, 3) and parts[1].lstrip("-").isdigit():
                    self.lines.append((parts[0], int(parts[1]), parts[2] if len(parts) == 3 else ""))
                if address is None and len(parts) == 2 and parts[0] == word:
                    return int(parts[1])
                if (address is not None and len(parts) == 3 and parts[0] == word
                        and parts[2].startswith(address)):
                    return int(parts[1])
            left = deadline - time.monotonic()
            if left <= 0 or self.popen.poll() is not None:
                raise RuntimeError(f"{self.variant.name}: no '{word}' line (ended: "
                                   f"{self.popen.returncode})")
            ready, _, _ = select.select([self.popen.stdout], [], [], left)
            if ready:
                chunk = os.read(self.popen.stdout.fileno(), 4096)
                if not chunk and self.popen.poll() is not None:
                    continue
                self._buffer += chunk

    def open(self, address: str) -> None:
        if self.variant.is_shell:
            self.bus.call(APP_ID, OBJECT_PATH, "org.gtk.Actions", "Activate",
                          GLib.Variant("(sava{sv})", ("benchmark-open", [GLib.Variant("s", address)], {})))
        else:
            self.popen.stdin.write(f"open {address}\n".encode())
            self.popen.stdin.flush()

    def window(self, display: str) -> int:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(self.pid), "--name", "^Lumiveta$"],
                               env={**os.environ, "DISPLAY": display}, capture_output=True,
                               text=True, timeout=60)
        windows = [int(w) for w in found.stdout.split()]
        if not windows:
            raise RuntimeError(f"{self.variant.name}: no window")
        return windows[0]

    def hide(self, display: str) -> None:
        """Closes the window as a user would; both programs keep running hidden."""
        found = subprocess.run(["xdotool", "search", "--pid", str(self.pid), "--name", "^Lumiveta$"],
                               env={**os.environ, "DISPLAY": display}, capture_output=True,
                               text=True, timeout=20)
        windows = [int(w) for w in found.stdout.split()]
        if not windows:
            raise RuntimeError(f"{self.variant.name}: no window to close")
        for window in windows:
            x11.send_delete(display, window)

    def stop(self) -> None:
        if self.popen.poll() is None:
            try:
                if self.variant.is_shell:
                    self.bus.call(APP_ID, OBJECT_PATH, "org.gtk.Actions", "Activate",
                                  GLib.Variant("(sava{sv})", ("quit", [], {})))
                else:
                    self.popen.terminate()
                self.popen.wait(20)
            except (GLib.Error, subprocess.TimeoutExpired):
                pass
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.popen.wait()
        self._log.close()


# --- the phases ------------------------------------------------------------------------

class Bench:
    def __init__(self, variants: list[Variant], work: Path) -> None:
        self.variants, self.work = variants, work
        self.display = Display(work / "xvfb.log")
        self.loop = MainLoopThread()
        self._desktops: list = []
        self.bus = self.desktop_bus("startup")
        self._count = 0
        self.road_log: str | None = None  # every reported line of the returning runs

    def desktop_bus(self, name: str) -> PrivateBus:
        """A session bus with a desktop's notification server and tray host, as users
        have them."""
        bus = PrivateBus(self.work / f"bus-{name}", self.loop)
        self._desktops.append((bus, NotificationServer(bus), TrayWatcher(bus)))
        return bus

    def start(self, variant: Variant, bus: PrivateBus | None = None, home: Home | None = None,
              extra: tuple[str, ...] = ()) -> Run:
        """Fresh folders for every process unless a home is given: each start is a first
        start."""
        self._count += 1
        bus = bus or self.bus
        home = home or Home(self.work / f"home-{self._count}")
        env = environment(home, bus, self.display)
        run_variant = Variant(variant.name, variant.command + list(extra)) if extra else variant
        return Run(run_variant, env, bus, self.work / f"{variant.name}-{self._count}.log")

    def startup_sample(self, variant: Variant) -> Sample:
        run = self.start(variant)
        try:
            load, frame = run.wait_line("load"), run.wait_line("frame")
            time.sleep(SETTLE_AFTER_LOAD)
            pss = memory(run.pid)
        finally:
            run.stop()
        frame_ms = (frame - run.started_us) / 1000 if frame > 0 else float("nan")
        return Sample((load - run.started_us) / 1000, frame_ms, pss)

    def startup(self, rounds: int, results: Results) -> None:
        for variant in self.variants:  # one unmeasured start each: disk caches warm for all
            self.startup_sample(variant)
        for r in range(rounds):
            order = self.variants[r % len(self.variants):] + self.variants[:r % len(self.variants)]
            for variant in order:
                sample = self.startup_sample(variant)
                results.samples.setdefault(variant.name, []).append(sample)
                print(f"  round {r + 1}/{rounds} {variant.name}: load {sample.load_ms:.0f} ms, "
                      f"frame {sample.frame_ms:.0f} ms, PSS {sample.pss_mb['total']:.1f} MB",
                      file=sys.stderr, flush=True)

    def second_launches(self, count: int, results: Results) -> None:
        """A running shell, then `count` second launches of it in a rotating order among
        the shell variants: spawn → exit after handing over (which brings the window
        forward)."""
        shells = [v for v in self.variants if v.is_shell]
        runs = {}
        try:
            for variant in shells:
                run = self.start(variant, self.desktop_bus(f"second-{variant.name}"))
                run.wait_line("load")
                runs[variant.name] = run
            time.sleep(SETTLE_AFTER_LOAD)
            for i in range(count + 1):  # the first of each is not counted
                order = shells[i % len(shells):] + shells[:i % len(shells)]
                for variant in order:
                    run = runs[variant.name]
                    started = time.monotonic()
                    done = subprocess.run(variant.command, env=run.env, capture_output=True,
                                          timeout=120)
                    elapsed = (time.monotonic() - started) * 1000
                    if done.returncode != 0:
                        raise RuntimeError(f"{variant.name}: a second launch ended with "
                                           f"{done.returncode}")
                    if i:
                        results.second.setdefault(variant.name, []).append(elapsed)
        finally:
            for run in runs.values():
                run.stop()

    def returning(self, rounds: int, results: Results) -> None:
        """A returning user: the company saved (through the start page, by keyboard, in a
        first start), then starts with the same folders (a warm disk cache) until the
        company page has loaded. The bare programs load the company page's address
        directly, also with folders of their own kept from start to start."""
        web = FakeWeb(CertificateAuthority(Path(os.environ["LUMIVETA_BENCH_TLS"])))
        arrivals: dict[str, list[int]] = {}
        site = serve_company(web, arrivals)
        app = site.url(APP_PATH)
        homes = {v.name: Home(self.work / f"returning-{v.name}") for v in self.variants}
        extra = {v.name: () if v.is_shell else (f"--address={app}",) for v in self.variants}

        def company_page_ms(variant: Variant, record: bool = True) -> float:
            run = self.start(variant, None, homes[variant.name], extra[variant.name])
            try:
                if variant.is_shell and record:
                    first = run.wait_line("load")
                    results.returning_start_page.setdefault(variant.name, []).append(
                        (first - run.started_us) / 1000)
                loaded = run.wait_line("loaded", address=app)
            finally:
                run.stop()
            if record:
                if self.road_log:
                    with open(self.road_log, "a") as dump:
                        for w, us, a in run.lines:
                            dump.write(f"{variant.name} {w} {(us - run.started_us) / 1000:.1f} {a}\n")
                for step, ms in road_steps(run, app).items():
                    results.returning_steps.setdefault((variant.name, step), []).append(ms)
                for path in (INFO_PATH, APP_PATH):
                    after = [t for t in arrivals.get(path, []) if t >= run.started_us]
                    if after:
                        results.returning_requests.setdefault((variant.name, path), []).append(
                            (after[0] - run.started_us) / 1000)
            return (loaded - run.started_us) / 1000

        try:
            for variant in self.variants:
                if variant.is_shell:
                    self.save_company(variant, homes[variant.name], site)
                company_page_ms(variant, record=False)  # unmeasured: the disk cache warm for all
            for r in range(rounds):
                order = self.variants[r % len(self.variants):] + self.variants[:r % len(self.variants)]
                for variant in order:
                    ms = company_page_ms(variant)
                    results.returning.setdefault(variant.name, []).append(ms)
                    print(f"  returning {r + 1}/{rounds} {variant.name}: company page {ms:.0f} ms",
                          file=sys.stderr, flush=True)
        finally:
            web.close()

    def save_company(self, variant: Variant, home: Home, site) -> None:
        """The start page's address road, by keyboard, as a user takes it the first time:
        the keyboard starts in the e-mail field, two tabs reach "continue with the company
        address", the address, Enter asks the company, Enter on "Open"."""
        run = self.start(variant, home=home)
        try:
            run.wait_line("load")
            window = run.window(self.display.name)
            time.sleep(1.0)  # the first card takes the focus after the load event
            xdotool(self.display.name, "windowfocus", "--sync", str(window))
            xdotool(self.display.name, "key", "--delay", "150", "Tab", "Tab", "Return")
            time.sleep(1.5)
            xdotool(self.display.name, "type", "--delay", "40", hosts.COMPANY)
            xdotool(self.display.name, "key", "Return")
            wait_for(lambda: site.requests(INFO_PATH), 30, "the product information")
            time.sleep(2.0)  # the confirmation card
            xdotool(self.display.name, "key", "Return")
            run.wait_line("loaded", address=site.url(APP_PATH), timeout=60)
            time.sleep(3.0)  # the engine writes local storage shortly after a change
        finally:
            run.stop()

    def background(self, minutes: float, results: Results) -> None:
        """One process of each variant: start page, company page with polling, window
        closed, `minutes` in the background."""
        web = FakeWeb(CertificateAuthority(Path(os.environ["LUMIVETA_BENCH_TLS"])))
        # A company of its own for each variant, so that each one's polls can be counted.
        poll_times: dict[str, list[float]] = {v.name: [] for v in self.variants}

        def answer_poll(name: str):
            def answer(_request) -> Response:
                poll_times[name].append(time.monotonic())
                return Response(200, json.dumps({"bildirimler": [], "aralik": POLL_SECONDS}),
                                "application/json")
            return answer
        sites = {variant.name: web.site(host).page("/", COMPANY_PAGE).route(
                     POLL_PATH, answer_poll(variant.name))
                 for variant, host in zip(self.variants, COMPANY_HOSTS)}
        runs = []
        try:
            for variant in self.variants:
                # A bus of its own: the shell is a single instance on its session bus.
                run = self.start(variant, self.desktop_bus(variant.name))
                runs.append(run)
                run.wait_line("load")
            # Every reading of this phase is taken with the same processes alive: PSS
            # shares the libraries' pages among all processes that map them.
            time.sleep(SETTLE_AFTER_LOAD)
            for run in runs:
                results.background[run.variant.name] = {"after_load": memory(run.pid)}
            for run in runs:
                run.open(sites[run.variant.name].url("/"))
            # The bridge's first poll comes three seconds after registering.
            for run in runs:
                if run.variant.is_shell:
                    sites[run.variant.name].wait_for_request(POLL_PATH, timeout=60)
            for run in runs:
                run.hide(self.display.name)
            # The engine's own timers run for about a minute after the window is hidden.
            settle = min(60.0, minutes * 60 / 4)
            time.sleep(settle)
            idle = minutes * 60 - settle
            samples = self.sample_wake_ups(runs, idle)
            for run in runs:
                name = run.variant.name
                polls = [t for t in poll_times[name] if samples[0][0] <= t <= samples[-1][0]]
                at_polls, between = split_at_polls(name, run.pid, samples, polls)
                results.background[name].update(
                    hidden=memory(run.pid), polls=len(polls),
                    main_per_min=(at_polls[0] + between[0]) / (idle / 60),
                    all_per_min=(at_polls[1] + between[1]) / (idle / 60),
                    main_between_per_min=between[0] / (idle / 60),
                    all_between_per_min=between[1] / (idle / 60))
        finally:
            for run in runs:
                run.stop()
            web.close()

    @staticmethod
    def sample_wake_ups(runs: list[Run], seconds: float) -> list[tuple[float, dict[str, dict[int, int]]]]:
        """Each process's context switches, read every SAMPLE_SECONDS for `seconds`."""
        samples = []
        end = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            samples.append((now, {run.variant.name: context_switches(run.pid) for run in runs}))
            if now >= end:
                return samples
            time.sleep(min(SAMPLE_SECONDS, max(0.0, end - now)))

    def close(self) -> None:
        for bus, _, _ in self._desktops:
            bus.close()
        self.loop.stop()
        self.display.close()


def application_script(modules: int = 1500) -> str:
    """About 400 KB of script: modules of small functions that a bundler would emit, of
    which the page runs a tenth at start, and a list it renders."""
    parts = ["'use strict';const registry={};"]
    for i in range(modules):
        parts.append(
            f"registry['m{i}']=function(exports){{const items=[];"
            f"for(let k=0;k<{i % 7 + 3};k++){{items.push({{id:k,label:'Kayıt {i}-'+k,"
            f"total:k*{i % 13 + 1}}});}}"
            f"exports.sum=items.reduce((a,b)=>a+b.total,0);"
            f"exports.format=function(v){{return new Intl.NumberFormat('tr-TR').format(v)}};"
            f"return exports;}};")
    parts.append(
        "const app=document.getElementById('app');"
        f"for(let i=0;i<{modules};i+=10){{const m=registry['m'+i]({{}});"
        "const row=document.createElement('div');row.className='row r'+(i%40);"
        "row.textContent=m.format(m.sum);app.appendChild(row);}")
    return "".join(parts)


def application_styles(rules: int = 1200) -> str:
    """About 80 KB of style rules."""
    return "".join(
        f".r{i}{{display:flex;padding:{i % 9}px {i % 5}px;margin:0 0 {i % 3}px;"
        f"color:#{(i * 2654435761) % 0xFFFFFF:06x};border-bottom:1px solid #eee}}\n"
        for i in range(rules))


def serve_company(web: FakeWeb, arrivals: dict[str, list[int]]):
    """The company's site; `arrivals` gets the wall-clock µs at which each request for the
    product information and the application page arrived."""
    site = web.site(hosts.COMPANY)
    origin = site.origin

    def recorded(path: str, response: Response):
        def answer(_request) -> Response:
            arrivals.setdefault(path, []).append(time.time_ns() // 1000)
            return response
        return answer
    # The start page asks from its own origin: the answer must allow that.
    info = {"urun": "lumiveta", "ad": "Panel A.Ş.", "uygulama": origin + APP_PATH,
            "giris": origin + "/giris/"}
    site.route(INFO_PATH, recorded(INFO_PATH, Response(
        200, json.dumps(info), "application/json", {"Access-Control-Allow-Origin": "*"})))
    site.route(APP_PATH, recorded(APP_PATH, Response(200, APP_HTML)))
    cached = {"Cache-Control": "public, max-age=86400"}
    site.route(APP_PATH + "assets/app.js",
               Response(200, application_script(), "text/javascript", cached))
    site.route(APP_PATH + "assets/app.css", Response(200, application_styles(), "text/css", cached))
    return site


LOCAL_ORIGIN = "lvapp://localhost"
CHANNEL_SCHEME = "ipc:"


def local_file(address: str) -> bool:
    return address.startswith(LOCAL_ORIGIN) and address.endswith((".js", ".css"))


def first(word: str, names):
    """The first line of `word` whose address `names` accepts."""
    def pick(lines, app):
        found = [us for w, us, a in lines if w == word and names(a, app)]
        return found[0] if found else None
    return pick


def last_local_file(lines, app):
    found = [us for w, us, a in lines if w == "resource-done" and local_file(a)]
    return max(found) if found else None


def company_load_started(lines, app):
    """The engine's load of the company page: the last load start before it committed (a
    load the start page begins still names the start page's address at its start)."""
    committed = first("committed", lambda a, app: a == app)(lines, app)
    found = [us for w, us, a in lines if w == "started" and committed is not None and us <= committed]
    return found[-1] if found else None


# A returning user's road as the program reports it in its benchmark mode: each step and
# how it is found among the lines.
ROAD = (
    ("engine asks for the start page", first("resource", lambda a, app: a.startswith(LOCAL_ORIGIN))),
    ("start page committed", first("committed", lambda a, app: a.startswith(LOCAL_ORIGIN))),
    ("start page's document answered", first(
        "resource-done", lambda a, app: a.startswith(LOCAL_ORIGIN) and not local_file(a))),
    ("its scripts and style sheet asked", first("resource", lambda a, app: local_file(a))),
    ("its scripts and style sheet answered (the last)", last_local_file),
    ("first command sent (getLaunchUrl)", first("resource", lambda a, app: a.startswith(CHANNEL_SCHEME))),
    ("first command answered", first("resource-done", lambda a, app: a.startswith(CHANNEL_SCHEME))),
    ("product information asked by the page", first("resource", lambda a, app: a.endswith(INFO_PATH))),
    ("product information answered", first("resource-done", lambda a, app: a.endswith(INFO_PATH))),
    ("start page loaded", first("loaded", lambda a, app: a.startswith(LOCAL_ORIGIN))),
    ("company page's load started", company_load_started),
    ("application page asked by the engine", first("resource", lambda a, app: a == app)),
    ("company page committed", first("committed", lambda a, app: a == app)),
    ("company page loaded", first("loaded", lambda a, app: a == app)),
)


def road_steps(run: Run, app: str) -> dict[str, float]:
    """Each step of ROAD that the run reported, in ms from spawn."""
    steps = {}
    for title, pick in ROAD:
        us = pick(run.lines, app)
        if us is not None:
            steps[title] = (us - run.started_us) / 1000
    return steps


def print_road(variants: list[Variant], results: Results) -> None:
    """A returning user's start step by step: medians in ms from spawn, in the order of the
    medians."""
    names = [v.name for v in variants]
    steps = {step for _, step in results.returning_steps}
    if not steps:
        return
    first = names[0]
    order = sorted(steps, key=lambda t: median(results.returning_steps.get((first, t), [])) if
                   results.returning_steps.get((first, t)) else float("inf"))
    print()
    print("returning user, step by step (median ms from spawn)")
    print("| step | " + " | ".join(names) + " |")
    print("|---" * (1 + len(names)) + "|")
    for step in order:
        cells = []
        for n in names:
            values = results.returning_steps.get((n, step), [])
            cells.append(f"{median(values):.1f}" if values else "–")
        print(f"| {step} | " + " | ".join(cells) + " |")


def xdotool(display: str, *args: str) -> None:
    subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, check=True,
                   timeout=90, capture_output=True)


def wait_for(condition, timeout: float, what: str) -> None:
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(f"no {what} within {timeout:g} s")
        time.sleep(0.1)


def split_at_polls(name: str, pid: int, samples, polls: list[float]) -> tuple[tuple[int, int], tuple[int, int]]:
    """(main thread, all threads) wake-ups in the intervals that touch a poll (from a second
    before the request reached the server to POLL_WINDOW after it), and in all others."""
    at, between = [0, 0], [0, 0]
    for (t0, before), (t1, after) in zip(samples, samples[1:]):
        main, every = wake_ups(pid, before[name], after[name])
        near = any(t0 <= p + POLL_WINDOW and t1 >= p - 1.0 for p in polls)
        bucket = at if near else between
        bucket[0] += main
        bucket[1] += every
    return (at[0], at[1]), (between[0], between[1])


# --- the other figures ------------------------------------------------------------------

def round_trip(program: str, calls: int) -> str:
    out = subprocess.run([sys.executable, str(ROOT / "bench" / "channel" / "channel_bench.py"),
                          program, str(calls)], capture_output=True, text=True, timeout=1200)
    return out.stdout.strip() or out.stderr.strip().splitlines()[-1]


def stripped_kb(program: str) -> float:
    with tempfile.TemporaryDirectory() as tmp:
        target = Path(tmp) / "stripped"
        subprocess.run(["strip", "-o", str(target), program], check=True)
        return target.stat().st_size / 1024


# --- the table -------------------------------------------------------------------------

def median(values: list[float]) -> float:
    values = [v for v in values if v == v]
    return statistics.median(values) if values else float("nan")


def print_table(variants: list[Variant], results: Results) -> None:
    """A Markdown table: each variant's figure, then each shell variant's ratio to each
    bare engine variant."""
    names = [v.name for v in variants]
    pairs = [(a.name, b.name) for a in variants if a.is_shell for b in variants if not b.is_shell]
    rows: list[tuple[str, dict[str, float], str]] = []

    def figure(title: str, pick, unit: str) -> None:
        rows.append((title, {n: pick(n) for n in names}, unit))

    s = results.samples
    if s:
        runs = min(len(s[n]) for n in names)
        figure(f"start → load event (median of {runs})", lambda n: median([x.load_ms for x in s[n]]), "ms")
        figure("start → first frame", lambda n: median([x.frame_ms for x in s[n]]), "ms")
        for part in ("total", "ui", "web", "network", "uss"):
            label = {"total": "PSS 3 s after load", "uss": "USS (private pages) 3 s after load"
                     }.get(part, f"  PSS of the {part} process")
            figure(label, lambda n, p=part: median([x.pss_mb[p] for x in s[n]]), "MB")
    if results.returning:
        r = results.returning
        figure(f"returning user: start → company page loaded (median of {min(len(v) for v in r.values())})",
               lambda n: median(r.get(n, [])), "ms")
        figure("  start → start page loaded", lambda n: median(
            results.returning_start_page.get(n, [])), "ms")
        q = results.returning_requests
        figure("  start → product information asked", lambda n: median(
            q.get((n, INFO_PATH), [])), "ms")
        figure("  start → company page asked", lambda n: median(q.get((n, APP_PATH), [])), "ms")
    if results.second:
        c = results.second
        figure(f"second launch: start → handed over and ended (median of {min(len(v) for v in c.values())})",
               lambda n: median(c.get(n, [])), "ms")
    b = results.background
    if b:
        figure("background run: PSS 3 s after load", lambda n: b[n]["after_load"]["total"], "MB")
        figure("background run: PSS after the hidden time", lambda n: b[n]["hidden"]["total"], "MB")
        figure("background run: USS 3 s after load", lambda n: b[n]["after_load"]["uss"], "MB")
        figure("background run: USS after the hidden time", lambda n: b[n]["hidden"]["uss"], "MB")
        for part in ("ui", "web", "network"):
            figure(f"  USS of the {part} process, load → hidden",
                   lambda n, p=f"{part}_uss": b[n]["hidden"][p] - b[n]["after_load"][p], "MB")
        figure("UI main thread wake-ups / min, hidden", lambda n: b[n]["main_per_min"], "")
        figure("  of which between polls", lambda n: b[n]["main_between_per_min"], "")
        figure("UI process wake-ups / min, all threads", lambda n: b[n]["all_per_min"], "")
        figure("  of which between polls", lambda n: b[n]["all_between_per_min"], "")
        figure("polls answered in that time", lambda n: b[n]["polls"], "")

    print("| measure | " + " | ".join(names) + " | " + " | ".join(f"{a} ÷ {b}" for a, b in pairs) + " |")
    print("|---" * (1 + len(names) + len(pairs)) + "|")
    for title, values, unit in rows:
        cells = [f"{values[n]:.1f} {unit}".strip() if values[n] == values[n] else "–"
                 for n in names]
        cells += [f"{values[a] / values[b]:.2f}" if values[b] and values[a] == values[a]
                  and values[b] == values[b] else "–" for a, b in pairs]
        print(f"| {title} | " + " | ".join(cells) + " |")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build-rel"),
                        help="release build with LUMIVETA_AUTOMATION and LUMIVETA_BENCH")
    parser.add_argument("--rounds", type=int, default=8, help="start-up runs per variant")
    parser.add_argument("--hidden-minutes", type=float, default=2,
                        help="time in the background with polling (0: skip)")
    parser.add_argument("--calls", type=int, default=300, help="round-trip calls (0: skip)")
    parser.add_argument("--returning", type=int, default=8,
                        help="rounds of a returning user's start to the company page (0: skip)")
    parser.add_argument("--second-launches", type=int, default=8,
                        help="second launches of each shell variant (0: skip)")
    parser.add_argument("--road-log", help="write every step the returning runs reported "
                        "to this file (variant, word, ms from spawn, address)")
    parser.add_argument("--variant", action="append", default=[],
                        help='"name=program [arguments]", replaces the default variants')
    args = parser.parse_args()

    build = Path(args.build)
    shell = str(build / "lumiveta")
    bare = str(build / "bench" / "bare_engine")
    specs = args.variant or [f"ours={shell}", f"bare-same={bare}", f"bare-default={bare} --engine-defaults"]
    variants = [Variant(n, shlex.split(c)) for n, c in (s.split("=", 1) for s in specs)]
    if len(variants) > len(COMPANY_HOSTS):
        parser.error(f"at most {len(COMPANY_HOSTS)} variants: each needs a company host of its own")

    load = os.getloadavg()
    print(f"machine: {os.cpu_count()} cores, load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} "
          f"at start; GPU render node: {'yes' if list(Path('/dev/dri').glob('renderD*')) else 'no'}"
          if Path("/dev").exists() else "", flush=True)
    results = Results()
    with tempfile.TemporaryDirectory(prefix="lumiveta-startup-") as tmp:
        bench = Bench(variants, Path(tmp))
        bench.road_log = args.road_log
        try:
            if args.rounds:
                bench.startup(args.rounds, results)
            if args.returning:
                bench.returning(args.returning, results)
            if args.second_launches:
                bench.second_launches(args.second_launches, results)
            if args.hidden_minutes:
                bench.background(args.hidden_minutes, results)
        finally:
            bench.close()
    load = os.getloadavg()
    print(f"load average at the end: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")
    print_table(variants, results)
    print_road(variants, results)
    for variant in variants:
        if variant.is_shell:
            print(f"{variant.name}: stripped binary {stripped_kb(variant.program):.0f} KB")
            if args.calls:
                print(f"{variant.name}: round trip, {round_trip(variant.program, args.calls)}")


if __name__ == "__main__":
    main()
