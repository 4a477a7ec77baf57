// TModelessWindow: a window of the framework that stays open beside the main window and can be given
// back a saved geometry later (the slot "_RestoreGeometry", called queued). With a memento it opens
// where the last window of its kind was when it hid, and keeps its own placement there in turn.
// Main thread.
#pragma once

#include <QByteArray>
#include <QDialog>

class TModelessWindowMemento;

class TModelessWindow : public QDialog
{
  Q_OBJECT

public:
  explicit TModelessWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
  // The memento outlives the window (one per window kind, held for the run).
  TModelessWindow(QWidget* parent, TModelessWindowMemento* memento, Qt::WindowFlags flags = Qt::Window);
  ~TModelessWindow() override;

  void setVisible(bool visible) override;

public slots:
  // Bytes that restoreGeometry refuses leave the window as it is.
  void _RestoreGeometry(QByteArray const& geometry);

protected:
  void hideEvent(QHideEvent* event) override;

private:
  void KeepPlacement();

  TModelessWindowMemento* m_memento = nullptr;
  bool m_placed = false;
};
