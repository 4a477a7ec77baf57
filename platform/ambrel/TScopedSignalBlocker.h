// TScopedSignalBlocker: blocks an object's signals for a scope when asked to, and puts back the
// state it found. Main thread (the object's thread).
#pragma once

#include <QObject>

enum BBlockSignals : bool
{
  BDoNotBlockSignals = false,
  BDoBlockSignals = true
};

class TScopedSignalBlocker
{
public:
  TScopedSignalBlocker(QObject* object, BBlockSignals block)
      : m_object(block ? object : nullptr), m_was(m_object && m_object->blockSignals(true))
  {
  }
  explicit TScopedSignalBlocker(QObject* object) : TScopedSignalBlocker(object, BDoBlockSignals) {}
  ~TScopedSignalBlocker()
  {
    if (m_object)
      m_object->blockSignals(m_was);
  }
  TScopedSignalBlocker(TScopedSignalBlocker const&) = delete;
  TScopedSignalBlocker& operator=(TScopedSignalBlocker const&) = delete;

private:
  QObject* m_object;
  bool m_was;
};
