/*
 * Turns trace calls into single lines for Qt's message handler and appends log entries to a text
 * file in batches. The formatted, scoped and checked traces all end in the base Trace call, which
 * adds the error prefix and hands the line to OutputTextMessage; DumpTextFileToLog bypasses it to
 * keep its own category. The test flags and the graphics debugging switch are function-level
 * statics, computed at the first call and then fixed. In TLogFile, AddEntry collects entries,
 * Flush writes them through WriteEntries and deletes them, and the first exception turns writing
 * off for good.
 */
#include "core/runtime/Trace.h"

#include "core/files/TConfig.h"
#include "core/files/TFile.h"
#include "core/runtime/TMemoryStream.h"
#include "core/runtime/TVector.h"

#include <QByteArray>
#include <QDebug>
#include <QLoggingCategory>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
char const kErrorPrefix[] = "!!! Error : ";

// The whole formatted text, however long: a first try on the stack, then an exact buffer.
QByteArray FormatText(char const* format, va_list args)
{
  char stackBuffer[1000];
  va_list retry;
  // The first vsnprintf uses up args, so a second pass needs its own copy, taken before that call.
  va_copy(retry, args);
  int const length = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
  QByteArray text;
  if (length < 0)
  {
    // Only an encoding error gets here; trace what the format said, unformatted.
    text = format;
  }
  else if (length < int(sizeof stackBuffer))
  {
    // The returned length excludes the terminator: 999 still fits the 1000 bytes, while 1000 means
    // the text was cut and goes to the exact buffer.
    text = QByteArray(stackBuffer, length);
  }
  else
  {
    // QByteArray keeps room for a terminator after its size.
    text = QByteArray(length, '\0');
    std::vsnprintf(text.data(), size_t(length) + 1, format, retry);
  }
  va_end(retry);
  return text;
}

// Asks the system afresh at each call, so a debugger attached later is noticed. Linux reports the
// tracing process in a line such as "TracerPid: 4321", and 0 there means none.
bool IsDebuggerAttached()
{
#ifdef Q_OS_LINUX
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr)
    return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof line, status) != nullptr)
  {
    if (std::strncmp(line, "TracerPid:", 10) == 0)
    {
      attached = std::strtol(line + 10, nullptr, 10) != 0;
      break;
    }
  }
  std::fclose(status);
  return attached;
#else
  return false;
#endif
}
} // namespace

void Trace(ETypeMessage kind, unsigned int, char const* text)
{
  if (kind == EMsgNone || text == nullptr)
    return;
  QByteArray line;
  if (kind == EMsgError || kind == EMsgSystemError)
    line = kErrorPrefix;
  line += text;
  OutputTextMessage(line.constData());
}

void Trace(ETypeMessage kind, char const* text)
{
  Trace(kind, 0u, text);
}

void TraceFormatted(ETypeMessage kind, char const* format, ...)
{
  if (kind == EMsgNone || format == nullptr)
    return;
  va_list args;
  va_start(args, format);
  QByteArray const text = FormatText(format, args);
  va_end(args);
  // The finished text goes to the base call, so a percent sign that came in through an argument is
  // not read as a format again.
  Trace(kind, 0u, text.constData());
}

int OutputTextMessage(char const* text)
{
  // The temporary stream sends its message when it is destroyed at the end of this statement.
  QMessageLogger(nullptr, 0, nullptr).info() << text;
  return 0;
}

void TraceOkError(char const* text, bool ok)
{
  QByteArray line(text);
  line += ok ? " -> OK" : " -> *** ERROR ***";
  Trace(ok ? EMsgInfo : EMsgError, line.constData());
}

void TraceIfError(char const* text, bool ok)
{
  if (ok)
    return;
  QByteArray line(text);
  line += " -> *** ERROR ***";
  Trace(EMsgError, line.constData());
}

// The destructor reads the name again, so the caller's text must outlive this object.
TScopedWatch::TScopedWatch(bool active, char const* name) : m_name(name), m_active(active)
{
  if (m_active && m_name != nullptr)
    Trace(EMsgInfo, (QByteArray("Entering... ") + m_name).constData());
}

TScopedWatch::~TScopedWatch()
{
  if (m_active && m_name != nullptr)
    Trace(EMsgInfo, (QByteArray("...Exiting ") + m_name).constData());
}

// Init("load") traces "load" and keeps "/load" for End. A second Init before End replaces the kept
// text.
void TScopedTrace::Init(char const* text)
{
  Trace(EMsgInfo, text);
  m_closingText = std::make_unique<TString<char>>("/");
  if (text != nullptr)
    m_closingText->Append(text);
}

void TScopedTrace::End()
{
  if (m_closingText == nullptr)
    return;
  Trace(EMsgInfo, m_closingText->c_str());
  // Dropping the text makes a repeated End do nothing until the next Init.
  m_closingText.reset();
}

void AssertBreak(bool condition)
{
  if (condition)
    return;
  // Without a debugger the trap would end the process; a log line is all that is wanted then.
  if (IsDebuggerAttached())
    std::raise(SIGTRAP);
  else
    Trace(EMsgError, "Assertion failed");
}

bool NowDebuggingGraphics()
{
  static bool const debugging = qEnvironmentVariableIntValue("QT_FLUSH_UPDATE") != 0 ||
                                qEnvironmentVariableIntValue("QT_FLUSH_PAINT") != 0 ||
                                qEnvironmentVariableIntValue("QT_FLUSH_PAINT_EVENT") != 0;
  return debugging;
}

namespace
{
// The test flags, or null without a readable "tconfig.txt".
std::unique_ptr<TConfig> LoadTestFlags()
{
  try
  {
    TFileName const name = TFileName::CreateApplicationRelative("tconfig.txt");
    if (!TFile::Exist(name, TFile::ETypeFile))
      return nullptr;
    auto config = std::make_unique<TConfig>("Test", name, BNoSaveOnDelete, TConfig::EModeDefault, false);
    // The flags sit at the root; every later call only reads.
    config->MoveTo(&config->GetRoot());
    return config;
  }
  catch (...)
  {
    // An exception leaving the static's initializer in IsFlagSet would make each later call load
    // again; null settles the result.
    return nullptr;
  }
}
} // namespace

bool IsFlagSet(char const* key)
{
  static std::unique_ptr<TConfig> const flags = LoadTestFlags();
  if (flags == nullptr || key == nullptr)
    return false;
  return flags->GetValue(0, key, 0) != 0;
}

void DumpTextFileToLog(QLoggingCategory const& category, TFileName const& file)
{
  // Checked first, so a disabled category costs no file access.
  if (!category.isInfoEnabled())
    return;
  TVector<TString<char16_t>> lines;
  TFile::ReadLines(file, lines, true, true, false);
  for (TString<char16_t> const& line : lines)
    QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info() << line.qString();
}

TLogEntry::~TLogEntry() = default;

TLogFile::TLogFile(TFileName const& fileName, bool startAnew, int limit)
    : m_entries(EAutoDeleteItems), m_name(fileName), m_limit(limit), m_startAnew(startAnew)
{
}

TLogFile::~TLogFile()
{
  Flush();
}

void TLogFile::AddEntry(TLogEntry* entry)
{
  if (entry == nullptr)
    return;
  if (m_failed)
  {
    entry->DeleteSelf();
    return;
  }
  m_entries.Append(entry);
  if (m_entries.GetCount() >= m_limit)
    Flush();
}

// The entries are deleted whether or not the write succeeded, so a failed batch is lost and not
// retried. Catching everything also keeps write errors from leaving the destructor, which calls
// this.
void TLogFile::Flush(bool)
{
  if (!m_failed)
  {
    try
    {
      WriteEntries();
    }
    catch (...)
    {
      m_failed = true;
    }
  }
  m_entries.DeleteAll();
}

// Opens the file even when no entries are buffered, so destroying an unused log still creates it.
void TLogFile::WriteEntries()
{
  if (m_file == nullptr)
  {
    // Read-write with the content kept, or created empty; the mark only tells the file hook what it is.
    int const keep = 0x20000008;
    int const create = 0x20000018;
    if (!m_startAnew && TFile::Exist(m_name, TFile::ETypeFile))
    {
      auto file = std::make_unique<TFile>(m_name, keep);
      file->Seek(0, TFile::ESeekEnd, ECanThrow);
      m_file = std::move(file);
    }
    else
      m_file = std::make_unique<TFile>(m_name, create);
  }
  TOutputMemoryStream stream(75536, EAutoDeleteItems, ELittleEndian);
  auto writeOut = [&]()
  {
    // The position doubles as the number of bytes filled. It is read before the rewind, which lets
    // the next chunk overwrite this one.
    unsigned const n = stream.GetCurrentPosition();
    stream.SetCurrentPosition(0);
    m_file->Write(stream.m_start, n);
  };
  for (TLogEntry* entry = m_entries.GetHead(); entry != nullptr; entry = TFlexList<TLogEntry>::GetNext(entry))
  {
    stream.WriteLine(AStr(entry->GetAsText()));
    if (stream.GetCurrentPosition() >= 65536)
      writeOut();
  }
  // Writes the rest that stayed below the 65536 threshold.
  writeOut();
}
