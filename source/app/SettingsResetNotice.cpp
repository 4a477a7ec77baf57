/*
 * Turns the name of a kept settings file into a notice of two translated texts, the second
 * carrying that name; an empty name returns before any text is built.
 */
#include "source/app/SettingsResetNotice.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/MessageBoxes.h"

#include <QCoreApplication>

QWidget* NoticeSettingsReset(TFileName const& kept, QWidget* window)
{
  if (kept.IsEmpty())
    return nullptr;
  return InfoNotice(
      QCoreApplication::translate("Application", "The settings of $APP_NAME$ could not be read "
                                                 "and were reset."),
      QCoreApplication::translate("Application", "The unreadable settings file was kept as \"%1\".")
          .arg(kept.qString()),
      window);
}
