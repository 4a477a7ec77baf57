// Feeds outside text as the titles of CD tracks (lines of the input) to the numbering of a track
// folder's files, to the renumbering of track names in every format and to the naming of saved
// tracks. A file's number is 0 or a positive number of at most nine digits and the numbered files
// come in ascending order; a saved track's file always lies directly in the output folder, every
// numbered name holds its number, and once every name carries a number, numbering again in the same
// format changes nothing.
// CI budget: 6000 runs
#include "core/files/TFileName.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/cdgrabber/TCdGrabber.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QString const text = QString::fromUtf8(reinterpret_cast<char const*>(data), int(size));
  QStringList names = text.split(QLatin1Char('\n'));
  if (names.size() > 100)
    names = names.mid(0, 100);
  TFileName const folder(QString::fromLatin1("/out/cd"));
  QList<TFileName> files;
  for (QString const& title : names)
  {
    int const number = CdTrackFileNumber(title);
    Check(number >= 0 && number <= 999999999);
    files << TFileName(folder, title + QStringLiteral(".aiff"));
  }
  int previous = 0;
  for (TFileName const& file : OrderCdTrackFiles(files))
  {
    int const number = CdTrackFileNumber(file.GetTitleQ());
    Check(number > 0 && number >= previous);
    previous = number;
  }
  for (int i = 0; i < names.size(); ++i)
  {
    TFileName const name = MakeCdTrackFileName(folder, names, i, QStringLiteral("wav"));
    Check(name.GetPath().qString() == folder.qString());
    Check(!name.GetTitleQ().isEmpty());
  }
  struct
  {
    char const* format;
    bool atStart;
  } const formats[] = {{" %s", false}, {"_%s", false}, {" (%s)", false},
                       {"%s ", true},  {"%s_", true},  {"(%s) ", true}};
  int const pick = size > 0 ? data[0] % 6 : 0;
  QStringList once = names;
  NumberCdTrackNames(once, formats[pick].format, formats[pick].atStart);
  Check(once.size() == names.size());
  int const digits = names.size() >= 100 ? 3 : 2;
  for (int i = 0; i < once.size(); ++i)
    Check(once.at(i).contains(QString::number(i + 1).rightJustified(digits, QLatin1Char('0'))));
  QStringList twice = once;
  NumberCdTrackNames(twice, formats[pick].format, formats[pick].atStart);
  QStringList thrice = twice;
  NumberCdTrackNames(thrice, formats[pick].format, formats[pick].atStart);
  Check(thrice == twice);
  return 0;
}
