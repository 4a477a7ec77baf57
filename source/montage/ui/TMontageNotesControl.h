// Least form of the montage Notes tool window until the montage issues build it: an empty tool
// panel. Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

class TMontageNotesControl : public TToolPanel
{
  Q_OBJECT

public:
  explicit TMontageNotesControl(QWidget* parent = nullptr);
};
