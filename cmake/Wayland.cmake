# What the Wayland keyboard back-end (src/platform/wayland) links: the
# Wayland client library, xkbcommon for keymaps, QtDBus for KWin's scripting
# service. KWin's fake-input protocol comes from Debian's
# plasma-wayland-protocols, turned into C by wayland-scanner; the
# virtual-keyboard protocol, which no package ships, has a client of the
# project's own (VirtualKeyboardProtocol.cpp).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARVIK_WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon)
pkg_get_variable(TARVIK_WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT TARVIK_WAYLAND_SCANNER)
  find_program(TARVIK_WAYLAND_SCANNER wayland-scanner REQUIRED)
endif()
find_package(PlasmaWaylandProtocols REQUIRED)

set(tarvik_protocols ${CMAKE_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${tarvik_protocols})
set(tarvik_fake_input ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml)
add_custom_command(
  OUTPUT ${tarvik_protocols}/fake-input-client-protocol.h ${tarvik_protocols}/fake-input-protocol.c
  COMMAND ${TARVIK_WAYLAND_SCANNER} client-header ${tarvik_fake_input} ${tarvik_protocols}/fake-input-client-protocol.h
  COMMAND ${TARVIK_WAYLAND_SCANNER} private-code ${tarvik_fake_input} ${tarvik_protocols}/fake-input-protocol.c
  DEPENDS ${tarvik_fake_input}
  VERBATIM)
enable_language(C)
target_sources(tarvik_backends PRIVATE ${tarvik_protocols}/fake-input-client-protocol.h
                                       ${tarvik_protocols}/fake-input-protocol.c)
target_include_directories(tarvik_backends PRIVATE ${tarvik_protocols})
target_link_libraries(tarvik_backends PUBLIC PkgConfig::TARVIK_WAYLAND Qt6::DBus)
