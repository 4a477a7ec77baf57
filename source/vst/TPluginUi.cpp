/*
 * Common part of a plug-in's user interface, which stores the stream format and calls
 * _OnChannelChange when the channel count differs.
 */
#include "source/vst/TPluginUi.h"

#include "core/runtime/TThread.h"

#include <QMetaObject>
#include <QThread>

TPluginUi::TPluginUi(TPluginRef const& ref, int kind, bool hostDrawn)
    : m_ref(ref), m_kind(kind), m_hostDrawn(hostDrawn)
{
}

TPluginUi::~TPluginUi() = default;

void TPluginUi::OnParametersChanged(TRefOpcodes* /*r*/) {}

void TPluginUi::OnProcessingStarted() {}

void TPluginUi::OnProcessingStopped() {}

void TPluginUi::OnFormatChange(int sampleRate, int channels, int channelLayout)
{
  bool const channelsChanged = channels != m_channels;
  m_sampleRate = sampleRate;
  m_channels = channels;
  m_channelLayout = channelLayout;
  if (!channelsChanged)
    return;
  // From another thread the call is queued, so that _OnChannelChange runs in the thread this
  // object lives in.
  if (IsMainThread())
    _OnChannelChange();
  else
    QMetaObject::invokeMethod(this, "_OnChannelChange", Qt::QueuedConnection);
}

void TPluginUi::RefreshChannelProcessing() {}

void TPluginUi::_OnChannelChange() {}

void TPluginUi::DeleteUi(bool /*canSaveParams*/, bool /*canDeletePluginWindow*/)
{
  // Marked first, since deleteLater leaves the object alive until its event loop runs.
  m_closing = true;
  if (thread() == QThread::currentThread())
    delete this;
  else
    deleteLater();
}
