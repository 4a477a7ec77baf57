/*
 * Runs the editor of a VST plug-in: it opens the plug-in's own view inside a native window, feeds
 * it idle ticks and input, and moves state between the running instance and opcode blocks. VST3
 * plug-ins are driven through TVst3Plugin, VST2 ones through the effect's dispatcher, so many
 * methods branch on which of the two exists. The view's path is PrepareView, BuildPluginView,
 * display ticks, then DestroyPluginView. State calls take the editor mutex first and, for VST2,
 * the instance mutex second. Factories choose between this editor and rows of host-drawn controls,
 * and helper functions handle the VST2 program menu.
 */
#include "source/vst/ui/TVstPluginUi.h"

#include "core/runtime/TextEncodings.h"
#include "core/runtime/Trace.h"
#include "platform/ambrel/EditTextAtMouse.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstOpcodes.h"
#include "source/vst/Vst2Programs.h"
#include "source/vst/ui/TGenericPluginUi.h"
#include "source/vst/ui/TGenericVstPluginUi.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/vst/ui/VstPresetsMenu.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <stdexcept>

using namespace Tolvarine::Vst2;

namespace
{
// Larger editors are taken for garbage: no screen holds them.
constexpr int kMaxEditorPixels = 16384;

// The rectangle as (extent, size): (right - left, bottom - top) and (right, bottom); false for no
// rectangle, or one with a negative, inverted, empty or oversized part.
bool ReadEditorRect(ERect const* rect, QSize* extent, QSize* size)
{
  if (!rect)
    return false;
  // Left and top are at least 0 and smaller than right and bottom, so testing right and bottom
  // against the limit below bounds all four.
  if (rect->top < 0 || rect->left < 0 || rect->bottom <= rect->top || rect->right <= rect->left)
    return false;
  if (rect->right > kMaxEditorPixels || rect->bottom > kMaxEditorPixels)
    return false;
  // For left 10, top 20, right 410 and bottom 320 the extent is 400 x 300 and the size 410 x 320.
  // Both outputs are optional and are written only on success, so a caller's earlier values
  // survive a failure.
  if (extent)
    *extent = QSize(rect->right - rect->left, rect->bottom - rect->top);
  if (size)
    *size = QSize(rect->right, rect->bottom);
  return true;
}

// The error always goes to the audio queue; the trace lines appear only with VST diagnostics on.
// The line number is the caller's.
void ReportEditorFailure(QString const& name, int line)
{
  if (g_diagVst)
  {
    Trace(EMsgError, "effEditOpen fails %s", name.toUtf8().constData());
    Trace(EMsgError, "%s (line %d) %s", "source/vst/ui/TVstPluginUi", line, "TVstPluginUi");
  }
  TAudioQueue::ReportAudioEngineError(nullptr, name, 1017, 0, 0);
}

// Rows of host-drawn controls, unless the plug-in has nothing to show.
TPluginUi* MakeHostDrawnVstEditor(TPluginRef const& ref, TRefOpcodes* block, int)
{
  if (!VstShellOfOpcodes(block, ref.GetKind()))
    return nullptr;
  auto* generic = new TGenericVstPluginUi(ref, block);
  // The parameter count is known only after the editor has been built, so one without parameters
  // is built and thrown away again. The caller owns the editor it gets.
  if (generic->GetParameterCount() > 0)
    return generic;
  delete generic;
  return nullptr;
}

TPluginUi* MakeVstEditor(TPluginRef const& ref, TRefOpcodes* block, int context)
{
  // Without a block of its own the editor would open a second instance just to find out.
  TVstShell const* shell = VstShellOfOpcodes(block, ref.GetKind());
  if (!shell || !shell->instance)
    return nullptr;
  // For a VST3 plug-in this is only a first answer, which the trial below may turn to false.
  bool ownView = shell->HasOwnEditor();
  // A plug-in that already has a view is not tried, since the ReleaseView at the end of the trial
  // would take that view away.
  if (TVst3Plugin* plugin = shell->instance->vst3; ownView && plugin && !plugin->HasView())
  {
    // Every VST3 plug-in may have a view; only asking for one tells.
    ownView = plugin->CreateView();
    // The trial view is not kept; PrepareView creates the one that is shown.
    plugin->ReleaseView();
  }
  if (ownView)
    return new TVstPluginUi(ref, ref.GetName(), block, nullptr, context);
  // Can still be null, when the plug-in has no parameters to show either.
  return MakeHostDrawnVstEditor(ref, block, context);
}
} // namespace

// The shell is both input and output: one with an instance is used as it is, an empty one receives
// the shell of this editor's own block.
TVstPluginUi::TVstPluginUi(TPluginRef const& ref, QString const& name, TRefOpcodes* block, TVstShell* shell,
                           int context)
    : TPluginUi(ref, 0, false), m_name(name)
{
  auto* given = block ? dynamic_cast<TVstOpcodes*>(block->opcodes) : nullptr;
  // The block is copied, so m_block belongs to this editor in either case and the destructor can
  // delete it.
  if (given)
    m_block = new TVstOpcodes(*given);
  else
  {
    QString modulePath;
    TPluginInfo info;
    // For an unregistered plug-in, or without an audio engine, the module path stays empty.
    if (g_audioEngine && g_audioEngine->FindRegistered(ref, &info))
      modulePath = info.modulePath;
    m_block = new TVstOpcodes(ref, modulePath, shell, 1, context);
  }
  if (shell && shell->HasInstance())
    m_shell = *shell;
  else
  {
    m_shell = m_block->shell;
    if (shell)
      *shell = m_shell;
  }
  if (AEffect* effect = m_shell.GetEffect())
  {
    // Links the effect to this editor through its host-reserved field; the destructor undoes it,
    // so the field does not keep pointing to a deleted editor.
    TVstHostData::AttachEditor(&effect->resvd1, this);
    // The version is a number such as 2400. Without a VST2 effect it is set to 3000, which keeps
    // it above the limit for old editors.
    m_vstVersion = int(effect->dispatcher(effect, effGetVstVersion, 0, 0, nullptr, 0.0f));
  }
  else
    m_vstVersion = 3000;
}

TVstPluginUi::~TVstPluginUi()
{
  // Detached before m_block is deleted, while the effect can still be reached.
  if (AEffect* effect = m_shell.GetEffect())
    TVstHostData::DetachEditor(&effect->resvd1, this);
  // The pointer is a guarded one: if a parent widget has already deleted the view it is null, and
  // the delete does nothing.
  delete m_nativeView.data();
  delete m_block;
}

TVst3Plugin* TVstPluginUi::GetVst3Plugin() const
{
  return m_shell.instance ? m_shell.instance->vst3 : nullptr;
}

QString TVstPluginUi::Vst3VendorName() const
{
  return m_shell.instance ? m_shell.instance->vendor : QString();
}

// True implies that there is a VST2 effect, so callers use GetVst2Effect() after it without a test
// of their own. Version 2300 counts as old, 2400 does not.
bool TVstPluginUi::IsOldVst2Editor() const
{
  return GetVst2Effect() && m_vstVersion < 2400;
}

bool TVstPluginUi::PrepareView(int* viewKind, bool* useContainer)
{
  if (TVst3Plugin* plugin = GetVst3Plugin())
  {
    bool resizable = false;
    // Reset first, then filled in by CreateView. BuildPluginView passes it to AttachView, so
    // PrepareView has to run before it.
    m_vst3TakesX11Window = false;
    if (!plugin->CreateView(&resizable, &m_vst3TakesX11Window))
      return false;
    // Written for VST3 only: 1 for a resizable view, else 0. A VST2 plug-in leaves the caller's
    // value alone.
    if (viewKind)
      *viewKind = resizable ? 1 : 0;
  }
  if (useContainer)
    *useContainer = true;
  return true;
}

// Needs a VST2 effect; callers check that. Both outputs have the same type but stand in the
// opposite order in ReadEditorRect, so take care when changing either call. Null outputs merely
// make the plug-in work out its rectangle.
bool TVstPluginUi::AskEditorRect(QSize* size, QSize* extent)
{
  AEffect* const effect = GetVst2Effect();
  ERect* rect = nullptr;
  effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
  return ReadEditorRect(rect, extent, size);
}

void TVstPluginUi::BuildPluginView(void* parent, QSize* size, void** nativeView, bool useContainer,
                                   QPoint /*origin*/)
{
  if (TVst3Plugin* plugin = GetVst3Plugin())
  {
    // No size is given, as a VST3 view reports its own when it is attached.
    if (useContainer)
      parent = MakeNativeView(QSize(), nativeView);
    // The view's own resize requests go to the window that shows it.
    auto* const window = dynamic_cast<QObject*>(GetWindow());
    QSize attachedSize;
    // When attaching fails the size stays unwritten and no display ticks are requested.
    if (!plugin->AttachView(window, parent, &attachedSize, m_vst3TakesX11Window))
      return;
    plugin->SetKnobMode(g_vstKnobMode);
    if (size)
      *size = attachedSize;
    SubscribeDisplay();
    return;
  }
  AEffect* const effect = GetVst2Effect();
  if (!effect || !m_shell.HasOwnEditor())
    return;
  // The plug-in's code may throw, and a missing rectangle is thrown below as well, so both end in
  // the same error report.
  try
  {
    QSize extent;
    QSize rectSize;
    bool const hadRect = AskEditorRect(&rectSize, &extent);
    // An extent under 10 x 10, say 1 x 1, is taken as not yet known. The view then gets an invalid
    // size, which MakeNativeView does not apply.
    if (useContainer)
      parent = MakeNativeView(hadRect && extent.width() >= 10 && extent.height() >= 10 ? extent : QSize(),
                              nativeView);
    // Set before the call, so an editor that fails half-way through opening is still closed by
    // DestroyPluginView.
    m_editorOpened = true;
    effect->dispatcher(effect, effEditOpen, 0, 0, parent, 0.0f);
    // Some editors know their size only once they are open.
    if (!hadRect)
      AskEditorRect(nullptr, nullptr);
    effect->dispatcher(effect, effSetEditKnobMode, 0, g_vstKnobMode, nullptr, 0.0f);
    QSize opened;
    // Once open the editor must have a rectangle. Without one the size is not returned and the
    // display ticks do not start.
    if (!AskEditorRect(&opened, nullptr))
      throw std::runtime_error("no editor rectangle");
    // This is right and bottom, not the extent, so an offset of the rectangle from the corner is
    // included. GetViewSize falls back on it.
    m_lastViewSize = opened;
    // The window sizes the native view with its container.
    if (size)
      *size = opened;
    SubscribeDisplay();
  }
  catch (...)
  {
    ReportEditorFailure(m_name, __LINE__);
  }
}

void* TVstPluginUi::MakeNativeView(QSize size, void** nativeView)
{
  // The plug-in draws into a native window of its own. In a plug-in window it is made in its final
  // place: a native window that moves to another parent may get another id, and the plug-in keeps
  // the one it was given.
  delete m_nativeView.data();
  if (auto* window = dynamic_cast<TPluginWindow*>(GetWindow()))
  {
    m_nativeView = window->PrepareNativeViewParent(GetKind(), size);
  }
  else
  {
    // Outside a plug-in window the view is a widget without a parent, owned through m_nativeView
    // until it is given one.
    m_nativeView = new QWidget;
    m_nativeView->setAttribute(Qt::WA_NativeWindow);
    m_nativeView->setObjectName(QStringLiteral("VstEditorView"));
    // A default QSize is -1 x -1 and therefore invalid; the widget then keeps its own initial
    // size.
    if (size.isValid())
      m_nativeView->resize(size);
  }
  if (nativeView)
    *nativeView = m_nativeView.data();
  // Asking for winId creates the native window if there is none yet, so the plug-in is given a
  // real handle.
  return reinterpret_cast<void*>(m_nativeView->winId());
}

void TVstPluginUi::DestroyPluginView()
{
  TPluginUi::DestroyPluginView();
  // The VST3 view is released while the native window it is attached to still exists; that window
  // is deleted at the end.
  if (TVst3Plugin* plugin = GetVst3Plugin())
    plugin->ReleaseView();
  AEffect* const effect = GetVst2Effect();
  if (effect && m_editorOpened)
  {
    // Cleared before the call, so a second call, or one after an exception, does not close the
    // editor twice. It also stops the idle calls in OnDisplayTick.
    m_editorOpened = false;
    try
    {
      effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    catch (...)
    {
      if (g_diagVst)
        Trace(EMsgError, "%s (line %d) %s", "source/vst/ui/TVstPluginUi", __LINE__, "DestroyPluginView");
      TAudioQueue::ReportAudioEngineError(nullptr, m_name, 1017, 0, 0);
    }
  }
  // The plug-in's window goes with the native window it was opened in.
  delete m_nativeView.data();
}

QSize TVstPluginUi::GetViewSize()
{
  if (TVst3Plugin* plugin = GetVst3Plugin())
    return plugin->GetControllerSize();
  AEffect* const effect = GetVst2Effect();
  if (!effect)
    return TPluginUi::GetViewSize();
  QSize const previous = m_lastViewSize;
  bool const previousKnown = previous.width() > 0 && previous.height() > 0;
  QSize size;
  QWidget* const viewWidget = GetViewWidget();
  // The plug-in's child widget, when Qt knows one, tells the present size; the editor rectangle is
  // only asked for without it.
  QWidget* const child = viewWidget ? viewWidget->findChild<QWidget*>() : nullptr;
  if (child)
    size = child->size();
  else if (!AskEditorRect(&size, nullptr))
    size = previousKnown ? previous : QSize(0, 0);
  // If the last size was 600 x 400 and the child now reports 0 x 0, the answer is 600 x 400 and
  // the stored size is kept. With no earlier size the empty one is returned.
  if ((size.width() < 1 || size.height() < 1) && previousKnown)
    return previous;
  m_lastViewSize = size;
  return size;
}

void TVstPluginUi::OnDisplayTick()
{
  // Idle calls are made only between opening and closing, whatever ticks still arrive.
  if (AEffect* effect = GetVst2Effect(); effect && m_editorOpened)
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
}

QString TVstPluginUi::GetPresetName()
{
  QString const name = m_shell.CurrentProgramName();
  return name.isEmpty() ? TPluginUi::GetPresetName() : name;
}

void TVstPluginUi::OnProgramChanged(int /*slot*/)
{
  QString const name = m_shell.CurrentProgramName();
  // An empty name leaves the stored one in place.
  if (!name.isEmpty())
    StorePresetName(name);
}

bool TVstPluginUi::ShowOwnPresetMenu(int slotIndex, QWidget* parent, QRect* /*buttonRect*/)
{
  // False means there is no menu of this kind, as for VST3. True means the request was handled,
  // even if the user chose nothing.
  if (!GetVst2Effect())
    return false;
  int const result = ExecVst2ProgramMenu(this, m_shell, slotIndex, parent, &m_block->programName);
  if (result == kVstPresetsNothing)
    return true;
  // After a rename ExecVst2ProgramMenu has already put the new name into the block; other results
  // may have changed the sound, so the whole state is read again.
  if (result != kVstPresetsRename)
    CaptureState();
  OnProgramChanged(slotIndex);
  return true;
}

void TVstPluginUi::PaintView()
{
  if (!IsOldVst2Editor())
    return;
  AEffect* const effect = GetVst2Effect();
  ERect* rect = nullptr;
  // The rectangle is asked for anew at each paint and belongs to the plug-in, so it is not freed
  // here.
  effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
  effect->dispatcher(effect, effEditDraw, 0, 0, rect, 0.0f);
}

void TVstPluginUi::MousePress(int x, int y)
{
  if (IsOldVst2Editor())
    GetVst2Effect()->dispatcher(GetVst2Effect(), effEditMouse, x, y, nullptr, 0.0f);
}

QSize TVstPluginUi::FilterViewSize(QSize wanted)
{
  TVst3Plugin* const plugin = GetVst3Plugin();
  // Only VST3 plug-ins can correct a requested size; for VST2 it passes unchanged.
  return plugin ? plugin->FilterNewSize(wanted) : wanted;
}

bool TVstPluginUi::MouseWheel(float distance)
{
  TVst3Plugin* const plugin = GetVst3Plugin();
  return plugin && plugin->OnWheel(distance);
}

QByteArray TVstPluginUi::FindParameterAt(QPoint position, QWidget* /*underMouse*/, int viewHeight)
{
  TVst3Plugin* const plugin = GetVst3Plugin();
  return plugin ? plugin->FindParameter(position, viewHeight) : QByteArray();
}

void TVstPluginUi::KeyRelease(QKeyEvent* event)
{
  if (!event)
    return;
  // Ignored before the plug-in sees it, so Qt passes the key on to the parent widget unless the
  // event is accepted later.
  event->ignore();
  if (TVst3Plugin* plugin = GetVst3Plugin())
    plugin->OnKeyUp(event);
}

void TVstPluginUi::WindowChanged(QWidget* window, QEvent* event)
{
  if (TVst3Plugin* plugin = GetVst3Plugin())
  {
    if (window && event && event->type() == QEvent::ActivationChange)
      plugin->OnFocus(window->isActiveWindow());
    // Keeps VST3 plug-ins out of the VST2 path whatever the event was.
    return;
  }
  if (!IsOldVst2Editor() || !window || !event || event->type() != QEvent::ActivationChange)
    return;
  AEffect* const effect = GetVst2Effect();
  // Old editors are told when their window gains or loses activation through effEditTop and
  // effEditSleep.
  effect->dispatcher(effect, window->isActiveWindow() ? effEditTop : effEditSleep, 0, 0, nullptr, 0.0f);
}

void TVstPluginUi::KeyPress(QKeyEvent* event)
{
  if (!event)
    return;
  // As in KeyRelease, the key stays available to the parent widgets.
  event->ignore();
  if (TVst3Plugin* plugin = GetVst3Plugin())
    plugin->OnKeyDown(event);
  else if (IsOldVst2Editor())
    GetVst2Effect()->dispatcher(GetVst2Effect(), effEditKey, 0, intptr_t(event->nativeScanCode()), nullptr,
                                0.0f);
}

void TVstPluginUi::SetOpcodes(TRefOpcodes const* r)
{
  TVstInstance* const instance = m_shell.instance;
  auto const* from = r ? dynamic_cast<TVstOpcodes const*>(r->opcodes) : nullptr;
  if (!instance || !from)
    return;
  // The editor mutex is taken before the instance mutex, as on the reading side; the opposite
  // order in one place could deadlock.
  std::lock_guard<std::recursive_mutex> editorLock(GetMutex());
  AEffect* const effect = instance->effect;
  if (!m_shell.UsesStateChunks())
  {
    if (!effect)
      return;
    QMutexLocker lock(&instance->mutex);
    // With 10 parameters and 8 stored values only the first 8 are set and the last two stay as
    // they are. The smaller count keeps both sides within bounds.
    int const count = std::min(int(effect->numParams), int(from->values.size()));
    for (int i = 0; i < count; ++i)
      effect->setParameter(effect, i, from->values[i]);
    return;
  }
  if (TVst3Plugin* plugin = instance->vst3)
  {
    // The cast is there because State() and ControllerState() are called on a const block.
    auto* block = const_cast<TVstOpcodes*>(from);
    // The plug-in's state goes first, then the controller's; the flag tells SetState which one it
    // is given.
    plugin->SetState(block->State(), false);
    plugin->SetState(block->ControllerState(), true);
    return;
  }
  if (!effect)
    return;
  QMutexLocker lock(&instance->mutex);
  // A reference, so the data stays in the block and must remain unchanged until the plug-in has
  // read it.
  QByteArray const& chunk = const_cast<TVstOpcodes*>(from)->State();
  if (g_diagVst)
    Trace(EMsgInfo, "will call plugin effSetChunk with size: %d (checksum: %08X)", int(chunk.size()),
          unsigned(ComputeCrc32(chunk.constData(), unsigned(chunk.size()))));
  int const stored = from->bankCode;
  // A stored code of 0 passes true to VstChunkIndexForWrite, another code passes false. The
  // program is restored after the chunk, because loading one can change the current program.
  effect->dispatcher(effect, effSetChunk, VstChunkIndexForWrite(effect, stored == 0), intptr_t(chunk.size()),
                     const_cast<char*>(chunk.constData()), 0.0f);
  VstRestoreProgram(effect, stored);
}

// The caller holds the editor mutex; only the instance mutex is taken here, and only for VST2.
void TVstPluginUi::ReadState(TVstOpcodes* into)
{
  TVstInstance* const instance = m_shell.instance;
  if (!instance || !into)
    return;
  AEffect* const effect = instance->effect;
  if (m_shell.UsesStateChunks())
  {
    if (TVst3Plugin* plugin = instance->vst3)
    {
      into->TakeVst3State(*plugin);
      return;
    }
    if (!effect)
      return;
    QMutexLocker lock(&instance->mutex);
    // No data leaves the block's state as it was.
    QByteArray const chunk = ReadVst2StateChunk(effect, TVstOpcodes::kMaxStateBytes);
    if (!chunk.isEmpty())
    {
      // Code and chunk are replaced together or not at all, since SetOpcodes uses the code to
      // decide how the chunk is written.
      into->bankCode = VstProgramToStore(effect);
      into->State() = chunk;
    }
    return;
  }
  if (!effect)
    return;
  QMutexLocker lock(&instance->mutex);
  // A negative count reported by the plug-in becomes 0, so the resize below cannot fail on it.
  int const count = std::max(0, int(effect->numParams));
  into->values.resize(count);
  for (int i = 0; i < count; ++i)
    into->values[i] = effect->getParameter(effect, i);
}

void TVstPluginUi::GetOpcodes(TRefOpcodes* r)
{
  auto* into = r ? dynamic_cast<TVstOpcodes*>(r->opcodes) : nullptr;
  if (!m_shell.instance || !into)
    return;
  {
    std::lock_guard<std::recursive_mutex> editorLock(GetMutex());
    ReadState(into);
  }
  // The editor's own block follows what the caller received. The lock is already released, since
  // this only copies between blocks.
  m_block->CopyFrom(r);
}

void TVstPluginUi::CaptureState()
{
  {
    std::lock_guard<std::recursive_mutex> editorLock(GetMutex());
    ReadState(m_block);
  }
  // ReadState does not fill in the name, so it is taken separately.
  m_block->programName = m_shell.CurrentProgramName();
}

bool RenameVst2Program(QWidget* parent, AEffect* effect)
{
  if (!effect)
    return false;
  // The dialog edits this string in place; cancelling returns before anything is written to the
  // plug-in.
  QString name = GetVst2ProgramName(effect, -1);
  if (!EditTextAtMouse(parent, QStringLiteral("VST Plug-in"), QStringLiteral("Preset Name"), name))
    return false;
  SetVst2ProgramName(effect, name);
  return true;
}

// The shell must hold an instance, because its mutex and module path are used without a test.
// ShowOwnPresetMenu ensures this by checking for the effect first.
int ExecVst2ProgramMenu(TPluginUi* editor, TVstShell const& shell, int slotIndex, QWidget* parent,
                        QString* programName)
{
  AEffect* const effect = shell.GetEffect();
  QMutex* const mutex = &shell.instance->mutex;
  TFileName const module(shell.instance->modulePath);
  // The mutex is passed on and not locked here: SelectVst2Program locks it itself, and a plain
  // QMutex is not recursive.
  int const result = ExecVstPresetsMenu(parent, module, effect, mutex);
  if (result == kVstPresetsRename)
  {
    // A cancelled rename is reported as nothing done, so the caller does not refresh its preset
    // name.
    if (!RenameVst2Program(parent ? parent->window() : nullptr, effect))
      return kVstPresetsNothing;
    if (programName)
      *programName = shell.CurrentProgramName();
    UpdateCurrentProgramName(module, effect, mutex);
  }
  else if (result >= 0)
  {
    // A result of 0 or more is the program number itself: 3 selects program 3. Other negative
    // results go back to the caller untouched.
    SelectVst2Program(editor, shell.instance, slotIndex, result);
  }
  return result;
}

void SelectVst2Program(TPluginUi* editor, TVstInstance* instance, int slotIndex, int program)
{
  AEffect* const effect = instance ? instance->effect : nullptr;
  if (!effect)
    return;
  {
    // Held for the switch only, so the editor's OnProgramChanged below runs without it.
    QMutexLocker const lock(&instance->mutex);
    effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
  }
  if (editor)
    editor->OnProgramChanged(slotIndex);
}

void InstallVstEditorFactories()
{
  InstallGenericEditorFactory();
  for (int const kind : {5, 7})
  {
    // Each kind gets two factories: the normal one tries the plug-in's own view first, the
    // host-drawn one goes straight to the rows of controls even if the plug-in has a view.
    SetPluginEditorFactory(kind, &MakeVstEditor);
    SetPluginEditorFactory(HostDrawnEditorKind(kind), &MakeHostDrawnVstEditor);
  }
}
