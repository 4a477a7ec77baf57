// TModelessWindow: a window of the framework that stays open beside the main window and can be given
// back a saved geometry later (the slot "_RestoreGeometry", called queued). Main thread. Least form.
#pragma once

#include <QByteArray>
#include <QDialog>

class TModelessWindow : public QDialog
{
  Q_OBJECT

public:
  explicit TModelessWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
  ~TModelessWindow() override;

public slots:
  // Bytes that restoreGeometry refuses leave the window as it is.
  void _RestoreGeometry(QByteArray const& geometry);
};
