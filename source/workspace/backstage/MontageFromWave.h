// An audio montage made from an audio file: the dialog "Create Audio Montage from Audio File" asks
// whether the whole file or the selection goes in, whether the file's markers come along and whether
// it is split at its regions, and the montage is built from the choices. Modal, main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/documents/base/FrameTypes.h"
#include "source/workspace/backstage/Ui_MontageFromWave.h"

#include <QButtonGroup>

class TMontage;
class TWave;

class TMontageFromWave : public TDialog, public Ui::MontageFromWave
{
  Q_OBJECT

public:
  // The choices start from what the file holds: its selection, its markers, its regions.
  TMontageFromWave(QWidget* parent, TWave* wave);
  ~TMontageFromWave() override;

  void UpdateControls() override {}
  // 0 the whole file, 1 the selection.
  int GetRangeChoice() const { return m_rangeChoice.checkedId(); }

private:
  QButtonGroup m_rangeChoice;
  TWave* m_wave;
};

// Runs the dialog over the editor; on OK the montage of the file (the range given, else the choice),
// shown in a window of the project. Null when the user cancels or nothing could be made.
TMontage* CreateMontageFromAudioFile(QWidget* parent, TWave* wave, TFrameRange const* range = nullptr);
