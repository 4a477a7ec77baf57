// TModelessWindowMemento: where a modeless window of one kind was last placed, so that the next
// window of that kind opens there. A plain value held for the run, usually one per window kind; the
// window fills it when it hides. Main thread.
#pragma once

#include <QByteArray>

class TModelessWindowMemento
{
public:
  // Empty until a window has been hidden once.
  bool IsEmpty() const { return m_geometry.isEmpty(); }
  // The window's saved geometry (QWidget::saveGeometry).
  QByteArray const& GetGeometry() const { return m_geometry; }
  void SetGeometry(QByteArray const& geometry) { m_geometry = geometry; }

private:
  QByteArray m_geometry;
};
