// The host-drawn editor of the built-in elements: the rows and controls it builds from the blocks of
// the leveler, the dither, the limiter, the resampler and the silence element and from a scripted
// block (stepped texts, switches, frequencies, read-only values, fractional and zero steps), the
// values its controls write into its block and the element, the value dialog's scaling, the reset
// to the element's defaults, and the built-in factories that make it.
#include "source/vst/ui/TGenericPluginUi.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TSlider.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TSilencePlugin.h"
#include "source/AudioEngine/TVarneloLimiter.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "source/vst/ui/TPluginParameterValue.h"
#include "support/ViewPluginUiWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Lets the block pointer travel in a QVariant, which is how QSignalSpy keeps signal arguments and
// how the leveler test reads them back.
Q_DECLARE_METATYPE(TRefOpcodes*)

namespace
{
using TViewWindow = TViewPluginUiWindow;

// One parameter of the scripted block.
struct TScriptedParameter
{
  // The tests fill this struct by position, so the order of the fields is part of every scripted
  // case: {2, 0, 1, 0.01, "kHz", 0, false, 0.5, {}, {}} is kind 2 from 0 to 1 in steps of 0.01, in
  // kHz, writable, shown, at 0.5, with no text function and no value list.
  int kind = 2;
  double minimum = 0;
  double maximum = 1;
  double step = 1;
  char const* unit = "";
  int readOnly = 0;
  bool hidden = false;
  double value = 0;
  // The text of a value; none gives an empty text.
  std::function<QString(double)> text;
  // Pairs of shown text and value. A list that isn't empty gives a combo box even where the range
  // alone would give a slider.
  QList<QPair<QString, double>> choices;
};

// A parameter block whose ranges, texts and choices are read straight from a vector, so that a
// test can put any combination before the editor without a real element.
class TScriptedOpcodes : public TOpcodes
{
public:
  // The base class is initialized before the member, so the size is read while the vector is still
  // full; only then is it moved into params.
  explicit TScriptedOpcodes(std::vector<TScriptedParameter> parameters)
      : TOpcodes(int(parameters.size())), params(std::move(parameters))
  {
    SetPluginRef(TPluginRef("Scripted", 1));
  }
  TScriptedOpcodes(TScriptedOpcodes const& other) : TOpcodes(other), params(other.params) {}
  // The object deletes itself, so it has to come from new and may be released only once.
  void Release() override { delete this; }
  // The copy has its own values, and the caller has to release it, as Written does.
  TRefOpcodes* Clone() override { return (new TScriptedOpcodes(*this))->GetRef(); }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  bool IsValidIndex(int index) override { return index >= 0 && index < parameterCount; }
  QString GetParameterName(int index) override { return QStringLiteral("P%1").arg(index); }
  char const* GetParameterKey(int) override { return "p"; }
  void GetParameterRange(int index, TParameterRange* range) override
  {
    TScriptedParameter const& p = params[size_t(index)];
    range->kind = p.kind;
    range->minimum = p.minimum;
    range->maximum = p.maximum;
    range->step = p.step;
    range->unit = p.unit;
    // The read-only mark travels in entryHint; a value of 1 makes the editor show a plain label in
    // place of the value button.
    range->entryHint = p.readOnly;
    range->flagB = p.hidden ? 1 : 0;
  }
  double GetParameter(int index) override
  {
    MarkUnset(index);
    return IsValidIndex(index) ? params[size_t(index)].value : 0.0;
  }
  void SetParameter(int index, double value) override
  {
    // The value is stored only if the base class accepts the index through MarkSet; otherwise the
    // call changes nothing here.
    if (MarkSet(index))
      params[size_t(index)].value = value;
  }
  void GetParameterData(int index, void* buffer, int count) override
  {
    TScriptedParameter const& p = params[size_t(index)];
    QByteArray const text = p.text ? p.text(p.value).toUtf8() : QByteArray();
    // strncpy writes no terminator when the text fills the buffer, hence the zero put into the
    // last byte: with a count of 4, "Stereo" arrives as "Ste". The count must be at least 1.
    std::strncpy(static_cast<char*>(buffer), text.constData(), size_t(count));
    static_cast<char*>(buffer)[count - 1] = 0;
  }
  QList<QPair<QString, double>> GetParameterChoices(int index) override
  {
    return params[size_t(index)].choices;
  }

  std::vector<TScriptedParameter> params;
};

// Makes a text function for evenly spaced values. The lambda captures copies because it lives on
// in the scripted parameter after the arguments are gone. The step must not be 0.
std::function<QString(double)> Texts(QStringList texts, double minimum = 0, double step = 1)
{
  return [=](double v)
  {
    // Rounding keeps fractional steps on their entry: 0.5 with minimum 0 and step 0.25 is entry 2,
    // and 24 with minimum 8 and step 16 is entry 1. Values outside the list give an empty text.
    int const k = int(std::lround((v - minimum) / step));
    return k >= 0 && k < texts.size() ? texts.at(k) : QString();
  };
}

class GenericPluginUi : public ::testing::Test
{
protected:
  // Also called in the middle of tests, to close one case before the next is opened. It leaves all
  // three members null, so the further call that gtest makes after the body finds nothing to do.
  // The block goes last, because the editor was made over it.
  void TearDown() override
  {
    editor.reset();
    window.reset();
    if (block)
      block->opcodes->Release();
    block = nullptr;
  }

  // The editor of the block (attached to the element when there is one), its view built in a window.
  TGenericPluginUi& Open(TRefOpcodes* made, TPlugin* element = nullptr)
  {
    block = made;
    editor = std::make_unique<TGenericPluginUi>(block, block->opcodes->GetPluginRef());
    if (element)
    {
      // Both directions are joined before the view is built: the editor learns its element, and
      // the element gets the editor as its observer.
      editor->SetElement(element);
      element->Dispatch(EOpSetObserver, editor.get());
    }
    window = std::make_unique<TViewWindow>();
    TPluginWindowParams request;
    EXPECT_TRUE(TPluginUi::OpenInWindow(element, editor.get(), window.get(), request, false));
    return *editor;
  }
  TGenericPluginUi& OpenScripted(std::vector<TScriptedParameter> parameters)
  {
    return Open((new TScriptedOpcodes(std::move(parameters)))->GetRef());
  }

  // A parameter of the block the editor hands out when the host reads it.
  double Written(int index) const
  {
    TRefOpcodes* const out = block->opcodes->Clone();
    editor->GetOpcodes(out);
    double const value = out->opcodes->GetParameter(index);
    out->opcodes->Release();
    return value;
  }

  // A null combo gives an empty list, so a row without its combo box fails the comparison and
  // doesn't crash the test.
  static QStringList ComboTexts(QComboBox const* combo)
  {
    QStringList texts;
    for (int k = 0; combo && k < combo->count(); ++k)
      texts << combo->itemText(k);
    return texts;
  }

  // Owned by the fixture but kept as a bare pointer, because it has to be freed through Release
  // and not through delete.
  TRefOpcodes* block = nullptr;
  std::unique_ptr<TGenericPluginUi> editor;
  std::unique_ptr<TViewWindow> window;
};

using EControl = TGenericPluginUi::EControl;
} // namespace

TEST_F(GenericPluginUi, TheBuiltInElementsGetARowPerShownParameterWithTheControlOfItsKind)
{
  struct Case
  {
    char const* element;
    // A function and not a finished block, so that each block is made just before Open takes it
    // over.
    std::function<TRefOpcodes*()> make;
    std::vector<EControl> controls;
    // Left empty where the names are not checked; otherwise it needs one name for each row.
    QStringList names;
  };
  Case const cases[] = {
      {"Leveler",
       &CreateLevelerOpcodes,
       {TGenericPluginUi::ESlider, TGenericPluginUi::ESlider, TGenericPluginUi::ECheckBox,
        TGenericPluginUi::ECheckBox},
       {"Volume Left", "Volume Right", "Stereo Link", "Mix to Mono"}},
      // The hidden "active" switch keeps its row but gets no widgets.
      {"Dither",
       &CreateDitherOpcodes,
       {TGenericPluginUi::EComboBox, TGenericPluginUi::EComboBox, TGenericPluginUi::EComboBox,
        TGenericPluginUi::ENoControl},
       {}},
      {"Limiter",
       &CreateLimiterOpcodes,
       {TGenericPluginUi::ESlider, TGenericPluginUi::ESlider, TGenericPluginUi::ESlider},
       {}},
      // The quality is the preferences' own: the output rate alone is shown.
      {"Resampler", &CreateResamplerOpcodes, {TGenericPluginUi::EComboBox}, {}},
      {"Silence",
       &TSilenceOpcodes::Create,
       {TGenericPluginUi::ESlider, TGenericPluginUi::ESlider},
       {"Start", "End"}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.element);
    TGenericPluginUi& ui = Open(c.make());
    // Has to end the test on a mismatch, as the loop indexes the expected controls by row number.
    ASSERT_EQ(ui.GetRowCount(), int(c.controls.size()));
    for (int i = 0; i < ui.GetRowCount(); ++i)
    {
      SCOPED_TRACE(i);
      EXPECT_EQ(ui.GetRow(i).control, c.controls[size_t(i)]);
      if (!c.names.isEmpty())
      {
        EXPECT_EQ(ui.GetRow(i).name, c.names.at(i));
      }
    }
    TearDown();
  }
}

TEST_F(GenericPluginUi, TheDithersHiddenSwitchHasNoWidgetsAndItsStepsAreListedByTheirTexts)
{
  TGenericPluginUi& ui = Open(CreateDitherOpcodes());
  TGenericPluginUi::TRow const& hidden = ui.GetRow(3);
  // The row still exists at index 3, so row numbers stay equal to parameter indices; only its
  // widget pointers are null.
  EXPECT_FALSE(hidden.nameLabel || hidden.valueButton || hidden.slider || hidden.checkBox || hidden.comboBox);
  EXPECT_EQ(ComboTexts(ui.GetRow(0).comboBox),
            QStringList({" 8 Bits ", "12 Bits ", "16 Bits ", "20 Bits ", "24 Bits "}));
  EXPECT_EQ(ui.GetRow(0).comboBox->currentText(), QStringLiteral("16 Bits "));
  EXPECT_EQ(ui.GetRow(1).comboBox->count(), 3);
}

TEST_F(GenericPluginUi, TheLevelersSwitchesAreCheckBoxesNamedAfterTheParameter)
{
  TGenericPluginUi& ui = Open(CreateLevelerOpcodes());
  TGenericPluginUi::TRow const& link = ui.GetRow(2);
  ASSERT_TRUE(link.checkBox);
  EXPECT_EQ(link.checkBox->text(), QStringLiteral("Stereo Link"));
  EXPECT_TRUE(link.checkBox->isChecked());
  // The check box carries the parameter's name as its own text, so a separate name label would
  // show it twice.
  EXPECT_FALSE(link.nameLabel || link.valueButton || link.unitLabel);
  EXPECT_EQ(ui.GetRow(0).unitLabel->text(), QStringLiteral("dB"));
  EXPECT_EQ(ui.GetRow(0).valueButton->text(), QStringLiteral("0.00"));
}

TEST_F(GenericPluginUi, SteppedTextsChooseBetweenRadioButtonsCheckBoxesSlidersAndCombos)
{
  // Texts made of digits alone say no more than the number does, which is why such a parameter is
  // expected to stay a slider.
  auto digitText = [](double v) { return QString::number(int(v)); };
  struct Case
  {
    char const* what;
    TScriptedParameter parameter;
    EControl control;
  };
  // The cases differ in how many values the range has and what their texts say. From 8 to 24 in
  // steps of 16 there are two values, hence a switch; in steps of 8 there are three, and then
  // digits give a slider and words a combo. With 25 values even word-like texts get a slider,
  // while an explicit value list wins over the 101 values of its range.
  std::vector<Case> const cases = {
      {"two values are a switch whatever the texts",
       {7, 8, 24, 16, "", 0, false, 8, Texts({"Low", "High"}, 8, 16), {}},
       TGenericPluginUi::ERadioButtons},
      {"Off and On", {7, 0, 1, 1, "", 0, false, 0, Texts({"Off", "On"}), {}}, TGenericPluginUi::ECheckBox},
      {"digits only", {7, 8, 24, 8, "", 0, false, 8, digitText, {}}, TGenericPluginUi::ESlider},
      {"words",
       {7, 8, 24, 8, "", 0, false, 8, Texts({"8 bit", "16 bit", "24 bit"}, 8, 8), {}},
       TGenericPluginUi::EComboBox},
      {"25 values",
       {7, 0, 24, 1, "", 0, false, 0, [](double v) { return QStringLiteral("v%1").arg(v); }, {}},
       TGenericPluginUi::ESlider},
      {"a value list",
       {7, 0, 100, 1, "", 0, false, 0, digitText, {{"a", 0}, {"b", 50}}},
       TGenericPluginUi::EComboBox},
      {"kind 5 switch", {5, 0, 1, 1, "", 0, false, 0, Texts({"0", "1"}), {}}, TGenericPluginUi::ECheckBox},
      {"kind 5 range", {5, 0, 10, 1, "", 0, false, 0, digitText, {}}, TGenericPluginUi::ESlider},
      {"kind 1 switch", {1, 0, 1, 1, "", 0, false, 0, {}, {}}, TGenericPluginUi::ECheckBox},
      {"kind 1 range", {1, 0, 9, 1, "", 0, false, 0, {}, {}}, TGenericPluginUi::ESlider},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TGenericPluginUi& ui = OpenScripted({c.parameter});
    ASSERT_EQ(ui.GetRowCount(), 1);
    EXPECT_EQ(ui.GetRow(0).control, c.control);
    TearDown();
  }
  // The loop closed each case again, so the first one is opened once more to look at its two
  // buttons.
  TGenericPluginUi& ui = OpenScripted({cases[0].parameter});
  EXPECT_EQ(ui.GetRow(0).offButton->text(), QStringLiteral("Low"));
  EXPECT_EQ(ui.GetRow(0).onButton->text(), QStringLiteral("High"));
  EXPECT_TRUE(ui.GetRow(0).offButton->isChecked());
  // Choosing "High" writes the maximum.
  ui.GetRow(0).onButton->click();
  // The opened block still has its 8 while the editor hands out 24: the click changed the editor's
  // copy alone.
  EXPECT_EQ(block->opcodes->GetParameter(0), 8.0);
  EXPECT_EQ(Written(0), 24.0);
}

TEST_F(GenericPluginUi, FrequencyTextsComeLastInTheOrderOfTheirNumbers)
{
  // The order follows the written number and not the unit, so "8000 Hz" comes after "96 kHz". The
  // plain "kHz" has no number and gets no entry.
  QStringList const texts = {"Auto", "48 kHz", "44.1 kHz", "96 kHz", "8000 Hz", "kHz"};
  TGenericPluginUi& ui = OpenScripted({{7, 0, 5, 1, "", 0, false, 0, Texts(texts), {}}});
  ASSERT_EQ(ui.GetRow(0).control, TGenericPluginUi::EComboBox);
  EXPECT_EQ(ComboTexts(ui.GetRow(0).comboBox),
            QStringList({"Auto", "44.1 kHz", "48 kHz", "96 kHz", "8000 Hz"}));
  // Picking an entry writes the value it stands for.
  ui.GetRow(0).comboBox->setCurrentIndex(1);
  // Entry 1 of the combo is "44.1 kHz", which stands at place 2 in the unsorted texts, so the
  // value written is 2 and not the combo's index.
  EXPECT_EQ(Written(0), 2.0);
}

TEST_F(GenericPluginUi, ValuesAreShownByKindUnitAndOutputRate)
{
  // Frequencies are stored as a fraction of the sample rate: 0.5 of 44100 is 22050 Hz, shown as
  // 22.05 with the unit kHz. Percentages are stored as a fraction of 1, so 0.25 shows as 25.00.
  TGenericPluginUi& ui = OpenScripted({{2, 0, 1, 0.01, "kHz", 0, false, 0.5, {}, {}},
                                       {2, 0, 1, 0.01, "%", 0, false, 0.25, {}, {}},
                                       {2, 0, 1, 0.01, "hz", 0, false, 0.5, {}, {}},
                                       {1, 0, 100, 1, "", 1, false, 42.7, {}, {}}});
  // Without an element the view is built for 44100 Hz.
  EXPECT_EQ(ui.GetRow(0).valueButton->text(), QStringLiteral("22.05"));
  EXPECT_EQ(ui.GetRow(1).valueButton->text(), QStringLiteral("25.00"));
  EXPECT_EQ(ui.GetRow(2).valueButton->text(), QStringLiteral("22050.00"));
  // A read-only value is a plain label.
  EXPECT_FALSE(ui.GetRow(3).valueButton);
  ASSERT_TRUE(ui.GetRow(3).valueLabel);
  // The fraction is cut off and not rounded: 42.7 would otherwise show as 43.
  EXPECT_EQ(ui.GetRow(3).valueLabel->text(), QStringLiteral("42"));
}

TEST_F(GenericPluginUi, OneShownParameterTakesAllTheHeight)
{
  OpenScripted({{2, 0, 1, 0.01, "", 0, false, 0, {}, {}}});
  auto* grid = qobject_cast<QGridLayout*>(window->GetViewWidget()->layout());
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->rowStretch(0), 1);
  TearDown();
  OpenScripted({{2, 0, 1, 0.01, "", 0, false, 0, {}, {}}, {2, 0, 1, 0.01, "", 0, false, 0, {}, {}}});
  // With two rows neither may claim the spare height, so the stretch of the first one has to stay
  // 0.
  EXPECT_EQ(qobject_cast<QGridLayout*>(window->GetViewWidget()->layout())->rowStretch(0), 0);
}

// A step below 1 used to be truncated to 0 and divided by; a step of 0 or NaN is a continuous slider.
TEST_F(GenericPluginUi, FractionalZeroAndMissingStepsBuildWithoutDividingByZero)
{
  // Both ends count: 1 / 0.25 + 1 is 5, and (24 - 8) / 4 + 1 is 5 as well. A step of 0 or NaN
  // gives 0 for "not stepped". 1e9 / 0.001 would not fit an int, so the count stops at 10000.
  EXPECT_EQ(TGenericPluginUi::CountSteppedValues(0, 1, 0.25), 5);
  EXPECT_EQ(TGenericPluginUi::CountSteppedValues(0, 1, 0), 0);
  EXPECT_EQ(TGenericPluginUi::CountSteppedValues(0, 1, std::nan("")), 0);
  EXPECT_EQ(TGenericPluginUi::CountSteppedValues(0, 1e9, 0.001), 10000);
  EXPECT_EQ(TGenericPluginUi::CountSteppedValues(8, 24, 4), 5);
  // The interval is in thousandths of the range, so a quarter of it is 250. A step of 1 over a
  // range of 0.5 would be 2000 and is held at 1000; 0.1 over a range of 60 would be below 2 and
  // gives 50, as a step of 0 does.
  EXPECT_EQ(TGenericPluginUi::SliderTickInterval(0, 1, 0.25), 250);
  EXPECT_EQ(TGenericPluginUi::SliderTickInterval(0, 0.5, 1), 1000);
  EXPECT_EQ(TGenericPluginUi::SliderTickInterval(0, 1, 0), 50);
  EXPECT_EQ(TGenericPluginUi::SliderTickInterval(-48, 12, 0.1), 50);

  auto quarters = [](double v) { return QString::number(v); };
  TGenericPluginUi& ui =
      OpenScripted({{7, 0, 1, 0.25, "", 0, false, 0.5, {}, {}},
                    {7, 0, 1, 0, "", 0, false, 0.5, quarters, {}},
                    {7, 0, 1, std::nan(""), "", 0, false, 0.5, quarters, {}},
                    {2, 0, 0.5, 1, "", 0, false, 0.5, {}, {}},
                    {7, 0, 1, 0.25, "", 0, false, 0.5, Texts({"a", "b", "c", "d", "e"}, 0, 0.25), {}}});
  ASSERT_EQ(ui.GetRowCount(), 5);
  EXPECT_EQ(ui.GetRow(0).control, TGenericPluginUi::ESlider);
  EXPECT_EQ(ui.GetRow(0).slider->tickInterval(), 250);
  EXPECT_EQ(ui.GetRow(1).control, TGenericPluginUi::ESlider);
  EXPECT_EQ(ui.GetRow(2).control, TGenericPluginUi::ESlider);
  EXPECT_EQ(ui.GetRow(3).slider->tickInterval(), 1000);
  // The value 0.5 lies halfway through the range from 0 to 1, at position 500 of 1000, although
  // this row has no usable step.
  EXPECT_EQ(ui.GetRow(1).slider->value(), 500);
  // Quarter steps with words: a combo of five entries, each writing its own quarter.
  ASSERT_EQ(ui.GetRow(4).control, TGenericPluginUi::EComboBox);
  EXPECT_EQ(ComboTexts(ui.GetRow(4).comboBox), QStringList({"a", "b", "c", "d", "e"}));
  EXPECT_EQ(ui.GetRow(4).comboBox->currentText(), QStringLiteral("c"));
  ui.GetRow(4).comboBox->setCurrentIndex(3);
  // Entry 3 stands for 3 * 0.25. A step cut to a whole number could not reach this value.
  EXPECT_EQ(Written(4), 0.75);
}

TEST_F(GenericPluginUi, ASliderWritesItsValueAndTheLevelersRowsAllFollow)
{
  TGenericPluginUi& ui = Open(CreateLevelerOpcodes());
  // Registered before the spy is made, so that the spy can record the argument of the signal.
  qRegisterMetaType<TRefOpcodes*>();
  QSignalSpy changes(&ui, &TGenericPluginUi::SignalParameterChange);
  ASSERT_TRUE(changes.isValid());
  // Right channel: unlinked it shows its own value.
  ui.GetRow(2).checkBox->click();
  EXPECT_EQ(Written(2), 0.0);
  ui.GetRow(1).slider->setValue(900);
  EXPECT_NEAR(Written(1), 6.0, 1e-4);
  EXPECT_EQ(ui.GetRow(1).valueButton->text(), QStringLiteral("6.00"));
  // Linking again changes the right channel's text through the other row.
  ui.GetRow(2).checkBox->click();
  EXPECT_EQ(ui.GetRow(1).valueButton->text(), QStringLiteral("LINKED"));
  // One signal for each of the three user actions. The right row's text changed by the second
  // click doesn't count as a change of its own.
  ASSERT_EQ(changes.count(), 3);
  // The first signal came from the unlinking, before the slider moved, yet its block now reads 6
  // dB: the signal carries a pointer to the editor's live block and no snapshot of the values.
  EXPECT_NEAR(changes.at(0).at(0).value<TRefOpcodes*>()->opcodes->GetParameter(1), 6.0, 1e-4);
  // The element's own block is left alone: the editor works on its copy.
  EXPECT_EQ(block->opcodes->GetParameter(1), 0.0);
}

TEST_F(GenericPluginUi, BlocksGoInAndOutAndTheElementsReportsRefreshTheControls)
{
  TGenericPluginUi& ui = Open(CreateLimiterOpcodes());
  TRefOpcodes* other = CreateLimiterOpcodes();
  other->opcodes->SetParameter(0, 6.0);
  ui.SetParameterBlock(other);
  EXPECT_NEAR(Written(0), 6.0, 1e-5);
  EXPECT_EQ(ui.GetRow(0).valueButton->text(), QStringLiteral("6.00"));
  // A fresh block with the limiter's defaults, so the 6.0 read from it afterwards can only have
  // come from the editor.
  TRefOpcodes* out = CreateLimiterOpcodes();
  ui.GetParameterBlock(out);
  EXPECT_NEAR(out->opcodes->GetParameter(0), 6.0, 1e-5);
  // Changing the caller's block doesn't by itself refresh the view; _UpdateControls is called with
  // it to move the text and the slider.
  other->opcodes->SetParameter(0, -3.0);
  ui._UpdateControls(other);
  EXPECT_EQ(ui.GetRow(0).valueButton->text(), QStringLiteral("-3.00"));
  EXPECT_EQ(ui.GetRow(0).slider->value(), TGenericPluginUi::SliderPosition(ui.GetRow(0), -3.0));
  // The test made both blocks and frees them while the editor is still open, so the editor must
  // not hold on to either pointer.
  other->opcodes->Release();
  out->opcodes->Release();
}

TEST_F(GenericPluginUi, TheValueDialogScalesKiloHertzAndPercentAndKeepsTheBounds)
{
  struct Case
  {
    char const* unit;
    double typed;
    double written;
  };
  // The typed value is divided by the scale and then kept within 0 to 1: 11.025 / 44.1 is 0.25,
  // while 100 / 44.1 is about 2.27 and becomes 1. For percent, 40 becomes 0.4 and -5 becomes 0.
  // Decibels are taken as typed.
  Case const cases[] = {
      {"kHz", 11.025, 0.25}, {"kHz", 100, 1.0}, {"%", 40, 0.4}, {"%", -5, 0.0}, {"dB", 0.75, 0.75},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.unit).arg(c.typed).toStdString());
    TGenericPluginUi& ui = OpenScripted({{2, 0, 1, 0.01, c.unit, 0, false, 0.5, {}, {}}});
    double shown = -1;
    // Has to be armed before the click, which doesn't return until the dialog is closed; the timer
    // fires inside the dialog's own event loop. If no dialog came up, shown stays -1 and the check
    // after the click fails.
    QTimer::singleShot(0,
                       [&]
                       {
                         auto* dialog =
                             qobject_cast<TPluginParameterValue*>(QApplication::activeModalWidget());
                         if (!dialog)
                           return;
                         shown = dialog->GetEntry()->GetSafeValue();
                         // Typed beyond the shown bounds is kept within them.
                         dialog->GetEntry()->SetMinMax(-1e9, 1e9);
                         dialog->GetEntry()->SetInitValue(c.typed);
                         dialog->accept();
                       });
    ui.GetRow(0).valueButton->click();
    // The dialog has to open on the scaled value: 0.5 shows as 22.05 for kHz, as 50 for percent
    // and as 0.5 for dB.
    double const scale = QLatin1String(c.unit) == QLatin1String("kHz") ? 44.1 : (c.unit[0] == '%' ? 100 : 1);
    EXPECT_NEAR(shown, 0.5 * scale, 1e-3);
    EXPECT_NEAR(Written(0), c.written, 1e-4);
    TearDown();
  }
  // Cancel changes nothing.
  TGenericPluginUi& ui = OpenScripted({{2, 0, 1, 0.01, "", 0, false, 0.5, {}, {}}});
  QTimer::singleShot(0,
                     []
                     {
                       if (QWidget* dialog = QApplication::activeModalWidget())
                         static_cast<QDialog*>(dialog)->reject();
                     });
  ui.GetRow(0).valueButton->click();
  EXPECT_EQ(Written(0), 0.5);
}

TEST_F(GenericPluginUi, AResetGoesBackToTheElementsDefault)
{
  TAudioEngine engine;
  TAudioEngine* const global = g_audioEngine;
  // The engine is a local object, so the global pointer must be put back before the test returns,
  // or later code would use a destroyed engine.
  g_audioEngine = &engine;
  // Registers the leveler with the factory of its block, which gives the reset a default of 0 dB
  // to go back to, as against the -20 dB of the opened block.
  engine.RegisterBuiltInPlugins(LevelerPluginRef(), QStringLiteral("Tolvarine"), QString(), nullptr, nullptr,
                                &CreateLevelerOpcodes, QString());
  TRefOpcodes* made = CreateLevelerOpcodes();
  made->opcodes->SetParameter(0, -20.0);
  TGenericPluginUi& ui = Open(made);
  EXPECT_EQ(ui.GetRow(0).valueButton->text(), QStringLiteral("-20.00"));
  // Emits the slider's own signal in place of the user's gesture, so only the editor's answer to
  // it is tested.
  emit ui.GetRow(0).slider->SignalResetValueRequest();
  EXPECT_EQ(Written(0), 0.0);
  EXPECT_EQ(ui.GetRow(0).valueButton->text(), QStringLiteral("0.00"));
  // The editor is closed while the engine is still in place; only then is the former pointer
  // restored.
  TearDown();
  g_audioEngine = global;
}

TEST_F(GenericPluginUi, TheBuiltInFactoriesMakeItOnceTheUserInterfaceInstalledIt)
{
  // Clears a factory that an earlier test or the start-up may have installed, so that the null
  // result below doesn't depend on the order of the tests.
  SetPluginEditorFactory(1, nullptr);
  TRefOpcodes* leveler = CreateLevelerOpcodes();
  EXPECT_EQ(CreateLevelerEditor(leveler), nullptr);
  InstallGenericEditorFactory();
  struct Case
  {
    char const* name;
    std::function<TPluginUi*()> make;
    // Counts hidden rows too: the dither's 4 includes its switch without widgets.
    int rows;
  };
  Case const cases[] = {
      {"Leveler", [&] { return CreateLevelerEditor(leveler); }, 4},
      {"Leveler defaults", [] { return CreateLevelerEditor(nullptr); }, 4},
      {"Dither & NoiseShaping", [] { return CreateDitherEditor(nullptr); }, 4},
      {"Ravu Ruzuzo", [] { return CreateLimiterEditor(nullptr); }, 3},
      {"Resampler", [] { return CreateResamplerUi(nullptr); }, 1},
      {"Silence", [] { return TSilencePlugin::CreateUi(SilencePluginRef()); }, 2},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each editor is destroyed at the end of its round, so none is left over the leveler block
    // when that is released after the loop.
    std::unique_ptr<TPluginUi> made(c.make());
    auto* generic = qobject_cast<TGenericPluginUi*>(made.get());
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->GetRowCount(), c.rows);
    EXPECT_TRUE(generic->IsHostDrawn());
    EXPECT_EQ(generic->GetKind(), 2);
  }
  // The factory is shared by the whole process; clearing it keeps this test from changing the ones
  // after it.
  SetPluginEditorFactory(1, nullptr);
  leveler->opcodes->Release();
}

TEST_F(GenericPluginUi, TheResamplersOutputRateUsesTheSampleRateCombo)
{
  TRefOpcodes* made = CreateResamplerOpcodes();
  made->opcodes->SetParameter(0, 48000);
  TGenericPluginUi& ui = Open(made);
  QComboBox* const combo = ui.GetRow(0).comboBox;
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->currentData().toInt(), 48000);
  EXPECT_GT(combo->count(), 5);
  // Looks the rate up by the entry's data, since its position depends on which rates the combo
  // offers.
  int const k = combo->findData(96000);
  ASSERT_GE(k, 0);
  combo->setCurrentIndex(k);
  EXPECT_EQ(Written(0), 96000.0);
  TearDown();
  // Rate 0 follows the audio connection: one entry, the connection's rate.
  made = CreateResamplerOpcodes();
  made->opcodes->SetParameter(0, 0);
  TGenericPluginUi& zero = Open(made);
  ASSERT_EQ(zero.GetRow(0).comboBox->count(), 1);
  // The entry's data remains 0 whatever rate its text shows, so the setting still means "follow"
  // and is not pinned to the present rate.
  EXPECT_EQ(zero.GetRow(0).comboBox->itemData(0).toInt(), 0);
}

TEST_F(GenericPluginUi, ControlsReachTheElementAndReadsAskTheElementItself)
{
  TPlugin* const element = CreateLevelerElement(nullptr, nullptr, nullptr);
  TGenericPluginUi& ui = Open(CreateLevelerOpcodes(), element);
  // The same position gave 6 dB on the right row in the leveler test, well above the limit checked
  // below; 20 * log10(1.5) is about 3.52.
  ui.GetRow(0).slider->setValue(900);
  // The element's left volume, read back from the element: above 1.5 times (3.52 dB).
  TRefOpcodes* read = CreateLevelerOpcodes();
  element->GetOpcodes(read, TOpcodes::ETargetAll);
  EXPECT_GT(read->opcodes->GetParameter(0), 3.52);
  // A change that reaches the element without the editor is what a read finds.
  TRefOpcodes* other = CreateLevelerOpcodes();
  other->opcodes->SetParameter(0, -6.0);
  // Goes straight to the element, past the editor and its controls.
  element->SetOpcodes(other, 0);
  element->GetOpcodes(read, TOpcodes::ETargetAll);
  EXPECT_NEAR(read->opcodes->GetParameter(0), -6.0, 1e-5);
  other->opcodes->Release();
  read->opcodes->Release();
  // The editor goes before the element it is attached to: the element has it as its observer, and
  // the editor has the element set.
  TearDown();
  element->Dispatch(EOpDestroy);
}

TEST_F(GenericPluginUi, OpeningTheEditorLocksTheElementsOutputOverTapOn)
{
  TPlugin* const element = CreateLevelerElement(nullptr, nullptr, nullptr);
  // The meters' own switch-on, unlocked, before the editor opens.
  ASSERT_EQ(element->Dispatch(EOpOutputOverTapOn), 0);
  Open(CreateLevelerOpcodes(), element);
  // Locked: the meters' switch-off leaves it on, and a switch-on finds it locked.
  EXPECT_EQ(element->Dispatch(EOpOutputOverTapOff), -1);
  EXPECT_EQ(element->Dispatch(EOpOutputOverTapOn), -1);
  TearDown();
  element->Dispatch(EOpDestroy);
}
