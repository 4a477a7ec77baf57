# Precompiled headers: the standard and Qt headers that most files of a layer include, parsed once per
# library instead of once per file. One set per layer: the headless layer's set holds no QtWidgets
# header, so a widget include in a headless file still fails to compile. The test programs of a layer
# share one precompiled set (a small anchor library of the same flags compiles it once). The project's
# targets have C++ sources only.
option(VARNELO_PCH "Precompile the common standard and Qt headers" ON)
# ccache caches a file that uses a precompiled header only when GCC marks where the header goes.
if(VARNELO_PCH AND CCACHE_PROGRAM)
  add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fpch-preprocess>)
endif()

set(VARNELO_PCH_CORE
    <algorithm> <atomic> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map> <memory> <mutex>
    <string> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDir> <QFileInfo> <QHash> <QList> <QLoggingCategory> <QObject>
    <QPointer> <QString> <QStringList> <QVariant>)
set(VARNELO_PCH_HEADLESS ${VARNELO_PCH_CORE})
set(VARNELO_PCH_UI
    ${VARNELO_PCH_HEADLESS}
    <QAction> <QApplication> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QMenu> <QPainter> <QToolButton>
    <QVBoxLayout> <QWidget>)
set(VARNELO_PCH_TESTS <gtest/gtest.h> <QFile> <QProcess> <QTemporaryDir> <QTest>)

# varnelo_precompile(target core|headless|ui)
function(varnelo_precompile target layer)
  if(NOT VARNELO_PCH)
    return()
  endif()
  string(TOUPPER ${layer} layer)
  target_precompile_headers(${target} PRIVATE ${VARNELO_PCH_${layer}})
endfunction()

# varnelo_precompile_test(target headless|ui): a test program reuses its layer's test set.
function(varnelo_precompile_test target layer)
  if(NOT VARNELO_PCH)
    return()
  endif()
  set(anchor varnelo_test_pch_${layer})
  if(NOT TARGET ${anchor})
    add_library(${anchor} OBJECT ${PROJECT_SOURCE_DIR}/tests/support/PrecompiledAnchor.cpp)
    target_include_directories(${anchor} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # The same usage requirements as the layer's test programs (an object library that links another
    # takes its flags only, never its objects).
    if(layer STREQUAL "ui")
      target_link_libraries(${anchor} PRIVATE core GTest::gtest GTest::gmock Qt5::Test varnelo_ui)
    else()
      target_link_libraries(${anchor} PRIVATE core GTest::gtest GTest::gmock Qt5::Test varnelo_headless)
    endif()
    string(TOUPPER ${layer} upper)
    target_precompile_headers(${anchor} PRIVATE ${VARNELO_PCH_${upper}} ${VARNELO_PCH_TESTS})
    varnelo_warnings(${anchor})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${anchor})
endfunction()
