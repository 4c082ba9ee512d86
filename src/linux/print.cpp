#include "linux/print.hpp"

#include "linux/glib_ptr.hpp"

namespace lv::linux_shell {
namespace {

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    webkit_print_operation_run_dialog(operation, shell.ana);
    return TRUE;
}

} // namespace

void print_page(Shell& shell) {
    const auto operation = own(webkit_print_operation_new(shell.view));
    webkit_print_operation_run_dialog(operation.get(), shell.ana);
}

void connect_print_signal(Shell& shell) {
    g_signal_connect(shell.view, "print", G_CALLBACK(on_print), &shell);
}

} // namespace lv::linux_shell
