/*
 * Marks objects with true-valued properties; a null object or an unset name reads as false.
 */
#include "platform/ambrel/ObjectProperties.h"

#include <QObject>
#include <QVariant>

void SetProperty(QObject* object, char const* name)
{
  if (object)
    object->setProperty(name, true);
}

bool HasProperty(QObject const* object, char const* name)
{
  return object && object->property(name).toBool();
}
