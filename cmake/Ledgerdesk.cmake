# Shared helpers for the project's targets.

set(LD_VERSION "${PROJECT_VERSION}")
set(LD_SUBSYSTEM_FOLDERS framework dialogs masterdata journal books statements
    exchange integration sped ofx updater)

function(ld_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=deprecated-declarations)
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
  ld_warnings(${target})
endfunction()

# ld_test(<name> LABELS <labels> LINKS <libs> SOURCES <files>)
function(ld_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;LINKS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} ld_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  ld_warnings(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LD_SOURCE_DIR=${PROJECT_SOURCE_DIR};LD_SHARED_DIR=${PROJECT_SOURCE_DIR}/../shared"
    DISCOVERY_TIMEOUT 60)
endfunction()
