// TMontageView: the editor window of a montage document. Main thread only. Not built yet: the view
// shows nothing of the montage; it exists so that view activation and the signaller can work with it.
#pragma once

#include "source/montage/views/TAudioObjectWidget.h"

class TActionRegistry;
class TMontage;

class TMontageView : public TAudioObjectWidget
{
  Q_OBJECT

public:
  explicit TMontageView(TMontage* montage, QWidget* parent = nullptr);
  ~TMontageView() override;

  // Least form: gives the montage's focused clip the colour number (0 none, 1 to 20) and repaints;
  // false without a focused clip or for a number out of range.
  bool SetClipColor(TActionRegistry const* registry, int color);

public slots:
  // A montage has no cursor channel: never enabled, so that Tab reaches the montage's own command.
  void _ActToggleCursorChannel(const TActionRegistry* registry);
};
