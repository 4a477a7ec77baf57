// TLevelMeterConfigDialog: edits a level meter configuration with immediate effect. Every change and
// every apply stores the controls into the caller's configuration and hands it to the caller's
// callback; a revert (Cancel, closing) hands the callback the copy taken when the dialog opened, so
// the caller's meters follow the dialog and can return to their former state. Modal, main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/meters/TLevelMeterConfig.h"
#include "source/meters/ui/Ui_LevelMeterSettings.h"

using TLevelMeterConfigCallback = void (*)(TLevelMeterConfig* config, void* user);

// Runs the dialog on config modally. context null: the record window's use (dialog value 2).
void EditLevelMeterSettings(QWidget* parent, TLevelMeterConfig* config, TLevelMeterConfigCallback callback,
                            void* user, void* context);

class TLevelMeterConfigDialog : public TDialog, public Ui::LevelMeterSettings
{
  Q_OBJECT

public:
  TLevelMeterConfigDialog(QWidget* parent, TLevelMeterConfig* config, TLevelMeterConfigCallback callback,
                          void* user, void* context);
  ~TLevelMeterConfigDialog() override;

  void UpdateControls() override;
  void SaveData() override;
  void RevertConfig() override;
  // Stores the controls, then hands the configuration to the callback.
  void Apply() override;

public slots:
  void _NewRmsMode();

private:
  void StoreControls();

  TLevelMeterConfig* m_config;
  TLevelMeterConfig m_unchanged;
  TLevelMeterConfigCallback m_callback;
  void* m_user;
};
