#include "core/lifecycle.hpp"

#include "core/command_line.hpp"
#include "core/deep_links.hpp"
#include "core/own_files.hpp"
#include "core/permissions.hpp"
#include "core/texts.hpp"
#include "core/tray.hpp"
#include "lumiveta/build_settings.hpp"

#include <algorithm>
#include <iterator>

namespace lv {
namespace {

void show_background_notice_once(Desktop& desktop) {
    const auto folder = desktop.data_folder();
    if (!folder) {
        return;
    }
    const auto marker = *folder / background_marker_name;
    // Anything at the path counts, a folder included. Warning: a link is not followed, nor
    // replaced: a dangling one would otherwise be written through to wherever it points.
    const FileKind kind = desktop.look_at(marker);
    if (kind == FileKind::unreadable) {
        return; // the folder cannot be searched: whether it was shown cannot be told
    }
    if (kind != FileKind::missing) {
        if (kind != FileKind::regular) {
            desktop.report(refused_file_report(marker.string(), kind));
        }
        return;
    }
    // Written whole or not at all. An unwritten marker only means the notice comes again
    // next time.
    if (desktop.prepare_writable_folder(*folder).ok()) {
        static_cast<void>(desktop.save_file(marker, "1"));
    }
    const auto& texts = choose_texts(desktop.first_preferred_language());
    // Only a tray that shows the icon can offer its menu for quitting.
    desktop.notify(settings::product_name,
                   texts[desktop.tray_shown() ? Text::background_notice
                                              : Text::background_notice_without_tray]);
}

// "--" alone ends nothing here and "-" is no option: both are stray words, as before.
bool is_unknown_option(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
        return false;
    }
    for (const LaunchOption& option :
         {hidden_option, quit_option, forget_permissions_option, change_company_option}) {
        if (argument == option.name || argument == option.english) {
            return false;
        }
    }
    return argument != help_argument && argument != short_help_argument &&
           argument != version_argument;
}

} // namespace

LaunchArguments read_launch_arguments(std::span<const std::string> arguments) {
    static_assert(hidden_option.name == hidden_start_argument &&
                  quit_option.name == quit_argument &&
                  forget_permissions_option.name == forget_permissions_argument &&
                  change_company_option.name == change_company_argument);
    const auto asked = [arguments](const LaunchOption& option) {
        return std::any_of(arguments.begin(), arguments.end(), [&option](const std::string& a) {
            return a == option.name || a == option.english;
        });
    };
    LaunchArguments read;
    read.hidden = asked(hidden_option);
    read.quit = asked(quit_option);
    read.forget_permissions = asked(forget_permissions_option);
    read.change_company = asked(change_company_option);
    std::copy_if(arguments.begin(), arguments.end(), std::back_inserter(read.links),
                 [](const std::string& argument) { return is_link_argument(argument); });
    std::copy_if(arguments.begin(), arguments.end(), std::back_inserter(read.unknown_options),
                 [](const std::string& argument) { return is_unknown_option(argument); });
    return read;
}

std::string unknown_option_message(std::string_view option, Language language) {
    const std::string_view said = language == Language::turkish
                                      ? "lumiveta: bilinmeyen seçenek yok sayıldı: "
                                      : "lumiveta: unknown option ignored: ";
    return std::string(said) + std::string(option) + "\n";
}

void first_launch(Desktop& desktop, Durum& durum, const LaunchArguments& arguments) {
    if (arguments.quit) {
        quit(desktop, durum);
        return;
    }
    if (arguments.forget_permissions) {
        forget_permission_answers(desktop, durum);
    }
    // Before the window exists: the start page asks for the pending address as it loads.
    take_links_at_start(durum, arguments.links);
    desktop.create_main_window(!arguments.hidden || arguments.change_company);
    if (arguments.change_company) {
        desktop.navigate_main_window(change_company_address());
    }
}

Result<void> first_load_over(Desktop& desktop, Durum& durum) {
    if (durum.quitting.load()) {
        return {}; // on the way out nobody needs the tray
    }
    return desktop.build_tray(tray_menu(desktop));
}

void later_launch(Desktop& desktop, Durum& durum, const LaunchArguments& arguments) {
    if (arguments.quit) {
        quit(desktop, durum);
        return;
    }
    if (arguments.forget_permissions) {
        forget_permission_answers(desktop, durum);
    }
    if (!arguments.links.empty()) {
        handle_new_links(desktop, durum, new_link_payload(arguments.links));
    }
    if (arguments.change_company) {
        handle_tray_menu_event("degistir", desktop, durum);
        return;
    }
    // Starting the program again asks for its window, whatever the links: a refused link
    // only reaches nothing.
    desktop.bring_main_window_forward();
}

void reopen(Desktop& desktop) {
    desktop.bring_main_window_forward();
}

CloseOutcome handle_close_request(Desktop& desktop, Durum& durum) {
    if (durum.quitting.load()) {
        return CloseOutcome::close;
    }
    desktop.hide_main_window();
    show_background_notice_once(desktop);
    return CloseOutcome::keep_open;
}

ViewCloseStep view_close_step(bool driven_by_automation) {
    return driven_by_automation ? ViewCloseStep::quit : ViewCloseStep::ignore;
}

bool handle_exit_request(Durum& durum, std::optional<int> exit_code) {
    if (!exit_code && !durum.quitting.load()) {
        return false;
    }
    durum.quitting.exchange(true);
    return true;
}

void quit(Desktop& desktop, Durum& durum) {
    // The flag first: it lets the main window close instead of hiding on the way out.
    if (handle_exit_request(durum, 0)) {
        desktop.end_event_loop();
    }
}

CloseOutcome window_close_requested(Desktop& desktop, Durum& durum, const WindowGeometry& now,
                                    bool position_known) {
    save_window_geometry(desktop, durum, now, position_known);
    return handle_close_request(desktop, durum);
}

} // namespace lv
