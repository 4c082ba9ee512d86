// What a start asks for that the program answers by itself, before any instance is started
// or reached: the help and the version. Everything else is a start (a first launch, or a
// later one handed to the running program).
#pragma once

#include "core/texts.hpp"

#include <span>
#include <string>
#include <string_view>

namespace lv {

inline constexpr std::string_view help_argument = "--help";
inline constexpr std::string_view short_help_argument = "-h";
inline constexpr std::string_view version_argument = "--version";

enum class CommandLineRequest { start, help, version };

// The first of --help, -h and --version among the start arguments (without the program's
// name) decides. Each is matched whole: "--help=x", "-hv" or "--HELP" is an option nobody
// knows, ignored like any other, and a link is never one of them.
CommandLineRequest read_command_line_request(std::span<const std::string> arguments);

// The usage, the options, the links and the files, in the language the desktop texts use;
// made from the same texts as the manual page.
std::string_view help_text(Language language);

// The product's name and version from the build settings, on one line.
std::string version_text();

} // namespace lv
