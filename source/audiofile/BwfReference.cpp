/*
 * Builds the originator reference from typed text and turns the bytes of a UMID file into the
 * 64-byte field. Both functions work on their arguments alone. The setting at the end hooks the
 * UMID page's values into the program's settings under "RiffEditor".
 */
#include "source/audiofile/BwfReference.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TRandomizer.h"
#include "source/audiofile/MetaDataChunkFields.h"

#include <QStringList>

QString ComposeBwfReference(QString const& typed, bool usid, bool regenerate, QTime const& time,
                            bool withDashes)
{
  if (!usid)
  {
    // The first character other than "_" or "-" returns the whole text unchanged, fillers
    // included.
    for (QChar const c : typed)
      if (c != QLatin1Char('_') && c != QLatin1Char('-'))
        return typed;
    return QString();
  }
  QStringList sections = typed.split(QLatin1Char('-'));
  // Only the first five sections are used below; padding the list here keeps the fixed indices 3
  // and 4 valid for short input.
  while (sections.size() < 5)
    sections.append(QString());
  if (regenerate)
  {
    sections[3] = time.toString(QStringLiteral("hhmmss"));
    TRandomizer random(0);
    sections[4] = QString::fromLatin1(random.GetRandomString("000000000").c_str());
  }
  // The widths add up to 32 characters, 36 with dashes. "DE-ABCD" gives "DE", "ABC" and three
  // groups of underscores.
  static int const widths[] = {2, 3, 12, 6, 9};
  QStringList groups;
  for (int i = 0; i < 5; ++i)
    groups << sections[i].leftJustified(widths[i], QLatin1Char('_'), true);
  return groups.join(withDashes ? QStringLiteral("-") : QString());
}

bool ReadUmidData(QByteArray data, QByteArray& umid)
{
  data.truncate(kUmidFileReadLimit);
  if (data.startsWith("0x"))
    data.remove(0, 2);
  data.truncate(128);
  bool hex = true;
  for (char const c : data)
    hex = hex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
  if (hex)
  {
    // Padding to 128 digits also makes an odd count even, so fromHex always yields 64 bytes:
    // "0xABC" becomes AB C0 and 62 zero bytes.
    data.append(QByteArray(128 - data.size(), '0'));
    umid = QByteArray::fromHex(data);
    return true;
  }
  if (data.size() != 32 && data.size() != 64)
    return false;
  umid = data + QByteArray(64 - data.size(), '\0');
  return true;
}

namespace
{
// The UMID page's values last from one run to the next (the signature date and time do not).
void LoadRiffEditorSetting(TTaggedInputStream& stream)
{
  GetUmidSettings().RestoreState(stream, "Umid", 0);
}

void SaveRiffEditorSetting(TTaggedOutputStream& stream)
{
  GetUmidSettings().WriteState(stream, "Umid", 0);
}

TAutoSetting s_riffEditorSetting("RiffEditor", &LoadRiffEditorSetting, &SaveRiffEditorSetting);
} // namespace
