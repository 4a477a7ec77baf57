// Blocks the signals of one object for a scope and puts the previous state back. Least form until
// the framework's own helpers land. Main thread only.
#pragma once

#include <QSignalBlocker>

class TScopedSignalBlocker : public QSignalBlocker
{
public:
  explicit TScopedSignalBlocker(QObject* object) : QSignalBlocker(object) {}
  explicit TScopedSignalBlocker(QObject& object) : QSignalBlocker(object) {}
};
