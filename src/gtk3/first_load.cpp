#include "gtk3/first_load.hpp"

#include "freedesktop/time_scale.hpp"

#include <utility>

namespace lv::gtk3 {
namespace {

// The work waiting for the end of the window's first load, and the timer of its bound or of
// the start page's stay; 0 when none.
struct Watch {
    FirstLoad first_load;
    guint timer = 0;
};

Watch& watch() {
    static Watch state;
    return state;
}

gboolean on_idle_after_load(gpointer data);
gboolean on_stay_ended(gpointer data);
gboolean on_bound_ended(gpointer data);

void remove_timer() {
    if (watch().timer != 0) {
        g_source_remove(watch().timer);
        watch().timer = 0;
    }
}

void carry_out(Shell& shell, FirstLoadEvent event) {
    switch (first_load_event(event, watch().first_load)) {
    case FirstLoadStep::nothing:
        return;
    case FirstLoadStep::arm_stay_timer:
        remove_timer();
        watch().timer =
            freedesktop::add_scaled_timeout(shell.durum, start_page_stay, on_stay_ended, &shell);
        return;
    case FirstLoadStep::run_when_idle:
        // At low priority, after what the load event itself queued (the first frame among it).
        g_idle_add_full(G_PRIORITY_LOW, on_idle_after_load, &shell, nullptr);
        return;
    case FirstLoadStep::run_deferred:
        remove_timer();
        end_first_load(watch().first_load);
        return;
    }
}

gboolean on_idle_after_load(gpointer data) {
    carry_out(*static_cast<Shell*>(data), FirstLoadEvent::idle_after_load);
    return G_SOURCE_REMOVE;
}

// The timers end themselves: their source is gone before the step runs.
gboolean on_timer_ended(gpointer data, FirstLoadEvent event) {
    auto& shell = *static_cast<Shell*>(data);
    watch().timer = 0;
    carry_out(shell, event);
    return G_SOURCE_REMOVE;
}

gboolean on_stay_ended(gpointer data) {
    return on_timer_ended(data, FirstLoadEvent::stay_ended);
}

gboolean on_bound_ended(gpointer data) {
    return on_timer_ended(data, FirstLoadEvent::bound_ended);
}

} // namespace

void first_load_see_load(Shell& shell, WebKitLoadEvent event) {
    if (event != WEBKIT_LOAD_FINISHED || watch().first_load.over) {
        return;
    }
    const char* address = webkit_web_view_get_uri(shell.view);
    carry_out(shell, load_finished_at(address ? address : ""));
}

void first_load_see_failure(Shell& shell) {
    if (!watch().first_load.over) {
        carry_out(shell, FirstLoadEvent::failed);
    }
}

void first_load_see_process_end(Shell& shell) {
    if (!watch().first_load.over) {
        carry_out(shell, FirstLoadEvent::process_ended);
    }
}

void after_first_load(std::function<void()> work) {
    lv::after_first_load(watch().first_load, std::move(work));
}

void watch_first_load(Shell& shell) {
    watch().timer =
        freedesktop::add_scaled_timeout(shell.durum, first_load_bound, on_bound_ended, &shell);
}

} // namespace lv::gtk3
