// TPasteMixDialog: the two gains of a paste mix, in dB, opened on the stored "AudioProcessMisc" gains;
// AcceptValues stores what the fields show back into them (linear). Modal, main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/waveeditor/ui/Ui_PasteMix.h"

class TPasteMixDialog : public TDialog, public Ui::PasteMix
{
  Q_OBJECT

public:
  explicit TPasteMixDialog(QWidget* parent);
  ~TPasteMixDialog() override;

  void UpdateControls() override;
  void AcceptValues();
};
