// Least form of the Clip List tool window until the montage issues build it: an empty tool panel.
// Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

class TClipListControl : public TToolPanel
{
  Q_OBJECT

public:
  explicit TClipListControl(QWidget* parent = nullptr);
};
