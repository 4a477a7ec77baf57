// The "Ogg Vorbis" encoding dialog: average bit rate from a fixed list, or variable bit rate with a
// quality level from 0 to 10, edited on a working copy of the settings that reaches the caller's
// record only on acceptance (reserved bytes carried through). Modal, main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/codecs/ogg/TOggEncoderSettings.h"
#include "source/codecs/ogg/ui/Ui_OggEncoding.h"

class TOggEncodingDialog : public TDialog, public Ui::OggEncoding
{
  Q_OBJECT

public:
  TOggEncodingDialog(QWidget* parent, TOggEncoderSettings* settings);

  void UpdateControls() override {}
  // The controls into the working copy; a list without a current entry keeps its stored value.
  void SaveData() override;
  // The working copy into the caller's record.
  void CommitConfig() override;

private:
  TOggEncoderSettings m_settings;
  TOggEncoderSettings* m_target;
};

// The dialog's entry of the codecs' dialog table: edits the 52-byte block (the defaults when it is
// not valid) over the window with that id; true, with the block replaced, after OK.
bool RunOggEncodingDialog(quintptr windowId, QByteArray* settings);
