#include "source/waveeditor/ui/AudioPropertyCombos.h"

#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/documents/base/TSamplePattern.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("Audio", text);
}
} // namespace

void FillChannelCountCombo(QComboBox* combo, bool withSplitStereo)
{
  if (!combo)
    return;
  TScopedSignalBlocker const blocker(combo, BDoBlockSignals);
  combo->clear();
  combo->addItem(Tr("Mono"), 1);
  combo->addItem(Tr("Stereo"), 2);
  if (withSplitStereo)
    combo->addItem(Tr("Stereo (two mono files)"), -2);
}

void FillBitDepthCombo(QComboBox* combo, bool with8Bit)
{
  if (!combo)
    return;
  TScopedSignalBlocker const blocker(combo, BDoBlockSignals);
  combo->clear();
  if (with8Bit)
    combo->addItem(Tr("8 bit"), 8);
  combo->addItem(Tr("16 bit"), 16);
  combo->addItem(Tr("20 bit"), 20);
  combo->addItem(Tr("24 bit"), 24);
  combo->addItem(Tr("32 bit float"), -32);
  QFont italic = combo->font();
  italic.setItalic(true);
  combo->setItemData(combo->count() - 1, italic, Qt::FontRole);
}

void FillChannelSetCombo(QComboBox* combo, int, TSamplePattern& pattern, int)
{
  // Class 0: the type follows the count, stereo.
  pattern.SetNumChannels(2, 0, 0);
  if (!combo)
    return;
  TScopedSignalBlocker const blocker(combo, BDoBlockSignals);
  combo->clear();
  combo->addItem(Tr("Stereo"), 1);
  combo->setEnabled(false);
}
