#include "platform/ambrel/ComboBox.h"

#include <QAction>
#include <QComboBox>
#include <QVariant>

#include <algorithm>

namespace
{
// The first entry whose user data is valid and matches becomes current.
template<typename TMatch>
bool SelectFirstMatching(QComboBox* combo, TMatch const& matches, BBlockSignals block)
{
  if (!combo)
    return false;
  for (int i = 0; i < combo->count(); ++i)
  {
    QVariant const data = combo->itemData(i, Qt::UserRole);
    if (data.isValid() && matches(data))
    {
      TScopedSignalBlocker const blocker(combo, block);
      combo->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}
} // namespace

namespace ComboBox
{
bool SelectFromInt(QComboBox* combo, int value, BBlockSignals block)
{
  return SelectFirstMatching(
      combo, [value](QVariant const& data) { return data.toInt() == value; }, block);
}

bool SelectFromBA(QComboBox* combo, QByteArray const& value, BBlockSignals block)
{
  return SelectFirstMatching(
      combo, [&value](QVariant const& data) { return data.toByteArray() == value; }, block);
}

bool AddItemAction(QComboBox* combo, QAction* action)
{
  if (!combo || !action)
    return false;
  combo->addItem(action->icon(), action->text(), action->objectName().toUtf8());
  return true;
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

void SortAndSetItemsInt(QComboBox* combo, QList<QPair<QString, int>> items)
{
  if (!combo)
    return;
  std::stable_sort(items.begin(), items.end(),
                   [](QPair<QString, int> const& a, QPair<QString, int> const& b)
                   { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  combo->clear();
  for (auto const& item : items)
    combo->addItem(item.first, item.second);
  if (combo->count() > 0)
    combo->setCurrentIndex(0);
}

QByteArray GetSelectedAString(QComboBox const* combo, int)
{
  if (!combo || combo->currentIndex() < 0)
    return QByteArray();
  return combo->currentText().toLocal8Bit();
}
} // namespace ComboBox
