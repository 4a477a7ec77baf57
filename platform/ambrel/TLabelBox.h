// TLabelBox: a text field the program fills and the user only reads, with an icon button at its right
// end that reports where it sits, so that the caller can open a menu under it. Main thread only.
#pragma once

#include "platform/ambrel/TLineEdit.h"

#include <QIcon>
#include <QRect>

class QAction;

class TLabelBox : public TLineEdit
{
  Q_OBJECT

public:
  explicit TLabelBox(QWidget* parent = nullptr);
  ~TLabelBox() override;

  // A null icon removes the button.
  void SetRightIcon(QIcon const& icon);
  // The button's rectangle in global coordinates; the whole box while it has no button.
  QRect RightButtonGlobalRect() const;

signals:
  // The right button was pressed; the rectangle is the button's, in global coordinates.
  void SignalRightButtonPressed(QRect const& rectButtonGlobal);

private:
  QAction* m_rightAction = nullptr;
};
