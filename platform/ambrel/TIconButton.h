// TIconButton: a flat button that is only its icon (one for off, one for on when checkable), without
// a frame of its own; the style draws the icon of its state. Main thread only.
#pragma once

#include <QToolButton>

class TIconButton : public QToolButton
{
  Q_OBJECT

public:
  explicit TIconButton(QWidget* parent = nullptr);
};
