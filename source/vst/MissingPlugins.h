// What a montage does when its file names plug-ins that are not installed. Until the dialog that lets
// the user choose replacements exists, the answer is accept with no replacement: the slots keep
// their stored form and nothing is lost. Main thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

// True when the user accepted, after filling the remapping (missing plug-in -> replacement).
bool RunMissingPluginsDialog(QWidget* parent, QString const& montageFileName, QStringList const& missing,
                             QHash<QString, QString>& remapping);
