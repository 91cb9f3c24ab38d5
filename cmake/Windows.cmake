# The Windows build (MinGW-w64, cross-compiled or native): the back-ends
# library takes src/platform/win32 in place of src/platform/linux, GoogleTest
# is built from source with the same compiler, and the tests run through Wine
# when cross-compiled.

# Tests of the Linux and Wayland back-ends, and the desktop tests, which drive an X server.
set(TARVIK_LINUX_ONLY_TESTS_REGEX
    "/tests/(unit/(command_line|copy_registry|file_lock|key_table|linux_files|process_executable|sequence_keymap|wayland_keyboard|wayland_session|kde_fake_input)_test\\.cpp|desktop/.*|support/(DesktopSupport|SessionUser|TypingClients)\\.(cpp|h))$")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# The executable's resources (data/windows/tarvik.rc.in).
enable_language(RC)

if(TARVIK_BUILD_TESTS)
  if(NOT TARVIK_GOOGLETEST_SOURCE)
    set(TARVIK_GOOGLETEST_SOURCE /usr/src/googletest)
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TARVIK_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)
  # Test cases are listed when the tests run, through the emulator (Wine),
  # not after every link.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(TARVIK_WINE NAMES wine64 wine PATHS /usr/lib/wine)
    if(TARVIK_WINE)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVIK_WINE})
    endif()
  endif()
endif()

# What the executable and the installer say of the program (in French), and
# the icon, made from the PNG sizes of data/icons; the largest is kept as PNG.
set(TARVIK_PUBLISHER "Les développeurs de Tarvik")
set(TARVIK_DESCRIPTION "Tarvik, lanceur de programmes")
set(TARVIK_COPYRIGHT "© 2026 Les développeurs de Tarvik")
string(REPLACE "." ";" TARVIK_VERSION_PARTS "${PROJECT_VERSION}.0.0.0")
list(SUBLIST TARVIK_VERSION_PARTS 0 4 TARVIK_VERSION_PARTS)
list(JOIN TARVIK_VERSION_PARTS "." TARVIK_FILE_VERSION)
list(JOIN TARVIK_VERSION_PARTS "," TARVIK_VERSION_COMMAS)
set(TARVIK_WINDOWS_DATA ${CMAKE_CURRENT_LIST_DIR}/../data)
cmake_path(NORMAL_PATH TARVIK_WINDOWS_DATA)
set(TARVIK_ICO ${CMAKE_BINARY_DIR}/tarvik.ico)
set(TARVIK_MANIFEST ${CMAKE_BINARY_DIR}/tarvik.manifest)
find_program(TARVIK_ICOTOOL icotool REQUIRED)
set(TARVIK_ICON_PNGS)
foreach(size 16 24 32 48 64 128)
  list(APPEND TARVIK_ICON_PNGS ${TARVIK_WINDOWS_DATA}/icons/${size}/tarvik.png)
endforeach()
add_custom_command(
  OUTPUT ${TARVIK_ICO}
  COMMAND ${TARVIK_ICOTOOL} -c -o ${TARVIK_ICO} ${TARVIK_ICON_PNGS} -r ${TARVIK_WINDOWS_DATA}/icons/256/tarvik.png
  DEPENDS ${TARVIK_ICON_PNGS} ${TARVIK_WINDOWS_DATA}/icons/256/tarvik.png
  VERBATIM)
add_custom_target(tarvik_icon DEPENDS ${TARVIK_ICO})
configure_file(${TARVIK_WINDOWS_DATA}/windows/tarvik.manifest.in ${TARVIK_MANIFEST} @ONLY)
configure_file(${TARVIK_WINDOWS_DATA}/windows/tarvik.rc.in ${CMAKE_BINARY_DIR}/tarvik.rc @ONLY)
configure_file(${TARVIK_WINDOWS_DATA}/windows/installer-values.nsh.in ${CMAKE_BINARY_DIR}/installer-values.nsh @ONLY)

# Runs once CMakeLists.txt has declared every target: links the Windows
# libraries and drops the Linux-only tests.
function(tarvik_windows_targets)
  if(TARGET tarvik_backends)
    target_link_libraries(tarvik_backends PUBLIC shell32 ole32 user32 advapi32)
  endif()
  # A window program: started from the Explorer or by another program
  # (a sub-menu), a console program would open a console window beside it.
  if(TARGET tarvik)
    set_target_properties(tarvik PROPERTIES WIN32_EXECUTABLE ON)
    target_sources(tarvik PRIVATE ${CMAKE_BINARY_DIR}/tarvik.rc)
    set_source_files_properties(${CMAKE_BINARY_DIR}/tarvik.rc PROPERTIES OBJECT_DEPENDS "${TARVIK_ICO};${TARVIK_MANIFEST}")
    add_dependencies(tarvik tarvik_icon)
  endif()
  if(TARGET tarvik_test_support)
    get_target_property(sources tarvik_test_support SOURCES)
    list(FILTER sources EXCLUDE REGEX "${TARVIK_LINUX_ONLY_TESTS_REGEX}")
    set_property(TARGET tarvik_test_support PROPERTY SOURCES ${sources})
  endif()
endfunction()
cmake_language(DEFER CALL tarvik_windows_targets)
