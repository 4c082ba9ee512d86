// The icons a program run from the build tree (not installed) hands to the desktop itself:
// the panel and the notification server find no icon of ours in the icon theme then.
#pragma once

#include <string>

namespace lv::gtk3 {

// The folder of our own icon files, in the user's runtime folder, which the desktop's panel
// and notification server can read (also from outside a namespace of the program's).
std::string own_icon_folder();

// What a notification names as its icon: the installed icon's name, or a file:// address of
// our own copy of it; the name when the copy cannot be written (the server then shows its
// default).
std::string notification_icon();

} // namespace lv::gtk3
