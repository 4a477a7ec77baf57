// Feeds outside bytes to the private iXML block reader and to the text edits of iXML and axml
// values. The first line is a field's current value, the rest the new value and the iXML text.
// CI budget: 20000 runs
#include "source/audiofile/IxmlText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TIxmlAttributeList list;
  TIxmlAttributeList const pairs = ReadIxmlPrivateAttributes(bytes, list);
  if (!bytes.contains("<TOLVARINE>") && !pairs.isEmpty())
    std::abort();
  (void)GetZidProjectPath(pairs);
  (void)GetZidAssetLength(pairs);
  (void)GetZidAssetStartTime(pairs);

  int const line = bytes.indexOf('\n');
  QString current = QString::fromUtf8(line >= 0 ? bytes.left(line) : bytes);
  QString const incoming = QString::fromUtf8(line >= 0 ? bytes.mid(line + 1) : QByteArray());
  QString const before = current;
  if (MergeMetaText(current, incoming) == (current == before))
    std::abort();

  char target[32] = {};
  char source[32] = {};
  std::memcpy(target, bytes.constData(), size_t(std::min(32, int(bytes.size()))));
  if (line >= 0)
    std::memcpy(source, bytes.constData() + line + 1, size_t(std::min(32, int(bytes.size()) - line - 1)));
  (void)MergeMetaTextField(target, source, 32);
  QByteArray merged = bytes.left(line >= 0 ? line : 0);
  (void)MergeMetaTextBytes(merged, bytes.mid(line + 1));

  QString text = QString::fromUtf8(bytes);
  RemoveIxmlAttribute(bytes, text, QStringLiteral("ZIDProjectPath"));
  QStringList lines;
  AddIxmlElement(lines, "BWF_DESCRIPTION", incoming, text);
  if (!incoming.isEmpty() && (lines.size() != 1 || lines[0].count(QLatin1Char('<')) != 2))
    std::abort();
  return 0;
}
