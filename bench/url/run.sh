#!/bin/sh
# Runs the C++ URL benchmark and the Node one on the same address list and
# prints URLs per second for each.
#   bench/url/run.sh [path/to/url_bench]   (default: build-url/bench/url/url_bench)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build-url/bench/url/url_bench}
node=${NODE:-node}

if [ ! -x "$bench" ]; then
    echo "no benchmark binary at $bench; build the url_bench target first" >&2
    exit 1
fi

echo "lv::url ($bench): $(grep -c . "$here/addresses.txt") addresses"
LV_URL_ADDRESSES="$here/addresses.txt" "$bench" --benchmark_min_time=2 --benchmark_format=json 2>/dev/null |
    "$node" -e '
        let text = "";
        process.stdin.on("data", (d) => { text += d; });
        process.stdin.on("end", () => {
            for (const b of JSON.parse(text).benchmarks) {
                const name = b.name.startsWith("BM_ParseAndHref") ? "parse+href" : "parse";
                console.log(`${name.padEnd(12)} ${Math.round(b.items_per_second).toLocaleString("en-US")} URLs/s`);
            }
        });'
echo
"$node" "$here/url_bench.mjs" "$here/addresses.txt" --seconds 2
