# The Windows build (MinGW-w64, cross-compiled or native): the back-ends
# library takes src/platform/win32 in place of src/platform/linux, GoogleTest
# is built from source with the same compiler, and the tests run through Wine
# when cross-compiled.

# Tests of the Linux and Wayland back-ends, and the desktop tests, which drive an X server.
set(TARVIK_LINUX_ONLY_TESTS_REGEX
    "/tests/(unit/(command_line|copy_registry|file_lock|key_table|linux_files|process_executable|sequence_keymap|wayland_keyboard|wayland_session|kde_fake_input)_test\\.cpp|desktop/.*|support/(DesktopSupport|SessionUser|TypingClients)\\.(cpp|h))$")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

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
  endif()
  if(TARGET tarvik_test_support)
    get_target_property(sources tarvik_test_support SOURCES)
    list(FILTER sources EXCLUDE REGEX "${TARVIK_LINUX_ONLY_TESTS_REGEX}")
    set_property(TARGET tarvik_test_support PROPERTY SOURCES ${sources})
  endif()
endfunction()
cmake_language(DEFER CALL tarvik_windows_targets)
