// TPluginReportMap: what a plug-in scan reports per plug-in (module path to report text); travels in
// queued connections, so the application registers it as a meta-type.
#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

using TPluginReportMap = QMap<QString, QString>;
