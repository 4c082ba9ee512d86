#include "core/first_load.hpp"

#include "core/local_origin.hpp"
#include "core/tray.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lv {
namespace {

TEST(FirstLoad, EachEventAndWhatItLeadsTo) {
    using E = FirstLoadEvent;
    using S = FirstLoadStep;
    struct Case {
        E event;
        S going_on;
    };
    const Case cases[] = {
        // The start page may hand over at once: only a stay ends the load there.
        {E::finished_at_start_page, S::arm_stay_timer},
        // Other loads, failures and ended processes end it once their own work has gone out.
        {E::finished_elsewhere, S::run_when_idle},
        {E::failed, S::run_when_idle},
        {E::process_ended, S::run_when_idle},
        {E::idle_after_load, S::run_deferred},
        {E::stay_ended, S::run_deferred},
        {E::bound_ended, S::run_deferred},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_load_event(c.event, FirstLoad{}), c.going_on) << static_cast<int>(c.event);
        // Once over, nothing more: a second event of the same moment finds the work done.
        FirstLoad over;
        over.over = true;
        EXPECT_EQ(first_load_event(c.event, over), S::nothing) << static_cast<int>(c.event);
    }
}

TEST(FirstLoad, OnlyTheStartPageItselfWaitsForItsStay) {
    const std::string start = start_page_address();
    struct Case {
        std::string address;
        FirstLoadEvent event;
    };
    const Case cases[] = {
        {start, FirstLoadEvent::finished_at_start_page},
        {change_company_address(), FirstLoadEvent::finished_elsewhere},
        {start + "#x", FirstLoadEvent::finished_elsewhere},
        {local_origin() + "/", FirstLoadEvent::finished_elsewhere},
        {"https://acme.kelmar.example/", FirstLoadEvent::finished_elsewhere},
        {"about:blank", FirstLoadEvent::finished_elsewhere},
        {"", FirstLoadEvent::finished_elsewhere},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load_finished_at(c.address), c.event) << c.address;
    }
}

TEST(FirstLoad, WorkWaitsThenRunsInOrderAndLaterWorkRunsAtOnce) {
    FirstLoad state;
    std::vector<std::string> ran;
    after_first_load(state, [&] { ran.emplace_back("tray"); });
    after_first_load(state, [&] {
        ran.emplace_back("spelling");
        // Asked for while the waiting work runs: the load is over, so it runs now.
        after_first_load(state, [&] { ran.emplace_back("asked meanwhile"); });
    });
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(state.over);
    end_first_load(state);
    EXPECT_TRUE(state.over);
    EXPECT_TRUE(state.waiting.empty());
    EXPECT_EQ(ran, (std::vector<std::string>{"tray", "spelling", "asked meanwhile"}));
    after_first_load(state, [&] { ran.emplace_back("later"); });
    EXPECT_EQ(ran.back(), "later");
    EXPECT_TRUE(state.waiting.empty());
}

} // namespace
} // namespace lv
