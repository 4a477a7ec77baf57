// The montage window's document commands: all clips or markers selected in their lists, the sample
// rate, the Master Section switch, new montages like this one, the picked files inserted at the
// cursor, and the automatic clip colours derived again.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TTableView.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/montage/ClipColors.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/preferences/TMontageStyle.h"
#include "source/waveeditor/ui/TSampleRateDialog.h"

#include <QCoreApplication>

void TMontageView::_ActSelectAllClips(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // The Clip List's rows when it shows this montage, else the montage's own list; the rows keep the
  // clip selection.
  if (TClipListModel* const model = m_montage->GetClipListModel())
    SelectAllInModel(model->GetSelectionModel(nullptr, nullptr));
}

void TMontageView::_ActSelectedAllMarkers(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetMontageMarkers().GetCount() > 0;
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  if (TMarkerListModel* const model = m_montage->GetMarkerListModel())
    SelectAllInModel(model->GetSelectionModel(nullptr, nullptr));
}

void TMontageView::_ActEditMontageAudioProperties(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // A sub-montage plays at the rate of the montage that holds it.
  if (m_montage->GetOwningDocument())
  {
    ExclamMessage(
        QCoreApplication::translate("AudioMontage", "These properties cannot be edited for a sub-montage."));
    return;
  }
  TSampleRateDialog dialog(this, m_montage->m_sampleRate,
                           QCoreApplication::translate("AudioMontage", "Select for the New Audio Montage"));
  if (dialog.exec() == QDialog::Accepted)
    m_montage->SetSampleRate(dialog.GetRate());
}

void TMontageView::_ActPlayThoughMasterSection(const TActionRegistry* registry)
{
  bool const on = m_montage && m_montage->GetUseMasterSection();
  if (TActionRegistry::Executes(registry, m_montage != nullptr, on) && m_montage)
    m_montage->_ToggleUseMasterSection();
}

void TMontageView::NewMontageLike(TActionRegistry const* registry)
{
  // Asked for its state only, the command is always there.
  if (registry && !registry->IsExecuteContextRO())
  {
    registry->IsExecuteContext(m_montage != nullptr, false, nullptr, nullptr);
    return;
  }
  if (!m_montage)
    return;
  TMontageFromFilesOptions options;
  options.parent = this;
  options.baseMontage = m_montage;
  TFileNameList const none;
  CreateMontageFromFiles(&none, nullptr, nullptr, m_montage, 0, TFilePlacement::DefaultValid(), QString(),
                         options);
}

void TMontageView::_ActMontageEmptyCopy(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, m_montage != nullptr) && m_montage)
    NewMontageLike(nullptr);
}

void InsertPickedFilesIntoActiveMontage(TPickedStuff const& picked)
{
  TMontageView* const view = g_montageSignaler.GetActiveMontageView();
  TMontage* const montage = view ? view->GetMontage() : nullptr;
  if (!montage || picked.IsEmpty())
    return;
  montage->InsertDocumentsAt(picked.CollectDocuments(g_waveFactory), montage->GetCursorPosition(),
                             montage->GetFocusedTrack());
}

bool RefreshAutomaticClipColors(TMontage& montage)
{
  if (!g_montageStyle)
    return false;
  bool changed = false;
  for (TClip* const clip : montage.GetClips())
    changed = clip->UpdateConditionalColour() || changed;
  if (changed)
    if (auto* const view = dynamic_cast<TMontageView*>(montage.GetWindow()))
      view->GetTrackArea()->SetDirty(true);
  return changed;
}
