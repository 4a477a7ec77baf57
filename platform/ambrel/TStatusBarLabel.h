// TStatusBarLabel: a flat status-bar field with a 12-pixel icon and a text that reports left, right
// and any clicks. Main thread only.
#pragma once

#include <QIcon>
#include <QToolButton>

#include "platform/ambrel/TActionRegistry.h"

class TStatusBarLabel : public QToolButton
{
  Q_OBJECT

public:
  explicit TStatusBarLabel(QWidget* parent = nullptr);

  void SetIcon(QIcon const& icon);
  void SetText(QString const& text) { setText(text); }
  QString GetText() const { return text(); }
  void SetIconByName(QString const& name);

signals:
  void SignalLeftClick(TActionRegistry const* registry);
  void SignalRightClick(TActionRegistry const* registry);
  void SignalAnyClick(TActionRegistry const* registry);

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
