#include "linux/application.hpp"
#include "linux/command_line.hpp"

int main(int argc, char** argv) {
    // Answered before the application is made, so that it never reaches a running instance.
    if (const auto status = lv::linux_shell::answer_command_line(argc, argv)) {
        return *status;
    }
    return lv::linux_shell::start(argc, argv);
}
