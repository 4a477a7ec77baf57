/*
 * Moves a condition between its data object and a set of widgets that the struct only points to.
 * Setup is meant to run once, since each further call would add the resolutions and connections
 * again; after that Load and Store may run in any order. Load lets the widgets signal, so a caller
 * whose changed function stores the condition has to ignore the calls that arrive meanwhile.
 */
#include "source/preferences/ui/StyleConditionControls.h"

#include "platform/ambrel/ComboBox.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/waveeditor/TWaveStyleCondition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>

void TStyleConditionControls::Setup(QObject* receiver, std::function<void()> const& changed) const
{
  for (TFreqEditControl* rate : {lowestRate, highestRate})
  {
    rate->SetMinMax(5000, 384000);
    QObject::connect(rate, &TNumericEditControl::SignalNewValue, receiver, changed);
  }
  for (QComboBox* bits : {lowestBits, highestBits})
  {
    // Floating-point resolutions are stored as negative numbers: 32 bit float is -32, so the list
    // ascends by resolution, not by value.
    for (auto [text, value] : {std::pair(QT_TRANSLATE_NOOP("TStyleConditionControls", "8 bit"), 8),
                               std::pair(QT_TRANSLATE_NOOP("TStyleConditionControls", "16 bit"), 16),
                               std::pair(QT_TRANSLATE_NOOP("TStyleConditionControls", "20 bit"), 20),
                               std::pair(QT_TRANSLATE_NOOP("TStyleConditionControls", "24 bit"), 24),
                               std::pair(QT_TRANSLATE_NOOP("TStyleConditionControls", "32 bit float"), -32),
                               std::pair(QT_TRANSLATE_NOOP("TStyleConditionControls", "64 bit float"), -64)})
      bits->addItem(QCoreApplication::translate("TStyleConditionControls", text), value);
    // Connected after the filling, as the first entry added moves the index from -1 to 0 and would
    // call changed.
    QObject::connect(bits, QOverload<int>::of(&QComboBox::currentIndexChanged), receiver, changed);
  }
  for (QCheckBox* box : {useExtension, useKeyword, useSampleRate, useBits, useChannels})
    QObject::connect(box, &QCheckBox::toggled, receiver, changed);
  for (QLineEdit* text : {extensions, keywords})
    QObject::connect(text, &QLineEdit::textChanged, receiver, changed);
  QObject::connect(channels, QOverload<int>::of(&QSpinBox::valueChanged), receiver, changed);
}

void TStyleConditionControls::Load(TWaveStyleCondition const& c) const
{
  // A half-loaded set of controls is visible to changed: when the first check box toggles, the
  // texts and rates are still those of the previous condition.
  useExtension->setChecked(c.m_useExtension);
  useKeyword->setChecked(c.m_useKeyword);
  useSampleRate->setChecked(c.m_useSampleRate);
  useBits->setChecked(c.m_useBits);
  useChannels->setChecked(c.m_useChannels);
  extensions->setText(c.m_extensionText);
  keywords->setText(c.m_keywordText);
  lowestRate->SetInitValueInt(c.m_lowestSampleRate);
  highestRate->SetInitValueInt(c.m_highestSampleRate);
  ComboBox::SelectFromInt(lowestBits, c.m_lowestBits, BDoNotBlockSignals);
  ComboBox::SelectFromInt(highestBits, c.m_highestBits, BDoNotBlockSignals);
  channels->setValue(c.m_channels);
}

void TStyleConditionControls::Store(TWaveStyleCondition& c, int bitsFallback) const
{
  c.m_useExtension = useExtension->isChecked();
  c.m_useKeyword = useKeyword->isChecked();
  c.m_useSampleRate = useSampleRate->isChecked();
  c.m_useBits = useBits->isChecked();
  c.m_useChannels = useChannels->isChecked();
  c.m_extensionText = extensions->text();
  c.m_keywordText = keywords->text();
  // The word lists come from the two texts, so they are rebuilt after both are stored.
  c.UpdateWordLists();
  c.m_lowestSampleRate = lowestRate->GetSafeValueInt();
  c.m_highestSampleRate = highestRate->GetSafeValueInt();
  c.m_lowestBits = ComboBox::GetSelectedInt(lowestBits, bitsFallback);
  c.m_highestBits = ComboBox::GetSelectedInt(highestBits, bitsFallback);
  c.m_channels = channels->value();
}
