// --help and --version, answered on standard output before the application exists: such a
// start neither registers on the session bus nor reaches a running instance.
#pragma once

#include <optional>

namespace lv::freedesktop {

// The exit status when the command line asked for the help or the version (0, or 1 when
// the text could not be written); nullopt when it is a start.
std::optional<int> answer_command_line(int argc, char** argv);

} // namespace lv::freedesktop
