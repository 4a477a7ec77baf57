// TOpenSpecialAudioFileDialog: the "Special File Format" dialog, where the user says how the bytes of
// a headerless audio file are read; the choice is kept as the last-used "SpecialAudioFile" preset
// for the next run. EditSpecialAudioFileConfig runs it, OpenSpecialAudioFile opens a file with what
// the user accepted. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/codecs/ui/Ui_SpecialFileFormat.h"
#include "source/documents/base/TSpecialAudioFileConfig.h"

class TDocument;
class TFileName;

class TOpenSpecialAudioFileDialog : public TDialog, public Ui::SpecialFileFormat
{
  Q_OBJECT

public:
  // Without initial settings the dialog starts from the last-used state.
  TOpenSpecialAudioFileDialog(QWidget* parent, TSpecialAudioFileConfig const* initial);
  ~TOpenSpecialAudioFileDialog() override;

  void UpdateControls() override;
  void SaveData() override;
  // The last-used state into the working settings (without initial settings), then the controls. Not
  // the framework's OnLoadConfig, which also follows a preset loaded in the dialog: that load must
  // not be replaced by the last-used state.
  void LoadDialogConfig();
  // The working settings as the last-used state.
  void OnSaveConfig();

  TSpecialAudioFileConfig const& GetConfig() const { return m_config; }

public slots:
  // The byte order matters only from 16 bits on.
  void _NewSampleFormat();
  void accept() override;

private:
  TSpecialAudioFileConfig m_config;
  TSpecialAudioFileConfig const* m_initial = nullptr;
};

// Runs the dialog modally: true on OK, and then result is the accepted settings; false, result
// untouched, otherwise.
bool EditSpecialAudioFileConfig(QWidget* parent, TSpecialAudioFileConfig const* initial,
                                TSpecialAudioFileConfig& result);
// Asks for the layout of the file and opens it as headerless; null on cancel or when it cannot be
// opened (told to the user).
TDocument* OpenSpecialAudioFile(QWidget* parent, TFileName const& name);
// Makes the audio file factory ask through this dialog.
void InstallHeaderlessDialog();
