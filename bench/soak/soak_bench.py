#!/usr/bin/python3
"""Soak: the release program hidden for an hour against a company that queues notifications.

Run it through bench/soak/run, which gives it the private namespaces, hosts and test CA of
the end-to-end suite. What it does:

1. Sets a company up the way a user does, in a visible start of the program: on the start
   page, "continue with the company address", the address, Enter, "Open" (keyboard input
   through the X server; a release build has no automation). The program is then quit.
2. Starts the program again with --gizli, as a start at login does: the start page opens
   the saved company in the hidden window, and the company page turns notifications on.
3. For the given minutes the company queues notifications at random moments, and answers
   each poll with at most five of them, oldest first (the bridge shows at most the last five
   items of one answer, so a server that pages its queue loses none). The company page calls
   lv_bilgi and lv_bildirim_izin alternately every few seconds through window.__lvKanal and
   reports its counts to the server. Memory of the process tree is read every minute.
4. Stops queueing, lets the last items be read, and compares what was queued with what the
   desktop's notification server was asked to show (title and body).

The report is a set of Markdown tables on standard output (and in --report).
"""

from __future__ import annotations

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from collections import Counter
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "bench" / "lib"))

from harness import hosts  # noqa: E402
from harness.bus import MainLoopThread, PrivateBus  # noqa: E402
from harness.display import Display  # noqa: E402
from harness.home import Home  # noqa: E402
from harness.notifications import NotificationServer  # noqa: E402
from harness.program import Launcher, Process, environment  # noqa: E402
from harness.tls import CertificateAuthority  # noqa: E402
from harness.tray import TrayWatcher  # noqa: E402
from harness.waiting import WaitTimeout  # noqa: E402
from harness.web import FakeWeb, Request, Response  # noqa: E402
from process_memory import engine_processes, memory  # noqa: E402

API = "/wp-json/lvk/v1/"
INFO_PATH = API + "uygulama-bilgi"
POLL_PATH = API + "masaustu-bildirim"
TOKEN_PATH = API + "masaustu-jeton"
COUNTS_PATH = "/soak/sayac"
APP_PATH = "/uygulama/"
POLL_SECONDS = 30       # the server's `aralik`: the shortest interval the bridge takes
PER_ANSWER = 5          # the most items the bridge shows of one answer
COUNTS_SECONDS = 30     # how often the page reports its counts
MARKS = (1, 10, 30, 60)  # minutes at which the report shows memory

# The company's application page: turns notifications on, registers its token with its
# server, calls two commands alternately every EVERY milliseconds, counts the answers and
# the bridge's notification events, and reports the counts to its server.
APP_PAGE = """<!doctype html><meta charset="utf-8"><title>Panel</title><p>Panel</p>
<script>
'use strict';
(function () {
  const EVERY = __EVERY__, REPORT = __REPORT__;
  const C = window.Capacitor, channel = window.__lvKanal;
  const post = (path, data) => fetch(path, {
    method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify(data),
  });
  const counts = {bridge: Boolean(C && C.lvMasaustu && channel), commands: {}, events: 0,
                  items: 0, registrations: 0, error: ''};
  const report = () => post('__COUNTS__', counts).catch(() => {});
  if (!counts.bridge) { report(); return; }
  C.nativeCallback('PushNotifications', 'addListener', {eventName: 'registration'}, data => {
    counts.registrations++;
    post('__TOKEN__', {jeton: data.value, platform: C.getPlatform()}).catch(() => {});
  });
  C.nativePromise('PushNotifications', 'register').catch(e => { counts.error = 'register: ' + e; });
  window.addEventListener('lumiveta-masaustu-bildirim', event => {
    counts.events++;
    counts.items += event.detail.sayi;
  });
  const names = ['lv_bilgi', 'lv_bildirim_izin'];
  let turn = 0;
  setInterval(() => {
    const name = names[turn++ % names.length];
    const c = counts.commands[name] || (counts.commands[name] = {sent: 0, answered: 0, failed: 0});
    c.sent++;
    channel.invoke(name, {}).then(answer => { c.answered++; c.last = answer; },
                                  e => { c.failed++; counts.error = name + ': ' + e; });
  }, EVERY);
  setInterval(report, REPORT);
})();
</script>"""

# Words for the queued notifications: Turkish letters, markup characters and quotes, which
# must reach the desktop as written.
SUBJECTS = ("Mesai onayı", "İzin talebi", "Masraf: taksi", "Toplantı <Salı>", "Görev & not",
            "\"Çeyrek\" raporu", "Şube ziyareti", "Öğle arası")


@dataclass
class Item:
    number: int
    title: str
    body: str
    queued_at: float


@dataclass
class Company:
    """The company server's side of the soak: its queue, its polls and the page's counts."""
    rng: random.Random
    lock: threading.Lock = field(default_factory=threading.Lock)
    tokens: set[str] = field(default_factory=set)
    queue: list[Item] = field(default_factory=list)
    queued: list[Item] = field(default_factory=list)
    handed_out: list[Item] = field(default_factory=list)
    polls: list[tuple[float, int]] = field(default_factory=list)    # (time, items in the answer)
    unknown_token_polls: int = 0
    app_loads: list[float] = field(default_factory=list)
    counts: dict = field(default_factory=dict)
    counts_at: float = 0.0
    registered: threading.Event = field(default_factory=threading.Event)

    def page(self, command_ms: int) -> str:
        return (APP_PAGE.replace("__EVERY__", str(command_ms))
                .replace("__REPORT__", str(COUNTS_SECONDS * 1000))
                .replace("__COUNTS__", COUNTS_PATH).replace("__TOKEN__", TOKEN_PATH))

    def serve(self, web: FakeWeb, command_ms: int) -> None:
        site = web.site(hosts.COMPANY)
        origin = site.origin
        # The start page asks from its own origin: the answer must allow that.
        site.json(INFO_PATH, {"urun": "lumiveta", "ad": "Soak A.Ş.", "uygulama": origin + APP_PATH,
                              "giris": origin + "/giris/"}, **{"Access-Control-Allow-Origin": "*"})
        page = self.page(command_ms)

        def app(_request: Request) -> Response:
            with self.lock:
                self.app_loads.append(time.monotonic())
            return Response(200, page)
        site.route(APP_PATH, app)
        site.route(TOKEN_PATH, self._register)
        site.route(POLL_PATH, self._poll)
        site.route(COUNTS_PATH, self._counts)

    def _register(self, request: Request) -> Response:
        token = str(request.json().get("jeton", ""))
        with self.lock:
            self.tokens.add(token)
        self.registered.set()
        return Response(200, json.dumps({"ok": True}), "application/json")

    def _poll(self, request: Request) -> Response:
        try:
            token = str(request.json().get("jeton", ""))
        except ValueError:
            token = ""
        with self.lock:
            if token not in self.tokens:
                self.unknown_token_polls += 1
                return Response(404, json.dumps({"code": "lvk_jeton_yok"}), "application/json")
            answer, self.queue = self.queue[:PER_ANSWER], self.queue[PER_ANSWER:]
            self.handed_out += answer
            self.polls.append((time.monotonic(), len(answer)))
        body = {"bildirimler": [{"baslik": i.title, "metin": i.body, "no": i.number} for i in answer],
                "aralik": POLL_SECONDS}
        return Response(200, json.dumps(body, ensure_ascii=False), "application/json; charset=utf-8")

    def _counts(self, request: Request) -> Response:
        with self.lock:
            self.counts, self.counts_at = request.json(), time.monotonic()
        return Response(204)

    def add(self) -> Item:
        with self.lock:
            number = len(self.queued) + 1
            subject = self.rng.choice(SUBJECTS)
            item = Item(number, f"{subject} #{number}",
                        f"Kayıt {number}: {self.rng.randint(1, 9999)} ₺ — «onay» bekliyor; a < b & c > d",
                        time.monotonic())
            self.queue.append(item)
            self.queued.append(item)
        return item

    def queue_at_random(self, mean_gap: float, until: float, stop: threading.Event) -> threading.Thread:
        """Queues one item after each exponentially distributed gap (a Poisson stream), so
        some polls find none and some find more than one answer carries."""
        def run() -> None:
            while not stop.wait(max(0.0, min(self.rng.expovariate(1 / mean_gap), until - time.monotonic()))):
                if time.monotonic() >= until:
                    return
                self.add()
        thread = threading.Thread(target=run, name="queue", daemon=True)
        thread.start()
        return thread

    def pending(self) -> int:
        with self.lock:
            return len(self.queue)


@dataclass
class Sample:
    minute: int
    at: float                   # seconds since the hidden start
    mem: dict[str, float]
    pids: dict[str, list[int]]
    load: float


# --- setting the company up through the start page ---------------------------------------

def xdotool(display: str, *args: str) -> None:
    subprocess.run(["xdotool", *args], env={"DISPLAY": display}, check=True, timeout=60,
                   capture_output=True)


def choose_company(process: Process, display: str, site_requests, wait_page: float) -> None:
    """The start page's address road, by keyboard: the first card (e-mail) gives the focus to
    its field; two tabs (past "Send code") reach "continue with the company address", whose
    card focuses the address field; Enter asks the company; the confirmation card focuses
    "Open"."""
    window = process.window(viewable=True, timeout=60)
    time.sleep(wait_page)  # the start page has no signal of its own that we can see
    xdotool(display, "windowfocus", "--sync", str(window.id))
    xdotool(display, "key", "--delay", "150", "Tab", "Tab", "Return")
    time.sleep(1.5)
    xdotool(display, "type", "--delay", "40", hosts.COMPANY)
    xdotool(display, "key", "Return")
    site_requests(INFO_PATH, 30)
    time.sleep(2.0)  # the confirmation card
    xdotool(display, "key", "Return")
    site_requests(APP_PATH, 60)


# --- the run -----------------------------------------------------------------------------

class Soak:
    def __init__(self, program: str, work: Path, seed: int) -> None:
        self.program, self.work = program, work
        self.display = Display(work / "xvfb.log")
        self.loop = MainLoopThread()
        self.bus = PrivateBus(work / "bus", self.loop)
        self.notifications = NotificationServer(self.bus)
        self.tray = TrayWatcher(self.bus)
        self.web = FakeWeb(CertificateAuthority(Path(os.environ["LUMIVETA_BENCH_TLS"])))
        self.company = Company(random.Random(seed))
        self.home = Home(work / "home")
        (work / "logs").mkdir()
        self.launcher = Launcher(program, environment(self.home, self.bus, self.display),
                                 self.bus, self.display, work / "logs")

    def _requests_for(self, path: str, timeout: float, after: int = 0) -> None:
        site = self.web.find_site(hosts.COMPANY, 443)
        deadline = time.monotonic() + timeout
        while len(site.requests(path)) <= after:
            if time.monotonic() > deadline:
                raise WaitTimeout(f"no request for {path} within {timeout:g} s")
            time.sleep(0.2)

    def set_up(self, attempts: int = 3) -> None:
        """Saves the company in the start page's storage, as a user does on first start."""
        site = self.web.find_site(hosts.COMPANY, 443)
        for attempt in range(1, attempts + 1):
            process = self.launcher.start()
            try:
                seen = {p: len(site.requests(p)) for p in (INFO_PATH, APP_PATH)}
                choose_company(process, self.display.name,
                               lambda path, timeout: self._requests_for(path, timeout, seen[path]),
                               wait_page=4.0 * attempt)
                self.company.registered.wait(60)
                time.sleep(3.0)  # the engine writes local storage shortly after a change
                process.quit(timeout=30)
                return
            except (WaitTimeout, AssertionError, subprocess.SubprocessError) as error:
                print(f"set-up attempt {attempt}: {error}", file=sys.stderr, flush=True)
                self.display.screenshot(self.work / "logs" / f"set-up-{attempt}.png")
                process.stop()
                if attempt == attempts:
                    raise
                # Start over from an empty home: the start page may be on any card now.
                for folder in (self.home.data, self.home.cache):
                    subprocess.run(["rm", "-rf", str(folder)], check=True)
                self.home = Home(self.home.root)

    def run(self, minutes: int, mean_gap: float, drain_seconds: float) -> dict:
        company = self.company
        with company.lock:
            company.tokens.clear()  # the hidden start must register again, and does
            loads_before = len(company.app_loads)
        company.registered.clear()
        shown_before = len(self.notifications.all)
        started = time.monotonic()
        process = self.launcher.start("--gizli")
        stop = threading.Event()
        samples: list[Sample] = []
        load_start = os.getloadavg()
        try:
            if not company.registered.wait(180):
                raise RuntimeError("the hidden start never reached the company page "
                                   f"(company page loads: {len(company.app_loads) - loads_before})")
            reached = time.monotonic() - started
            print(f"company page registered {reached:.1f} s after the start", file=sys.stderr, flush=True)
            until = started + minutes * 60
            company.queue_at_random(mean_gap, until, stop)
            for minute in range(1, minutes + 1):
                time.sleep(max(0.0, started + minute * 60 - time.monotonic()))
                if not process.running():
                    raise RuntimeError(f"the program ended at minute {minute}: {process.popen.returncode}")
                pids = engine_processes(process.pid)
                sample = Sample(minute, time.monotonic() - started, memory(process.pid, pids), pids,
                                os.getloadavg()[0])
                samples.append(sample)
                print(f"  minute {minute}: PSS {sample.mem['total']:.1f} MB, USS {sample.mem['uss']:.1f} MB, "
                      f"anonymous {sample.mem['anon']:.1f} MB, "
                      f"queued {len(company.queued)}, shown {len(self.notifications.all) - shown_before}, "
                      f"load {sample.load:.2f}", file=sys.stderr, flush=True)
            # Nothing more is queued; what is left is read within a poll or two.
            stop.set()
            deadline = time.monotonic() + drain_seconds
            while time.monotonic() < deadline:
                with company.lock:
                    handed = len(company.handed_out)
                    done = not company.queue and handed == len(company.queued)
                if done and len(self.notifications.all) - shown_before >= handed:
                    break
                time.sleep(1.0)
            time.sleep(2.0)  # the last Notify calls of an answer
        finally:
            stop.set()
            alive = process.running()
            process.stop()
        return {"samples": samples, "shown": self.notifications.all[shown_before:],
                "reached": reached, "alive": alive, "load_start": load_start,
                "load_end": os.getloadavg(), "loads": len(company.app_loads) - loads_before,
                "started": started}

    def close(self) -> None:
        self.launcher.stop_all()
        self.web.close()
        self.bus.close()
        self.loop.stop()
        self.display.close()


# --- the report --------------------------------------------------------------------------

def fit(points: list[tuple[float, float]]) -> tuple[float, float]:
    """Least-squares line through (x, y): (slope, intercept)."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    slope = sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0
    return slope, my - slope * mx


def growth(samples: list[Sample], key: str, settle: int) -> dict[str, float]:
    """After `settle` minutes: the change from the first to the last sample, the change
    along the fitted line, and the noise: standard deviation and largest deviation of the
    samples from the line, range, and the median change from one minute to the next."""
    later = [(s.minute, s.mem[key]) for s in samples if s.minute >= settle]
    if len(later) < 3:
        return {}
    slope, intercept = fit(later)
    residuals = [y - (slope * x + intercept) for x, y in later]
    values = [y for _, y in later]
    steps = [abs(b - a) for a, b in zip(values, values[1:])]
    return {"from": later[0][1], "to": later[-1][1], "change": later[-1][1] - later[0][1],
            "fitted": slope * (later[-1][0] - later[0][0]), "per_hour": slope * 60,
            "sd": statistics.pstdev(residuals), "worst": max(abs(r) for r in residuals),
            "range": max(values) - min(values), "step": statistics.median(steps)}


def report(args, result: dict, company: Company) -> str:
    lines: list[str] = []
    out = lines.append
    samples: list[Sample] = result["samples"]
    queued = [(i.title, i.body) for i in company.queued]
    handed = [(i.title, i.body) for i in company.handed_out]
    shown = [(n.title, n.shown) for n in result["shown"]]
    expected, seen = Counter(queued), Counter(shown)
    missing, extra = expected - seen, seen - expected
    polls = company.polls
    gaps = [b[0] - a[0] for a, b in zip(polls, polls[1:])]
    per_answer = Counter(n for _, n in polls)
    load0, load1 = result["load_start"], result["load_end"]

    out(f"Soak of `{args.program}`, hidden (`--gizli`), {args.minutes} min; "
        f"{os.cpu_count()} cores, load average {load0[0]:.2f} at the start and {load1[0]:.2f} at the end; "
        f"seed {args.seed}, one item queued every {args.mean_gap:g} s on average, commands every "
        f"{args.command_seconds:g} s. The company page was reached {result['reached']:.1f} s after the "
        f"start and loaded {result['loads']} time(s).")
    out("")
    out("| notifications | count |")
    out("|---|---|")
    out(f"| queued by the company | {len(queued)} |")
    out(f"| handed out in poll answers (at most {PER_ANSWER} each) | {len(handed)} |")
    out(f"| left in the queue at the end | {company.pending()} |")
    out(f"| shown (Notify calls of the program) | {len(shown)} |")
    out(f"| **lost** (queued, never shown) | **{sum(missing.values())}** |")
    out(f"| shown but not queued, or shown twice | {sum(extra.values())} |")
    out(f"| polls answered | {len(polls)} |")
    if gaps:
        out(f"| time between polls: median (min–max) | {statistics.median(gaps):.1f} s "
            f"({min(gaps):.1f}–{max(gaps):.1f} s) |")
    out(f"| answers with 0 / 1 / 2 / 3 / 4 / 5 items | "
        f"{' / '.join(str(per_answer.get(n, 0)) for n in range(PER_ANSWER + 1))} |")
    out(f"| polls with a token the server did not know (404) | {company.unknown_token_polls} |")
    counts = company.counts
    out(f"| bridge events `lumiveta-masaustu-bildirim`, items in them (page's last report) | "
        f"{counts.get('events', '–')}, {counts.get('items', '–')} |")
    out("")
    out("| command (page's last report) | sent | answered | failed |")
    out("|---|---|---|---|")
    for name, c in sorted(counts.get("commands", {}).items()):
        out(f"| `{name}` | {c.get('sent', 0)} | {c.get('answered', 0)} | {c.get('failed', 0)} |")
    if counts.get("error"):
        out(f"\nLast command error the page saw: `{counts['error']}`")
    out("")

    marks = [m for m in MARKS if m <= args.minutes]
    if args.minutes not in marks:
        marks.append(args.minutes)
    by_minute = {s.minute: s for s in samples}
    out("| minute | PSS total | ui | web | network | USS total | ui | web | network "
        "| anonymous total | ui | web | network |")
    out("|---" * 13 + "|")
    for m in marks:
        s = by_minute.get(m)
        if s:
            v = s.mem
            out(f"| {m} | {v['total']:.1f} MB | {v['ui']:.1f} | {v['web']:.1f} | {v['network']:.1f} | "
                f"{v['uss']:.1f} MB | {v['ui_uss']:.1f} | {v['web_uss']:.1f} | {v['network_uss']:.1f} | "
                f"{v['anon']:.1f} MB | {v['ui_anon']:.1f} | {v['web_anon']:.1f} | {v['network_anon']:.1f} |")
    out("")

    settle = args.settle
    rows = [("PSS total", "total"), ("USS total", "uss"), ("anonymous total", "anon"),
            ("anonymous ui", "ui_anon"), ("anonymous web", "web_anon"),
            ("anonymous network", "network_anon")]
    grown = {label: growth(samples, key, settle) for label, key in rows}
    if any(grown.values()):
        out(f"From minute {settle} to the end, one sample a minute ({len([s for s in samples if s.minute >= settle])} "
            "samples): the change, the change along a least-squares line, and the noise around "
            "that line.")
        out("")
        out("| after minute " + str(settle) + " | first | last | change | along the line | "
            "noise: sd | largest deviation | range | median minute-to-minute |")
        out("|---|---|---|---|---|---|---|---|---|")
        for label, g in grown.items():
            if g:
                out(f"| {label} | {g['from']:.1f} | {g['to']:.1f} | {g['change']:+.1f} | {g['fitted']:+.1f} | "
                    f"{g['sd']:.2f} | {g['worst']:.2f} | {g['range']:.1f} | {g['step']:.2f} |")
        out("")
        out("All figures in MB.")
        out("")

    web_pids = {tuple(s.pids["web"]) for s in samples}
    net_pids = {tuple(s.pids["network"]) for s in samples}
    if len(web_pids) > 1 or len(net_pids) > 1:
        out(f"The engine's processes changed during the run: web {sorted(web_pids)}, network {sorted(net_pids)}.")
        out("")
    if not result["alive"]:
        out("**The program was no longer running at the end.**")
        out("")
    if missing:
        out("Lost items: " + "; ".join(f"`{t}`" for t, _ in sorted(missing)[:20]))
        out("")
    if extra:
        out("Shown but not expected: " + "; ".join(f"`{t}` / `{b}`" for t, b in sorted(extra)[:20]))
        out("")

    out("<details><summary>Every sample</summary>")
    out("")
    out("| minute | PSS total | USS total | USS ui | USS web | USS network | anonymous total "
        "| anon. ui | anon. web | anon. network | load |")
    out("|---" * 11 + "|")
    for s in samples:
        v = s.mem
        out(f"| {s.minute} | {v['total']:.1f} | {v['uss']:.1f} | {v['ui_uss']:.1f} | {v['web_uss']:.1f} | "
            f"{v['network_uss']:.1f} | {v['anon']:.1f} | {v['ui_anon']:.1f} | {v['web_anon']:.1f} | "
            f"{v['network_anon']:.1f} | {s.load:.2f} |")
    out("")
    out("</details>")
    return "\n".join(lines) + "\n"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=str(ROOT / "build-soak" / "lumiveta"),
                        help="the release program (default: build-soak/lumiveta)")
    parser.add_argument("--minutes", type=int, default=60, help="time hidden, in whole minutes")
    parser.add_argument("--mean-gap", type=float, default=20.0,
                        help="mean seconds between two queued notifications")
    parser.add_argument("--command-seconds", type=float, default=3.0,
                        help="seconds between two commands of the page")
    parser.add_argument("--settle", type=int, default=None,
                        help="minutes before growth counts (default 10; 1 for runs under 20 min)")
    parser.add_argument("--seed", type=int, default=None, help="random seed of the queue")
    parser.add_argument("--report", help="also write the report to this file")
    parser.add_argument("--data", help="write every sample, item and poll to this JSON file")
    parser.add_argument("--logs", help="where to keep the program's output and screenshots on failure")
    args = parser.parse_args()
    args.program = str(Path(args.program).resolve())
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1 << 32)
    if args.settle is None:
        args.settle = 10 if args.minutes >= 20 else 1
    if args.minutes < 1:
        parser.error("--minutes: at least 1")

    with tempfile.TemporaryDirectory(prefix="lumiveta-soak-") as tmp:
        soak = Soak(args.program, Path(tmp), args.seed)
        try:
            soak.company.serve(soak.web, int(args.command_seconds * 1000))
            print("setting the company up through the start page", file=sys.stderr, flush=True)
            soak.set_up()
            print(f"hidden start for {args.minutes} min", file=sys.stderr, flush=True)
            # Two poll intervals and a little: the last item may be queued just after a poll.
            result = soak.run(args.minutes, args.mean_gap, drain_seconds=2 * POLL_SECONDS + 30)
            # The page's counts arrive every COUNTS_SECONDS; they stand as of its last report.
        except Exception:
            for log in sorted((Path(tmp) / "logs").glob("*.log")):
                sys.stderr.write(f"--- {log.name}\n{log.read_text(errors='replace')[-4000:]}\n")
            if args.logs:
                shutil.copytree(Path(tmp) / "logs", args.logs, dirs_exist_ok=True)
            raise
        finally:
            soak.close()
    text = report(args, result, soak.company)
    sys.stdout.write(text)
    if args.report:
        Path(args.report).write_text(text)
    if args.data:
        company = soak.company
        Path(args.data).write_text(json.dumps({
            "samples": [{"minute": x.minute, "at": x.at, "memory": x.mem, "pids": x.pids, "load": x.load}
                        for x in result["samples"]],
            "queued": [[i.number, i.title, i.body, i.queued_at - result["started"]] for i in company.queued],
            "handed_out": [i.number for i in company.handed_out],
            "polls": [[t - result["started"], n] for t, n in company.polls],
            "shown": [[n.title, n.shown] for n in result["shown"]],
            "page_counts": company.counts}, ensure_ascii=False, indent=1))
    lost = sum((Counter((i.title, i.body) for i in soak.company.queued)
                - Counter((n.title, n.shown) for n in result["shown"])).values())
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
