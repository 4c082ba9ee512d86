/*
 * Puts a GTK search bar above the web view on first use and drives the engine's find controller
 * from it. find_bar_action asks the core's find_bar_key what to do, given whether the bar exists
 * and is open, builds the bar if needed, then opens, searches, steps or closes it. Typing in the
 * entry starts a search and a count, and the controller's counted-matches and failed-to-find-text
 * signals write the count into the status label. One static FindBar holds the widgets, and every
 * handler keeps a pointer to the Shell, which must outlive them.
 */
#include "gtk3/find_bar.hpp"

#include "core/events.hpp"
#include "gtk3/user_texts.hpp"

#include <optional>
#include <string_view>

namespace lv::gtk3 {
namespace {

// The find bar above the page, with its entry and the count it shows; made when first used,
// for the program's one window.
struct FindBar {
    // Null until ensure_find_bar runs; find_bar_action and find_entry_focused read null as "not
    // built yet".
    GtkSearchBar* bar = nullptr;
    GtkWidget* entry = nullptr;
    GtkLabel* status = nullptr;
};

FindBar& find_bar() {
    // A function-local static, made on first call and shared by every function here: one bar for
    // the process.
    static FindBar state;
    return state;
}

// Matches ignore case, and stepping past the last match wraps to the first.
constexpr guint32 find_options =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

WebKitFindController* controller(Shell& shell) {
    return webkit_web_view_get_find_controller(shell.view);
}

// Plain text into a plain label: what the page holds never becomes markup.
void show_status(const std::string& status) {
    gtk_label_set_text(find_bar().status, status.c_str());
}

// An empty entry ends the search and clears the count. Otherwise the search highlights at once,
// and the count arrives later through on_counted.
void search(Shell& shell) {
    const char* text = gtk_entry_get_text(GTK_ENTRY(find_bar().entry));
    if (!text || !*text) {
        webkit_find_controller_search_finish(controller(shell));
        show_status("");
        return;
    }
    webkit_find_controller_search(controller(shell), text, find_options, max_counted_matches);
    webkit_find_controller_count_matches(controller(shell), text, find_options,
                                         max_counted_matches);
}

// The core's find_move compares the entry with the controller's last search text. A null text
// becomes nullopt, so "never searched" stays apart from an empty search.
void step(Shell& shell, bool forward) {
    const char* text = gtk_entry_get_text(GTK_ENTRY(find_bar().entry));
    const char* searched = webkit_find_controller_get_search_text(controller(shell));
    switch (find_move(forward, text ? text : "",
                      searched ? std::optional<std::string_view>(searched) : std::nullopt)) {
    case FindMove::nothing:
        return;
    case FindMove::search:
        search(shell);
        return;
    case FindMove::search_next:
        webkit_find_controller_search_next(controller(shell));
        return;
    case FindMove::search_previous:
        webkit_find_controller_search_previous(controller(shell));
        return;
    }
}

// Turning search mode on also fires on_mode_changed, which returns early because the mode is now
// on.
void open() {
    gtk_search_bar_set_search_mode(find_bar().bar, TRUE);
    gtk_widget_grab_focus(find_bar().entry);
}

void on_search_changed(GtkSearchEntry*, gpointer data) {
    search(*static_cast<Shell*>(data));
}

// The count is capped at max_counted_matches, the limit passed with the request.
void on_counted(WebKitFindController*, guint count, gpointer) {
    show_status(match_count_text(user_texts(), count));
}

// A failed search shows the same text as a count of zero.
void on_failed(WebKitFindController*, gpointer) {
    show_status(match_count_text(user_texts(), 0));
}

// However the bar closes (Escape, its close button), the highlight goes and the page has
// the keyboard again.
void on_mode_changed(GObject*, GParamSpec*, gpointer data) {
    auto& shell = *static_cast<Shell*>(data);
    if (gtk_search_bar_get_search_mode(find_bar().bar)) {
        return;
    }
    webkit_find_controller_search_finish(controller(shell));
    show_status("");
    gtk_widget_grab_focus(GTK_WIDGET(shell.view));
}

// The button cannot take focus, so clicking it leaves the keyboard in the entry. The swapped
// connection hands the Shell pointer to the handler as its only argument, which is the form
// on_previous, on_next and on_close take.
GtkWidget* icon_button(const char* icon, std::string_view tooltip, GCallback clicked,
                       Shell& shell) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
    gtk_widget_set_tooltip_text(button, std::string(tooltip).c_str());
    gtk_widget_set_can_focus(button, FALSE);
    g_signal_connect_swapped(button, "clicked", clicked, &shell);
    return button;
}

void on_previous(gpointer data) {
    step(*static_cast<Shell*>(data), false);
}

void on_next(gpointer data) {
    step(*static_cast<Shell*>(data), true);
}

// Only turns search mode off; on_mode_changed then ends the highlight and moves focus.
void on_close(gpointer) {
    gtk_search_bar_set_search_mode(find_bar().bar, FALSE);
}

// Fills entry and status into the static state before any handler can read them.
GtkWidget* make_row(Shell& shell) {
    const TextTable& t = user_texts();
    find_bar().entry = gtk_search_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(find_bar().entry),
                                   std::string(t[Text::find_placeholder]).c_str());
    gtk_entry_set_width_chars(GTK_ENTRY(find_bar().entry), 30);
    find_bar().status = GTK_LABEL(gtk_label_new(""));
    gtk_label_set_use_markup(find_bar().status, FALSE);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_container_add(GTK_CONTAINER(row), find_bar().entry);
    gtk_container_add(GTK_CONTAINER(row), icon_button("go-up-symbolic", t[Text::find_previous],
                                                      G_CALLBACK(on_previous), shell));
    gtk_container_add(GTK_CONTAINER(row), icon_button("go-down-symbolic", t[Text::find_next],
                                                      G_CALLBACK(on_next), shell));
    gtk_container_add(GTK_CONTAINER(row), GTK_WIDGET(find_bar().status));
    gtk_box_pack_end(
        GTK_BOX(row),
        icon_button("window-close-symbolic", t[Text::find_close], G_CALLBACK(on_close), shell),
        FALSE, FALSE, 0);
    gtk_widget_set_hexpand(row, TRUE);
    return row;
}

// The controller signals are connected here, once, because ensure_find_bar builds the bar only
// once.
GtkWidget* make_find_bar(Shell& shell) {
    GtkWidget* bar = gtk_search_bar_new();
    find_bar().bar = GTK_SEARCH_BAR(bar);
    GtkWidget* row = make_row(shell);
    gtk_container_add(GTK_CONTAINER(bar), row);
    // Not connected to the bar, which would empty the entry on closing: F3 finds the last
    // text again, and Escape is the window's shortcut.
    gtk_widget_show_all(bar);
    g_signal_connect(find_bar().entry, "search-changed", G_CALLBACK(on_search_changed), &shell);
    g_signal_connect(bar, "notify::search-mode-enabled", G_CALLBACK(on_mode_changed), &shell);
    WebKitFindController* find = controller(shell);
    g_signal_connect(find, "counted-matches", G_CALLBACK(on_counted), &shell);
    g_signal_connect(find, "failed-to-find-text", G_CALLBACK(on_failed), &shell);
    return bar;
}

// Made on first use, above the page: a window that never finds builds none of it at start.
void ensure_find_bar(Shell& shell) {
    if (find_bar().bar) {
        return;
    }
    // Relies on the view's parent being a GtkBox. Reordering to index 0 puts the bar above the
    // view.
    GtkBox* column = GTK_BOX(gtk_widget_get_parent(GTK_WIDGET(shell.view)));
    GtkWidget* bar = make_find_bar(shell);
    gtk_box_pack_start(column, bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(column, bar, 0);
}

} // namespace

void find_bar_action(Shell& shell, WindowAction action) {
    // Before the bar exists, its search mode is never read and counts as closed.
    const bool exists = find_bar().bar != nullptr;
    const FindStep next_step = find_bar_key(
        action, exists, exists && gtk_search_bar_get_search_mode(find_bar().bar) != FALSE);
    // Returning before ensure_find_bar keeps a key that does nothing from building the bar.
    if (next_step == FindStep::nothing) {
        return;
    }
    ensure_find_bar(shell);
    switch (next_step) {
    case FindStep::nothing:
        return;
    case FindStep::open_and_select:
        open();
        // Selects the whole kept text, so typing replaces it.
        gtk_editable_select_region(GTK_EDITABLE(find_bar().entry), 0, -1);
        return;
    case FindStep::open_and_search:
        open();
        // Searches again with the text kept in the entry.
        search(shell);
        return;
    case FindStep::next:
    case FindStep::previous:
        step(shell, next_step == FindStep::next);
        return;
    case FindStep::close:
        // on_mode_changed does the clean-up that follows closing.
        gtk_search_bar_set_search_mode(find_bar().bar, FALSE);
        return;
    }
}

bool find_entry_focused() {
    // False before the bar is built.
    return find_bar().entry && gtk_widget_has_focus(find_bar().entry);
}

} // namespace lv::gtk3
