/*
 * Opens the system print dialog for the view's page, over the main window.
 */
#include "linux/print.hpp"

#include "linux/glib_ptr.hpp"

namespace lv::linux_shell {

void print_page(Shell& shell) {
    const auto operation = own(webkit_print_operation_new(shell.view));
    webkit_print_operation_run_dialog(operation.get(), shell.ana);
}

} // namespace lv::linux_shell
