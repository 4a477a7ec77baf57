// The editor object of one element, attached to it as its observer (a weak reference). The element
// tells it, in this order of its operations, to read parameters, that processing started or stopped,
// and that the format changed; all do nothing by default except the format change, which keeps the
// values. Lives on the main thread; the element may call it from its queue's thread.
#pragma once

#include "source/PlugIns/TPluginRef.h"

#include <QObject>

#include <mutex>

class TPlugin;
class TPluginChainWindow;
class TPluginUiWindow;
struct TRefOpcodes;

class TPluginUi : public QObject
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

  // The handle of the edited element; the engine sets it, a handle that goes away clears it.
  void SetPlugin(TPlugin* plugin) { m_plugin = plugin; }
  TPlugin* GetPlugin() const { return m_plugin; }
  TPluginRef const& GetPluginRef() const { return m_ref; }
  int GetKind() const { return m_kind; }
  bool IsHostDrawn() const { return m_hostDrawn; }

  // Reads the parameters into r (its target index already set).
  virtual void OnParametersChanged(TRefOpcodes* r);
  virtual void OnProcessingStarted();
  virtual void OnProcessingStopped();
  // Keeps the values; a new channel count refreshes the channel display on the main thread (at once
  // there, posted from elsewhere).
  virtual void OnFormatChange(int sampleRate, int channels, int channelLayout);
  // The window updates its channel-processing action; nothing without a window.
  virtual void RefreshChannelProcessing();

  // Marks the editor as closing and deletes it: at once on its own thread, else through its event
  // loop. The flags say whether parameters may be saved and the window deleted.
  void DeleteUi(bool canSaveParams, bool canDeletePluginWindow);

  // The window that shows the editor, null without one; the window clears it when it goes.
  void SetWindow(TPluginUiWindow* window) { m_window = window; }
  TPluginUiWindow* GetWindow() const { return m_window; }
  // Puts the editor into the chain window, or (chain null) into a window of its own; false when it
  // cannot be shown. The window kind is 1 for the resampling slot, 0 for an effect. An editor
  // without a view of its own stays without window.
  virtual bool OpenWindow(TPluginChainWindow* chain, int windowKind, int slot);

  bool IsClosing() const { return m_closing; }
  int GetSampleRate() const { return m_sampleRate; }
  int GetChannelCount() const { return m_channels; }
  int GetChannelLayout() const { return m_channelLayout; }
  // Guards what the element's threads hand to the editor.
  std::recursive_mutex& GetMutex() { return m_mutex; }

protected slots:
  virtual void _OnChannelChange();

private:
  TPluginRef m_ref;
  TPlugin* m_plugin = nullptr;
  TPluginUiWindow* m_window = nullptr;
  int m_kind;
  bool m_hostDrawn;
  bool m_closing = false;
  int m_sampleRate = 44100;
  int m_channels = 2;
  int m_channelLayout = 16;
  std::recursive_mutex m_mutex;
};
