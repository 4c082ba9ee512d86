# Files generated at build time from the one source of each value.
set(LV_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
set(LV_CODEGEN ${CMAKE_SOURCE_DIR}/cmake/codegen.py)
set(LV_SETTINGS_JSON ${CMAKE_SOURCE_DIR}/config/build-settings.json)
set(LV_PAGE_DIR ${CMAKE_SOURCE_DIR}/mobil/www)
# The start page files served under the local origin; the content policy names the hash of
# each script among them. The scripts in the order index.html loads them.
set(LV_PAGE_FILES index.html kurallar.js metinler.js baslat.js baslat.css)
list(TRANSFORM LV_PAGE_FILES PREPEND ${LV_PAGE_DIR}/ OUTPUT_VARIABLE LV_PAGE_PATHS)
# The page as served: the build-time values filled in. The script tests load it from here,
# and the content policy's hash is taken of it.
set(LV_SERVED_PAGE_DIR ${LV_GEN_DIR}/www)
list(TRANSFORM LV_PAGE_FILES PREPEND ${LV_SERVED_PAGE_DIR}/ OUTPUT_VARIABLE LV_SERVED_PAGE_PATHS)
add_custom_command(
  OUTPUT ${LV_SERVED_PAGE_PATHS}
  COMMAND ${Python3_EXECUTABLE} ${LV_CODEGEN} page ${LV_SETTINGS_JSON} ${LV_PAGE_DIR}
          ${LV_SERVED_PAGE_DIR} -- ${LV_PAGE_FILES}
  DEPENDS ${LV_CODEGEN} ${LV_SETTINGS_JSON} ${LV_PAGE_PATHS}
  COMMENT "Filling in the start page's build-time values")
set(LV_BRIDGE_JS ${CMAKE_SOURCE_DIR}/src/kopru/kopru.js)
set(LV_KOPRU_DIR ${CMAKE_SOURCE_DIR}/src/kopru)
set(LV_CHANNEL_JS ${LV_KOPRU_DIR}/kanal.js ${LV_KOPRU_DIR}/kanal_sayfa.js
                  ${LV_KOPRU_DIR}/kanal_son.js)
# The bridge with the allow-list and the application id from the build settings; the
# script tests load this same file.
set(LV_BRIDGE_FILLED_JS ${LV_GEN_DIR}/kopru.js)

add_custom_command(
  OUTPUT ${LV_BRIDGE_FILLED_JS}
  COMMAND ${Python3_EXECUTABLE} ${LV_CODEGEN} bridge ${LV_BRIDGE_JS} ${LV_SETTINGS_JSON}
          ${LV_BRIDGE_FILLED_JS}
  DEPENDS ${LV_CODEGEN} ${LV_BRIDGE_JS} ${LV_SETTINGS_JSON}
  COMMENT "Filling in the bridge's build-time values")

add_custom_command(
  OUTPUT ${LV_GEN_DIR}/lumiveta/build_settings.hpp
  COMMAND ${Python3_EXECUTABLE} ${LV_CODEGEN} settings ${LV_SETTINGS_JSON}
          ${LV_GEN_DIR}/lumiveta/build_settings.hpp
  DEPENDS ${LV_CODEGEN} ${LV_SETTINGS_JSON}
  COMMENT "Generating build settings header")

add_custom_command(
  OUTPUT ${LV_GEN_DIR}/embedded_files.cpp
  COMMAND ${Python3_EXECUTABLE} ${LV_CODEGEN} embed ${LV_SETTINGS_JSON} ${LV_SERVED_PAGE_DIR}
          ${LV_BRIDGE_FILLED_JS} ${LV_KOPRU_DIR} ${LV_GEN_DIR}/embedded_files.cpp
          -- ${LV_PAGE_FILES}
  DEPENDS ${LV_CODEGEN} ${LV_SETTINGS_JSON} ${LV_SERVED_PAGE_PATHS} ${LV_BRIDGE_FILLED_JS}
          ${LV_CHANNEL_JS}
  COMMENT "Embedding the start page and the bridge script")

# The command-line help, made from the same texts as the manual page (packaging/).
set(LV_COMMAND_LINE_TEXTS ${CMAKE_SOURCE_DIR}/src/core/command_line_texts.json)
add_custom_command(
  OUTPUT ${LV_GEN_DIR}/lumiveta/command_line_texts.hpp
  COMMAND ${Python3_EXECUTABLE} ${LV_CODEGEN} help ${LV_SETTINGS_JSON} ${LV_COMMAND_LINE_TEXTS}
          ${LV_GEN_DIR}/lumiveta/command_line_texts.hpp
  DEPENDS ${LV_CODEGEN} ${CMAKE_SOURCE_DIR}/cmake/usage.py ${LV_SETTINGS_JSON}
          ${LV_COMMAND_LINE_TEXTS}
  COMMENT "Generating the command-line help")

# The tray's mark as a symbolic icon, which panels draw in their own text colour.
set(LV_TRAY_SVG ${CMAKE_SOURCE_DIR}/icons/tray-symbolic.svg)
add_custom_command(
  OUTPUT ${LV_GEN_DIR}/lumiveta/tray_symbolic.hpp
  COMMAND ${Python3_EXECUTABLE} ${LV_CODEGEN} svg tray_symbolic ${LV_TRAY_SVG}
          ${LV_GEN_DIR}/lumiveta/tray_symbolic.hpp
  DEPENDS ${LV_CODEGEN} ${LV_TRAY_SVG}
  COMMENT "Embedding the symbolic tray icon")

# The application icon at every size the package installs: the drawn ones from icons/ (16 and
# 24 drawn on their own pixel grid, icons/drawn/, where a scaled L would blur), the others
# scaled down from the largest at build time (ImageMagick, without time stamps, so
# that a build gives the same bytes every time).
find_program(LV_CONVERT convert REQUIRED)
set(LV_ICON_LARGEST ${CMAKE_SOURCE_DIR}/icons/128x128@2x.png)
set(LV_ICONS 16=${CMAKE_SOURCE_DIR}/icons/16x16.png 24=${CMAKE_SOURCE_DIR}/icons/24x24.png
             32=${CMAKE_SOURCE_DIR}/icons/32x32.png 128=${CMAKE_SOURCE_DIR}/icons/128x128.png
             256=${LV_ICON_LARGEST})
foreach(size 48 64)
  set(scaled ${LV_GEN_DIR}/icons/${size}x${size}.png)
  add_custom_command(
    OUTPUT ${scaled}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LV_GEN_DIR}/icons
    COMMAND ${LV_CONVERT} ${LV_ICON_LARGEST} -filter Lanczos -resize ${size}x${size} -strip
            -define png:exclude-chunks=date,time PNG32:${scaled}
    DEPENDS ${LV_ICON_LARGEST}
    COMMENT "Scaling the application icon to ${size}x${size}")
  list(APPEND LV_ICONS ${size}=${scaled})
endforeach()
set(LV_ICON_FILES)
foreach(icon ${LV_ICONS})
  string(REGEX REPLACE "^[0-9]+=" "" file ${icon})
  list(APPEND LV_ICON_FILES ${file})
endforeach()
add_custom_command(
  OUTPUT ${LV_GEN_DIR}/lumiveta/window_icons.hpp
  COMMAND ${Python3_EXECUTABLE} ${LV_CODEGEN} png-set window_icons
          ${LV_GEN_DIR}/lumiveta/window_icons.hpp ${LV_ICONS}
  DEPENDS ${LV_CODEGEN} ${LV_ICON_FILES}
  COMMENT "Embedding the window icons")

# The access rules for commands, compiled into a table.
set(LV_CAPABILITIES_DIR ${CMAKE_SOURCE_DIR}/capabilities)
file(GLOB LV_CAPABILITY_FILES CONFIGURE_DEPENDS ${LV_CAPABILITIES_DIR}/*.json)
add_custom_command(
  OUTPUT ${LV_GEN_DIR}/access_rules_table.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/capabilities.py
          ${LV_CAPABILITIES_DIR} ${LV_SETTINGS_JSON} ${LV_GEN_DIR}/access_rules_table.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/capabilities.py ${LV_CODEGEN} ${LV_CAPABILITY_FILES}
          ${LV_SETTINGS_JSON}
  COMMENT "Compiling the access rules")

# Other folders compile these files: a target makes the generation run before them.
add_custom_target(lv_generated DEPENDS ${LV_GEN_DIR}/lumiveta/build_settings.hpp
                                       ${LV_GEN_DIR}/lumiveta/command_line_texts.hpp
                                       ${LV_BRIDGE_FILLED_JS}
                                       ${LV_SERVED_PAGE_PATHS}
                                       ${LV_GEN_DIR}/embedded_files.cpp
                                       ${LV_GEN_DIR}/access_rules_table.cpp
                                       ${LV_GEN_DIR}/lumiveta/tray_symbolic.hpp
                                       ${LV_GEN_DIR}/lumiveta/window_icons.hpp)
