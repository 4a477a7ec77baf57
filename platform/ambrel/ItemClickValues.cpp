/*
 * Checks a click's offset: exactly 0.5 counts as left, a non-number never does.
 */
#include "platform/ambrel/ItemClickValues.h"

#include <QVariant>

bool IsClickInLeftHalfOfCell(QVariant const& value)
{
  bool isDouble = false;
  double const offset = value.toDouble(&isDouble);
  return isDouble && offset >= 0.0 && offset <= 0.5;
}
