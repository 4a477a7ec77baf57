// The montage chains' VST2 host callback: the answer table on a plug-in of a clip's chain, with and
// without an effect, the pins of the 4-in 2-out variant from the channels its chain connection gave
// it, the rate and block size answered without a call back into the plug-in, the output latency
// from the installed hook, and a display update taken up by the editor's next display tick.
#include "source/vst/Vst2HostAnswers.h"

#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/VSTWrapper.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QLocale>

#include <cstring>
#include <memory>
#include <vector>

using namespace Tolvarine::Vst2;

namespace
{
class TMontageHostCallbackTest : public TTestModulesFixture
{
protected:
  void TearDown() override
  {
    m_plugin.reset();
    QLocale::setDefault(QLocale::c());
    SetOutputLatencyHook(m_installedHook);
    TTestModulesFixture::TearDown();
  }

  // The plug-in opened for a clip's chain (editor context 2), as a slot opens it.
  AEffect* Open(char const* name, QByteArray const& id)
  {
    auto element =
        std::make_unique<VSTWrapper>(TPluginRef::Create(QString::fromLatin1(name), 7, id),
                                     TestVst2Module(name), nullptr, nullptr, nullptr, nullptr, 0, 2048, 1, 2);
    VSTWrapper* const wrapper = element.get();
    m_plugin = std::make_shared<TMontageVstPlugin>(TMontageVstPlugin::EVst2, QString::fromLatin1(name),
                                                   std::move(element), wrapper->PluginInputs(),
                                                   wrapper->PluginOutputs(), true);
    return wrapper->Shell().GetEffect();
  }

  std::shared_ptr<TMontageVstPlugin> m_plugin;
  FnOutputLatencyFrames m_installedHook = SetOutputLatencyHook(nullptr);
};

intptr_t Ask(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
{
  return CB_AudioMasterVstMontage(effect, opcode, index, value, ptr, 0.0f);
}
} // namespace

TEST_F(TMontageHostCallbackTest, TheAnswerTableWithAndWithoutAnEffect)
{
  AEffect* const effect = Open("TestVst2", "1414755890");
  ASSERT_TRUE(effect);
  for (AEffect* e : {effect, static_cast<AEffect*>(nullptr)})
  {
    SCOPED_TRACE(e ? "effect" : "no effect");
    EXPECT_EQ(Ask(e, audioMasterVersion), 2400);
    EXPECT_EQ(Ask(e, audioMasterGetVendorVersion), 3 * 1000 + 1 * 100 + 14);
    EXPECT_EQ(Ask(e, audioMasterVendorSpecific), 1);
    char text[64];
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(Ask(e, audioMasterGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Tolvarine");
    EXPECT_EQ(Ask(e, audioMasterGetProductString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Varnelo Bavo");
    char sizeWindow[] = "sizeWindow";
    char other[] = "sendVstEvents";
    EXPECT_EQ(Ask(e, audioMasterCanDo, 0, 0, sizeWindow), 1);
    EXPECT_EQ(Ask(e, audioMasterCanDo, 0, 0, other), 0);
    EXPECT_EQ(Ask(e, audioMasterGetBlockSize), 2048);
    EXPECT_EQ(Ask(e, audioMasterGetSampleRate), 44100);
    // No editor is open.
    EXPECT_EQ(Ask(e, audioMasterSizeWindow, 300, 200), 0);
    EXPECT_EQ(Ask(e, 9999), 0);
  }
  EXPECT_EQ(Ask(nullptr, audioMasterGetTime), 0);
  EXPECT_NE(Ask(effect, audioMasterGetTime), 0);

  struct
  {
    QLocale::Language language;
    intptr_t code;
  } const languages[] = {{QLocale::French, 3},   {QLocale::German, 2},  {QLocale::Italian, 4},
                         {QLocale::Japanese, 6}, {QLocale::Spanish, 5}, {QLocale::Dutch, 1}};
  for (auto const& l : languages)
  {
    QLocale::setDefault(QLocale(l.language));
    EXPECT_EQ(Ask(effect, audioMasterGetLanguage), l.code) << l.language;
  }

  EXPECT_EQ(Ask(effect, audioMasterGetOutputLatency), 0);
  SetOutputLatencyHook([] { return int32_t(6144); });
  EXPECT_EQ(Ask(effect, audioMasterGetOutputLatency), 6144);
}

// The rate the chain streams at, and 2048: the effect asked both while it opened and was called
// nothing back from inside its own call.
TEST_F(TMontageHostCallbackTest, RateAndBlockSizeAreAnsweredWithoutCallingThePluginBack)
{
  AEffect* const effect = Open("TestVst2", "1414755890");
  ASSERT_TRUE(effect);
  QStringList const calls = CallsOf("TestVst2");
  EXPECT_TRUE(calls.contains("audioMasterGetSampleRate=44100")) << calls.join(' ').toStdString();
  EXPECT_TRUE(calls.contains("audioMasterGetBlockSize=2048")) << calls.join(' ').toStdString();
  EXPECT_TRUE(calls.filter("reentered").isEmpty()) << calls.join(' ').toStdString();
  ASSERT_TRUE(m_plugin->PrepareForProcessing(48000, 2048, 2, false));
  int const before = CallsOf("TestVst2").size();
  EXPECT_EQ(Ask(effect, audioMasterGetSampleRate), 48000);
  EXPECT_EQ(Ask(effect, audioMasterGetBlockSize), 2048);
  EXPECT_EQ(CallsOf("TestVst2").size(), before);
}

// Pins of a 4-in 2-out plug-in: a stereo chain with a mono side-chain connects input pin 2 only;
// a mono chain leaves pin 1 unconnected; without a montage object every pin answers connected.
TEST_F(TMontageHostCallbackTest, PinsFollowTheChannelsOfTheChain)
{
  AEffect* const effect = Open("TestVst2FourInTwoOut", "1414755894");
  ASSERT_TRUE(effect);
  struct
  {
    int inputs;
    int sideChain;
    int outputs;
    int inputPins[5];
    int outputPins[3];
  } const cases[] = {
      {2, 1, 2, {0, 0, 0, 1, 1}, {0, 0, 1}},
      {2, 2, 2, {0, 0, 0, 0, 1}, {0, 0, 1}},
      {1, 0, 1, {0, 1, 1, 1, 1}, {0, 1, 1}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.inputs << " " << c.sideChain << " " << c.outputs);
    m_plugin->inputCount = c.inputs;
    m_plugin->sideChainCount = c.sideChain;
    m_plugin->outputCount = c.outputs;
    for (int pin = 0; pin < 5; ++pin)
      EXPECT_EQ(Ask(effect, audioMasterPinConnected, pin, 0), c.inputPins[pin]) << "input " << pin;
    for (int pin = 0; pin < 3; ++pin)
      EXPECT_EQ(Ask(effect, audioMasterPinConnected, pin, 1), c.outputPins[pin]) << "output " << pin;
  }
  for (int pin = 0; pin < 4; ++pin)
    EXPECT_EQ(Ask(nullptr, audioMasterPinConnected, pin, 0), 0);
}

namespace
{
// An editor that keeps the program changes it is told of.
class TProgramLogUi : public TPluginUi
{
public:
  void OnProgramChanged(int slot) override { changes.push_back(slot); }
  std::vector<int> changes;
};

// Only the editor pointer counts for a display update.
class TBareWindow : public TPluginUiWindow
{
public:
  QByteArray SaveGeometry() const override { return QByteArray(); }
  void RestorePlacement(QByteArray const&, bool) override {}
  bool IsShaded() const override { return false; }
  void SetShaded(bool) override {}
  bool IsWindowVisible() const override { return true; }
  void ShowWindow() override {}
  void HideWindow() override {}
  void RaiseWindow() override {}
  void SetWindowTitleText(QString const&) override {}
  void MoveBy(QPoint const&) override {}
  void AttachUi(TPlugin*, TPluginUi*, int, int) override {}
  void BuildDecorations(TPluginRef const&, int) override {}
  void CreateViewWidget(int, QSize*, void*, bool) override {}
  void PluginViewResized(QSize, bool, bool) override {}
  void PrepareUiRemoval(bool, bool) override {}
  void UiRemoved(bool, bool) override {}
  TPluginUi* GetEditor() const override { return nullptr; }
  QWidget* GetViewWidget() const override { return nullptr; }
  QPoint FrameTopLeft() const override { return QPoint(); }
  void SetPresetNameText(QString const&) override {}
  void RefreshChannelIcon() override {}
};

int s_lookedUpSlot = -1;
int LookUpSlot(TPlugin const*)
{
  return s_lookedUpSlot;
}
} // namespace

// A display update asked from inside the plug-in's call is only noted (0, nothing called); the
// editor's next display tick tells a window of a Master Section slot that the program changed, and
// nothing else: not without a window, not a window of a montage chain.
TEST_F(TMontageHostCallbackTest, ADisplayUpdateReachesTheEditorOfAMasterSectionSlotAtItsNextTick)
{
  AEffect* const effect = Open("TestVst2", "1414755890");
  ASSERT_TRUE(effect);
  EXPECT_EQ(Ask(effect, audioMasterUpdateDisplay), 0) << "no editor";
  TProgramLogUi editor;
  TBareWindow window;
  TVstHostData::AttachEditor(&effect->resvd1, &editor);
  TPluginUi::SetMasterSectionSlotLookup(&LookUpSlot);
  struct
  {
    char const* name;
    bool window;
    int slot;
    std::vector<int> told;
  } const cases[] = {
      {"Master Section slot 2", true, 2, {2}},
      {"montage chain", true, -1, {}},
      {"no window", false, 2, {}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    editor.changes.clear();
    editor.SetWindow(c.window ? &window : nullptr);
    s_lookedUpSlot = c.slot;
    EXPECT_EQ(Ask(effect, audioMasterUpdateDisplay), 0);
    EXPECT_TRUE(editor.changes.empty()) << "nothing from inside the plug-in's call";
    editor.DisplayNotification(0);
    EXPECT_EQ(editor.changes, c.told);
    editor.DisplayNotification(0);
    EXPECT_EQ(editor.changes, c.told) << "one update, one notice";
  }
  editor.SetWindow(nullptr);
  TPluginUi::SetMasterSectionSlotLookup(nullptr);
  TVstHostData::DetachEditor(&effect->resvd1, &editor);
}
