# Parsing Qt's widget headers (and GoogleTest's) is most of the time a file
# here takes to compile, so the Qt-heavy targets parse them once into a
# precompiled header. tc_precompile(<target> WIDGETS|TEST): WIDGETS for a
# library with the widgets, TEST for a GoogleTest executable. Making the
# header costs about what ten of these files save, so a target with fewer
# source files goes without. ccache does not cache a compile that reads a
# precompiled header, so a build through ccache goes without by default.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(tc_precompile_default OFF)
else()
  set(tc_precompile_default ON)
endif()
option(TC_PRECOMPILE "Precompile the Qt and standard headers of the Qt-heavy targets" ${tc_precompile_default})

set(TC_PCH_WIDGETS <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <string> <vector>
    <QApplication> <QByteArray> <QDir> <QFile> <QImage> <QMouseEvent> <QObject> <QPainter> <QPixmap>
    <QString> <QStringList> <QTimer> <QWidget>)
set(TC_PCH_TEST ${TC_PCH_WIDGETS} <gtest/gtest.h> <QTcpServer> <QTcpSocket> <QTemporaryDir>)

function(tc_precompile target kind)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(TC_PRECOMPILE AND count GREATER_EQUAL 10)
    target_precompile_headers(${target} PRIVATE ${TC_PCH_${kind}})
  endif()
endfunction()
