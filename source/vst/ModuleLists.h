// The scan's fixed lists: modules never loaded, shell members never listed, and VST2 ids that are
// evaluated and cached but never registered.
#pragma once

#include <QByteArray>
#include <QString>

// name: the module's file name without extension.
bool IsHardwiredRejectedModule(QString const& name);
// id: a VST3 class id in registry form.
bool IsSkippedShellMember(QByteArray const& id);
bool IsExcludedVst2Id(qint64 id);
