#include "core/navigation.hpp"

#include "core/local_origin.hpp"
#include "core/open_outside.hpp"

namespace lv {
namespace {

struct Classified {
    std::optional<url::Url> url;
    AddressClass cls = AddressClass::refused;
};

// An address that does not parse has no scheme: refused.
Classified classify_text(std::string_view address, std::span<const std::string> test_hosts) {
    Classified out;
    out.url = url::parse(address);
    if (out.url) {
        out.cls = classify_address(*out.url, test_hosts);
    }
    return out;
}

bool is_web(const Classified& c) {
    return c.url && (c.url->scheme == "http" || c.url->scheme == "https");
}

} // namespace

NavigationDecision check_navigation(Desktop& desktop, std::string_view address,
                                    std::span<const std::string> test_hosts) {
    const Classified c = classify_text(address, test_hosts);
    switch (c.cls) {
    case AddressClass::admitted:
        return NavigationDecision::load;
    case AddressClass::refused:
        return NavigationDecision::ignore;
    case AddressClass::outside:
        if (is_web(c)) {
            return NavigationDecision::load;
        }
        (void)open_outside(desktop, address); // the policy gives the user no message
        return NavigationDecision::ignore;
    }
    return NavigationDecision::ignore;
}

void handle_new_window(Desktop& desktop, std::string_view address) {
    (void)open_outside(desktop, address);
}

void check_page_load(Desktop& desktop, Durum& durum, std::string_view address, LoadStage stage) {
    const Classified c = classify_text(address, durum.test_hosts);
    if (c.cls == AddressClass::admitted) {
        if (stage == LoadStage::finished) {
            durum.last_admitted_page.set(c.url);
        }
        return;
    }
    if (is_web(c)) {
        (void)open_outside(desktop, address);
    }
    const auto last = durum.last_admitted_page.get();
    desktop.navigate_main_window(last ? last->href() : start_page_address());
}

} // namespace lv
