// Feeds outside bytes, as a later launch (or any process of the user) sends them over the
// single-instance socket, to the frame reader, to the splitting of the command-line text and to the
// parser with the program's table. Nothing may crash; an over-long frame is refused, a short one
// waits for more; split items joined again split to the same items; the parser either reads every
// token or gives an error text.
// CI budget: 6000 runs
#include "platform/ambrel/CommandLineText.h"
#include "platform/ambrel/TCommandLineParser.h"
#include "platform/ambrel/TSingleInstance.h"
#include "source/workspace/CommandLine.h"

#include <QByteArray>
#include <QtEndian>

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
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  QString message;
  TSingleInstance::EFrame const frame = TSingleInstance::ReadFrame(bytes, &message);
  if (bytes.size() >= 4)
  {
    quint32 const length = qFromBigEndian<quint32>(bytes.constData());
    if (length > quint32(TSingleInstance::kMaxMessageBytes))
      Check(frame == TSingleInstance::EFrameRefused);
    else if (quint32(bytes.size() - 4) < length)
      Check(frame == TSingleInstance::EFrameIncomplete);
    else
      Check(frame == TSingleInstance::EFrameComplete);
  }
  else
    Check(frame == TSingleInstance::EFrameIncomplete);
  // The rest of the bytes stand for a message even when the frame is not complete.
  if (frame != TSingleInstance::EFrameComplete)
    message = QString::fromUtf8(bytes);

  QStringList const items = SplitCommandLineText(message);
  QString joined;
  for (QString const& item : items)
    joined = AppendCommandLineItem(joined, item);
  Check(SplitCommandLineText(joined) == items);

  QList<TCommandLineItem> found;
  QString error;
  bool const ok = TCommandLineParser::Tokenize(CommandLineSeeds(), 0, items, found, &error);
  Check(ok ? error.isEmpty() && found.size() <= items.size() : !error.isEmpty());
  for (TCommandLineItem const& item : found)
    Check(item.tokenIndex >= 0 && item.tokenIndex < items.size());
  QStringList const absolute = AbsolutePlainArguments(items, QStringLiteral("/fuzz"));
  Check(absolute.size() == items.size());
  return 0;
}
