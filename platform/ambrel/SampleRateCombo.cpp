/*
 * Fills a combo box with sample rates in ascending order and reads or sets its selection by item
 * data rather than by text. InsertRate keeps the order for both the mandatory rate and a rate
 * selected later. The optional last item carries a negative number as data, which keeps it apart
 * from real rates.
 */
#include "platform/ambrel/SampleRateCombo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace
{
// Must stay ascending: InsertRate stops at the first larger rate.
int const kCommonRates[] = {8000,  11025, 16000,  22050,  32000,  44100, 48000,
                            88200, 96000, 176400, 192000, 352800, 384000};
char const* const kMandatoryProperty = "_ambrel_MandatorySampleRate";
char const* const kLastSelectedProperty = "_ambrel_LastSelectedSampleRate";
// Item data of "Other...".
int const kOtherItem = -1;

QString RateText(int rate)
{
  return QStringLiteral("%1 Hz").arg(rate);
}

// Adds the rate before the first larger rate (and before "Other..."); returns its index.
int InsertRate(QComboBox* combo, int rate)
{
  int index = 0;
  for (; index < combo->count(); ++index)
  {
    int const data = combo->itemData(index).toInt();
    if (data == rate)
      return index;
    // With the common rates alone, 50000 stops at 88200 and gets index 7. "Other..." needs its own
    // test, since -1 is never larger than a rate.
    if (data == kOtherItem || data > rate)
      break;
  }
  combo->insertItem(index, RateText(rate), rate);
  return index;
}
} // namespace

void FillSampleRateCombo(QComboBox* combo, int mandatoryRate, std::function<void()> onOther)
{
  if (!combo)
    return;
  // Clearing and adding items changes the current index, which would otherwise signal a selection
  // nobody made.
  QSignalBlocker const blocker(combo);
  combo->clear();
  for (int rate : kCommonRates)
    combo->addItem(RateText(rate), rate);
  if (mandatoryRate > 0)
    InsertRate(combo, mandatoryRate);
  combo->setProperty(kMandatoryProperty, mandatoryRate);
  if (onOther)
  {
    combo->addItem(QCoreApplication::translate("SampleRateCombo", "Other..."), kOtherItem);
    // The activated signal comes from the user's choice only, not from setCurrentIndex. With the
    // combo as context, the connection ends with it.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [combo, onOther](int index)
                     {
                       if (combo->itemData(index).toInt() == kOtherItem)
                         onOther();
                     });
  }
}

void SelectSampleRateInCombo(QComboBox* combo, int rate)
{
  if (!combo || rate <= 0)
    return;
  QSignalBlocker const blocker(combo);
  combo->setCurrentIndex(InsertRate(combo, rate));
  combo->setProperty(kLastSelectedProperty, rate);
}

int GetSampleRateOfCombo(QComboBox const* combo, int fallback)
{
  if (!combo || combo->currentIndex() < 0)
    return fallback;
  // "Other..." yields -1 here, and an item without a number 0; both give the fallback.
  int const rate = combo->currentData().toInt();
  return rate > 0 ? rate : fallback;
}
