#!/usr/bin/python3
"""Command round trip in the real program: page -> native -> page.

Times N sequential calls of lv_bilgi through the channel object, the same command fetched
by the page straight from the channel scheme (no script world between: what the gate and
the command cost), and N requests to the channel scheme's empty handler (test builds
only), in the same page. The three take turns, in a rotating order, for R runs; it prints
the median time per call of each and their ratios to the empty handler.

    bench/channel/channel_bench.py build/lumiveta [N] [R]
"""

from __future__ import annotations

import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from harness.bus import MainLoopThread, PrivateBus  # noqa: E402
from harness.display import Display  # noqa: E402
from harness.home import Home  # noqa: E402
from harness.program import environment  # noqa: E402
from harness.webdriver import Automation  # noqa: E402

MEASURE = """const [count, rounds, done] = arguments;
const median = xs => { xs.sort((a, b) => a - b); return xs[xs.length >> 1]; };
const answer = r => { if (!r.ok) throw new Error(`status ${r.status}`); return r.json(); };
const calls = {
  bilgi: () => window.__lvKanal.invoke('lv_bilgi', {}),
  direct: () => fetch('ipc://localhost/lv_bilgi', {method: 'POST', body: '{}'}).then(answer),
  bos: () => fetch('ipc://localhost/', {method: 'POST', body: '{}'}).then(answer),
};
const names = Object.keys(calls);
// The page's clock is coarse: time runs of `count` sequential calls, per call. The kinds
// take turns so that a change in the machine's load falls on all of them alike.
(async () => {
  for (let i = 0; i < 100; i++) for (const n of names) await calls[n]();  // warm up every path
  const runs = Object.fromEntries(names.map(n => [n, []]));
  for (let r = 0; r < rounds; r++) {
    for (let k = 0; k < names.length; k++) {
      const n = names[(r + k) % names.length];
      const t = performance.now();
      for (let i = 0; i < count; i++) await calls[n]();
      runs[n].push((performance.now() - t) / count);
    }
  }
  done(Object.fromEntries(names.map(n => [n, median(runs[n])])));
})().catch(e => done({error: String(e)}));"""


def main() -> None:
    program = str(Path(sys.argv[1]).resolve())
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        display = Display(root / "xvfb.log")
        loop = MainLoopThread()
        bus = PrivateBus(root / "bus", loop)
        env = environment(Home(root / "home"), bus, display)
        automation = Automation(lambda: program, env, root)
        try:
            page = automation.start()
            page.wait_for_script("location.href.startsWith('lvapp:')")
            ms = page.execute_async(MEASURE, count, rounds)
        finally:
            automation.stop_all()
            bus.close()
            loop.stop()
            display.close()
    if "error" in ms:
        sys.exit(f"benchmark failed: {ms['error']}")
    us = {name: value * 1000 for name, value in ms.items()}
    print(f"{count} calls x {rounds} runs each, median per call: "
          f"lv_bilgi {us['bilgi']:.0f} us, the page's fetch of it {us['direct']:.0f} us, "
          f"empty handler {us['bos']:.0f} us, ratio {us['bilgi'] / us['bos']:.2f} "
          f"(the page's fetch {us['direct'] / us['bos']:.2f})")


if __name__ == "__main__":
    main()
