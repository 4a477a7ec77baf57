#include "platform/ambrel/TModelessWindow.h"

TModelessWindow::TModelessWindow(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

TModelessWindow::~TModelessWindow() = default;

void TModelessWindow::_RestoreGeometry(QByteArray const& geometry)
{
  restoreGeometry(geometry);
}
