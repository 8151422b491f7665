# Precompiled headers. Most of a clean build's compile time is spent parsing
# the same Qt, QCoro and standard headers again for every file, so the ones
# most files include are parsed once per set of compile flags:
#   loomvale_core         its own set
#   loomvale_widgets      its own set with the widget headers, reused by the
#                         program and the gallery
#   loomvale_test_main    its own set with GoogleTest, reused by every test
#   loomvale-devcloud     its own set with cpp-httplib, when not a unity build
# A set is valid only where the owner's flags and macro definitions are also
# given (GCC warns and parses the headers again otherwise), so the owner of a
# shared set has no definitions of its own.
# Configure with -DLOOMVALE_PRECOMPILE_HEADERS=OFF to check that each file
# includes what it uses.
option(LOOMVALE_PRECOMPILE_HEADERS "Precompile the headers most files include" ON)

set(LOOMVALE_COMMON_HEADERS
  <algorithm> <chrono> <cmath> <functional> <memory> <mutex> <optional>
  <QByteArray> <QCoroTask> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
  <QImage> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList>
  <QObject> <QPainter> <QPainterPath> <QPointer> <QSet> <QString> <QStringList>
  <QTimeZone> <QUrl> <QUuid>)
# What the widgets library's files add to them.
set(LOOMVALE_WIDGET_HEADERS <QVBoxLayout> <QWidget>)

# loomvale_precompile_headers(<target> <header...>): <target> gets its own set.
function(loomvale_precompile_headers target)
  if(LOOMVALE_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# loomvale_reuse_headers(<target> <owner>): <target> uses <owner>'s set.
function(loomvale_reuse_headers target owner)
  if(LOOMVALE_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
