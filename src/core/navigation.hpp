// The main window's navigation policy: pure decisions, acted on by the platform layer.
#pragma once

#include "core/address_class.hpp"
#include "core/desktop.hpp"
#include "core/durum.hpp"

#include <string_view>

namespace lv {

enum class NavigationDecision { load, ignore };

// Every navigation request of the window's web view. Outside mailto/tel addresses are
// handed to the opener here; outside web addresses load and the page-load check takes
// them out of the window.
NavigationDecision check_navigation(Desktop& desktop, std::string_view address,
                                    std::span<const std::string> test_hosts);

// Every request for a new window: opened outside whatever its class; never a window.
void handle_new_window(Desktop& desktop, std::string_view address);

enum class LoadStage { started, finished };

// Every page-load notification of the window.
void check_page_load(Desktop& desktop, Durum& durum, std::string_view address, LoadStage stage);

} // namespace lv
