// Parses the addresses in addresses.txt, resolved against a page URL the
// way a browser resolves links. url_bench.mjs times Node's URL on the same
// list; run.sh runs both.
#include "url/url.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& addresses() {
    static const std::vector<std::string> list = [] {
        const char* from_env = std::getenv("LV_URL_ADDRESSES");
        const std::string path = from_env != nullptr ? from_env : LV_URL_ADDRESSES;
        std::ifstream in(path);
        if (!in) {
            throw std::runtime_error("cannot read " + path);
        }
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }();
    return list;
}

const lv::url::Url& page() {
    static const lv::url::Url base = *lv::url::parse("https://www.example.com/news/index.html");
    return base;
}

void BM_Parse(benchmark::State& state) {
    const auto& list = addresses();
    for (auto _ : state) {
        for (const std::string& address : list) {
            auto url = lv::url::parse(address, &page());
            benchmark::DoNotOptimize(url);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
// Wall-clock time, as the Node script measures it.
BENCHMARK(BM_Parse)->UseRealTime();

// Node's URL keeps the serialised form, so parse plus href is the fairer
// comparison with `new URL(...).href`.
void BM_ParseAndHref(benchmark::State& state) {
    const auto& list = addresses();
    for (auto _ : state) {
        for (const std::string& address : list) {
            auto url = lv::url::parse(address, &page());
            if (url) {
                auto href = url->href();
                benchmark::DoNotOptimize(href);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_ParseAndHref)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
