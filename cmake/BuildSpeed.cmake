# What keeps a cold build of the test configuration short: precompiled
# headers for the external headers nearly every file includes, optional unity
# builds, and line tables instead of full debug information when sanitizing.
# qm_target_defaults() applies it to every target of ours.

option(QM_PRECOMPILED_HEADERS "Precompile the Qt, standard library and test framework headers" ON)
option(QM_UNITY_BUILD "Compile the sources of each library in batches (faster cold builds, slower edits)" OFF)
set(QM_UNITY_BUILD_BATCH_SIZE 8 CACHE STRING "Sources per batch in a unity build")

set(CMAKE_UNITY_BUILD ${QM_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QM_UNITY_BUILD_BATCH_SIZE})
if(QM_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source is an included file, so gcc takes a class using
  # a type from its file's anonymous namespace for one in a header. The
  # regular build still reports the real cases.
  add_compile_options(-Wno-subobject-linkage)
endif()

# Linking the instrumented test programs is the longest serial step of a
# cold build: link with mold (else lld) where Debian has it installed; both
# are drop-in replacements for the default linker.
option(QM_FAST_LINKER "Link with mold, else lld, when installed" ON)
if(QM_FAST_LINKER AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  find_program(QM_MOLD mold)
  find_program(QM_LLD ld.lld)
  if(QM_MOLD)
    add_link_options(-fuse-ld=mold)
  elseif(QM_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Sanitizer reports only need function names, files and lines; full debug
# information doubles the object files and makes linking the slowest step.
option(QM_SANITIZE_FULL_DEBUG_INFO "Keep full debug information in sanitizer builds" OFF)
if((QM_SANITIZE OR QM_SANITIZE_THREAD) AND NOT QM_SANITIZE_FULL_DEBUG_INFO)
  foreach(config DEBUG RELWITHDEBINFO)
    string(REGEX REPLACE "(^| )-g[0-9]?( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
    string(REGEX REPLACE "(^| )-g[0-9]?( |$)" "\\1-g1\\2" CMAKE_C_FLAGS_${config} "${CMAKE_C_FLAGS_${config}}")
  endforeach()
endif()

# External headers only: a header of ours in here would rebuild everything
# whenever it changes.
set(QM_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <exception> <functional> <limits>
  <map> <memory> <mutex> <numbers> <optional> <set> <stdexcept> <string> <type_traits> <utility>
  <variant> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QFuture> <QHash> <QImage> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QJsonValue> <QLocale> <QObject> <QPainter> <QPainterPath> <QPointF>
  <QRectF> <QSet> <QSizeF> <QString> <QStringList> <QThreadPool> <QTransform> <QUrl> <QUuid> <QVariant>)
set(QM_TEST_PCH_HEADERS ${QM_PCH_HEADERS} <QTemporaryDir> <gtest/gtest.h>)

if(QM_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A file whose flags do not suit the precompiled header falls back to the
  # plain headers, which is correct but slow: keep the warning gcc gives
  # about it a warning.
  add_compile_options(-Wno-error=invalid-pch)
endif()

if(QM_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  # ccache caches files built with a precompiled header only when it may
  # ignore the macros and timestamps it cannot see through the header, and
  # when it can tell from the compile which header was used.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CMAKE_CXX_COMPILER_LAUNCHER})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()

# Gives `target` the precompiled headers of its group: libraries and programs
# share one, test programs another with the test framework. With gcc the first
# target of a group compiles the header and the others reuse it (their flags
# match up to definitions the headers never look at); clang refuses a header
# built with other definitions, so there each target compiles its own.
function(qm_precompile_headers target)
  # Source properties are complete only once the target's folder is read.
  # (A deferred call reads its arguments when it runs, hence the EVAL.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL qm_separate_sources ${target})")
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links MATCHES "GTest::")
    # Test files are many small programs sharing helper names like `sec` in
    # their anonymous namespaces; batching them would forbid that.
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endif()
  if(NOT QM_PRECOMPILED_HEADERS)
    return()
  endif()
  if(links MATCHES "GTest::")
    set(group test)
    set(headers ${QM_TEST_PCH_HEADERS})
  else()
    set(group default)
    set(headers ${QM_PCH_HEADERS})
  endif()
  get_property(owner GLOBAL PROPERTY QM_PCH_OWNER_${group})
  if(owner AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    if(NOT owner)
      set_property(GLOBAL PROPERTY QM_PCH_OWNER_${group} ${target})
    endif()
  endif()
endfunction()

# Keeps sources that carry flags of their own, which do not suit the shared
# precompiled header, out of it.
function(qm_separate_sources target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
