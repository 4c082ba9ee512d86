#!/usr/bin/python3
"""Command round trip in the real program: page -> native -> page.

Runs N sequential calls of lv_bilgi through the channel object and N requests to the
channel scheme's empty handler (test builds only) in the same page, five times each,
and prints the median time per call of each and their ratio.

    bench/channel/channel_bench.py build/lumiveta [N]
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

MEASURE = """const [count, done] = arguments;
const median = xs => { xs.sort((a, b) => a - b); return xs[xs.length >> 1]; };
// The page's clock is coarse: time runs of `count` sequential calls, per call, and take
// the median of five runs.
async function time(call) {
  const runs = [];
  for (let r = 0; r < 5; r++) {
    const t = performance.now();
    for (let i = 0; i < count; i++) await call();
    runs.push((performance.now() - t) / count);
  }
  return median(runs);
}
(async () => {
  const bilgi = () => window.__lvKanal.invoke('lv_bilgi', {});
  const bos = () => fetch('ipc://localhost/', {method: 'POST', body: '{}'}).then(r => r.json());
  for (let i = 0; i < 100; i++) { await bilgi(); await bos(); }  // warm up both paths
  const ms = {bilgi: await time(bilgi), bos: await time(bos)};
  done(ms);
})().catch(e => done({error: String(e)}));"""


def main() -> None:
    program = str(Path(sys.argv[1]).resolve())
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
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
            ms = page.execute_async(MEASURE, count)
        finally:
            automation.stop_all()
            bus.close()
            loop.stop()
            display.close()
    if "error" in ms:
        sys.exit(f"benchmark failed: {ms['error']}")
    print(f"{count} calls x 5 runs each, median per call: lv_bilgi {ms['bilgi'] * 1000:.0f} us, "
          f"empty handler {ms['bos'] * 1000:.0f} us, ratio {ms['bilgi'] / ms['bos']:.2f}")


if __name__ == "__main__":
    main()
