/*
 * Sorts the start arguments into a plain start, a help request or a version request, and builds
 * the texts that the last two print.
 */
#include "core/command_line.hpp"

#include "lumiveta/build_settings.hpp"
#include "lumiveta/command_line_texts.hpp"

#include <algorithm>

namespace lv {

CommandLineRequest read_command_line_request(std::span<const std::string> arguments) {
    // Only the first match counts: "--version --help" asks for the version and "-h --version" for
    // help; every other argument, a link included, is passed over.
    const auto asked = std::find_if(arguments.begin(), arguments.end(), [](const auto& argument) {
        return argument == help_argument || argument == short_help_argument ||
               argument == version_argument;
    });
    if (asked == arguments.end()) {
        return CommandLineRequest::start;
    }
    return *asked == version_argument ? CommandLineRequest::version : CommandLineRequest::help;
}

// Any language other than Turkish gets the English help.
std::string_view help_text(Language language) {
    return language == Language::turkish ? command_line_texts::turkish_help
                                         : command_line_texts::english_help;
}

std::string version_text() {
    std::string text(settings::product_name);
    text += ' ';
    text += settings::version;
    text += '\n';
    return text;
}

} // namespace lv
