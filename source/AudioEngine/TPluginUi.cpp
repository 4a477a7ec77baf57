/*
 * Opens, sizes and tears down the view of one plug-in editor, and passes parameters, formats and
 * display ticks between the element and that view. OpenInWindow goes from PrepareView through the
 * window and BuildPluginView to a final resize; DestroyEditor takes the way back, and _DestroyUi
 * deletes the object after it. The base hooks do nothing or give neutral answers, so a derived
 * editor overrides what it supports. Two function pointers and a factory table, empty until
 * installed, connect this code to the layers above.
 */
#include "source/AudioEngine/TPluginUi.h"

#include "core/runtime/TThread.h"
#include "platform/tolvarine/Vst2Abi.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/PlugIns/PluginUserSettings.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMetaObject>
#include <QThread>

TPluginUi::TPluginUi(TPluginRef const& ref, int kind, bool hostDrawn)
    : m_ref(ref), m_kind(kind), m_hostDrawn(hostDrawn)
{
}

namespace
{
TPluginUi::FnReattachObserver s_reattach = nullptr;
TPluginUi::FnMasterSectionSlotOf s_masterSectionSlotOf = nullptr;
QHash<int, FnPluginEditorFactory> s_editorFactories;
} // namespace

void SetPluginEditorFactory(int kind, FnPluginEditorFactory factory)
{
  // Null removes the kind, so the table holds no null factory and a lookup gives null for a kind
  // that was removed or never set.
  if (factory)
    s_editorFactories.insert(kind, factory);
  else
    s_editorFactories.remove(kind);
}

FnPluginEditorFactory GetPluginEditorFactory(int kind)
{
  return s_editorFactories.value(kind, nullptr);
}

TPluginUi* CreateHostDrawnEditor(TPluginRef const& ref, TRefOpcodes* block, TRefOpcodes* (*makeDefaults)())
{
  FnPluginEditorFactory const factory = GetPluginEditorFactory(1);
  if (!factory)
    return nullptr;
  // Defaults are made just when no block came in. The pointer stays null otherwise, so the release
  // below cannot hit the caller's block.
  TRefOpcodes* const defaults = block || !makeDefaults ? nullptr : makeDefaults();
  TRefOpcodes* const given = block ? block : defaults;
  TPluginUi* const editor = given && given->opcodes ? factory(ref, given, 0) : nullptr;
  // The editor works on a copy of its own.
  if (defaults && defaults->opcodes)
    defaults->opcodes->Release();
  return editor;
}

void TPluginUi::SetObserverReattachment(FnReattachObserver reattach)
{
  s_reattach = reattach;
}

void TPluginUi::SetMasterSectionSlotLookup(FnMasterSectionSlotOf lookup)
{
  s_masterSectionSlotOf = lookup;
}

void TPluginUi::OnUpdateDisplay()
{
  if (!m_window || !s_masterSectionSlotOf)
    return;
  // Slot 0 is a real slot, hence >= 0; the lookup answers -1 for an element outside the Master
  // Section.
  if (int const slot = s_masterSectionSlotOf(m_plugin); slot >= 0)
    OnProgramChanged(slot);
}

TPluginUi::~TPluginUi()
{
  // A view not torn down must not be ticked once the editor is gone.
  if (m_displaySubscribed)
  {
    if (TDisplayNotifier* notifier = TDisplayNotifier::GetApplicationNotifier())
      notifier->UnsubscribeAll(this);
  }
  // Another editor may have become the observer meanwhile; its place must not be cleared from
  // here.
  if (!m_plugin || m_plugin->observer.data() != this)
    return;
  QString const& name = m_plugin->ref.GetName();
  bool const fixed = name == QLatin1String("Dither & NoiseShaping") || name == QLatin1String("Resampler");
  // The place is emptied before the re-attachment fills it; in the other order this dispatch would
  // remove the new observer.
  m_plugin->Dispatch(EOpSetObserver, nullptr);
  if (fixed && s_reattach)
    s_reattach(m_plugin);
}

void TPluginUi::GetOpcodes(TRefOpcodes* /*r*/) {}

void TPluginUi::OnStartProcessing() {}

void TPluginUi::OnStopProcessing() {}

void TPluginUi::SetFormat(int sampleRate, int channels, int channelLayout)
{
  // Held through the direct _OnChannelChange call below; as the mutex is recursive, an override
  // may take GetMutex again on the same thread.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // Compared before the member is overwritten. From the initial 2 channels, a call with 6 notifies
  // and a second call with 6 does not; a new rate or layout alone is just stored.
  bool const channelsChanged = channels != m_channels;
  m_sampleRate = sampleRate;
  m_channels = channels;
  m_channelLayout = channelLayout;
  if (!channelsChanged)
    return;
  // Widgets belong to the main thread. The queued call finds its target by name, so
  // _OnChannelChange must remain a slot.
  if (IsMainThread())
    _OnChannelChange();
  else
    QMetaObject::invokeMethod(this, "_OnChannelChange", Qt::QueuedConnection);
}

void TPluginUi::RefreshChannelIcon()
{
  if (m_window)
    m_window->RefreshChannelIcon();
}

void TPluginUi::_OnChannelChange()
{
  RefreshChannelIcon();
}

bool TPluginUi::OpenInWindow(TPlugin* element, TPluginUi* editor, TPluginUiWindow* window,
                             TPluginWindowParams const& request, bool discardReplacedParameters)
{
  // A null editor is allowed: the window is then attached to the element alone, with view kind 0.
  bool useContainer = false;
  if (editor)
  {
    editor->m_sampleRate = request.sampleRate;
    editor->m_channels = request.channelCount;
    // Asked before the window's former editor is touched, so a refusal leaves the window and what
    // it shows as they were.
    if (!editor->m_hostDrawn && !editor->PrepareView(&editor->m_kind, &useContainer))
      return false;
  }
  // Noted now because window is set on both paths later; the final resize passes it as
  // applyLimits.
  bool const reused = window != nullptr;
  if (window)
  {
    TPluginUi* shown = window->GetEditor();
    if (shown && shown != editor)
    {
      // The false keeps the window from being deleted with its former editor, as the new one moves
      // in. An editor reopened in its own window skips this branch.
      shown->m_closing = true;
      shown->DestroyEditor(!discardReplacedParameters, false);
      delete shown;
    }
  }
  else
  {
    FnPluginWindowMaker const maker = GetPluginWindowMaker();
    // Without the user interface a host-drawn editor lives on without window; a view of the
    // plug-in's own has nowhere to go.
    if (!maker)
      return editor && editor->m_hostDrawn;
    window = maker(request);
    if (!window)
      return false;
  }
  if (editor)
    editor->m_window = window;
  QPoint const origin = window->FrameTopLeft() + QPoint(0, 45);
  QSize size(-1, -1);
  void* nativeView = nullptr;
  // The plug-in's own view comes first because CreateViewWidget needs its native handle; a
  // host-drawn view comes after it because it needs the widget as parent.
  if (editor && !editor->m_hostDrawn)
    editor->BuildPluginView(nullptr, &size, &nativeView, useContainer, origin);
  window->AttachUi(element, editor, request.windowKind, request.slot);
  window->BuildDecorations(request.ref, request.slot);
  window->CreateViewWidget(editor ? editor->m_kind : 0, &size, nativeView, useContainer);
  if (editor && editor->m_hostDrawn)
    editor->BuildPluginView(window->GetViewWidget(), &size, nullptr, false, origin);
  // One negative part discards the whole size: (300, -1) is replaced by GetViewSize, and if that
  // gives the base's (-1, -1), by 50 x 50.
  if (size.width() < 0 || size.height() < 0)
    size = editor ? editor->GetViewSize() : QSize(50, 50);
  // A view that still knows no size gets the least window.
  if (size.width() < 0 || size.height() < 0)
    size = QSize(50, 50);
  window->PluginViewResized(size, false, reused);
  return true;
}

TPluginUiWindow* TPluginUi::DestroyEditor(bool canSaveParams, bool canDeletePluginWindow)
{
  // The window is told while the view still exists, and again through UiRemoved once it is gone.
  if (m_window)
    m_window->PrepareUiRemoval(canSaveParams, canDeletePluginWindow);
  DestroyPluginView();
  if (m_window)
  {
    // Forced just for a closing editor, so a DestroyEditor call without m_closing does not force.
    // A window with slot tabs is spared, since other slots share it.
    bool const force = canDeletePluginWindow && m_closing && !m_window->HasTabBar();
    m_window->UiRemoved(canDeletePluginWindow, force);
  }
  // Read again from the member: a window deleted in UiRemoved has cleared it, and the caller gets
  // null instead of a dangling pointer.
  return m_window;
}

QWidget* TPluginUi::GetViewWidget() const
{
  return m_window ? m_window->GetViewWidget() : nullptr;
}

void TPluginUi::ShowEditorWindow()
{
  if (!m_window || m_window->IsParentWindowHidden())
    return;
  if (m_window->IsWindowVisible())
    m_window->RaiseWindow();
  else
    m_window->ShowWindow();
}

void TPluginUi::HideEditorWindow()
{
  if (m_window)
    m_window->HideWindow();
}

void TPluginUi::BuildPluginView(void* /*parent*/, QSize* /*size*/, void** /*nativeView*/,
                                bool /*useContainer*/, QPoint /*origin*/)
{
}

bool TPluginUi::PrepareView(int* /*viewKind*/, bool* /*useContainer*/)
{
  return true;
}

void TPluginUi::DestroyPluginView()
{
  if (!m_displaySubscribed)
    return;
  // Clearing the flag makes a second teardown, and the destructor, skip the notifier.
  m_displaySubscribed = false;
  if (TDisplayNotifier* notifier = TDisplayNotifier::GetApplicationNotifier())
    notifier->Unsubscribe(this, m_displayRate);
}

QSize TPluginUi::GetViewSize()
{
  return QSize(-1, -1);
}

QSize TPluginUi::FilterViewSize(QSize wanted)
{
  return wanted;
}

QString TPluginUi::GetPresetName()
{
  return m_plugin ? m_plugin->presetName : QString();
}

void TPluginUi::SetPresetName(QString const& name)
{
  StorePresetName(name);
  if (m_window)
    m_window->SetPresetNameText(name);
}

void TPluginUi::StorePresetName(QString const& name)
{
  if (m_plugin)
    m_plugin->presetName = name;
}

QString TPluginUi::GetVendorName()
{
  if (GetVst3Plugin())
    return Vst3VendorName();
  if (Tolvarine::Vst2::AEffect* effect = GetVst2Effect())
  {
    // Zero-filled, so a plug-in that writes nothing yields an empty text. The last byte is set to
    // 0 afterwards: 256 bytes without terminator are read as 255.
    char vendor[256] = {};
    effect->dispatcher(effect, Tolvarine::Vst2::effGetVendorString, 0, 0, vendor, 0.0f);
    vendor[sizeof(vendor) - 1] = 0;
    return QString::fromUtf8(vendor);
  }
  return QString();
}

QByteArray TPluginUi::FindParameterAt(QPoint /*position*/, QWidget* /*underMouse*/, int /*viewHeight*/)
{
  return QByteArray();
}

QByteArray TPluginUi::FindParameterByTitle(QString const& /*title*/)
{
  return QByteArray();
}

void TPluginUi::ChangeParameterBy(QByteArray const& /*id*/, double /*delta*/) {}

void TPluginUi::SetParameterValue(QByteArray const& /*id*/, double /*value*/) {}

double TPluginUi::GetParameterValue(QByteArray const& /*id*/)
{
  return 0.0;
}

void TPluginUi::PaintView() {}

void TPluginUi::MousePress(int /*x*/, int /*y*/) {}

bool TPluginUi::ShowOwnPresetMenu(int /*slotIndex*/, QWidget* /*parent*/, QRect* /*buttonRect*/)
{
  return false;
}

bool TPluginUi::MouseWheel(float /*distance*/)
{
  return false;
}

void TPluginUi::WindowChanged(QWidget* /*window*/, QEvent* /*event*/) {}

void TPluginUi::KeyPress(QKeyEvent* event)
{
  // Qt hands an ignored key event on to the parent widget, so keys the view does not use still
  // reach the host.
  if (event)
    event->ignore();
}

void TPluginUi::KeyRelease(QKeyEvent* event)
{
  if (event)
    event->ignore();
}

void TPluginUi::OnProgramChanged(int /*slot*/) {}

void TPluginUi::SetOpcodes(TRefOpcodes const* /*r*/) {}

void TPluginUi::ReadOpcodes(TRefOpcodes* r, int targetIndex)
{
  if (!r || !r->opcodes)
    return;
  r->opcodes->targetIndex = targetIndex;
  GetOpcodes(r);
}

void TPluginUi::ApplyOpcodes(TRefOpcodes* r)
{
  if (!r || !r->opcodes)
    return;
  r->opcodes->targetIndex = TOpcodes::ETargetValid;
  SetOpcodes(r);
}

void TPluginUi::SubscribeDisplay()
{
  TDisplayNotifier* notifier = TDisplayNotifier::GetApplicationNotifier();
  if (!notifier)
    return;
  // The old subscription ends under its own rate, before m_displayRate is overwritten.
  if (m_displaySubscribed)
    notifier->Unsubscribe(this, m_displayRate);
  // The notifier ticks every rate x 40 ms: the fast rate is its quickest.
  m_displayRate = g_fastVstGraphics ? 1 : 2;
  m_displaySubscribed = notifier->Subscribe(this, m_displayRate);
}

void TPluginUi::DisplayNotification(int /*code*/)
{
  // Reads and clears the flag in one step: several requests between two ticks cause one update,
  // and a request arriving during the update waits for the next tick.
  if (m_displayUpdatePending.exchange(false, std::memory_order_acq_rel))
    OnUpdateDisplay();
  OnDisplayTick();
}

void TPluginUi::DisplayNotifierGone()
{
  // Later teardown then no longer tries to unsubscribe.
  m_displaySubscribed = false;
}

TPluginUiWindow* TPluginUi::_DestroyUi(bool canSaveParams, bool canDeletePluginWindow)
{
  // Set before the thread test, so IsClosing is true while a posted call still waits, and
  // DestroyEditor can force the window's deletion.
  m_closing = true;
  if (thread() == QThread::currentThread())
  {
    // Kept in a local because no member may be read after the delete.
    TPluginUiWindow* const window = DestroyEditor(canSaveParams, canDeletePluginWindow);
    delete this;
    return window;
  }
  // A posted call to an editor deleted meanwhile is dropped with it.
  QMetaObject::invokeMethod(
      this,
      [this, canSaveParams, canDeletePluginWindow]
      {
        DestroyEditor(canSaveParams, canDeletePluginWindow);
        delete this;
      },
      Qt::QueuedConnection);
  return nullptr;
}

void TPluginUi::ResizeEditorWindow(QSize size, bool unfoldFirst, bool applyLimits)
{
  if (m_window)
    m_window->PluginViewResized(size, unfoldFirst, applyLimits);
}
