// Feeds outside bytes to the plug-in checker's answer reader: an answer body file as a plug-in may
// have written it through the checker program. Nothing may crash; an accepted answer keeps its bound
// and no NUL, and the texts taken from it keep theirs and are valid UTF-8.
// CI budget: 6000 runs
#include "source/vst/PluginChecker.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const body(reinterpret_cast<char const*>(data), int(size));
  QByteArray answer;
  if (!ParsePluginCheckerAnswer(body, &answer))
    return 0;
  if (answer.size() > kPluginCheckerAnswerLimit || answer.contains('\0'))
    std::abort();
  PluginCheckerAnswerToInt(answer);
  QString name;
  QByteArray id;
  QString category;
  ParseSubPluginAnswer(answer, &name, &id, &category);
  QString const text = BoundedPluginText(answer);
  if (name.toUtf8().size() > kPluginTextLimit || id.size() > kPluginTextLimit ||
      category.toUtf8().size() > kPluginTextLimit || text.toUtf8().size() > kPluginTextLimit)
    std::abort();
  if (QString::fromUtf8(id).toUtf8() != id)
    std::abort();
  return 0;
}
