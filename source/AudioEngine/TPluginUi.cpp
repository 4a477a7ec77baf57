#include "source/AudioEngine/TPluginUi.h"

#include "core/runtime/TThread.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUiWindow.h"

#include <QMetaObject>
#include <QThread>

TPluginUi::TPluginUi(TPluginRef const& ref, int kind, bool hostDrawn)
    : m_ref(ref), m_kind(kind), m_hostDrawn(hostDrawn)
{
}

namespace
{
TPluginUi::FnReattachObserver s_reattach = nullptr;
} // namespace

void TPluginUi::SetObserverReattachment(FnReattachObserver reattach)
{
  s_reattach = reattach;
}

TPluginUi::~TPluginUi()
{
  if (!m_plugin || m_plugin->observer.data() != this)
    return;
  QString const& name = m_plugin->ref.GetName();
  bool const fixed = name == QLatin1String("Dither & NoiseShaping") || name == QLatin1String("Resampler");
  m_plugin->Dispatch(EOpSetObserver, nullptr);
  if (fixed && s_reattach)
    s_reattach(m_plugin);
}

void TPluginUi::OnParametersChanged(TRefOpcodes* /*r*/) {}

void TPluginUi::OnProcessingStarted() {}

void TPluginUi::OnProcessingStopped() {}

void TPluginUi::OnFormatChange(int sampleRate, int channels, int channelLayout)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  bool const channelsChanged = channels != m_channels;
  m_sampleRate = sampleRate;
  m_channels = channels;
  m_channelLayout = channelLayout;
  if (!channelsChanged)
    return;
  if (IsMainThread())
    _OnChannelChange();
  else
    QMetaObject::invokeMethod(this, "_OnChannelChange", Qt::QueuedConnection);
}

void TPluginUi::RefreshChannelProcessing() {}

bool TPluginUi::OpenWindow(TPluginChainWindow* chain, int /*windowKind*/, int slot)
{
  if (chain)
    chain->InstallEditor(this, slot);
  return true;
}

void TPluginUi::_OnChannelChange() {}

void TPluginUi::DeleteUi(bool /*canSaveParams*/, bool /*canDeletePluginWindow*/)
{
  m_closing = true;
  if (thread() == QThread::currentThread())
    delete this;
  else
    deleteLater();
}
