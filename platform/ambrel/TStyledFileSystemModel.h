// TStyledFileSystemModel: the framework's file-system model, the base of the file lists. It lists on
// QFileSystemModel's own thread; its answers come on the main thread. Main thread only.
#pragma once

#include <QFileSystemModel>

class TStyledFileSystemModel : public QFileSystemModel
{
  Q_OBJECT

public:
  explicit TStyledFileSystemModel(QObject* parent = nullptr);
  ~TStyledFileSystemModel() override;
};
