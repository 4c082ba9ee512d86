#include "freedesktop/command_line.hpp"
#include "gtk3/application.hpp"

int main(int argc, char** argv) {
    // Answered before the application is made, so that it never reaches a running instance.
    if (const auto status = lv::freedesktop::answer_command_line(argc, argv)) {
        return *status;
    }
    return lv::gtk3::start(argc, argv);
}
