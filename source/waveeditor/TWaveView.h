// TWaveView: the editor window of an audio file document. Main thread only. Not built yet: the view
// shows nothing of the file; it exists so that view activation and the signaller can work with it.
#pragma once

#include "source/montage/views/TAudioObjectWidget.h"

class TWave;

class TWaveView : public TAudioObjectWidget
{
  Q_OBJECT

public:
  explicit TWaveView(TWave* document, QWidget* parent = nullptr);
  ~TWaveView() override;
};
