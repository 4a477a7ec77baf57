/*
 * Turns the parameters of a plug-in's opcode block into rows and gives a row a slider, check box,
 * pair of buttons or combo box. The editor works on its own clone of the block: an edit goes from
 * the control into that clone, is shown, and is then handed to the element. Values from outside
 * enter the clone first and reach the widgets through Display. Texts for particular values are
 * probed on throw-away blocks, because probing overwrites the parameter. Rows come from the
 * constructor, widgets from BuildPluginView once a view exists. The last free functions supply
 * format, grid and name width for host-drawn rows.
 */
#include "source/vst/ui/TGenericPluginUi.h"

#include "core/runtime/NumericUtilities.h"
#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "platform/ambrel/TSlider.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/vst/ui/HostDrawnRow.h"
#include "source/vst/ui/TPluginParameterValue.h"
#include "source/workspace/WorkspaceApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalMapper>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
// Upper bound of what CountSteppedValues returns, and so of the entries BuildCombo makes from a
// range: 0 to 1000 in steps of 0.001 would otherwise ask for 1000001 items.
constexpr int kMaxSteppedValues = 10000;

// The constructor and _UpdateControls both filter with this test. They must keep using the same
// one, since _UpdateControls finds the row of a parameter by counting the matches.
bool IsShownKind(int kind)
{
  return kind == 1 || kind == 2 || kind == 5 || kind == 7;
}

TParameterRange RangeOf(TOpcodes* block, int index)
{
  TParameterRange range;
  block->GetParameterRange(index, &range);
  return range;
}

// An empty text counts as off here and as on in IsOnText, so a switch without texts of its own
// passes both tests and becomes a check box.
bool IsOffText(QString const& text)
{
  return text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("0.0") ||
         text.toUpper() == QLatin1String("OFF");
}

bool IsOnText(QString const& text)
{
  return text.isEmpty() || text == QLatin1String("1") || text == QLatin1String("1.0") ||
         text.toUpper() == QLatin1String("ON");
}

// Exact comparison is enough: 0 and 1 have exact float values. A range of 0 to 1 with a step of
// 0.5 is no switch.
bool IsSwitchRange(TGenericPluginUi::TRow const& row)
{
  return row.minimum == 0 && row.maximum == 1 && row.step == 1;
}

// The value's text after setting it on a probe block.
QString ProbeText(TOpcodes* block, int index, double value)
{
  // This overwrites the parameter, so callers pass a block from FreshBlock and not the working
  // block, whose value would be lost.
  block->SetParameter(index, value);
  return block->GetParameterText(index);
}

// An empty result means that the value is shown and edited unscaled. The letter case of the unit
// is ignored and the result has one fixed spelling, so callers can compare it exactly.
QString UnitScaleName(QString const& unit)
{
  if (unit.compare(QLatin1String("kHz"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("kHz");
  if (unit == QLatin1String("%"))
    return QStringLiteral("%");
  if (unit.compare(QLatin1String("Hz"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Hz");
  return QString();
}

// The entry of the combo whose value lies nearest the given one (integers match exactly).
void SelectNearest(QComboBox* combo, double value)
{
  // Stays -1 when the combo is empty or no entry carries data; the selection is then left alone.
  // On a tie the earlier entry wins: with entries 0, 10 and 20 the value 15 selects 10.
  int best = -1;
  double distance = 0;
  for (int k = 0; k < combo->count(); ++k)
  {
    QVariant const data = combo->itemData(k);
    if (!data.isValid())
      continue;
    double const d = std::fabs(data.toDouble() - value);
    if (best < 0 || d < distance)
    {
      best = k;
      distance = d;
    }
  }
  if (best >= 0)
  {
    // Without the blocker the selection would raise currentIndexChanged, and _ValueChanged would
    // treat it as a choice of the user.
    TScopedSignalBlocker const blocker(combo);
    combo->setCurrentIndex(best);
  }
}

// The factory function that InstallGenericEditorFactory registers. Null without a usable block, so
// the constructor's early return is not reached from here.
TPluginUi* MakeGenericEditor(TPluginRef const& ref, TRefOpcodes* block, int /*context*/)
{
  if (!block || !block->opcodes)
    return nullptr;
  return TGenericPluginUi::Create(block, ref);
}
} // namespace

TGenericPluginUi::TGenericPluginUi(TRefOpcodes const* block, TPluginRef const& ref) : TPluginUi(ref, 2, true)
{
  if (!block || !block->opcodes)
    return;
  // The clone belongs to the editor and is released in the destructor. Edits change it first and
  // reach the element through ApplyToElement.
  m_block = block->opcodes->Clone();
  TOpcodes* const b = m_block->opcodes;
  m_rows.reserve(b->parameterCount);
  for (int p = 0; p < b->parameterCount; ++p)
  {
    // Skipped parameters get no row, so a row's position and its parameter index differ: if just
    // the parameters 0 and 3 are shown, they are rows 0 and 1 with the indexes 0 and 3. Slots and
    // signal mappers count in rows, the block in parameter indexes.
    if (!b->IsValidIndex(p) || !b->IsUserParameter(p))
      continue;
    TParameterRange const range = RangeOf(b, p);
    if (!IsShownKind(range.kind))
      continue;
    TRow row;
    row.kind = range.kind;
    row.readOnlyValue = range.entryHint;
    row.minimum = float(range.minimum);
    row.maximum = float(range.maximum);
    row.step = float(range.step);
    row.value = float(b->GetParameter(p));
    row.index = p;
    row.name = b->GetParameterName(p);
    row.unit = QString::fromLatin1(range.unit ? range.unit : "");
    if (row.kind == 5 || row.kind == 7)
      row.valueText = b->GetParameterText(p);
    m_rows.append(row);
  }
}

TGenericPluginUi::~TGenericPluginUi()
{
  if (m_block && m_block->opcodes)
    m_block->opcodes->Release();
}

TGenericPluginUi* TGenericPluginUi::Create(TRefOpcodes const* block, TPluginRef const& ref)
{
  return new TGenericPluginUi(block, ref);
}

// The number of values from minimum to maximum in whole steps, both ends included when the step
// fits. 0 means that the range has no usable steps; ChooseControl then takes a slider.
int TGenericPluginUi::CountSteppedValues(double minimum, double maximum, double step)
{
  // Written as a negated comparison so that a step that is not a number is rejected along with
  // zero and negative ones.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(minimum) || !std::isfinite(maximum))
    return 0;
  double values;
  // From a step of 1 on, everything is cut to whole numbers: 0 to 10 by 2.5 counts as steps of 2
  // and gives 6 values. Smaller steps are rounded, because 0.1 held as a float divides 1 into
  // slightly less than 10 parts; rounding gives 10 and so 11 values, where cutting would lose the
  // last one.
  if (step >= 1)
    values = std::trunc(std::trunc(maximum - minimum) / std::trunc(step));
  else
    values = std::round((maximum - minimum) / step);
  // The lower bound of 1 also covers a maximum below the minimum.
  return int(std::clamp(values + 1, 1.0, double(kMaxSteppedValues)));
}

// The interval is in slider positions, 0 to 1000. A range of 0 to 1 with a step of 0.25 has 4
// steps and a tick every 250 positions; more than 20 steps, or no usable step, give a tick every
// 50.
int TGenericPluginUi::SliderTickInterval(double minimum, double maximum, double step)
{
  double quotient = 20;
  if (step > 0 && std::isfinite(step))
    quotient = std::trunc(std::clamp((maximum - minimum) / step, 0.0, 20.0));
  // No whole step in the range: one tick at each end.
  return quotient < 1 ? 1000 : int(1000 / quotient);
}

// The inverse of SliderPosition. In a range of -10 to 10 the position 250 is -10 + 20 * 0.25 = -5.
// The parameter's step plays no part here.
double TGenericPluginUi::SliderValue(TRow const& row, int position)
{
  return double(row.minimum) + double(row.maximum - row.minimum) * position * 0.001;
}

int TGenericPluginUi::SliderPosition(TRow const& row, double value)
{
  double const span = double(row.maximum) - double(row.minimum);
  // Guards the division below: a range without extent, or a value that is not finite, puts the
  // slider at its start.
  if (!(span > 0) || !std::isfinite(value))
    return 0;
  return std::clamp(RoundToClosestInteger32((value - row.minimum) / span * 1000), 0, 1000);
}

// A block for probing or for defaults, which the caller gives back through ReleaseFresh. It can be
// null. isDefault tells the two sources apart: true for a block made by the engine, false for a
// clone that carries the editor's current values.
TRefOpcodes* TGenericPluginUi::FreshBlock(bool* isDefault)
{
  TRefOpcodes* made =
      g_audioEngine ? g_audioEngine->CreateOpcodes(GetPluginRef(), nullptr, nullptr, 0) : nullptr;
  if (isDefault)
    *isDefault = made && made->opcodes;
  if (made && made->opcodes)
    return made;
  // Without the element's defaults the texts are probed on a copy of the working block.
  return m_block && m_block->opcodes ? m_block->opcodes->Clone() : nullptr;
}

void TGenericPluginUi::ReleaseFresh(TRefOpcodes* block)
{
  if (block && block->opcodes)
    block->opcodes->Release();
}

// The first row of this plug-in holds a sample rate and takes its own path in BuildPluginView and
// Display.
bool TGenericPluginUi::IsResampler() const
{
  return GetPluginRef().GetName() == QLatin1String("Resampler") && GetPluginRef().GetKind() == 1;
}

// Decides from the range and, for kind 7, from probed texts. ERadioButtons is a provisional
// answer: BuildPluginView turns it into a check box when the two texts merely say off and on.
TGenericPluginUi::EControl TGenericPluginUi::ChooseControl(TRow const& row)
{
  switch (row.kind)
  {
  case 7:
  {
    int const values = CountSteppedValues(row.minimum, row.maximum, row.step);
    if (values == 0)
      return ESlider;
    if (values == 2)
      return ERadioButtons;
    TRefOpcodes* const fresh = FreshBlock();
    if (!fresh)
      return values > 24 ? ESlider : EComboBox;
    TOpcodes* const f = fresh->opcodes;
    EControl control = ESlider;
    // A sample rate or a parameter with its own value list gets a combo box however many values
    // the range has; the limit of 24 applies to the others.
    if (f->IsSampleRateParameter(row.index) == 1 || !f->GetParameterValueList(row.index).isEmpty())
      control = EComboBox;
    else if (values <= 24)
    {
      // A minus sign, a decimal point or a letter each count as a non-digit. Texts such as "Low"
      // and "High" therefore lead to a combo box, while plain numbers "1" to "8" stay on a slider,
      // as do empty texts.
      static QRegularExpression const nonDigit(QStringLiteral("[^0-9]"));
      // Cut as in CountSteppedValues, so that the probed values agree with the number of values
      // counted there.
      double const step = row.step >= 1 ? std::trunc(row.step) : row.step;
      for (int k = 0; k < values; ++k)
      {
        QString const text = ProbeText(f, row.index, row.minimum + k * step);
        if (!text.isEmpty() && text.contains(nonDigit))
        {
          control = EComboBox;
          break;
        }
      }
    }
    ReleaseFresh(fresh);
    return control;
  }
  case 5:
    return IsSwitchRange(row) ? ERadioButtons : ESlider;
  case 1:
    if (GetPluginRef().GetKind() == 49)
      return EComboBox;
    return IsSwitchRange(row) ? ERadioButtons : ESlider;
  default:
    return ESlider;
  }
}

void TGenericPluginUi::BuildPluginView(void* /*parent*/, QSize* /*size*/, void** /*nativeView*/,
                                       bool /*useContainer*/, QPoint /*origin*/)
{
  QWidget* const view = GetViewWidget();
  // A repeated call for the same view changes nothing; building again would add a second set of
  // widgets to it.
  if (!view || view == m_builtView)
    return;
  m_builtView = view;
  // Widgets of an earlier view went with it.
  for (TRow& row : m_rows)
  {
    // The pointers are cleared, not deleted. Display tests them before use, so a row stays without
    // widgets until the loop below has made them.
    row.control = ENoControl;
    row.nameLabel = row.valueLabel = row.unitLabel = nullptr;
    row.valueButton = nullptr;
    row.slider = nullptr;
    row.offButton = row.onButton = nullptr;
    row.checkBox = nullptr;
    row.comboBox = nullptr;
  }
  THostDrawnFormat const format = ReadHostDrawnFormat(GetPlugin());
  m_outputRate = format.rate;
  m_outputChannels = format.channels;
  m_formatValue = format.layout;
  QGridLayout* const grid = BeginHostDrawnRows(view, m_rows.size());

  THostDrawnRowBuilder rows(view);

  for (int i = 0; i < m_rows.size(); ++i)
  {
    TRow& row = m_rows[i];
    TParameterRange const range = RangeOf(m_block->opcodes, row.index);
    // Such a row stays in m_rows with ENoControl and leaves its grid row empty. Keeping it
    // preserves the numbering that the mappers and _UpdateControls rely on.
    if (range.flagB != 0)
      continue;
    rows.BeginRow(row, i, row.readOnlyValue != 1);

    row.control = ChooseControl(row);
    QWidget* control = nullptr;
    QWidget* second = nullptr;
    switch (row.control)
    {
    case ESlider:
    {
      rows.MakeSlider(row);
      // Sliders run over 1000 positions whatever the range; SliderValue and SliderPosition
      // convert. One single step is therefore 1% of the range and a page step 10%.
      row.slider->setRange(0, 1000);
      row.slider->setTickInterval(SliderTickInterval(row.minimum, row.maximum, row.step));
      row.slider->setSingleStep(10);
      row.slider->setPageStep(100);
      control = row.slider;
      break;
    }
    case ERadioButtons:
    case ECheckBox:
    {
      QString offText;
      QString onText;
      // Kind 1 has no texts to probe, so both stay empty and its switches become check boxes.
      if (row.kind == 5 || row.kind == 7)
      {
        if (TRefOpcodes* const fresh = FreshBlock())
        {
          offText = ProbeText(fresh->opcodes, row.index, row.minimum).trimmed();
          onText = ProbeText(fresh->opcodes, row.index, row.maximum).trimmed();
          ReleaseFresh(fresh);
        }
      }
      // "Off" and "On" or "0" and "1" give a check box. A pair such as "Mono" and "Stereo" needs
      // two buttons, as a check box could not name both states.
      if (IsOffText(offText) && IsOnText(onText))
      {
        row.control = ECheckBox;
        // The check box shows the name: the row keeps no name, value or unit widgets.
        control = rows.MakeCheckBox(row, QString());
      }
      else
      {
        row.control = ERadioButtons;
        rows.MakeOnOffButtons(row, offText, onText);
        control = row.offButton;
        second = row.onButton;
      }
      break;
    }
    case EComboBox:
      BuildCombo(row, i, rows.Box());
      // The Resampler's first combo is left out of the mapper: the handler passed to
      // FillSampleRateCombo in BuildCombo is meant for it.
      if (!IsResampler() || i != 0)
      {
        connect(row.comboBox, qOverload<int>(&QComboBox::currentIndexChanged), rows.ValueMapper(),
                qOverload<>(&QSignalMapper::map));
        rows.ValueMapper()->setMapping(row.comboBox, i);
      }
      control = row.comboBox;
      break;
    case ENoControl:
      break;
    }
    if (control)
      rows.Box()->addWidget(control, 1);
    if (second)
      rows.Box()->addWidget(second, 1);
    grid->addWidget(rows.Frame(), i, 1);
  }
  // The slots are connected after the loop, so signals raised while the controls are set up do not
  // pass through the mappers into the editor. The number a mapper sends is the row number.
  connect(rows.ValueMapper(), &QSignalMapper::mappedInt, this, &TGenericPluginUi::_ValueChanged);
  connect(rows.EditMapper(), &QSignalMapper::mappedInt, this, &TGenericPluginUi::_EditValue);
  connect(rows.ResetMapper(), &QSignalMapper::mappedInt, this, &TGenericPluginUi::_SliderReset);
  Display(-1, true);
}

void TGenericPluginUi::BuildCombo(TRow& row, int i, QHBoxLayout* box)
{
  box->addItem(new QSpacerItem(20, 10, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
  row.comboBox = new QComboBox(box->parentWidget());
  row.comboBox->setMaxVisibleItems(20);
  // Holds until the end of the function: adding the first item to an empty combo box selects it
  // and would raise a change signal.
  TScopedSignalBlocker const blocker(row.comboBox);
  TRefOpcodes* const fresh = FreshBlock();
  TOpcodes* const f = fresh ? fresh->opcodes : nullptr;
  QList<QPair<double, QString>> const list =
      f ? f->GetParameterValueList(row.index) : QList<QPair<double, QString>>();
  bool const sampleRate = f && f->IsSampleRateParameter(row.index) == 1;
  double const step = row.step >= 1 ? std::trunc(row.step) : row.step;
  // At least one entry, even for a range without usable steps, where CountSteppedValues gives 0.
  int const entries =
      list.isEmpty() ? std::max(1, CountSteppedValues(row.minimum, row.maximum, row.step)) : list.size();
  if (sampleRate)
  {
    // The handler outlives this call, so it holds a guarded pointer and does nothing once the
    // editor is deleted.
    QPointer<TGenericPluginUi> self(this);
    FillSampleRateCombo(row.comboBox, 44100,
                        [self, i](int)
                        {
                          if (self)
                            self->_ValueChanged(i);
                        });
  }
  else if (row.kind == 1)
  {
    for (int k = 0; k < entries; ++k)
    {
      int const v = int(k * step + row.minimum);
      row.comboBox->addItem(QString::number(v), v);
    }
  }
  else
  {
    // Texts in Hz or kHz go to the end, ordered by their frequency; other texts keep their order.
    QMultiMap<int, QPair<QString, double>> frequencies;
    for (int k = 0; k < entries; ++k)
    {
      QString text;
      double value;
      if (!list.isEmpty())
      {
        text = list.at(k).second;
        value = std::trunc(list.at(k).first);
      }
      else
      {
        // The value stored with the entry is the one probed for its text, and _ValueChanged later
        // writes it to the block. With a minimum of 2 and a step of 3, entry 2 is 8.
        value = step >= 1 ? double(int(k * step + row.minimum)) : row.minimum + k * step;
        text = f ? ProbeText(f, row.index, value) : QString::number(value);
      }
      if (text.contains(QLatin1String("hz"), Qt::CaseInsensitive))
      {
        int const space = text.indexOf(QLatin1Char(' '));
        // The sort key is read from the part before the blank; a text without one gets no entry.
        if (space < 0)
          continue;
        // The factor of 100 keeps two decimals in the whole-number key: 44.1 becomes 4410 and 48
        // becomes 4800. The map takes several entries per key, so equal numbers don't displace
        // each other.
        frequencies.insert(RoundToClosestInteger32(100 * text.left(space).trimmed().toDouble()),
                           {text, value});
        continue;
      }
      row.comboBox->addItem(text, value);
    }
    for (auto it = frequencies.cbegin(); it != frequencies.cend(); ++it)
      row.comboBox->addItem(it.value().first, it.value().second);
  }
  // The combo box shows the text with its unit itself. Each of these widgets may be missing from
  // the row.
  for (QWidget* w : {static_cast<QWidget*>(row.valueLabel), static_cast<QWidget*>(row.valueButton),
                     static_cast<QWidget*>(row.unitLabel)})
    if (w)
      w->hide();
  ReleaseFresh(fresh);
}

// Brings one row, or each row for an index of -1, in line with the working block. The index is a
// row number. With updateControls false the labels and value texts are refreshed but sliders,
// buttons and check boxes are not moved.
void TGenericPluginUi::Display(int index, bool updateControls)
{
  if (!m_block || !m_block->opcodes)
    return;
  TOpcodes* const b = m_block->opcodes;
  for (int i = 0; i < m_rows.size(); ++i)
  {
    if (index >= 0 && i != index)
      continue;
    TRow& row = m_rows[i];
    if (row.kind == 5 || row.kind == 7)
    {
      row.valueText.clear();
      if (i == 0 && IsResampler() && row.comboBox)
      {
        int const v = int(b->GetParameter(row.index));
        // A rate of 0 in the block has no entry of its own among the rates. The combo then holds a
        // single entry with the data 0, labelled with the configured preferred rate, or 44100
        // without a configuration.
        if (v != 0)
        {
          // The handler connected at the first fill stays.
          FillSampleRateCombo(row.comboBox, v, {});
          SelectSampleRateInCombo(row.comboBox, v, BDoBlockSignals);
        }
        else
        {
          TScopedSignalBlocker const blocker(row.comboBox);
          row.comboBox->clear();
          int const rate = g_audioStreamingConfig ? g_audioStreamingConfig->preferredSampleRate : 44100;
          QString const text = QStringFromFrequency(rate, 16, nullptr, 257, 440.0);
          row.comboBox->addItem(Icon(QStringLiteral("speaker 16")), text, 0);
          row.comboBox->setCurrentIndex(0);
          row.valueText = text;
        }
      }
      // Filled already when the branch above put the preferred rate there; the block's text would
      // replace it.
      if (row.valueText.isEmpty())
        row.valueText = b->GetParameterText(row.index);
      m_valueText = row.valueText;
    }
    else
    {
      row.value = float(b->GetParameter(row.index));
      if (row.kind == 1)
        m_valueText = QString::asprintf("%d", int(row.value));
      else
      {
        // For these units the block holds a fraction, which is scaled for display alone. At an
        // output rate of 48000 a value of 0.25 shows as 12000.00 in Hz or 12.00 in kHz; 0.5 in %
        // shows as 50.00.
        QString const scale = UnitScaleName(row.unit);
        double shown = row.value;
        if (scale == QLatin1String("Hz"))
          shown = double(m_outputRate) * row.value;
        else if (scale == QLatin1String("kHz"))
          shown = double(m_outputRate) * row.value / 1000;
        else if (scale == QLatin1String("%"))
          shown = double(row.value) * 100;
        m_valueText = QString::asprintf("%.2f", shown);
      }
    }
    m_nameText = row.name;
    m_unitText = row.unit;
    if (row.nameLabel)
      row.nameLabel->setText(m_nameText);
    // Buttons and combo boxes state the value themselves, so their rows need no value text.
    if (!row.offButton && !row.comboBox)
    {
      if (row.valueLabel)
        row.valueLabel->setText(m_valueText);
      if (row.valueButton)
        row.valueButton->setText(m_valueText);
    }
    if (row.unitLabel)
      row.unitLabel->setText(m_unitText);
    if (!updateControls)
      continue;
    double const value = row.kind == 5 || row.kind == 7 ? b->GetParameter(row.index) : row.value;
    // On means above the middle of the range, so a value exactly halfway, 0.5 between 0 and 1,
    // shows as off.
    bool const on = value > (double(row.minimum) + double(row.maximum)) / 2;
    if (row.slider)
    {
      // Moving the slider from code must not raise a change: _ValueChanged calls Display, and the
      // rounded slider position would be written back over the exact value.
      TScopedSignalBlocker const blocker(row.slider);
      row.slider->setValue(SliderPosition(row, value));
    }
    if (row.offButton && row.onButton)
    {
      TScopedSignalBlocker const offBlocker(row.offButton);
      TScopedSignalBlocker const onBlocker(row.onButton);
      row.offButton->setChecked(!on);
      row.onButton->setChecked(on);
    }
    if (row.checkBox)
    {
      TScopedSignalBlocker const blocker(row.checkBox);
      row.checkBox->setChecked(on);
      row.checkBox->setText(row.name);
    }
    if (row.comboBox && !(i == 0 && IsResampler()))
      SelectNearest(row.comboBox, value);
  }
}

// Takes a row number and passes on the parameter index together with the whole working block.
// Without an element the edit stays in the working block.
void TGenericPluginUi::ApplyToElement(int i)
{
  if (TPlugin* element = GetPlugin(); element && i >= 0 && i < m_rows.size())
    element->SetOpcodes(m_block, m_rows.at(i).index);
}

// Reached through the value mapper with the row number. Reads the control, writes the working
// block, refreshes the display, then tells the element and the listeners, so both receive a block
// that already holds the new value.
void TGenericPluginUi::_ValueChanged(int i)
{
  if (!m_block || i < 0 || i >= m_rows.size())
    return;
  TRow& row = m_rows[i];
  double value = row.value;
  switch (row.control)
  {
  case ESlider:
    value = SliderValue(row, row.slider->value());
    break;
  case EComboBox:
  {
    QVariant const data = row.comboBox->currentData();
    // An entry without data, or an empty combo box, stands for no value: the block is left as it
    // is.
    if (!data.isValid())
      return;
    value = data.toDouble();
    break;
  }
  case ECheckBox:
    value = row.checkBox->isChecked() ? row.maximum : row.minimum;
    break;
  case ERadioButtons:
    value = row.offButton->isChecked() ? row.minimum : row.maximum;
    break;
  case ENoControl:
    return;
  }
  TOpcodes* const b = m_block->opcodes;
  row.value = float(value);
  b->SetParameter(row.index, value);
  // Read back because the block has the last word on the value it keeps; row and display follow
  // that.
  row.value = float(b->GetParameter(row.index));
  Display(i, true);
  // The leveler's texts depend on each other (a linked right channel).
  if (GetPluginRef().GetName() == QLatin1String("Leveler"))
    Display(-1, true);
  ApplyToElement(i);
  emit SignalParameterChange(m_block);
}

void TGenericPluginUi::_SliderReset(int i)
{
  if (!m_block || i < 0 || i >= m_rows.size())
    return;
  bool isDefault = false;
  TRefOpcodes* const fresh = FreshBlock(&isDefault);
  if (!fresh)
    return;
  TRow& row = m_rows[i];
  // Without the element's defaults there is nothing to go back to.
  if (isDefault)
  {
    // The default goes into the working block before ApplyToElement, which passes that block on.
    row.value = float(fresh->opcodes->GetParameter(row.index));
    m_block->opcodes->SetParameter(row.index, row.value);
    ApplyToElement(i);
  }
  ReleaseFresh(fresh);
  Display(i, true);
}

// Lets the user type a value for the row. The dialog works in displayed units, so values are
// multiplied by the scale on the way in and divided by it on the way out: with kHz at a rate of
// 48000 the scale is 48, 0.25 appears as 12, and an entry of 6 is stored as 0.125.
void TGenericPluginUi::_EditValue(int i)
{
  if (!m_block || i < 0 || i >= m_rows.size())
    return;
  QWidget* const view = GetViewWidget();
  if (!GetWindow() || !view)
    return;
  TRow& row = m_rows[i];
  QString const scaleName = UnitScaleName(row.unit);
  // The dialog shows what the row shows; its bounds follow the same scale.
  double scale = 1;
  if (scaleName == QLatin1String("kHz"))
    scale = double(m_outputRate) / 1000;
  else if (scaleName == QLatin1String("%"))
    scale = 100;
  // An output rate of 0 would make the scale 0 and the division after the dialog meaningless.
  if (!(scale > 0))
    scale = 1;
  TPluginParameterValue dialog(view->window());
  dialog.Setup(row.kind == 1 || row.kind == 7 ? 0 : 3, row.unit, row.minimum * scale, row.maximum * scale,
               double(row.value) * scale);
  TWorkspaceApplication* const application = GetWorkspaceApplication();
  if (application)
    application->EnterValueEntryDialog();
  // The dialog runs its own event loop, in which the editor may be deleted. No member, nor the row
  // reference, may be used after exec before this pointer has been tested.
  QPointer<TGenericPluginUi> self(this);
  int const result = dialog.exec();
  // Called before the early return below, so that every Enter has its Leave after a cancelled
  // dialog or a deleted editor too.
  if (application)
    application->LeaveValueEntryDialog();
  if (!self || result != QDialog::Accepted || !m_block)
    return;
  // Limited after scaling back, in the block's own units, so the result lies within the range
  // whatever was typed.
  double const value = std::clamp(double(dialog.GetEntry()->GetSafeValueFloat()) / scale, double(row.minimum),
                                  double(row.maximum));
  row.value = float(value);
  m_block->opcodes->SetParameter(row.index, value);
  ApplyToElement(i);
  Display(i, true);
}

// Takes over the whole block, including parameters without a row, and does not write to the
// element.
void TGenericPluginUi::_UpdateControls(TRefOpcodes const* block)
{
  if (!block || !m_block)
    return;
  TOpcodes* const b = m_block->opcodes;
  b->CopyFrom(block);
  int r = 0;
  // Walks the parameters with the same tests as the constructor, so the r-th match belongs to row
  // r. A change to the filter in one place has to be made in the other; the bound on r keeps the
  // walk inside the rows.
  for (int p = 0; p < b->parameterCount && r < m_rows.size(); ++p)
  {
    if (!b->IsValidIndex(p) || !b->IsUserParameter(p))
      continue;
    TParameterRange const range = RangeOf(b, p);
    if (!IsShownKind(range.kind))
      continue;
    m_rows[r].value = float(b->GetParameter(p));
    if (range.kind == 5 || range.kind == 7)
      m_rows[r].valueText = b->GetParameterText(p);
    ++r;
  }
  Display(-1, true);
}

// Unlike _UpdateControls, this copies just the parameters that have a row; the others keep their
// value in the working block.
void TGenericPluginUi::SetParameterBlock(TRefOpcodes const* block)
{
  if (!block || !block->opcodes || !m_block)
    return;
  {
    // GetParameterBlock copies the working block under the same mutex, so it cannot catch this
    // loop half done. The lock ends before Display touches the widgets.
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    for (TRow& row : m_rows)
    {
      double const v = block->opcodes->GetParameter(row.index);
      row.value = float(v);
      m_block->opcodes->SetParameter(row.index, v);
    }
  }
  Display(-1, true);
}

void TGenericPluginUi::GetParameterBlock(TRefOpcodes* block)
{
  if (!block || !block->opcodes || !m_block)
    return;
  std::lock_guard<std::recursive_mutex> lock(GetMutex());
  block->opcodes->CopyFrom(m_block);
}

void TGenericPluginUi::GetOpcodes(TRefOpcodes* r)
{
  if (!r || !r->opcodes)
    return;
  // Not through the handle: its read asks the observer, which is this editor.
  if (TPlugin* element = GetPlugin(); element && element->element)
    element->element->GetOpcodes(r);
  else
    GetParameterBlock(r);
}

// Stores the rate that Display and _EditValue scale by. Texts already shown keep the old scale
// until the next Display.
void TGenericPluginUi::SetAudioFormat(int sampleRate, int channels, int formatValue)
{
  // The qualified call matters: this class's own SetFormat forwards to SetAudioFormat, so an
  // unqualified one would recurse endlessly.
  TPluginUi::SetFormat(sampleRate, channels, formatValue);
  std::lock_guard<std::recursive_mutex> lock(GetMutex());
  m_outputRate = float(sampleRate);
  m_outputChannels = channels;
}

void TGenericPluginUi::SetFormat(int sampleRate, int channels, int channelLayout)
{
  SetAudioFormat(sampleRate, channels, channelLayout);
}

QSize TGenericPluginUi::GetDefaultViewSize()
{
  QWidget* const view = GetViewWidget();
  // Without a view the size is (-1, -1), which Qt treats as invalid.
  return view ? view->minimumSizeHint() : QSize(-1, -1);
}

void InstallGenericEditorFactory()
{
  SetPluginEditorFactory(1, &MakeGenericEditor);
}

// Not a pure query: besides reading the format it sends EOpOutputOverTapOn to the element. A rate
// or channel count of 0 or less leaves the default of THostDrawnFormat in place, while the layout
// is taken as it comes.
THostDrawnFormat ReadHostDrawnFormat(TPlugin* element)
{
  THostDrawnFormat format;
  if (!element)
    return format;
  int const rate = element->Dispatch(EOpGetOutputRate);
  int const channels = element->Dispatch(EOpGetOutputChannels);
  if (rate > 0)
    format.rate = float(rate);
  if (channels > 0)
    format.channels = channels;
  format.layout = element->Dispatch(EOpGetChannelLayout);
  element->Dispatch(EOpOutputOverTapOn, nullptr, 1);
  return format;
}

// Expects a view without a layout, since a widget takes just one. The grid belongs to the view;
// callers put their rows into column 1, as column 0 holds the side strip.
QGridLayout* BeginHostDrawnRows(QWidget* view, int rowCount)
{
  if (auto* frame = qobject_cast<QFrame*>(view))
    frame->setFrameShape(QFrame::StyledPanel);
  view->resize(100, 10);
  auto* const grid = new QGridLayout(view);
  grid->setSpacing(1);
  grid->setContentsMargins(0, 0, 0, 0);
  // A lone row takes the spare height.
  if (rowCount == 1)
    grid->setRowStretch(0, 1);
  auto* const side = new QVBoxLayout;
  auto* const hidden = new QLabel(view);
  hidden->hide();
  side->addWidget(hidden);
  // The expanding spacer lets the side strip absorb height next to the first two grid rows.
  side->addItem(new QSpacerItem(0, 100, QSizePolicy::Minimum, QSizePolicy::Expanding));
  grid->addLayout(side, 0, 0, 2, 1);
  return grid;
}

// A fixed measure in the common font, independent of the actual names, so rows that use it get the
// same name width.
int HostDrawnNameWidth()
{
  return QFontMetrics(TCommonFontSet::Font(2, 0)).horizontalAdvance(QStringLiteral("AAAAAAAAAAAAAA"));
}
