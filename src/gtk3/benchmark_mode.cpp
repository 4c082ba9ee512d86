#include "gtk3/benchmark_mode.hpp"

#include "core/events.hpp"
#include "freedesktop/glib_ptr.hpp"

#include <cinttypes>
#include <cstdio>

namespace lv::gtk3 {
namespace {

// The page's own record of its first paint when the engine keeps one; otherwise the next
// rendering update after the load event, which is the first frame of a page that painted
// nothing before it. Wall-clock milliseconds.
constexpr const char* first_frame_script = R"(
const paint = performance.getEntriesByType('paint');
if (paint.length) return performance.timeOrigin + paint[0].startTime;
return await new Promise(done =>
    requestAnimationFrame(() => done(performance.timeOrigin + performance.now())));
)";

void print_line(const char* what, gint64 microseconds) {
    std::printf("%s %" PRId64 "\n", what, microseconds);
    std::fflush(stdout);
}

void on_first_frame(GObject* view, GAsyncResult* result, gpointer) {
    ErrorSlot error;
    const auto value = own(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, error.out()));
    if (value && jsc_value_is_number(value.get())) {
        print_line("frame", gint64(jsc_value_to_double(value.get()) * 1000.0));
    } else {
        print_line("frame", -1);
    }
}

// "loaded <µs> <address>" for every page that finished loading (a returning user's company
// page comes after the start page).
void on_every_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) {
        const char* address = webkit_web_view_get_uri(view);
        std::printf("loaded %" PRId64 " %s\n", g_get_real_time(), address ? address : "");
        std::fflush(stdout);
    }
}

void print_step(const char* what, const char* address) {
    std::printf("%s %" PRId64 " %s\n", what, g_get_real_time(), address ? address : "");
    std::fflush(stdout);
}

// "started" and "committed" for every page, so that a start's steps can be told apart.
void on_every_step(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_STARTED) {
        print_step("started", webkit_web_view_get_uri(view));
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        print_step("committed", webkit_web_view_get_uri(view));
    }
}

void on_resource_finished(WebKitWebResource* resource, gpointer) {
    print_step("resource-done", webkit_web_resource_get_uri(resource));
}

// "resource <µs> <address>" when the page asks for a file, a command or a request of its
// own, and "resource-done" when its answer is in: the local scheme's files, the channel's
// commands and the company's requests each on the road to the company page.
void on_resource_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest* request,
                         gpointer) {
    print_step("resource", webkit_uri_request_get_uri(request));
    g_signal_connect(resource, "finished", G_CALLBACK(on_resource_finished), nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) {
        return;
    }
    print_line("load", g_get_real_time());
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed),
                                         nullptr);
    webkit_web_view_call_async_javascript_function(view, first_frame_script, -1, nullptr, nullptr,
                                                   nullptr, nullptr, on_first_frame, nullptr);
}

// "benchmark-open" (s): the benchmark takes the window from the start page to a company
// page with it, as the start page does when the user confirms a company.
void on_open_action(GSimpleAction*, GVariant* address, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    webkit_web_view_load_uri(shell.view, g_variant_get_string(address, nullptr));
}

} // namespace

bool benchmark_requested() {
    return g_getenv("LUMIVETA_BENCHMARK") != nullptr;
}

void report_first_load(WebKitWebView* view) {
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_every_load), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_every_step), nullptr);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(on_resource_started), nullptr);
}

void enable_benchmark(Shell& shell) {
    if (!benchmark_requested()) {
        return;
    }
    report_first_load(shell.view);
    auto action = own(g_simple_action_new("benchmark-open", G_VARIANT_TYPE_STRING));
    g_signal_connect(action.get(), "activate", G_CALLBACK(on_open_action), &shell);
    g_action_map_add_action(G_ACTION_MAP(shell.app), G_ACTION(action.get()));
}

std::optional<HttpReply> benchmark_probe_reply(std::string_view address,
                                               std::optional<std::string_view> origin) {
    if (address != channel_origin() + "/") {
        return std::nullopt;
    }
    HttpReply reply{200, "null", {{"Content-Type", "application/json"}}};
    if (origin) {
        reply.headers.push_back({"Access-Control-Allow-Origin", std::string(*origin)});
    }
    return reply;
}

} // namespace lv::gtk3
