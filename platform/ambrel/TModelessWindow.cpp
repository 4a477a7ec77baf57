#include "platform/ambrel/TModelessWindow.h"

#include "platform/ambrel/TModelessWindowMemento.h"

#include <QHideEvent>

TModelessWindow::TModelessWindow(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

TModelessWindow::TModelessWindow(QWidget* parent, TModelessWindowMemento* memento, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_memento(memento)
{
}

TModelessWindow::~TModelessWindow()
{
  // A window destroyed while shown (the program quits) has not hidden.
  if (isVisible())
    KeepPlacement();
}

void TModelessWindow::setVisible(bool visible)
{
  // The saved placement wins over the size the window gave itself while it was built.
  if (visible && !m_placed && m_memento && !m_memento->IsEmpty())
    restoreGeometry(m_memento->GetGeometry());
  if (visible)
    m_placed = true;
  QDialog::setVisible(visible);
}

void TModelessWindow::_RestoreGeometry(QByteArray const& geometry)
{
  restoreGeometry(geometry);
}

void TModelessWindow::hideEvent(QHideEvent* event)
{
  // Hiding because the window was minimised is no new placement.
  if (!event->spontaneous())
    KeepPlacement();
  QDialog::hideEvent(event);
}

void TModelessWindow::KeepPlacement()
{
  if (m_memento)
    m_memento->SetGeometry(saveGeometry());
}
