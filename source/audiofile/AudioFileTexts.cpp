/*
 * Supplies the refusal messages, each taken from the common texts when one is installed there and
 * from a built-in English sentence otherwise. Nothing is cached here: every call reads the common
 * texts again and builds a new string.
 */
#include "source/audiofile/AudioFileTexts.h"

#include "source/audiofile/AudioFileHost.h"
#include "source/documents/base/TCommonTexts.h"

#include <QCoreApplication>

namespace
{
QString Resolve(QString const& installed, char const* fallback)
{
  // An empty installed text selects the fallback, which returns at once through AudioFileText, so
  // the replacement below touches installed texts only.
  if (installed.isEmpty())
    return AudioFileText(fallback);
  QString text = installed;
  QString name = QCoreApplication::applicationName();
  // The name can be empty, for instance before an application object exists; a fixed one avoids a
  // gap in the sentence.
  if (name.isEmpty())
    name = QStringLiteral("varnelo");
  text.replace(QLatin1String("$APP_NAME$"), name);
  return text;
}
} // namespace

QString DamagedDataText()
{
  return Resolve(GetCommonTexts().damagedData,
                 "This Audio File seems to contain corrupted or damaged data. It can not be opened. Most "
                 "probably, the application that created this file is responsible. For security reasons, "
                 "$APP_NAME$ will not open a file that is not perfectly formatted.");
}

QString NoDataText()
{
  return Resolve(GetCommonTexts().noData,
                 "This Audio File seems to be corrupted. No data could be found in the file. Most probably, "
                 "the application that created this file is responsible. For security reasons, $APP_NAME$ "
                 "will not open a file that is not perfectly formatted.");
}

QString WrongAiffFormatText()
{
  return Resolve(GetCommonTexts().wrongAiffFormat,
                 "There seems to be something wrong with the format of this AIFF file. It can not be opened. "
                 "Most probably, the application that created this file is responsible. For security "
                 "reasons, $APP_NAME$ will not open a file that is not perfectly formatted.");
}
