// The montage's view snapshots: what the undo history keeps of the window around each step, and the
// time selection a recalled snapshot puts back.
#include "source/montage/TMontage.h"

#include "source/documents/base/WaveDocumentOptions.h"
#include "source/montage/IMontageWindow.h"

namespace
{
constexpr int kSelectionChanged = 25;
} // namespace

// The cast yields null for a null state as well as for one of another type, so both are ignored,
// as is a montage without a window.
void TMontage::ApplyViewSnapshot(TObject* state)
{
  auto const* snapshot = dynamic_cast<TMontageSnapshot const*>(state);
  if (!g_waveDocumentOptions.undoRedoWithSnapshot || !snapshot || !m_window)
    return;
  snapshot->Apply(*this, -1);
}

// Null without a window, even when always is set; always only overrides the undo option.
TObject* TMontage::CreateViewSnapshot(bool always)
{
  if (!m_window || (!g_waveDocumentOptions.undoRedoWithSnapshot && !always))
    return nullptr;
  return new TMontageSnapshot(*this, true, 2);
}

void TMontage::SetSnapshotSelection(frame_t start, frame_t end, int64_t trackMask)
{
  m_selectionStart = start;
  m_selectionEnd = end;
  // Bit i of the mask stands for track i: a mask of 5 gives tracks 0 and 2 the value 3 and track 1
  // the value 0. Tracks from 64 on have no bit and get 3; the test on i comes first because a
  // shift by 64 or more is undefined.
  for (int i = 0; i < GetTrackCount(); ++i)
    m_tracks[size_t(i)].m_timeSelectionChannels = i > 63 || (trackMask >> i & 1) ? 3 : 0;
  SendNotification(kSelectionChanged, static_cast<long>(start), static_cast<double>(end));
}

void TMontage::THistory::RestoreGuiState(TObject* state)
{
  m_montage.ApplyViewSnapshot(state);
}

TObject* TMontage::THistory::CreateGuiState(int beforeDoing)
{
  return m_montage.CreateViewSnapshot(beforeDoing != 0);
}

// A null window detaches and keeps a copy of the memento given, or nothing. The next attach hands
// that copy back through memento unless ignoreStored is set, and drops it either way, so it serves
// one attach at most.
void TMontage::AttachView(IMontageWindow* window, TMontageViewDelayedMemento* memento, bool ignoreStored)
{
  if (!window)
  {
    m_window = nullptr;
    m_viewMemento = memento ? std::make_unique<TMontageViewDelayedMemento>(*memento) : nullptr;
    return;
  }
  m_window = window;
  if (m_viewMemento && memento && !ignoreStored)
    *memento = *m_viewMemento;
  m_viewMemento.reset();
}
