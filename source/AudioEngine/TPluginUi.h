// The editor object of one element, attached to it as its observer (a weak reference). The element
// tells it, in this order of its operations, to read parameters, that processing started or stopped,
// and that the format changed; all do nothing by default except the format change, which keeps the
// values. It opens its view in a plug-in window (OpenInWindow), which the user interface makes
// through the window maker; the derived editors draw the view. Lives on the main thread; the element
// may call it from its queue's thread.
#pragma once

#include "platform/ambrel/TDisplayNotifier.h"
#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <atomic>
#include <mutex>

class QEvent;
class QKeyEvent;
class QRect;
class QWidget;
class TPlugin;
class TPluginUiWindow;
class TVst3Plugin;
struct TPluginWindowParams;
struct TRefOpcodes;

namespace Tolvarine::Vst2
{
struct AEffect;
}

class TPluginUi : public QObject, public IDisplaySubscriber
{
  Q_OBJECT

public:
  explicit TPluginUi(TPluginRef const& ref = TPluginRef(), int kind = 0, bool hostDrawn = false);
  // An editor of the dither or the resampler gives the observer place back through the
  // re-attachment (the Master Section's); any other element is left without observer.
  ~TPluginUi() override;

  // Installed by the owner of the fixed elements; null detaches them like any other element.
  using FnReattachObserver = void (*)(TPlugin* element);
  static void SetObserverReattachment(FnReattachObserver reattach);
  // The Master Section slot that runs an element, -1 for none; installed by the Master Section.
  using FnMasterSectionSlotOf = int (*)(TPlugin const* element);
  static void SetMasterSectionSlotLookup(FnMasterSectionSlotOf lookup);

  // The handle of the edited element; the engine sets it, a handle that goes away clears it.
  void SetElement(TPlugin* element) { m_plugin = element; }
  TPlugin* GetPlugin() const { return m_plugin; }
  TPluginRef const& GetPluginRef() const { return m_ref; }
  // The view kind (see m_kind).
  int GetKind() const { return m_kind; }
  bool IsHostDrawn() const { return m_hostDrawn; }

  // Reads the plug-in's state into r (its target index already set).
  virtual void GetOpcodes(TRefOpcodes* r);
  // GetOpcodes for the given target index; the element's parameter read comes here while an editor
  // observes it.
  void ReadOpcodes(TRefOpcodes* r, int targetIndex);
  virtual void OnStartProcessing();
  virtual void OnStopProcessing();
  // Keeps the values; a new channel count refreshes the channel display on the main thread (at once
  // there, posted from elsewhere).
  virtual void SetFormat(int sampleRate, int channels, int channelLayout);
  // The window updates its channel-processing action; nothing without a window.
  virtual void RefreshChannelIcon();

  // The window that shows the editor, null without one; the window clears it when it goes.
  void SetWindow(TPluginUiWindow* window) { m_window = window; }
  TPluginUiWindow* GetWindow() const { return m_window; }

  // Builds the editor's view and puts it into the given window (its former editor destroyed and
  // deleted, its parameters kept unless discardReplacedParameters) or into a new one from the window
  // maker. False when the editor refuses its view, or when a view of the plug-in's own has no window
  // to go to; a host-drawn editor without window maker stays without window. The request's window
  // kind is 1 for the resampling slot, 0 for an effect.
  static bool OpenInWindow(TPlugin* element, TPluginUi* editor, TPluginUiWindow* window,
                           TPluginWindowParams const& request, bool discardReplacedParameters);
  // Hands the view size and the flags to the window's resize (PluginViewResized); nothing without a
  // window. A VST2 plug-in that asks its host for another window size comes here. Main thread.
  void ResizeEditorWindow(QSize size, bool unfoldFirst, bool applyLimits);
  // Drops the view from its window and destroys it; the window when it still exists.
  TPluginUiWindow* DestroyEditor(bool canSaveParams, bool canDeletePluginWindow);
  // The widget of the window that hosts the view; null without window.
  QWidget* GetViewWidget() const;
  // Raises and activates a visible window, shows a hidden one; nothing without a window or while the
  // window's parent is hidden.
  void ShowEditorWindow();
  // Nothing without a window.
  void HideEditorWindow();

  // The view, built before the window for a view of the plug-in's own (parent null; the native view
  // it made comes back), inside the window's view widget for a host-drawn one. size gets the view's
  // size, (-1, -1) when unknown. The plug-in's own view is native (useContainer) on this platform.
  virtual void BuildPluginView(void* parent, QSize* size, void** nativeView, bool useContainer,
                               QPoint origin);
  // Readies the view before any window is touched; false refuses the window. May change the view
  // kind and the container flag.
  virtual bool PrepareView(int* viewKind, bool* useContainer);
  // Tears the view down; the base ends the display ticks.
  virtual void DestroyPluginView();
  // A negative part: no size known.
  virtual QSize GetViewSize();
  // The size the view accepts when the user resizes the window.
  virtual QSize FilterViewSize(QSize wanted);

  // The element handle's preset name; empty without element.
  virtual QString GetPresetName();
  // Stores it on the element (when there is one) and shows it in the window.
  virtual void SetPresetName(QString const& name);
  // Stores it on the element only.
  void StorePresetName(QString const& name);
  // The VST3 plug-in's vendor text, else the VST2 plug-in's, else empty.
  QString GetVendorName();

  // Parameter ids (decimal text) for remote control; empty when the editor has none.
  virtual QByteArray FindParameterAt(QPoint position, QWidget* underMouse, int viewHeight);
  virtual QByteArray FindParameterByTitle(QString const& title);
  virtual void ChangeParameterBy(QByteArray const& id, double delta);
  virtual void SetParameterValue(QByteArray const& id, double value);
  virtual double GetParameterValue(QByteArray const& id);

  // Window events handed to the view. The key hooks leave the event ignored unless the view used it.
  virtual void PaintView();
  virtual void MousePress(int x, int y);
  virtual bool MouseWheel(float distance);
  virtual void WindowChanged(QWidget* window, QEvent* event);
  virtual void KeyPress(QKeyEvent* event);
  virtual void KeyRelease(QKeyEvent* event);
  // The plug-in's current program changed.
  virtual void OnProgramChanged(int slot);
  // A VST2 plug-in asked its host to update its display: noted on any thread, without lock or
  // allocation; the next display tick calls OnUpdateDisplay.
  void RequestDisplayUpdate() { m_displayUpdatePending.store(true, std::memory_order_release); }
  // With a window of a Master Section element, OnProgramChanged with its slot. Main thread.
  void OnUpdateDisplay();
  // The editor's own presets menu (a VST2 plug-in's programs); true when it handled the request, so
  // that the host's presets menu does not open. None here.
  virtual bool ShowOwnPresetMenu(int slotIndex, QWidget* parent, QRect* buttonRect);

  // Applies a parameter block to the plug-in.
  virtual void SetOpcodes(TRefOpcodes const* r);
  // The whole state: target index -2, then SetOpcodes.
  void ApplyOpcodes(TRefOpcodes* r);

  virtual Tolvarine::Vst2::AEffect* GetVst2Effect() const { return nullptr; }
  virtual TVst3Plugin* GetVst3Plugin() const { return nullptr; }

  // The display ticks of an open view: rate 1 with "fastVstGraphics" on, else rate 2, ended under the
  // rate they began with.
  void SubscribeDisplay();
  void DisplayNotification(int code) override;
  void DisplayNotifierGone() override;

  bool IsClosing() const { return m_closing; }
  int GetSampleRate() const { return m_sampleRate; }
  int GetChannelCount() const { return m_channels; }
  int GetChannelLayout() const { return m_channelLayout; }
  // Guards what the element's threads hand to the editor.
  std::recursive_mutex& GetMutex() { return m_mutex; }

public slots:
  // Marks the editor as closing, destroys its view and deletes it: at once on its own thread, else
  // through its event loop (null then). The flags say whether parameters may be saved and the window
  // deleted; the window when it still exists.
  TPluginUiWindow* _DestroyUi(bool canSaveParams = true, bool canDeletePluginWindow = true);

protected slots:
  virtual void _OnChannelChange();

protected:
  // One display tick of the open view.
  virtual void OnDisplayTick() {}
  // The vendor text of the VST3 plug-in behind the editor.
  virtual QString Vst3VendorName() const { return QString(); }

private:
  TPluginRef m_ref;
  TPlugin* m_plugin = nullptr;
  TPluginUiWindow* m_window = nullptr;
  std::atomic<bool> m_displayUpdatePending{false};
  // How the window hosts the view: 0 the plug-in's own at its fixed size, 1 the same resizable, 2
  // host-drawn inside a scroll area.
  int m_kind;
  bool m_hostDrawn;
  int m_displayRate = 1;
  bool m_displaySubscribed = false;
  bool m_closing = false;
  int m_sampleRate = 44100;
  int m_channels = 2;
  int m_channelLayout = 16;
  std::recursive_mutex m_mutex;
};

// The editor of a plug-in kind whose editors the layers above the engine make (the VST kinds 5 and
// 7, and kind 1: the host-drawn editor of the built-in elements), from the element's block (the given
// block without element) and the editor context; null when the plug-in has no such editor. The user
// interface installs them at start; main thread only.
using FnPluginEditorFactory = TPluginUi* (*)(TPluginRef const& ref, TRefOpcodes* block, int context);
void SetPluginEditorFactory(int kind, FnPluginEditorFactory factory);
FnPluginEditorFactory GetPluginEditorFactory(int kind);
// The key under which the user interface installs the host-drawn editor of a VST kind, made when the
// plug-in's own editor fails to open.
constexpr int HostDrawnEditorKind(int kind)
{
  return kind + 1000;
}
// The host-drawn editor of a built-in element through the factory of kind 1, from the given block or,
// without one, from a block of the element's defaults (made by makeDefaults and released again);
// null while the user interface installed no such factory.
TPluginUi* CreateHostDrawnEditor(TPluginRef const& ref, TRefOpcodes* block, TRefOpcodes* (*makeDefaults)());
