// The host-drawn editor of VST plug-ins without a view of their own, with the test modules: the
// rows of the VST2 parameters (names, labels and texts, also from a plug-in that writes 64 bytes
// without a terminating zero), the VST3 parameters without read-only and bypass ones and their
// controls by step count, edits reported to the plug-in, typed values the plug-in converts or
// refuses, resets and remote control by the parameter's own id, and blocks in and out.
#include "source/vst/ui/TGenericVstPluginUi.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TSlider.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstOpcodes.h"
#include "source/vst/ui/TPluginParameterValue.h"
#include "source/vst/ui/TVstPluginUi.h"
#include "support/ViewPluginUiWindow.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <cstring>
#include <memory>

namespace
{
using TViewWindow = TViewPluginUiWindow;

class GenericVstPluginUi : public TTestModulesFixture
{
protected:
  void TearDown() override
  {
    editor.reset();
    window.reset();
    block.reset();
    qunsetenv("VARNELO_TEST_VST2_LONG_TEXTS");
    TTestModulesFixture::TearDown();
  }

  TGenericVstPluginUi& OpenVst2(char const* module)
  {
    TPluginRef const ref = TPluginRef::Create(QString::fromLatin1(module), 7, "1");
    block = std::make_unique<TVstOpcodes>(ref, TestVst2Module(module), nullptr, 1, 0);
    return Open(ref);
  }
  TGenericVstPluginUi& OpenVst3(char const* module, Tolvarine::FUID const& cid)
  {
    char text[40] = {};
    cid.toRegistryString(text);
    TPluginRef const ref = TPluginRef::Create(QString::fromLatin1(module), 5, QByteArray(text));
    block = std::make_unique<TVstOpcodes>(ref, TestVst3Module(module), nullptr, 1, 0);
    return Open(ref);
  }
  TGenericVstPluginUi& Open(TPluginRef const& ref)
  {
    editor = std::make_unique<TGenericVstPluginUi>(ref, block->RefOpcodes());
    window = std::make_unique<TViewWindow>();
    TPluginWindowParams request;
    EXPECT_TRUE(TPluginUi::OpenInWindow(nullptr, editor.get(), window.get(), request, false));
    return *editor;
  }
  TVst3Plugin* Plugin() const { return block->shell.instance ? block->shell.instance->vst3 : nullptr; }

  static Tolvarine::FUID VariantCid(int kind)
  {
    return Tolvarine::FUID(0x54455354, 0x4741494E, 0x56415249, kind);
  }

  std::unique_ptr<TVstOpcodes> block;
  std::unique_ptr<TGenericVstPluginUi> editor;
  std::unique_ptr<TViewWindow> window;
};
} // namespace

TEST_F(GenericVstPluginUi, AVst2PluginWithoutEditorGetsARowPerParameter)
{
  TGenericVstPluginUi& ui = OpenVst2("TestVst2");
  ASSERT_EQ(ui.GetParameterCount(), 10);
  EXPECT_EQ(ui.GetOutputRate(), 44100.0f);
  for (int i = 0; i < 10; ++i)
  {
    SCOPED_TRACE(i);
    auto const& p = ui.GetParameter(i);
    EXPECT_EQ(p.id, unsigned(i));
    EXPECT_EQ(p.nameLabel->text(), QStringLiteral("Param%1").arg(i));
    EXPECT_EQ(p.unitLabel->text(), i % 2 ? QStringLiteral("dB") : QStringLiteral("%"));
    // VST2 values are plain labels and every control is a 0 .. 1000 slider.
    EXPECT_FALSE(p.valueButton);
    ASSERT_TRUE(p.valueLabel);
    ASSERT_TRUE(p.slider);
    EXPECT_EQ(p.slider->maximum(), 1000);
    EXPECT_EQ(p.slider->tickInterval(), 50);
  }
  // A slider at 500 sends the half value and the plug-in's text follows.
  ui.GetParameter(3).slider->setValue(500);
  auto* effect = ui.GetVst2Effect();
  EXPECT_FLOAT_EQ(effect->getParameter(effect, 3), 0.5f);
  EXPECT_EQ(ui.GetParameter(3).valueLabel->text(), QStringLiteral("0.50"));
  // The block the element reads takes the plug-in's values.
  TVstOpcodes read(*block);
  ui.GetOpcodes(read.RefOpcodes());
  EXPECT_FLOAT_EQ(read.values[3], 0.5f);
  // And a block handed in goes to the plug-in.
  read.values[4] = 0.25f;
  ui.SetOpcodes(read.RefOpcodes());
  EXPECT_FLOAT_EQ(effect->getParameter(effect, 4), 0.25f);
  EXPECT_EQ(ui.GetParameter(4).slider->value(), 250);
  // Remote control addresses VST3 parameters only.
  EXPECT_TRUE(ui.FindParameterAt(QPoint(), ui.GetParameter(4).slider, 0).isEmpty());
}

TEST_F(GenericVstPluginUi, Vst2TextsThatFillTheirBufferAreCutAtItsEnd)
{
  qputenv("VARNELO_TEST_VST2_LONG_TEXTS", "N");
  TGenericVstPluginUi& ui = OpenVst2("TestVst2");
  ASSERT_EQ(ui.GetParameterCount(), 10);
  QString const cut(63, QLatin1Char('N'));
  EXPECT_EQ(ui.GetParameter(0).name, cut);
  EXPECT_EQ(ui.GetParameter(0).unit, cut);
  EXPECT_EQ(ui.PluginParameterString(0), cut);
}

TEST_F(GenericVstPluginUi, Vst3ParametersGetTheControlOfTheirStepCount)
{
  TGenericVstPluginUi& ui = OpenVst3("TestGainParameters", VariantCid(14));
  // Gain, Power, Phase, Mode, Order, Steps, Mix: the read-only meter and the bypass are left out.
  ASSERT_EQ(ui.GetParameterCount(), 7);
  unsigned const ids[] = {0, 100, 101, 200, 201, 300, 400};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(ui.GetParameter(i).id, ids[i]);
  auto const& power = ui.GetParameter(1);
  ASSERT_TRUE(power.offButton && power.onButton);
  EXPECT_EQ(power.offButton->text(), QStringLiteral("Off"));
  EXPECT_EQ(power.onButton->text(), QStringLiteral("On"));
  auto const& phase = ui.GetParameter(2);
  ASSERT_TRUE(phase.checkBox);
  EXPECT_EQ(phase.checkBox->text(), QStringLiteral("Phase"));
  auto const& mode = ui.GetParameter(3);
  ASSERT_TRUE(mode.list);
  EXPECT_EQ(mode.list->count(), 4);
  EXPECT_EQ(mode.list->itemText(2), QStringLiteral("High"));
  auto const& order = ui.GetParameter(4);
  ASSERT_TRUE(order.slider);
  EXPECT_EQ(order.slider->maximum(), 3);
  EXPECT_EQ(order.slider->tickInterval(), 1);
  auto const& steps = ui.GetParameter(5);
  ASSERT_TRUE(steps.slider);
  EXPECT_EQ(steps.slider->maximum(), 30);
  EXPECT_EQ(steps.slider->tickInterval(), 20);
  EXPECT_EQ(steps.slider->singleStep(), 1);
  EXPECT_EQ(steps.slider->pageStep(), 1);
  auto const& mix = ui.GetParameter(6);
  EXPECT_EQ(mix.slider->value(), 250);
  // A continuous slider at 500 sets 0.5; the controller holds it.
  mix.slider->setValue(500);
  EXPECT_DOUBLE_EQ(ui.GetParameter(6).value, 0.5);
  EXPECT_DOUBLE_EQ(Plugin()->GetController()->getParamNormalized(400), 0.5);
  // A list entry is its step.
  mode.list->setCurrentIndex(2);
  EXPECT_NEAR(Plugin()->GetController()->getParamNormalized(200), 2.0 / 3, 1e-9);
  power.onButton->click();
  EXPECT_EQ(Plugin()->GetController()->getParamNormalized(100), 1.0);
}

TEST_F(GenericVstPluginUi, RemoteControlAndResetsUseTheParametersOwnId)
{
  TGenericVstPluginUi& ui = OpenVst3("TestGainParameters", VariantCid(14));
  ASSERT_EQ(ui.GetParameterCount(), 7);
  EXPECT_EQ(ui.FindParameterAt(QPoint(), ui.GetParameter(6).slider, 0), QByteArray("400"));
  EXPECT_EQ(ui.FindParameterAt(QPoint(), ui.GetParameter(1).onButton, 0), QByteArray("100"));
  EXPECT_EQ(ui.FindParameterByTitle(QStringLiteral("Mix")), QByteArray("400"));
  ui.SetParameterValue("400", 0.75);
  EXPECT_DOUBLE_EQ(ui.GetParameterValue("400"), 0.75);
  EXPECT_EQ(ui.GetParameter(6).slider->value(), 750);
  ui.ChangeParameterBy("400", 0.5);
  EXPECT_DOUBLE_EQ(ui.GetParameterValue("400"), 1.0);
  // Ids no row has change nothing.
  ui.SetParameterValue("50", 0.5);
  ui.ChangeParameterBy("6", 0.5);
  EXPECT_EQ(ui.GetParameterValue("50"), 0.0);
  EXPECT_EQ(Plugin()->GetController()->getParamNormalized(50), 0.0);
  // The reset of row 6 takes parameter 400's default, though two parameters before it were skipped.
  emit ui.GetParameter(6).slider->SignalResetValueRequest();
  EXPECT_DOUBLE_EQ(ui.GetParameterValue("400"), 0.25);
  // A value the plug-in reports moves the row of that id.
  ui.OnUpdatedParameter(300, 0.5);
  EXPECT_EQ(ui.GetParameter(5).slider->value(), 15);
  ui.OnUpdatedParameter(12345, 0.5);
}

TEST_F(GenericVstPluginUi, AVst3PluginWithOneParameterTakesAllTheHeightAndTheFactoryPicksThisEditor)
{
  TGenericVstPluginUi& ui = OpenVst3("TestGainStereoOnly", VariantCid(9));
  ASSERT_EQ(ui.GetParameterCount(), 1);
  auto* grid = qobject_cast<QGridLayout*>(window->GetViewWidget()->layout());
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->rowStretch(0), 1);
  EXPECT_EQ(ui.GetParameter(0).name, QStringLiteral("Gain"));
  ASSERT_TRUE(ui.GetParameter(0).valueButton);
  EXPECT_FALSE(ui.GetParameter(0).valueButton->text().isEmpty());
  InstallVstEditorFactories();
  std::unique_ptr<TPluginUi> made(GetPluginEditorFactory(5)(block->ref, block->RefOpcodes(), 0));
  EXPECT_TRUE(qobject_cast<TGenericVstPluginUi*>(made.get()));
  made.reset();
  SetPluginEditorFactory(1, nullptr);
  SetPluginEditorFactory(5, nullptr);
  SetPluginEditorFactory(7, nullptr);
}

TEST_F(GenericVstPluginUi, ATypedValueIsConvertedByThePluginOrRefusedWithAWarning)
{
  TGenericVstPluginUi& ui = OpenVst3("TestGainParameters", VariantCid(14));
  ASSERT_EQ(ui.GetParameterCount(), 7);
  auto type = [&](QString const& text)
  {
    QTimer::singleShot(0,
                       [text]
                       {
                         auto* dialog =
                             qobject_cast<TPluginParameterValue2*>(QApplication::activeModalWidget());
                         if (!dialog)
                           return;
                         dialog->GetEntry()->setText(text);
                         dialog->accept();
                       });
    ui.GetParameter(6).valueButton->click();
  };
  TMessageRecorder recorder(0);
  type(QStringLiteral("0.4"));
  EXPECT_DOUBLE_EQ(ui.GetParameterValue("400"), 0.4);
  EXPECT_DOUBLE_EQ(Plugin()->GetController()->getParamNormalized(400), 0.4);
  EXPECT_TRUE(recorder.texts.isEmpty());
  type(QStringLiteral("loud"));
  EXPECT_DOUBLE_EQ(ui.GetParameterValue("400"), 0.4);
  ASSERT_EQ(recorder.texts.size(), 1);
  EXPECT_TRUE(
      recorder.texts.at(0).startsWith(QStringLiteral("This input cannot be interpreted by this plug-in")));
}

// The rows drawn for a VST2 plug-in that keeps its state as a chunk (its own editor could not be
// used): the element's read takes the chunk (the values alone would lose the state) and a block
// handed in gives it back.
TEST_F(GenericVstPluginUi, AChunkPluginsStateGoesOutAndInAsItsChunk)
{
  TGenericVstPluginUi& ui = OpenVst2("TestVst2Chunks");
  ASSERT_TRUE(block->UsesStateChunks());
  ASSERT_EQ(ui.GetParameterCount(), 10);
  auto* effect = ui.GetVst2Effect();
  ui.GetParameter(2).slider->setValue(500);
  TVstOpcodes read(*block);
  read.chunk.clear();
  ui.GetOpcodes(read.RefOpcodes());
  ASSERT_GE(read.chunk.size(), int(10 * sizeof(float)));
  float values[10];
  std::memcpy(values, read.chunk.constData(), sizeof(values));
  EXPECT_FLOAT_EQ(values[2], 0.5f);
  ui.GetParameter(2).slider->setValue(0);
  EXPECT_FLOAT_EQ(effect->getParameter(effect, 2), 0.0f);
  ui.SetOpcodes(read.RefOpcodes());
  EXPECT_FLOAT_EQ(effect->getParameter(effect, 2), 0.5f);
  EXPECT_EQ(ui.GetParameter(2).slider->value(), 500);
}
