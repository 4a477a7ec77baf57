// The montage chains' host callback, beside the shared table that the plug-in checker program carries
// alone: it reaches the chain's montage object and the editor, which the checker has not.
#include "core/runtime/TThread.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/Vst2HostAnswers.h"

#include <QMetaObject>
#include <QPointer>

using namespace Tolvarine::Vst2;

namespace
{
std::atomic<FnOutputLatencyFrames> g_outputLatencyFrames{nullptr};

// The montage object of the chain slot that runs the effect, null outside a montage chain.
TMontageVstPlugin* MontagePluginOf(AEffect* effect)
{
  auto* const wrapper = dynamic_cast<VSTWrapper*>(TVstHostData::Owner(TVstHostData::Of(effect)));
  return wrapper ? wrapper->montagePlugin : nullptr;
}

intptr_t PinConnection(TMontageVstPlugin const* plugin, int32_t index, intptr_t value)
{
  // 0 connected, 1 not connected.
  if (!plugin)
    return 0;
  if (value == 0)
  {
    switch (index)
    {
    case 0:
      return 0;
    case 1:
      return plugin->inputCount == 1 ? 1 : 0;
    case 2:
      return plugin->sideChainCount != 0 ? 0 : 1;
    case 3:
      return plugin->sideChainCount == 2 ? 0 : 1;
    default:
      return 1;
    }
  }
  if (index == 0)
    return 0;
  return index == 1 && plugin->outputCount != 1 ? 0 : 1;
}

} // namespace

FnOutputLatencyFrames SetOutputLatencyHook(FnOutputLatencyFrames frames)
{
  return g_outputLatencyFrames.exchange(frames);
}

intptr_t CB_AudioMasterVstMontage(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt)
{
  switch (opcode)
  {
  case audioMasterPinConnected:
    return PinConnection(MontagePluginOf(effect), index, value);
  case audioMasterGetSampleRate:
    // Answered, never sent back from inside the plug-in's own call (possibly during its processing).
    if (TMontageVstPlugin const* plugin = MontagePluginOf(effect))
      return intptr_t(plugin->sampleRate.load());
    return 44100;
  case audioMasterGetBlockSize:
    return kMontageChainBlockSize;
  case audioMasterGetOutputLatency:
    if (auto const frames = g_outputLatencyFrames.load())
      return intptr_t(frames());
    return 0;
  case audioMasterSizeWindow:
  {
    QPointer<TPluginUi> const editor =
        qobject_cast<TPluginUi*>(TVstHostData::Editor(TVstHostData::Of(effect)));
    if (!editor)
      return 0;
    int const width = index;
    int const height = int(value);
    // The window lives on the main thread.
    QMetaObject::invokeMethod(
        editor.data(),
        [editor, width, height]
        {
          if (editor)
            editor->ResizeEditorWindow(QSize(width, height), true, true);
        },
        IsMainThread() ? Qt::DirectConnection : Qt::QueuedConnection);
    return 1;
  }
  case audioMasterUpdateDisplay:
    // Often asked from inside processing: only noted, the editor's display tick takes it up.
    if (auto* const editor = qobject_cast<TPluginUi*>(TVstHostData::Editor(TVstHostData::Of(effect))))
      editor->RequestDisplayUpdate();
    return 0;
  default:
    return Vst2HostCallback(effect, opcode, index, value, ptr, opt);
  }
}
