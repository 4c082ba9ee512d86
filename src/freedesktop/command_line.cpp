#include "freedesktop/command_line.hpp"

#include "core/command_line.hpp"
#include "freedesktop/preferred_languages.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lv::freedesktop {
namespace {

// Whole or not at all as far as the status tells: a closed or full output is a failure.
int print(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

std::optional<int> answer_command_line(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    switch (read_command_line_request(arguments)) {
    case CommandLineRequest::help:
        return print(help_text(choose_language(first_preferred_language())));
    case CommandLineRequest::version:
        return print(version_text());
    case CommandLineRequest::start:
        break;
    }
    return std::nullopt;
}

} // namespace lv::freedesktop
