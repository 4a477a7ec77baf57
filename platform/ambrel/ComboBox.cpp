#include "platform/ambrel/ComboBox.h"

#include <QComboBox>
#include <QVariant>

namespace ComboBox
{
bool SelectFromInt(QComboBox* combo, int value, BBlockSignals block)
{
  if (!combo)
    return false;
  for (int i = 0; i < combo->count(); ++i)
  {
    QVariant const data = combo->itemData(i, Qt::UserRole);
    if (data.isValid() && data.toInt() == value)
    {
      TScopedSignalBlocker const blocker(combo, block);
      combo->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

int GetSelectedInt(QComboBox const* combo, int fallback)
{
  if (!combo || combo->currentIndex() < 0)
    return fallback;
  QVariant const data = combo->currentData(Qt::UserRole);
  return data.isValid() ? data.toInt() : fallback;
}

void AddCustomSeparatorSupport(QComboBox* combo)
{
  // The combo's own list delegate paints the entries that Qt marks as separators as lines.
  if (combo)
    combo->setProperty("_ambrel_separators", true);
}

void AddLineSeparator(QComboBox* combo)
{
  if (combo)
    combo->insertSeparator(combo->count());
}
} // namespace ComboBox
