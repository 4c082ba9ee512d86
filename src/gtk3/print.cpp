/*
 * Opens the engine's print dialog for the view's page, over the main window.
 */
#include "gtk3/print.hpp"

#include "freedesktop/glib_ptr.hpp"

namespace lv::gtk3 {

void print_page(Shell& shell) {
    const auto operation = own(webkit_print_operation_new(shell.view));
    webkit_print_operation_run_dialog(operation.get(), shell.ana);
}

} // namespace lv::gtk3
