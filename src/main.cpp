#include "linux/application.hpp"

int main(int argc, char** argv) {
    return lv::linux_shell::start(argc, argv);
}
