/*
 * Stores each item's value as its user data, so FindComboValue and GetComboValue work by value and
 * stay independent of item order and translated text. A filler leaves its first item current, as
 * Qt selects the first item added to an empty combo, so the caller selects the wanted value
 * afterwards.
 */
#include "source/waveeditor/ui/AudioPropertyCombos.h"

#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/documents/base/TSamplePattern.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>

namespace
{
QString AudioText(char const* text)
{
  return QCoreApplication::translate("Audio", text);
}
} // namespace

void FillChannelCountCombo(QComboBox* combo, bool offerDualMono)
{
  if (!combo)
    return;
  // clear() and the first addItem() both change the current index; unblocked, a connected handler
  // would read a half-filled combo.
  QSignalBlocker const blocker(combo);
  combo->clear();
  combo->addItem(AudioText("Mono"), 1);
  combo->addItem(AudioText("Stereo"), 2);
  if (offerDualMono)
    combo->addItem(AudioText("Dual Mono"), kDualMonoChannels);
}

void FillBitDepthCombo(QComboBox* combo, bool offer8Bit)
{
  if (!combo)
    return;
  QSignalBlocker const blocker(combo);
  combo->clear();
  if (offer8Bit)
    combo->addItem(AudioText("8 bit"), 8);
  combo->addItem(AudioText("16 bit"), 16);
  combo->addItem(AudioText("20 bit"), 20);
  combo->addItem(AudioText("24 bit"), 24);
  combo->addItem(AudioText("32 bit Float"), -32);
  QFont font = combo->font();
  font.setItalic(true);
  // count() - 1 is the float item just added, so this must stay directly behind its addItem.
  combo->setItemData(combo->count() - 1, font, Qt::FontRole);
}

void FillChannelSetCombo(QComboBox* combo, TSamplePattern& pattern)
{
  if (!combo)
    return;
  QSignalBlocker const blocker(combo);
  combo->clear();
  combo->addItem(AudioText("Stereo"), 1);
  combo->setEnabled(false);
  pattern.SetLayoutType(TChannelSet::ETypeStereo);
}

int FindComboValue(QComboBox const* combo, int32_t value)
{
  // The -1 of a missing value can go straight to setCurrentIndex, which then leaves no item
  // current.
  return combo ? combo->findData(value) : -1;
}

int32_t GetComboValue(QComboBox const* combo, int32_t fallback)
{
  if (!combo || combo->currentIndex() < 0)
    return fallback;
  bool ok = false;
  int32_t const value = combo->currentData().toInt(&ok);
  return ok ? value : fallback;
}
