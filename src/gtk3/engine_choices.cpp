#include "gtk3/engine_choices.hpp"

#include "freedesktop/glib_ptr.hpp"

#include <memory>
#include <string>
#include <unistd.h>

namespace lv::gtk3 {
namespace {

constexpr const char* dmabuf_switch = "WEBKIT_DISABLE_DMABUF_RENDERER";

} // namespace

bool has_render_node() {
    constexpr const char* folder = "/dev/dri";
    std::unique_ptr<GDir, decltype(&g_dir_close)> dir(g_dir_open(folder, 0, nullptr), g_dir_close);
    if (!dir) {
        return false;
    }
    while (const char* name = g_dir_read_name(dir.get())) {
        const std::string path = std::string(folder) + "/" + name;
        if (g_str_has_prefix(name, "renderD") && access(path.c_str(), R_OK | W_OK) == 0) {
            return true;
        }
    }
    return false;
}

// The engine's DMA-BUF renderer draws through a GPU's render node. Without one (Xvfb, a VM
// without 3D) it sets up software GL instead, which cost 70-80 MB in the web process and
// about an eighth of the start-up time, for drawing a plain page no better. The switch is
// the only setting that also spares the UI process that set-up before the first load; the
// hardware acceleration policy NEVER saves the memory but not the time. With a render
// node the engine keeps its default: a GPU draws faster and holds its buffers itself
// (not measured: none of our machines has one). The switch goes once the engine no longer
// sets up software GL without a render node: after an engine update, when bench/startup/run
// with a variant `env WEBKIT_DISABLE_DMABUF_RENDERER=1 …/bare_engine` beside the plain
// bare_engine shows no difference (bench/README.md).
bool choose_renderer() {
    if (has_render_node() || g_getenv(dmabuf_switch) != nullptr) {
        return false; // a user's own setting stands
    }
    return g_setenv(dmabuf_switch, "1", FALSE) != FALSE;
}

void drop_renderer_choice(GAppLaunchContext* context) {
    g_app_launch_context_unsetenv(context, dmabuf_switch);
}

// Cache model and memory pressure stay the engine's: the document-viewer model turns off
// the disk cache, so each start would fetch the company's scripts again, and memory limits
// down to 50 MB lowered nothing, after load or after minutes of polling in the background.
WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data) {
    return webkit_web_context_new_with_website_data_manager(data);
}

} // namespace lv::gtk3
