// TSaveAudioFileAsDialog: the "Save Audio File" dialog of a save under a new name: file name,
// folder, output format (its preset box's Edit opens the audio file format dialog), whether the
// format is kept for the next save, and whether a copy is saved while the document stays on its
// file. It runs on the save-as state TAudioFileSaveAsData, which the backstage Save As page shares.
// Modal, on the stack of one save; main thread.
#pragma once

#include "core/text/TString.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/audiofile/ui/SaveAsData.h"
#include "source/audiofile/ui/Ui_SaveAudioFileAs.h"

struct TSaveMode;

class TSaveAudioFileAsDialog : public TDialog,
                               public TAudioFileSaveAsData,
                               public TSpecialFileSelector,
                               public Ui::SaveAudioFileAs
{
  Q_OBJECT

public:
  TSaveAudioFileAsDialog(TFileSelector& selector, TString<char> const& extension, TSaveMode& saveMode,
                         bool canSaveCopy);
  ~TSaveAudioFileAsDialog() override;

  void UpdateControls() override {}
  // Runs the dialog: the chosen name, and the format in the selector; false on cancel.
  bool SelectFileName(QString& result) override;
  // OK keeps the dialog open while folder or name is not valid; an accepted copy sets mode 4.
  void done(int result) override;

public slots:
  void _UserWantsCopy(bool state);
  // A format preset was loaded into the format.
  void _LoadedPreset();

private:
  TSaveAsWidgets m_saveAsWidgets;
};

// Makes TWave::SelectNameAndFormatToSave run this dialog, and the framework's save under a new name
// of an audio file document ask through it.
void InstallSaveAudioFileAsDialog();
