// TWaveView: the editor window of an audio file document. Main thread only. Not built yet: only the
// type exists, so that the signaller can name it; no view is ever created.
#pragma once

#include <QWidget>

class TWaveView : public QWidget
{
  Q_OBJECT

public:
  explicit TWaveView(QWidget* parent = nullptr);
  ~TWaveView() override;
};
