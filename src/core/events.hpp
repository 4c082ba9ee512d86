// Every event a platform reports to the core, one entry each: the platform includes this
// header (and the helpers whose results it draws as given, listed at the end), calls the
// entry once for its event, and carries out the step it returns. The entries live in the
// modules that own their topic; this is their index, in the order of the README's table.
#pragma once

// Launch and lifecycle: first_launch, first_load_over, later_launch, reopen,
// window_close_requested, view_close_step, handle_exit_request, quit; the first load's steps
// (first_load_event, load_finished_at).
#include "core/first_load.hpp"
#include "core/lifecycle.hpp"
// The window's geometry: load_window_geometry when it is made, save_window_geometry.
#include "core/window_state.hpp"
// The window shown, hidden, focused or left: window_activity_changed.
#include "core/app_state.hpp"
// The tray: tray_focus then handle_tray_menu_event for a menu entry;
// next_tray_registration_step for what the panel's watcher does.
#include "core/tray.hpp"
#include "core/tray_focus.hpp"
#include "core/tray_registration.hpp"
// Requests of the page: answer_channel_request (the command channel), answer_local_file
// (the local scheme).
#include "core/command_channel.hpp"
#include "core/local_scheme.hpp"
// Navigation, new windows and page loads: check_navigation, handle_new_window,
// main_frame_response, check_page_load.
#include "core/navigation.hpp"
// The page's process and loads: page_process_ended, page_unresponsive, hang_bound_ended,
// user_input, life_answered, page_dialog_opened, life_bound_ended, load_failed,
// page_trouble, retry_page, network_available.
#include "core/page_recovery.hpp"
// Downloads: download_requested, download_ended.
#include "core/downloads.hpp"
// The page's context menu: kept_menu_entries.
#include "core/context_menu.hpp"
// Permission requests, their dialog's answer, web notifications, permission queries and the
// frames a page loads: permission_requested, permission_frames_checked, permission_answered,
// web_notification_sent, permission_queried, page_committed, frame_loaded.
#include "core/permissions.hpp"
// A click on one of the program's notifications: decide_notification_signal, then
// notification_clicked.
#include "core/notification_click.hpp"
// Keys, buttons and the wheel: key_action, button_action, scroll_action; then the find bar's
// keys and moves (find_bar_key, find_move) and the zoom (page_committed_zoom,
// zoom_key_pressed).
#include "core/find_in_page.hpp"
#include "core/shortcuts.hpp"
#include "core/zoom.hpp"

// What the platform makes and the core composes, drawn or handed over as given:
// tray_menu (core/tray.hpp), injected_scripts and page_script (core/page_script.hpp),
// choose_web_data_folders (core/data_folder.hpp), language_tags (core/language_tags.hpp),
// spelling_languages (core/spelling.hpp), body_for_server (core/notification_text.hpp), the
// texts (core/texts.hpp), the command line's answers (core/command_line.hpp), the start
// page's address (core/local_origin.hpp), the window's sizes (core/main_window.hpp), the
// command body's bound (core/commands.hpp), the test hosts (core/test_hosts.hpp) and the
// waits' time scale (core/time_scale.hpp).
