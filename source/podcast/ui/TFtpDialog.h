// TFtpDialog: the FTP settings dialog: edits its own copy of a podcast's FTP preset, which the caller
// reads back after OK. EditFtpSettings runs it where settings are needed. Main thread only.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/podcast/TFtpConfig.h"
#include "source/podcast/ui/Ui_FtpManager.h"

class TFtpDialog : public TDialog, public Ui::FtpManager
{
  Q_OBJECT

public:
  TFtpDialog(QWidget* parent, TFtpConfig const& config);
  ~TFtpDialog() override;

  TFtpConfig const& GetConfig() const { return m_config; }

  void UpdateControls() override;
  // The fields as Latin-1 ("?" for what it cannot hold); the feed file name without blanks and
  // backslashes.
  void SaveData() override;
  // The copy becomes the last-used FTP settings.
  void CommitConfig() override;

private:
  TFtpConfig m_config;
};

// With mustBeValid and complete settings: true at once. Otherwise the dialog; after OK the settings
// take its values and true is answered, unless they must be valid and are not (the user is told,
// false). Cancel: false, the settings unchanged.
bool EditFtpSettings(QWidget* parent, TFtpConfig& config, bool mustBeValid);
