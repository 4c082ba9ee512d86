/*
 * Trims WebKit's context menu before it opens. Each entry is classed as a MenuAction: separators
 * directly, stock actions through the table. The core's kept_menu_entries then picks which
 * positions to keep for this list and build kind. Every other entry is removed from the engine's
 * menu. A menu left with no entries is not shown at all.
 */
#include "gtk3/context_menu.hpp"

#include "core/events.hpp"

#include <utility>
#include <vector>

namespace lv::gtk3 {
namespace {

// The engine's stock entries by what they do; CUSTOM and any later addition are `other`.
constexpr std::pair<WebKitContextMenuAction, MenuAction> engine_actions[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION, MenuAction::separator},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, MenuAction::open_link},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, MenuAction::open_link_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, MenuAction::download_link},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, MenuAction::copy_link_address},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, MenuAction::open_image_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, MenuAction::download_image},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, MenuAction::copy_image},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, MenuAction::copy_image_address},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, MenuAction::open_frame_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, MenuAction::back},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, MenuAction::forward},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, MenuAction::stop},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, MenuAction::reload},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, MenuAction::copy},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, MenuAction::cut},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, MenuAction::paste},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, MenuAction::delete_selection},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, MenuAction::select_all},
    {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, MenuAction::input_methods},
    {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, MenuAction::unicode},
    {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, MenuAction::spelling_guess},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, MenuAction::no_guesses_found},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, MenuAction::ignore_spelling},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, MenuAction::learn_spelling},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, MenuAction::ignore_grammar},
    {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, MenuAction::font_menu},
    {WEBKIT_CONTEXT_MENU_ACTION_BOLD, MenuAction::bold},
    {WEBKIT_CONTEXT_MENU_ACTION_ITALIC, MenuAction::italic},
    {WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE, MenuAction::underline},
    {WEBKIT_CONTEXT_MENU_ACTION_OUTLINE, MenuAction::outline},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, MenuAction::inspect_element},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, MenuAction::open_video_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, MenuAction::open_audio_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, MenuAction::copy_video_address},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, MenuAction::copy_audio_address},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, MenuAction::toggle_media_controls},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, MenuAction::toggle_media_loop},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, MenuAction::video_fullscreen},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, MenuAction::media_play},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, MenuAction::media_pause},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, MenuAction::media_mute},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, MenuAction::download_video},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, MenuAction::download_audio},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, MenuAction::insert_emoji},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, MenuAction::paste_as_plain_text},
};

// Linear search of the table; an action missing from it, CUSTOM included, gives other.
MenuAction menu_action(WebKitContextMenuAction action) {
    for (const auto& [engine, ours] : engine_actions) {
        if (engine == action) {
            return ours;
        }
    }
    return MenuAction::other;
}

// Chosen at compile time from LUMIVETA_DEV, so the core can keep different entries in development
// and release builds.
constexpr BuildKind build_kind() {
#ifdef LUMIVETA_DEV
    return BuildKind::development;
#else
    return BuildKind::release;
#endif
}

// Warning: the menu is the engine's, built for a browser; what it keeps is decided in the
// core, so that no entry opens a second window or fetches past the navigation policy.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
    // The list belongs to the menu. Entries are copied out first, since removing them while
    // walking this GList would change the list under the loop.
    GList* items = webkit_context_menu_get_items(menu);
    std::vector<MenuAction> actions;
    // actions and entries run in parallel: index i in both names the same entry, and
    // kept_menu_entries answers with such indices.
    std::vector<WebKitContextMenuItem*> entries;
    for (GList* item = items; item != nullptr; item = item->next) {
        auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
        entries.push_back(entry);
        // Separators are classed by their kind, whatever stock action they carry.
        actions.push_back(webkit_context_menu_item_is_separator(entry)
                              ? MenuAction::separator
                              : menu_action(webkit_context_menu_item_get_stock_action(entry)));
    }
    // Every index the core does not name stays false and is removed.
    std::vector<bool> keep(entries.size(), false);
    for (const std::size_t kept : kept_menu_entries(actions, build_kind())) {
        // Each index the core returns must be below entries.size(). A duplicate index only sets
        // the same flag twice.
        keep[kept] = true;
    }
    // Removal is by item pointer, so earlier removals do not move later items. Example: with five
    // entries and kept {0, 2}, entries 1, 3 and 4 go and two remain.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!keep[i]) {
            webkit_context_menu_remove(menu, entries[i]);
        }
    }
    // Nothing left: no empty menu at all.
    return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

} // namespace

void connect_context_menu(Shell& shell) {
    // The handler needs no Shell, so no data is passed.
    g_signal_connect(shell.view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

} // namespace lv::gtk3
