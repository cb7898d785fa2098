# Shared helpers for the project's targets.

set(LD_VERSION "${PROJECT_VERSION}")
set(LD_SUBSYSTEM_FOLDERS framework dialogs masterdata journal books statements
    exchange integration sped ofx updater)

function(ld_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wconversion -Wold-style-cast -Werror -Wno-error=deprecated-declarations)
  if(CMAKE_UNITY_BUILD)
    # In a unity batch every source but the batch file counts as included, so
    # GCC would take a test fixture in an anonymous namespace for one shared
    # by several files.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The headers most of our files include, precompiled once per target when
# LD_PCH is on: the standard library and Qt Core for every target, the
# widgets for the window targets, GoogleTest for the tests.
set(LD_PCH_CORE <algorithm> <functional> <map> <memory> <optional> <stdexcept>
    <string> <utility> <vector> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QHash> <QList> <QObject> <QString> <QStringList> <QVariant>)
set(LD_PCH_WIDGETS <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit>
    <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QTabWidget>
    <QTableView> <QVBoxLayout> <QWidget>)
set(LD_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)

# ld_precompile(<target> [WIDGETS] [TEST])
function(ld_precompile target)
  if(NOT LD_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "WIDGETS;TEST" "" "" ${ARGN})
  set(headers ${LD_PCH_CORE})
  if(ARG_WIDGETS)
    list(APPEND headers ${LD_PCH_WIDGETS})
  endif()
  if(ARG_TEST)
    list(APPEND headers ${LD_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# ld_library(<target> [SHARED|STATIC] [UI] LINKS <libs...>)
# Collects the folder's sources (not ui/ unless UI is given) into one library.
function(ld_library target)
  cmake_parse_arguments(ARG "SHARED;STATIC;INTERFACE;UIDIR" "" "LINKS;DIRS" ${ARGN})
  if(ARG_UIDIR)
    set(dirs ui ${ARG_DIRS})
  else()
    set(dirs . ${ARG_DIRS})
  endif()
  set(sources)
  foreach(d IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_INTERFACE OR NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_LINKS)
      target_link_libraries(${target} INTERFACE ${ARG_LINKS})
    endif()
    return()
  endif()
  if(ARG_STATIC)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} SHARED ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  target_compile_definitions(${target} PRIVATE LD_VERSION="${LD_VERSION}")
  if(NOT ARG_STATIC)
    # A shared library must name every library it uses, so a missing link
    # dependency fails here instead of in whichever program loads it.
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  ld_warnings(${target})
  if(ARG_UIDIR)
    ld_precompile(${target} WIDGETS)
  else()
    ld_precompile(${target})
  endif()
endfunction()

# ld_test(<name> LABELS <labels> LINKS <libs> SOURCES <files> [SUPPORT <lib>])
# SUPPORT is the test-support library (ld_testsupport unless given).
function(ld_test name)
  cmake_parse_arguments(ARG "" "SUPPORT" "LABELS;LINKS;SOURCES" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT ld_testsupport)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} ${ARG_SUPPORT} GTest::gtest GTest::gmock GTest::gtest_main)
  ld_warnings(${name})
  if("ui" IN_LIST ARG_LABELS)
    ld_precompile(${name} WIDGETS TEST)
  else()
    ld_precompile(${name} TEST)
  endif()
  # A test whose labels are not built here (LD_TEST_LABELS) stays declared,
  # so what its folder sets on it still applies, but is neither built by
  # default nor listed by ctest.
  set(wanted FALSE)
  foreach(label IN LISTS ARG_LABELS)
    if(label IN_LIST LD_TEST_LABELS)
      set(wanted TRUE)
    endif()
  endforeach()
  if(NOT wanted)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    # Screenshot tests only write pictures for a person to look at; they
    # are run by tools/screenshots.sh, not by ctest.
    TEST_FILTER "-*.Screenshot*"
    PROPERTIES LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LD_SOURCE_DIR=${PROJECT_SOURCE_DIR};LD_SHARED_DIR=${PROJECT_SOURCE_DIR}/../shared"
    DISCOVERY_TIMEOUT 60)
endfunction()

# ld_subsystem(<folder> [LINKS <libs...>] [UI_LINKS <libs...>])
# The two targets of a subsystem folder: ld_<folder> with the logic (the
# folder's own sources, Qt Core and the framework) and, when <folder>/ui
# exists, ld_<folder>_ui with its windows (Widgets, the framework's ui).
function(ld_subsystem folder)
  cmake_parse_arguments(ARG "" "" "LINKS;UI_LINKS" ${ARGN})
  ld_library(ld_${folder} LINKS ld_framework ${ARG_LINKS})
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    ld_library(ld_${folder}_ui SHARED UIDIR LINKS ld_${folder} ld_framework_ui Qt6::Widgets ${ARG_UI_LINKS})
  endif()
endfunction()

# ld_subsystem_tests(<folder> [LINKS <libs...>])
# In tests/<folder>: one test program per label folder that holds sources,
# unit/ (no database), db/ (a fresh embedded database per test), ui/
# (offscreen windows), server/ (a Firebird server on 127.0.0.1) and golden/
# (whole files compared with expected ones kept beside their input), linked
# with the subsystem's logic target (and its ui target for ui/).
function(ld_subsystem_tests folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  foreach(label unit db ui server golden)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${label}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${label}/*.h)
    if(NOT sources)
      continue()
    endif()
    set(links ld_${folder} ${ARG_LINKS})
    if(label STREQUAL "ui")
      list(APPEND links ld_${folder}_ui Qt6::Test)
    endif()
    ld_test(${folder}_${label}_tests LABELS ${label} LINKS ${links} SOURCES ${sources})
    target_compile_definitions(${folder}_${label}_tests PRIVATE LD_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
