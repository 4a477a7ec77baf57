// TSplitter: the framework's splitter: a QSplitter that can collapse one of its panes. Main thread only.
#pragma once

#include <QSplitter>

class TSplitter : public QSplitter
{
  Q_OBJECT

public:
  explicit TSplitter(QWidget* parent = nullptr) : QSplitter(parent) {}
  TSplitter(Qt::Orientation orientation, QWidget* parent = nullptr) : QSplitter(orientation, parent) {}

  // Gives the pane's size to its neighbours; the pane keeps its place and can be dragged open again.
  // The reserved size is not used.
  void Collapse(int index, int reserved);
  bool IsCollapsed(int index) const;
};
