# Optimised builds carry Debian's hardening, the flags Debian builds its own programs with:
# dpkg-buildflags with every hardening feature on (stack protector, _FORTIFY_SOURCE, format
# checks, PIE, -z relro -z now). The build type keeps deciding optimisation and debug
# information. Not under the sanitizers, whose runtime replaces the fortified functions.
function(lv_debian_hardening)
  find_program(LV_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${LV_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL LDFLAGS)
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
    message(STATUS "Debian hardening ${kind}: ${flags}")
  endforeach()
endfunction()

option(LUMIVETA_HARDENING "Debian's hardening flags in optimised builds" ON)
if(LUMIVETA_HARDENING AND NOT LUMIVETA_SANITIZE AND NOT LUMIVETA_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  lv_debian_hardening()
endif()
