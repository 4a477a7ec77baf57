// The Master Section's slot editors: creating them, showing and hiding their windows (one per
// plug-in, or the shared chain window with a tab per slot) and their placements.
#include "source/mastersection/TMasterSection.h"

#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/mastersection/TPluginSettingCache.h"

namespace
{
// GetPlacement relies on this to answer -1 for a bad index, which its callers can tell apart from
// the 0 of a slot without a placement.
bool IsValidSlot(slotIndex_t index)
{
  return index >= 0 && index < TMasterSection::kSlotCount;
}

// The editor's own window: an editor in the shared chain window has none.
TPluginUiWindow* EditorWindow(TPluginUi const* editor)
{
  TPluginUiWindow* window = editor ? editor->GetWindow() : nullptr;
  // Callers save, hide, move and place the result for one slot. Returning the shared window here
  // would apply those steps to every slot at once.
  return window && window == GetSharedChainWindow(false) ? nullptr : window;
}
} // namespace

TPluginUi* TMasterSection::GetSlotEditor(slotIndex_t index) const
{
  TPlugin* element = GetSlotPlugin(index);
  if (!element)
    return nullptr;
  // The fixed elements have the Master Section itself as observer, which is no editor.
  QObject* observer = element->observer.data();
  // This class is itself a TPluginUi, so the cast below would succeed and hand out the Master
  // Section as an editor.
  if (observer == this)
    return nullptr;
  auto* editor = qobject_cast<TPluginUi*>(observer);
  // An editor that is closing counts as none, so ShowSlotPlugin may create its successor while the
  // old object still exists.
  return editor && !editor->IsClosing() ? editor : nullptr;
}

TPluginChainWindow* TMasterSection::ShowSlotPlugin(slotIndex_t index, bool show, QByteArray const* geometry,
                                                   bool shaded)
{
  TPluginChainWindow* window = GetSharedChainWindow(false);
  TPlugin* element = GetSlotPlugin(index);
  if (!element)
  {
    // An empty slot ends here whatever show says: an existing chain window turns to the slot's
    // empty page, and SignalNeedSlotVisible is not emitted.
    if (window)
    {
      window->ShowNoEditor(index);
      window->RaiseWindow();
    }
    return window;
  }
  TPluginUi* editor = GetSlotEditor(index);
  bool created = false;
  // With one window per plug-in the editor is made even when show is false, and its window is then
  // hidden below. In the chain arrangement a call with show false creates nothing.
  if ((GetPluginUiSelection() == EPluginUiSelectionWindows || show) && !editor && g_audioEngine)
  {
    editor = g_audioEngine->CreatePluginUi(window, element->ref, element, element->params, 1,
                                           index == 4 ? 1 : 0, index);
    created = editor != nullptr;
    // Made there in the chain arrangement.
    window = GetSharedChainWindow(false);
  }
  if (window)
  {
    if (editor)
      window->ConnectEditor(editor, MasterSectionSlotKind(index));
    if (!created)
      window->RefreshTabs();
  }
  if (editor)
  {
    TPluginUiWindow* own = EditorWindow(editor);
    if (!show && own && own->IsWindowVisible())
      own->HideWindow();
    // An editor made while playback runs has missed the start, so it is told here. An existing
    // editor hears it again on each such call.
    if (g_playbackQueueRunning.load())
      editor->OnStartProcessing();
    // A window in the chain arrangement is shared, so a single slot's placement must not move it.
    if (!window)
      RestorePlacement(index, geometry, shaded);
  }
  if (show)
    emit SignalNeedSlotVisible(index);
  return window;
}

void TMasterSection::ShowSlotWindow(slotIndex_t index, bool show)
{
  TPlugin* element = GetSlotPlugin(index);
  if (!element)
    return;
  if (GetPluginUiSelection() == EPluginUiSelectionChain)
  {
    if (show)
    {
      // This may create the chain window, so the pointer is fetched only afterwards.
      ShowSlotPlugin(index, true);
      if (TPluginChainWindow* window = GetSharedChainWindow(false))
        window->SetWindowTitleText(PluginWindowTitle(index, element->ref.GetName()));
    }
    TPluginChainWindow* window = GetSharedChainWindow(false);
    if (!window)
      return;
    if (show)
    {
      window->ShowWindow();
      window->SelectTab(index);
    }
    else if (!window->HasTabBar())
    {
      window->CloseWindow();
    }
    if (window->IsWindowVisible() && window->IsShaded())
      window->SetShaded(false);
    return;
  }
  // An editor closed by the user is made again, so that showing the slot always shows its editor.
  if (show && !GetSlotEditor(index))
    ShowSlotPlugin(index, true);
  // Looked up after the possible creation above; it is still null when no editor could be made.
  TPluginUiWindow* own = EditorWindow(GetSlotEditor(index));
  if (!own)
    return;
  if (!show)
  {
    own->HideWindow();
    return;
  }
  own->ShowWindow();
  if (own->IsWindowVisible() && own->IsShaded())
    own->SetShaded(false);
}

void TMasterSection::RestorePlacement(slotIndex_t index, QByteArray const* geometry, bool shaded)
{
  TPlugin* element = GetSlotPlugin(index);
  TPluginUiWindow* own = EditorWindow(GetSlotEditor(index));
  if (!element || !own)
    return;
  QByteArray placed;
  // The caller's shaded flag counts when it comes with a geometry. Otherwise the cache lookup may
  // replace it.
  bool placedShaded = shaded;
  if (geometry && !geometry->isEmpty())
    placed = *geometry;
  else
    FindPluginPlacement(element->ref, &placed, &placedShaded);
  own->RestorePlacement(placed, placedShaded);
}

// The outputs are written only when the result is 1, and either pointer may be null.
int TMasterSection::GetPlacement(slotIndex_t index, QByteArray* geometry, bool* shaded) const
{
  if (!IsValidSlot(index))
    return -1;
  TPlugin* element = GetSlotPlugin(index);
  if (!element || element == m_resampler || element == m_dither || element == m_masterLevel)
    return 0;
  TPluginUiWindow const* own = EditorWindow(GetSlotEditor(index));
  if (!own)
    return 0;
  if (geometry)
    *geometry = own->SaveGeometry();
  if (shaded)
    *shaded = own->IsShaded();
  return 1;
}

TPluginUiWindow* TMasterSection::GetSlotWindow(slotIndex_t index) const
{
  // With a chain window the index plays no part: toggling the shade for slot 0 or slot 3 rolls the
  // same window.
  if (TPluginChainWindow* window = GetSharedChainWindow(false))
    return window;
  return EditorWindow(GetSlotEditor(index));
}

void TMasterSection::ToggleSlotWindowShade(slotIndex_t index)
{
  if (TPluginUiWindow* window = GetSlotWindow(index))
    window->SetShaded(!window->IsShaded());
}

bool TMasterSection::IsSlotWindowShaded(slotIndex_t index) const
{
  TPluginUiWindow const* window = GetSlotWindow(index);
  return window && window->IsShaded();
}

bool TMasterSection::IsSlotWindowVisible(slotIndex_t index) const
{
  // With the chain window open on slot 2's tab, slot 2 counts as visible and slot 0 does not,
  // although both may have editors.
  if (TPluginChainWindow const* window = GetSharedChainWindow(false))
    return window->IsWindowVisible() && window->IsTabShown(index);
  TPluginUiWindow const* own = EditorWindow(GetSlotEditor(index));
  return own && own->IsWindowVisible();
}

void TMasterSection::MovePluginWindows(QPoint const& offset)
{
  // The shared window is moved once. Going through the slots would add the offset once per slot.
  if (TPluginChainWindow* window = GetSharedChainWindow(false))
  {
    window->MoveBy(offset);
    return;
  }
  for (slotIndex_t i = 0; i < kSlotCount; ++i)
  {
    TPluginUiWindow* own = EditorWindow(GetSlotEditor(i));
    // Hidden windows keep their position.
    if (own && own->IsWindowVisible())
      own->MoveBy(offset);
  }
}

void TMasterSection::UpdateSlotWindowTitle(slotIndex_t index)
{
  TPlugin* element = GetSlotPlugin(index);
  TPluginUiWindow* window = GetSlotWindow(index);
  if (element && window)
    window->SetWindowTitleText(PluginWindowTitle(index, element->ref.GetName()));
}

void TMasterSection::ShowInsertedSlotPlugin(slotIndex_t index, bool show, QByteArray const* geometry,
                                            bool shaded)
{
  if (!GetSlotPlugin(index))
    return;
  // The order matters: this call may create the editor and its window, which the title and the
  // showing below need.
  ShowSlotPlugin(index, show, geometry, shaded);
  UpdateSlotWindowTitle(index);
  if (show)
    ShowSlotWindow(index, true);
}

void TMasterSection::SaveSlotPlacement(slotIndex_t index)
{
  QByteArray geometry;
  bool shaded = false;
  // Must run while the element is still in its slot. A result of 1 guarantees that the slot holds
  // an element, so its reference can be read. Editors in the chain window give 0 and nothing is
  // stored.
  if (GetPlacement(index, &geometry, &shaded) == 1 && !geometry.isEmpty())
    UpdatePluginPlacement(GetSlotPlugin(index)->ref, geometry, shaded);
}

bool TMasterSection::IsSlotShownInChainWindow(slotIndex_t index) const
{
  TPluginChainWindow const* window = GetSharedChainWindow(false);
  // Ask before the removal: once the slot is empty the answer is false. The result is what
  // OnSlotPluginRemoved takes as its second argument.
  return window && GetSlotPlugin(index) && window->IsTabShown(index);
}

void TMasterSection::OnSlotPluginRemoved(slotIndex_t index, bool wasShownInChainWindow)
{
  TPluginChainWindow* window = GetSharedChainWindow(false);
  if (!window)
    return;
  // Only the page that showed the removed editor is emptied; a different tab in view stays as it
  // is, and the tabs are refreshed in both cases.
  if (wasShownInChainWindow)
    window->ShowNoEditor(index);
  window->RefreshTabs();
}

void TMasterSection::HideChainWindow()
{
  // Slot editors with windows of their own are not touched.
  if (TPluginChainWindow* window = GetSharedChainWindow(false))
    window->HideWindow();
}
