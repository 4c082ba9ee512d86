#include "core/first_load.hpp"

#include "core/local_origin.hpp"

#include <utility>

namespace lv {

FirstLoadEvent load_finished_at(std::string_view address) {
    return address == start_page_address() ? FirstLoadEvent::finished_at_start_page
                                           : FirstLoadEvent::finished_elsewhere;
}

FirstLoadStep first_load_event(FirstLoadEvent event, const FirstLoad& state) {
    if (state.over) {
        return FirstLoadStep::nothing; // an idle queued by a second event of the same moment
    }
    switch (event) {
    case FirstLoadEvent::finished_at_start_page:
        return FirstLoadStep::arm_stay_timer;
    case FirstLoadEvent::finished_elsewhere:
    case FirstLoadEvent::failed:
    case FirstLoadEvent::process_ended:
        return FirstLoadStep::run_when_idle;
    case FirstLoadEvent::idle_after_load:
    case FirstLoadEvent::stay_ended:
    case FirstLoadEvent::bound_ended:
        return FirstLoadStep::run_deferred;
    }
    return FirstLoadStep::nothing;
}

void after_first_load(FirstLoad& state, std::function<void()> work) {
    if (state.over) {
        work();
        return;
    }
    state.waiting.push_back(std::move(work));
}

void end_first_load(FirstLoad& state) {
    // Taken out first: work may itself ask for more, which then runs at once.
    auto work = std::exchange(state.waiting, {});
    state.over = true;
    for (auto& step : work) {
        step();
    }
}

} // namespace lv
