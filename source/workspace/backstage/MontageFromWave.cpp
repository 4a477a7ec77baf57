/*
 * Asks how an audio file should become a montage and hands the answers to
 * BuildMontageFromAudioFile. The dialog's constructor derives the starting state from the wave and
 * disables the choices it has no data for. CreateMontageFromAudioFile runs the dialog and reads
 * its controls only after it was accepted.
 */
#include "source/workspace/backstage/MontageFromWave.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageCreation.h"
#include "source/workspace/TMainWorkspace.h"

TMontageFromWave::TMontageFromWave(QWidget* parent, TWave* wave)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_wave(wave)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  SetForcedOpenPosition(1);
  SetFixedSize();

  // These ids are what GetRangeChoice returns, and the code below tests for 1.
  m_rangeChoice.addButton(m_all, 0);
  m_rangeChoice.addButton(m_selection, 1);
  bool const selection = wave && wave->HasSelection();
  (selection ? m_selection : m_all)->setChecked(true);
  m_selection->setEnabled(selection);

  TMarkerSequence const* markers = wave ? wave->GetMarkers() : nullptr;
  bool const anyMarker = markers && !markers->IsEmpty();
  m_markers->setChecked(anyMarker);
  m_markers->setEnabled(anyMarker);

  m_regionSplit->setIcon(Icon(QStringLiteral("RegionEdgeMarkers 16")));
  bool const regions =
      markers && markers->HasTypes(MarkerTypeBit(EMarkerRegionStart) | MarkerTypeBit(EMarkerRegionEnd));
  m_regionSplit->setEnabled(regions);
  // CD tracks usually lie on the regions' edges too: splitting is then the user's choice.
  m_regionSplit->setChecked(regions && !markers->HasTypes(kCdBoundaryTypes));
}

TMontageFromWave::~TMontageFromWave() = default;

TMontage* CreateMontageFromAudioFile(QWidget* parent, TWave* wave, TFrameRange const* range)
{
  if (!wave)
    return nullptr;
  TMontageFromWave dialog(parent, wave);
  if (dialog.exec() != QDialog::Accepted)
    return nullptr;
  bool const importMarkers = dialog.m_markers->isChecked();
  int const splitKind = dialog.m_regionSplit->isChecked() ? EMarkerRegionStart : -1;
  // Declared outside the block because range may point to it until the build call at the end.
  TFrameRange chosen{0, -1};
  if (!range && dialog.GetRangeChoice() == 1)
  {
    // The end frame is inclusive: without a selection, a length of 1000 gives {0, 999}. A range
    // passed in by the caller skips this choice.
    chosen = wave->HasSelection() ? TFrameRange{wave->GetSelectionStart(), wave->GetSelectionEnd()}
                                  : TFrameRange{0, wave->GetLength() - 1};
    range = &chosen;
  }
  return BuildMontageFromAudioFile(GetMainWorkspace(), wave, range, importMarkers, splitKind, 2);
}
