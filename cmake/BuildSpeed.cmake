# What keeps a cold build of the test configuration short: precompiled
# headers for the external headers nearly every file includes, optional unity
# builds, and line tables instead of full debug information when sanitizing.
# qm_target_defaults() applies it to every target of ours.

option(QM_PRECOMPILED_HEADERS "Precompile the Qt, standard library and test framework headers" ON)
option(QM_UNITY_BUILD "Compile the sources of each library in batches (faster cold builds, slower edits)" OFF)
# At -O0 every batch compiles each inline function it calls (Qt's, the
# standard library's, our headers'), so fewer, larger batches spend less:
# the libraries take a sixth less processor time in batches of up to 32
# than in batches of 8 (the larger ones up to a third). The batches are
# made as the test programs' are (see qm_unity_groups), so two files of a
# library that declare the same helper never share one.
set(QM_UNITY_BUILD_BATCH_SIZE 32 CACHE STRING "Sources per batch in a unity build")

# An edit of a test source compiles its whole batch again: 1 compiles test
# sources one by one, for quicker edits. Most batches stop short of the size
# where their files' names would clash; 32 lets the larger test programs
# share their headers over more files, which saves more than a tenth of
# compiling the tests in a cold build.
set(QM_TEST_UNITY_BUILD_BATCH_SIZE 32 CACHE STRING "Test sources per batch in a unity build (1: one by one)")

set(CMAKE_UNITY_BUILD ${QM_UNITY_BUILD})
if(QM_UNITY_BUILD)
  # Batching sources needs their names read (scripts/unity-groups.py);
  # without Python test sources are compiled one by one, and library
  # sources in plain batches of 8, whose helpers' names the sources keep
  # apart.
  # The system's interpreter first: it runs once per target, and a
  # version manager's wrapper in PATH costs more than the script.
  find_program(QM_PYTHON NAMES python3 HINTS /usr/bin)
endif()
if(QM_PYTHON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QM_UNITY_BUILD_BATCH_SIZE})
else()
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
if(QM_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source is an included file, so gcc takes a class using
  # a type from its file's anonymous namespace for one in a header. The
  # real cases, in headers, are reported by a build without batches and by
  # scripts/check-alone.py, which the tests run over every header of src/
  # with the warning on.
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

# gcc checks a null or misaligned pointer at every member access and every
# reference it binds; in the sanitizer build that one check was a third of
# the time spent compiling (a test batch: 48 s with it, 35 s without). The
# address sanitizer already stops at a null dereference with its stack, and
# x86-64 has no alignment faults, so the test build leaves the two out; the
# fuzz build (clang) keeps them over the readers that take bytes from files.
option(QM_SANITIZE_NULL_AND_ALIGNMENT "Keep the undefined-behaviour sanitizer's null and alignment checks with gcc" OFF)
if(QM_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT QM_SANITIZE_NULL_AND_ALIGNMENT)
  add_compile_options(-fno-sanitize=alignment,null)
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
# share one, test programs another with the test framework, benchmark
# programs a third with theirs. With gcc the first
# target of a group compiles the header and the others reuse it (their flags
# match up to definitions the headers never look at); clang refuses a header
# built with other definitions, so there each target compiles its own.
function(qm_precompile_headers target)
  # Source properties are complete only once the target's folder is read.
  # (A deferred call reads its arguments when it runs, hence the EVAL.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL qm_separate_sources ${target})")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL qm_automoc_where_needed ${target})")
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links MATCHES "GTest::")
    # Test files are many small programs sharing helper names like `sec` in
    # their anonymous namespaces: they are batched so that no two of a batch
    # declare the same name (see qm_unity_groups).
    if(QM_UNITY_BUILD AND QM_PYTHON AND QM_TEST_UNITY_BUILD_BATCH_SIZE GREATER 1)
      cmake_language(EVAL CODE
        "cmake_language(DEFER CALL qm_unity_groups ${target} ${QM_TEST_UNITY_BUILD_BATCH_SIZE})")
    else()
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  elseif(QM_UNITY_BUILD AND QM_PYTHON AND QM_UNITY_BUILD_BATCH_SIZE GREATER 1)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qm_unity_groups ${target} ${QM_UNITY_BUILD_BATCH_SIZE})")
  endif()
  if(NOT QM_PRECOMPILED_HEADERS)
    return()
  endif()
  if(links MATCHES "GTest::")
    set(group test)
    set(headers ${QM_TEST_PCH_HEADERS})
  elseif(links MATCHES "benchmark::")
    set(group bench)
    set(headers ${QM_PCH_HEADERS} <benchmark/benchmark.h>)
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

# Batches the sources of `target`, up to `size` a batch, so that no two files
# of a batch declare the same name at namespace scope, or one defines a macro
# the other spells: scripts/unity-groups.py reads their names. A source with
# flags of its own is compiled on its own. The grouping is made again when a
# source changes, since a new helper may clash with a neighbour's.
function(qm_unity_groups target size)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(batched "")
  set(read "")
  foreach(source IN LISTS sources)
    # Objects of another target ($<TARGET_OBJECTS:...>) are no sources here.
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
    list(APPEND read "${path}")
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    set(own "")
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value "${source}" ${property})
      if(value)
        set(own ON)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND batched "${path}")
    endif()
  endforeach()
  execute_process(
    COMMAND ${QM_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/unity-groups.py --cache ${CMAKE_BINARY_DIR}/unity-groups.cache
      ${size} ${batched}
    OUTPUT_VARIABLE groups RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(WARNING "Sources of ${target} are compiled one by one: scripts/unity-groups.py failed:\n${errors}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  string(REPLACE "\n" ";" lines "${groups}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties("${CMAKE_MATCH_2}" PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
endfunction()

# Turns the meta-object compiler off for a target none of whose sources
# declares a meta-object (most test programs): it would still scan them and
# compile an empty file with the precompiled header, in every cold build.
function(qm_automoc_where_needed target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
    if(EXISTS "${path}")
      file(STRINGS "${path}" found LIMIT_COUNT 1
        REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#include \"[^\"]*\\.moc\"|#include \"moc_")
      if(found)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# The pixel loops (compositing, resampling, blurs, colour conversion) run
# over every pixel of every frame that the tests and the runs of the program
# draw: at -O0 under the sanitizers they took nearly a fifth of the
# processor time of a test run. The sanitizer build compiles them at -O1, as
# the address sanitizer's documentation suggests: every check stays, each
# load and store is still checked, and the results are the same (no
# fast-math, and no contraction under -std=c++20). The -O0 precompiled header
# does not suit them, so a library's kernels are an object library of their
# own (qm_kernel_defaults), batched apart so that the headers are read once
# per batch rather than once per file.
option(QM_SANITIZE_OPTIMIZE_KERNELS "Compile the pixel kernels at -O1 in Debug sanitizer builds" ON)
set(QM_OPTIMIZE_KERNELS OFF)
if((QM_SANITIZE OR QM_SANITIZE_THREAD) AND QM_SANITIZE_OPTIMIZE_KERNELS AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(QM_OPTIMIZE_KERNELS ON)
endif()

# Settings of the object library `target` that holds a library's pixel
# kernels: the shared compile settings at -O1, without the meta-object
# compiler (no kernel declares a meta-object) and in batches that keep the
# sources' names apart (see qm_unity_groups).
function(qm_kernel_defaults target)
  qm_compile_defaults(${target})
  target_compile_options(${target} PRIVATE -O1)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  if(QM_UNITY_BUILD AND QM_PYTHON AND QM_UNITY_BUILD_BATCH_SIZE GREATER 1)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qm_unity_groups ${target} ${QM_UNITY_BUILD_BATCH_SIZE})")
  endif()
endfunction()
