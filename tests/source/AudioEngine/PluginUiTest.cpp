// The editor object's end: the dither and the resampler get their observer back through the
// re-attachment, any other element is left without one.
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/mastersection/TResamplerPlugin.h"

#include <gtest/gtest.h>

namespace
{
intptr_t NoQueue(void*, TPlugin*, int, void*, int, void*)
{
  return 0;
}

QObject* s_owner = nullptr;
std::vector<TPlugin*> s_reattached;

void Reattach(TPlugin* element)
{
  s_reattached.push_back(element);
  element->Dispatch(EOpSetObserver, s_owner);
}
} // namespace

TEST(PluginUi, DestructionGivesTheFixedElementsTheirObserverBack)
{
  QObject owner;
  s_owner = &owner;
  TPluginUi::SetObserverReattachment(&Reattach);
  struct Case
  {
    TPlugin* (*create)(CBQueueDispatcher, void*, TRefOpcodes*);
    bool reattached;
  } const cases[] = {
      {&CreateDitherElement, true}, {&CreateResamplerPlugin, true}, {&CreateLevelerElement, false}};
  for (Case const& c : cases)
  {
    s_reattached.clear();
    TPlugin* handle = c.create(&NoQueue, nullptr, nullptr);
    auto* ui = new TPluginUi(handle->ref);
    ui->SetPlugin(handle);
    handle->Dispatch(EOpSetObserver, ui);
    ui->OnFormatChange(48000, 2, 16);
    EXPECT_EQ(ui->GetSampleRate(), 48000);
    delete ui;
    EXPECT_EQ(s_reattached.size(), c.reattached ? 1u : 0u) << handle->ref.GetName().toStdString();
    EXPECT_EQ(handle->observer.data(), c.reattached ? &owner : nullptr);
    handle->Dispatch(EOpDestroy);
  }
  TPluginUi::SetObserverReattachment(nullptr);
}
