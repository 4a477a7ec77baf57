/*
 * Draws the editor of a VST plug-in as one row per parameter and keeps controls, row values and
 * plug-in in step. The constructor copies the block and fills m_parameters; BuildPluginView later
 * turns them into widgets, whose signals arrive through mappers carrying the row number. A VST 3
 * edit runs through ReportEdit to controller and component handler, a VST 2 edit goes straight to
 * the effect under the instance mutex. UpdateControls then writes the texts and positions back
 * with signals blocked. Code that swaps whole states holds the editor mutex while it changes
 * values and releases it before redrawing.
 */
#include "source/vst/ui/TGenericVstPluginUi.h"

#include "core/runtime/NumericUtilities.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "platform/ambrel/TSlider.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstOpcodes.h"
#include "source/vst/ui/TGenericPluginUi.h"
#include "source/vst/ui/TPluginParameterValue.h"
#include "source/vst/ui/TVstPluginUi.h"
#include "source/vst/ui/VstPresetsMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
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

using namespace Tolvarine;
using namespace Tolvarine::Vst2;

namespace
{
// Name of the dynamic property that ties a control to its parameter id: set when a row is built,
// read by FindParameterAt.
char const* const kParamIdProperty = "_ambrel_ParamId";

QString FromText128(Tolvarine::Vst::TChar const* text)
{
  // A text that fills all 128 units has no terminating zero, so the bound is tested before the
  // unit is read.
  int n = 0;
  while (n < 128 && text[n])
    ++n;
  return QString::fromUtf16(text, n);
}

// The comparison is exact: "0" counts as plain off, but "0.00" or "Mono" is wording worth showing,
// and the row then gets two labelled buttons instead of a check box.
bool IsOffText(QString const& text)
{
  return text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("0.0");
}

bool IsOnText(QString const& text)
{
  return text.isEmpty() || text == QLatin1String("1") || text == QLatin1String("1.0");
}

int ControlPosition(TGenericVstPluginUi::TParameter const& p)
{
  double const span = p.maximum - p.minimum;
  // Written as a negation so that a NaN span is caught too, as well as an empty or reversed range
  // that would break the division below.
  if (!(span > 0))
    return 0;
  double position;
  if (p.stepCount == 1)
    position = p.value;
  else if (p.stepCount > 1)
    position = p.stepCount * (p.value - p.minimum) / span;
  else
    position = 1000 * (p.value - p.minimum) / span;
  return RoundToClosestInteger32(position);
}
} // namespace

// Asks the effect for one text by opcode and parameter index; without effect the result is a null
// string. The callers here hold the instance mutex around it, and they choose the decoding: UTF-8
// for names and units, Latin-1 for value texts.
QString ReadVst2ParameterText(AEffect* effect, int opcode, int index, bool latin1)
{
  if (!effect)
    return QString();
  char text[64] = {};
  effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
  // Ends the string even when the plug-in filled the whole buffer without a terminator.
  text[sizeof(text) - 1] = 0;
  return latin1 ? QString::fromLatin1(text) : QString::fromUtf8(text);
}

// Collects the rows' data without creating any widget. Each early return leaves an editor with no
// rows, which the other methods must cope with: m_block stays null when the given block holds no
// TVstOpcodes.
TGenericVstPluginUi::TGenericVstPluginUi(TPluginRef const& ref, TRefOpcodes* block) : TPluginUi(ref, 2, true)
{
  auto* given = block ? dynamic_cast<TVstOpcodes*>(block->opcodes) : nullptr;
  if (!given)
    return;
  // The editor works on its own copy, which the destructor deletes; the caller's block is left
  // alone.
  m_block = new TVstOpcodes(*given);
  m_shell = m_block->shell;
  TVstInstance* const instance = m_shell.instance;
  if (!instance)
    return;
  AEffect* const effect = instance->effect;
  // For a plug-in that keeps its state as a chunk, the value list is rebuilt from the live effect.
  // This has to come before the VST 2 rows are made, since their number is the size of this list.
  if (m_shell.UsesStateChunks() && effect)
  {
    QMutexLocker lock(&instance->mutex);
    // The count comes from the plug-in, so a negative one is turned into an empty list.
    int const count = std::max(0, int(effect->numParams));
    m_block->values.resize(count);
    for (int i = 0; i < count; ++i)
      m_block->values[i] = effect->getParameter(effect, i);
  }
  if (TVst3Plugin* plugin = instance->vst3)
  {
    if (!plugin->EnsureController())
      return;
    // The values below are read from the controller, so it must first take over the component's
    // state; otherwise the rows could start with values the component doesn't have.
    plugin->SyncControllerFromComponent();
    Tolvarine::Vst::IEditController* const controller = plugin->GetController();
    int32 const count = plugin->GetParameterCount();
    // k counts the plug-in's parameters, not the rows: if parameter 0 is skipped, parameter 1
    // lands in row 0. That is why later calls to the plug-in use the stored id, never the row
    // number.
    for (int32 k = 0; k < count; ++k)
    {
      // Read-only, program-change and bypass parameters get no row.
      Tolvarine::Vst::ParameterInfo info{};
      if (!plugin->GetVisibleParameterInfo(k, info))
        continue;
      TParameter p;
      p.id = info.id;
      p.value = controller->getParamNormalized(info.id);
      p.stepCount = std::max(0, int(info.stepCount));
      // Step size in normalized units: 4 steps give 0.25. A continuous parameter gets 0.001, one
      // position of its 0 to 1000 slider.
      p.step = p.stepCount > 0 ? 1.0 / p.stepCount : 0.001;
      p.title = FromText128(info.title);
      p.name = FromText128(info.shortTitle);
      // The short title is preferred because of the narrow name column; the full title stands in
      // when it is empty.
      if (p.name.isEmpty())
        p.name = p.title;
      p.unit = FromText128(info.units);
      m_parameters.append(p);
    }
    return;
  }
  if (!effect)
    return;
  QMutexLocker lock(&instance->mutex);
  int const count = m_block->values.size();
  m_parameters.reserve(count);
  for (int i = 0; i < count; ++i)
  {
    TParameter p;
    // A VST 2 parameter has no id of its own, so its index serves as one. Here id, row number and
    // index into the block's values are the same.
    p.id = unsigned(i);
    p.value = effect->getParameter(effect, i);
    p.name = ReadVst2ParameterText(effect, effGetParamName, i, false);
    p.unit = ReadVst2ParameterText(effect, effGetParamLabel, i, false);
    m_parameters.append(p);
  }
}

TGenericVstPluginUi::~TGenericVstPluginUi()
{
  delete m_block;
}

TVst3Plugin* TGenericVstPluginUi::GetVst3Plugin() const
{
  return m_shell.instance ? m_shell.instance->vst3 : nullptr;
}

QString TGenericVstPluginUi::Vst3VendorName() const
{
  return m_shell.instance ? m_shell.instance->vendor : QString();
}

// Maps a parameter id to its row by linear search, as VST 3 ids need not be consecutive or sorted.
// Gives -1 for an id without a row, such as that of a skipped parameter.
int TGenericVstPluginUi::Find(unsigned int id) const
{
  for (int i = 0; i < m_parameters.size(); ++i)
    if (m_parameters.at(i).id == id)
      return i;
  return -1;
}

// Gives the value text of row i. VST 3 formats the row's stored value, while VST 2 formats
// whatever the effect holds at the moment, so an edit must have reached p.value or the effect
// before this is called. The VST 2 path takes the instance mutex itself.
QString TGenericVstPluginUi::PluginParameterString(int i)
{
  if (i < 0 || i >= m_parameters.size())
    return QString();
  TParameter const& p = m_parameters.at(i);
  if (TVst3Plugin* plugin = GetVst3Plugin())
    return plugin->GetParameterValueText(p.id, p.value, QString());
  AEffect* const effect = GetVst2Effect();
  if (!effect)
    return QString();
  QMutexLocker lock(&m_shell.instance->mutex);
  return ReadVst2ParameterText(effect, effGetParamDisplay, int(p.id), true);
}

// Creates the widgets once per view. The kind of control follows from the step count and the texts
// the plug-in gives for its steps; VST 2 rows are always sliders.
void TGenericVstPluginUi::BuildPluginView(void* /*parent*/, QSize* /*size*/, void** /*nativeView*/,
                                          bool /*useContainer*/, QPoint /*origin*/)
{
  QWidget* const view = GetViewWidget();
  // A view that has a layout already holds its rows; building again would double them.
  if (!view || view->layout())
    return;
  THostDrawnFormat const format = ReadHostDrawnFormat(GetPlugin());
  m_outputRate = format.rate;
  m_formatWord = format.layout;
  QGridLayout* const grid = BeginHostDrawnRows(view, m_parameters.size());
  THostDrawnRowBuilder rows(view);
  TVst3Plugin* const plugin = GetVst3Plugin();
  static QRegularExpression const nonDigit(QStringLiteral("[^0-9]"));

  for (int i = 0; i < m_parameters.size(); ++i)
  {
    TParameter& p = m_parameters[i];
    rows.BeginRow(p, i, plugin != nullptr);

    QWidget* control = nullptr;
    QWidget* second = nullptr;
    QStringList stepTexts;
    bool listTexts = false;
    // Up to 25 steps, thus 26 entries, can become a list, but only if each step's text has some
    // character that isn't a digit. "Sine", "Saw", "Square" give a list; "1", "2", "3" or a single
    // empty text give a slider.
    if (plugin && p.stepCount >= 2 && p.stepCount <= 25)
    {
      listTexts = true;
      for (int j = 0; j <= p.stepCount; ++j)
      {
        // Steps are spread evenly over 0 to 1: with a step count of 4, j = 3 asks for the text of
        // 0.75.
        QString const text = plugin->GetParameterValueText(p.id, double(j) / p.stepCount, QString());
        stepTexts << text;
        if (text.isEmpty() || !text.contains(nonDigit))
          listTexts = false;
      }
    }
    if (plugin && p.stepCount == 1)
    {
      QString const offText = plugin->GetParameterValueText(p.id, 0.0, QStringLiteral("Off"));
      QString const onText = plugin->GetParameterValueText(p.id, 1.0, QStringLiteral("On"));
      if (IsOffText(offText) && IsOnText(onText))
      {
        control = rows.MakeCheckBox(p, p.name);
      }
      else
      {
        rows.MakeOnOffButtons(p, offText, onText);
        control = p.offButton;
        second = p.onButton;
      }
    }
    else if (listTexts)
    {
      rows.Box()->addItem(new QSpacerItem(20, 10, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
      p.list = new QComboBox(rows.Frame());
      p.list->setMaxVisibleItems(20);
      // The step number is stored as item data, which UpdateControls searches for and
      // _ValueChanged reads back.
      for (int j = 0; j < stepTexts.size(); ++j)
        p.list->addItem(stepTexts.at(j), j);
      // Connected after the list is filled, since adding the first item changes the current index
      // and would be reported as an edit.
      connect(p.list, qOverload<int>(&QComboBox::currentIndexChanged), rows.ValueMapper(),
              qOverload<>(&QSignalMapper::map));
      rows.ValueMapper()->setMapping(p.list, i);
      HideHostDrawnTexts(p);
      control = p.list;
    }
    else
    {
      rows.MakeSlider(p);
      if (p.stepCount > 0)
      {
        // One slider position per step, so value() is the step number itself. Above 20 steps only
        // every 20th gets a tick.
        p.slider->setRange(0, p.stepCount);
        p.slider->setTickInterval(p.stepCount > 20 ? 20 : 1);
        p.slider->setSingleStep(1);
        p.slider->setPageStep(1);
      }
      else
      {
        p.slider->setRange(0, 1000);
        // Limits the scale to 20 intervals: a span of 1 with step 0.001 gives 1000, cut to 20, so
        // a tick every 50 positions. With a quotient below 1, the ticks stand only at the ends.
        double const quotient = std::min(20.0, (p.maximum - p.minimum) / p.step);
        p.slider->setTickInterval(quotient >= 1 ? int(1000 / quotient) : 1000);
        p.slider->setSingleStep(10);
        p.slider->setPageStep(100);
      }
      control = p.slider;
    }
    // The second widget exists only for the on/off pair. Both buttons carry the same id, so
    // pointing at either finds the parameter.
    for (QWidget* w : {control, second})
    {
      if (!w)
        continue;
      w->setProperty(kParamIdProperty, p.id);
      rows.Box()->addWidget(w, 1);
    }
    grid->addWidget(rows.Frame(), i, 1);
  }
  connect(rows.ValueMapper(), &QSignalMapper::mappedInt, this, &TGenericVstPluginUi::_ValueChanged);
  connect(rows.EditMapper(), &QSignalMapper::mappedInt, this, &TGenericVstPluginUi::_EditValue);
  connect(rows.ResetMapper(), &QSignalMapper::mappedInt, this, &TGenericVstPluginUi::_SliderReset);
  // Gives the new controls their first texts and positions; the blocked signals keep this from
  // counting as edits.
  UpdateControls(-1, true);
  SubscribeDisplay();
}

// Redraws row index, or every row when it is negative, from the stored values. With setPositions
// false only the texts change and the controls stay where they are.
void TGenericVstPluginUi::UpdateControls(int index, bool setPositions)
{
  for (int i = 0; i < m_parameters.size(); ++i)
  {
    if (index >= 0 && i != index)
      continue;
    TParameter& p = m_parameters[i];
    m_valueText = PluginParameterString(i);
    m_nameText = p.name;
    m_unitText = p.unit;
    if (p.nameLabel)
      p.nameLabel->setText(m_nameText);
    // A list or an on/off pair shows the value by itself, so its row gets no separate value text.
    if (!p.offButton && !p.list)
    {
      if (p.valueLabel)
        p.valueLabel->setText(m_valueText);
      if (p.valueButton)
        p.valueButton->setText(m_valueText);
    }
    if (p.unitLabel)
      p.unitLabel->setText(m_unitText);
    if (!setPositions)
      continue;
    int const position = ControlPosition(p);
    if (p.slider)
    {
      // Without the blocker, setValue would come back through _ValueChanged and store the rounded
      // position as an edit: 0.12345 is shown at 123 and would become 0.123.
      TScopedSignalBlocker const blocker(p.slider);
      p.slider->setValue(position);
    }
    if (p.offButton && p.onButton)
    {
      TScopedSignalBlocker const offBlocker(p.offButton);
      TScopedSignalBlocker const onBlocker(p.onButton);
      p.offButton->setChecked(position == 0);
      p.onButton->setChecked(position == 1);
    }
    if (p.checkBox)
    {
      TScopedSignalBlocker const blocker(p.checkBox);
      p.checkBox->setChecked(position != 0);
      p.checkBox->setText(p.name);
    }
    if (p.list)
    {
      TScopedSignalBlocker const blocker(p.list);
      // Searched by step number, not by text, as two steps may read the same. If no item matches,
      // the current choice stays.
      int const k = p.list->findData(position);
      if (k >= 0)
        p.list->setCurrentIndex(k);
    }
  }
}

// The common way of all VST 3 edits, whether from a control, the value dialog, a reset or a call
// by id. It does nothing for VST 2, and it doesn't redraw; the callers do that afterwards.
void TGenericVstPluginUi::ReportEdit(int i, double value)
{
  TVst3Plugin* const plugin = GetVst3Plugin();
  if (!plugin || i < 0 || i >= m_parameters.size())
    return;
  // Normalized values live in 0 .. 1, whatever a caller hands in.
  value = std::clamp(value, 0.0, 1.0);
  TParameter& p = m_parameters[i];
  p.value = value;
  // The controller only learns the new value here; the edit is announced separately through the
  // handler below.
  if (Tolvarine::Vst::IEditController* controller = plugin->GetController())
    controller->setParamNormalized(p.id, value);
  if (TComponentHandler2* handler = plugin->GetComponentHandler())
  {
    // Begin, perform and end form one complete gesture per change, so a slider drag arrives as a
    // series of short edits.
    handler->beginEdit(p.id);
    handler->performEdit(p.id, value);
    handler->endEdit(p.id);
  }
}

// Reads the control of row i back into a parameter value, the reverse of ControlPosition, and
// hands it to the plug-in. The closing redraw brings the text to what the plug-in now reports.
void TGenericVstPluginUi::_ValueChanged(int i)
{
  if (i < 0 || i >= m_parameters.size())
    return;
  TParameter& p = m_parameters[i];
  if (GetVst3Plugin())
  {
    double value;
    if (p.stepCount > 0)
    {
      int position = 0;
      if (p.slider)
        position = p.slider->value();
      else if (p.list)
        position = p.list->currentData().toInt();
      else if (p.checkBox)
        position = p.checkBox->isChecked() ? 1 : 0;
      else if (p.offButton)
        position = p.offButton->isChecked() ? 0 : 1;
      // Step number to normalized value: position 3 of 4 steps gives 0.75. The branch condition
      // rules out a division by zero.
      value = double(position) / p.stepCount;
    }
    else
      value = double(
          float((p.maximum - p.minimum) * (p.slider ? p.slider->value() * 0.001 : p.value) + p.minimum));
    ReportEdit(i, value);
  }
  else if (AEffect* effect = GetVst2Effect(); effect && p.slider)
  {
    // The lock ends with this branch, before UpdateControls asks for the value text and takes the
    // same mutex again.
    QMutexLocker lock(&m_shell.instance->mutex);
    float const value = float((p.maximum - p.minimum) * (p.slider->value() * 0.001) + p.minimum);
    effect->setParameter(effect, int(p.id), value);
    p.value = value;
    // The working copy follows the edit, as long as it has an entry for this parameter.
    if (int(p.id) < m_block->values.size())
      m_block->values[int(p.id)] = value;
  }
  UpdateControls(i, true);
}

// Lets the user type a value, which the plug-in's controller turns into a normalized one. This
// exists for VST 3 only.
void TGenericVstPluginUi::_EditValue(int i)
{
  TVst3Plugin* const plugin = GetVst3Plugin();
  QWidget* const view = GetViewWidget();
  if (!plugin || !GetWindow() || !view || i < 0 || i >= m_parameters.size())
    return;
  TPluginParameterValue2 dialog(view->window());
  dialog.SetText(PluginParameterString(i));
  // exec() runs its own event loop, in which the editor can be destroyed; no member may be touched
  // afterwards until this pointer has been checked.
  QPointer<TGenericVstPluginUi> self(this);
  if (dialog.exec() != QDialog::Accepted || !self)
    return;
  // 127 units leave room for the terminating zero in the zeroed 128-unit buffer.
  QString const text = dialog.GetText().left(127);
  Tolvarine::Vst::String128 buffer = {};
  std::copy_n(text.utf16(), text.size(), buffer);
  double value = 0;
  Tolvarine::Vst::IEditController* const controller = plugin->GetController();
  if (!controller || controller->getParamValueByString(m_parameters.at(i).id, buffer, value) != kResultOk)
  {
    ExclamMessage(tr("This input cannot be interpreted by this plug-in, which may be unable to interpret "
                     "text values."));
    return;
  }
  ReportEdit(i, value);
  UpdateControls(i, true);
}

// Sets row i to the default the plug-in declares, through ReportEdit like any other edit.
void TGenericVstPluginUi::_SliderReset(int i)
{
  TVst3Plugin* const plugin = GetVst3Plugin();
  if (!plugin || i < 0 || i >= m_parameters.size())
    return;
  Tolvarine::Vst::ParameterInfo info{};
  // By id: skipped parameters shift the positions but never the ids.
  if (!plugin->GetParameterInfo(m_parameters.at(i).id, info))
    return;
  ReportEdit(i, info.defaultNormalizedValue);
  UpdateControls(i, true);
}

// Takes a value that came from the plug-in. It is stored and shown without ReportEdit, so it isn't
// sent back as a new edit; an id without a row is ignored.
void TGenericVstPluginUi::OnUpdatedParameter(unsigned int id, double value)
{
  int const i = Find(id);
  if (i < 0)
    return;
  m_parameters[i].value = value;
  UpdateControls(i, true);
}

void TGenericVstPluginUi::OnDisplayTick()
{
  if (TVst3Plugin* plugin = GetVst3Plugin())
    // Only what the processor reported: the element's own processing takes the edits.
    plugin->DeliverOutputChanges([this](unsigned int id, double value) { OnUpdatedParameter(id, value); });
}

// Loads a whole block into the running plug-in and then into the rows. Nothing happens if the
// block isn't a VST block or there is no instance.
void TGenericVstPluginUi::SetOpcodes(TRefOpcodes const* r)
{
  auto const* from = r ? dynamic_cast<TVstOpcodes const*>(r->opcodes) : nullptr;
  TVstInstance* const instance = m_shell.instance;
  if (!from || !instance)
    return;
  {
    std::lock_guard<std::recursive_mutex> editorLock(GetMutex());
    if (TVst3Plugin* plugin = instance->vst3)
    {
      auto* block = const_cast<TVstOpcodes*>(from);
      // The component's state goes in first, then the controller's own; the row values are read
      // only after both.
      plugin->SetState(block->State(), false);
      plugin->SetState(block->ControllerState(), true);
      if (Tolvarine::Vst::IEditController* controller = plugin->GetController())
        for (TParameter& p : m_parameters)
          p.value = controller->getParamNormalized(p.id);
    }
    else if (AEffect* effect = instance->effect)
    {
      QMutexLocker lock(&instance->mutex);
      // A plug-in that keeps its state as a chunk takes the chunk; the rows follow what it reports.
      if (m_shell.UsesStateChunks() && !from->chunk.isEmpty())
      {
        WriteVst2StateChunk(effect, from->chunk, from->bankCode);
        for (TParameter& p : m_parameters)
          p.value = effect->getParameter(effect, int(p.id));
      }
      // The single values follow the chunk, so where both are present the values have the last
      // word. A parameter beyond the end of the given list keeps what the chunk gave it.
      for (TParameter& p : m_parameters)
      {
        int const k = int(p.id);
        if (k >= from->values.size())
          continue;
        p.value = from->values[k];
        if (k < m_block->values.size())
          m_block->values[k] = from->values[k];
        effect->setParameter(effect, k, from->values[k]);
      }
      if (!from->programName.isEmpty())
        SetVst2ProgramName(effect, from->programName);
    }
  }
  UpdateControls(-1, true);
}

// Writes the plug-in's current state into the given block and refreshes the row values on the way,
// without redrawing.
void TGenericVstPluginUi::GetOpcodes(TRefOpcodes* r)
{
  auto* into = r ? dynamic_cast<TVstOpcodes*>(r->opcodes) : nullptr;
  TVstInstance* const instance = m_shell.instance;
  if (!into || !instance)
    return;
  std::lock_guard<std::recursive_mutex> editorLock(GetMutex());
  if (TVst3Plugin* plugin = instance->vst3)
  {
    into->TakeVst3State(*plugin);
    if (Tolvarine::Vst::IEditController* controller = plugin->GetController())
      for (TParameter& p : m_parameters)
        p.value = controller->getParamNormalized(p.id);
    return;
  }
  AEffect* const effect = instance->effect;
  if (!effect)
    return;
  QMutexLocker lock(&instance->mutex);
  // The values alone would lose the state of a plug-in that keeps it as a chunk.
  if (m_shell.UsesStateChunks())
  {
    QByteArray const chunk = ReadVst2StateChunk(effect, TVstOpcodes::kMaxStateBytes);
    // An empty chunk leaves the block's earlier state and bank setting untouched.
    if (!chunk.isEmpty())
    {
      into->bankCode = VstProgramToStore(effect);
      into->State() = chunk;
    }
  }
  for (TParameter& p : m_parameters)
  {
    int const k = int(p.id);
    // The caller's list is never enlarged: parameters beyond its end are left out.
    if (k >= into->values.size())
      continue;
    into->values[k] = effect->getParameter(effect, k);
    p.value = into->values[k];
  }
  into->programName = GetVst2ProgramName(effect, -1);
}

// Reads every row's value anew after the plug-in changed them by itself, as with a program or a
// loaded file, and redraws all rows. For VST 2 the working copy is updated too, and each value is
// set again on the effect.
void TGenericVstPluginUi::ReloadValues()
{
  {
    std::lock_guard<std::recursive_mutex> editorLock(GetMutex());
    TVstInstance* const instance = m_shell.instance;
    if (TVst3Plugin* plugin = GetVst3Plugin())
    {
      if (Tolvarine::Vst::IEditController* controller = plugin->GetController())
        for (TParameter& p : m_parameters)
          p.value = controller->getParamNormalized(p.id);
    }
    else if (AEffect* effect = GetVst2Effect())
    {
      QMutexLocker lock(&instance->mutex);
      for (TParameter& p : m_parameters)
      {
        int const k = int(p.id);
        float const value = effect->getParameter(effect, k);
        p.value = value;
        if (k < m_block->values.size())
          m_block->values[k] = value;
        effect->setParameter(effect, k, value);
      }
    }
  }
  UpdateControls(-1, true);
}

// A new preset name implies new values, so the rows are reloaded before the name is passed on.
void TGenericVstPluginUi::SetPresetName(QString const& name)
{
  ReloadValues();
  TPluginUi::SetPresetName(name);
}

// Calls the base class's SetPresetName on purpose: the override above would reload every value
// just for a name. An empty name leaves the shown one.
void TGenericVstPluginUi::RefreshProgramName()
{
  QString const name = m_shell.CurrentProgramName();
  if (!name.isEmpty())
    TPluginUi::SetPresetName(name);
}

void TGenericVstPluginUi::OnProgramChanged(int /*slot*/)
{
  RefreshProgramName();
}

// Returns false without a VST 2 effect, and true once the menu has run, even if nothing was
// chosen.
bool TGenericVstPluginUi::ShowOwnPresetMenu(int slotIndex, QWidget* parent, QRect* /*buttonRect*/)
{
  if (!GetVst2Effect())
    return false;
  int const result = ExecVst2ProgramMenu(this, m_shell, slotIndex, parent, &m_block->programName);
  if (result == kVstPresetsNothing)
    return true;
  // A new name changes only the texts; a chosen program or a loaded file changed every value.
  if (result == kVstPresetsRename)
  {
    RefreshProgramName();
    UpdateControls(-1, true);
    return true;
  }
  // Values come first, then the name, which goes to the base class and so causes no second reload.
  ReloadValues();
  RefreshProgramName();
  return true;
}

void TGenericVstPluginUi::SetFormat(int sampleRate, int channels, int channelLayout)
{
  TPluginUi::SetFormat(sampleRate, channels, channelLayout);
  std::lock_guard<std::recursive_mutex> lock(GetMutex());
  m_outputRate = float(sampleRate);
}

QSize TGenericVstPluginUi::GetViewSize()
{
  QWidget* const view = GetViewWidget();
  return view ? view->minimumSizeHint() : QSize(-1, -1);
}

// Finds the parameter from the widget alone, through the id stored on it, and returns the id as
// decimal text. Labels and other widgets without the property give an empty array.
QByteArray TGenericVstPluginUi::FindParameterAt(QPoint /*position*/, QWidget* underMouse, int /*viewHeight*/)
{
  if (!GetVst3Plugin() || !underMouse)
    return QByteArray();
  QVariant const id = underMouse->property(kParamIdProperty);
  return id.isValid() ? QByteArray::number(id.toUInt()) : QByteArray();
}

QByteArray TGenericVstPluginUi::FindParameterByTitle(QString const& title)
{
  TVst3Plugin* const plugin = GetVst3Plugin();
  return plugin ? plugin->GetParameterIdByTitle(title) : QByteArray();
}

// Gives the normalized value of a VST 3 parameter. The result is 0.0 for an unreadable or unknown
// id as well, so a caller can't tell that from a real zero.
double TGenericVstPluginUi::GetParameterValue(QByteArray const& id)
{
  bool ok = false;
  unsigned int const n = id.toUInt(&ok);
  int const i = ok && GetVst3Plugin() ? Find(n) : -1;
  return i < 0 ? 0.0 : m_parameters.at(i).value;
}

// Counts as an edit like one made by hand: ReportEdit limits the value to 0 to 1 and informs the
// plug-in. Unknown ids are ignored.
void TGenericVstPluginUi::SetParameterValue(QByteArray const& id, double value)
{
  bool ok = false;
  unsigned int const n = id.toUInt(&ok);
  int const i = ok && GetVst3Plugin() ? Find(n) : -1;
  if (i < 0)
    return;
  ReportEdit(i, value);
  UpdateControls(i, true);
}

void TGenericVstPluginUi::ChangeParameterBy(QByteArray const& id, double delta)
{
  bool ok = false;
  unsigned int const n = id.toUInt(&ok);
  int const i = ok && GetVst3Plugin() ? Find(n) : -1;
  if (i < 0)
    return;
  // The change is relative to the row's stored value and stops at the ends: 0.95 plus 0.1 gives
  // 1.0.
  SetParameterValue(id, std::clamp(m_parameters.at(i).value + delta, 0.0, 1.0));
}
