// The plain trace channel (printf-style lines through Qt's message handler, error kinds prefixed),
// scoped entry/exit traces, the debugger break, the developer's test flags, and TLogFile, a text file
// that appends its entries in batches. Traces may come from any thread; a TLogFile belongs to one thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <type_traits>

#pragma GCC visibility push(default)

class QLoggingCategory;
class TFile;

// Kind of a trace line.
enum ETypeMessage : int
{
  EMsgNone = 0,
  EMsgInfo = 1,
  // Written after the prefix "!!! Error : ".
  EMsgError = 2,
  // An error with a system error code; written as EMsgError.
  EMsgSystemError = 3
};

// The base call: writes the text as it is (after the prefix for the error kinds). The unsigned
// argument is not used. Nothing for kind 0 or a null text.
void Trace(ETypeMessage kind, unsigned int unused, char const* text);
// The text is written as it stands, never read as a format.
void Trace(ETypeMessage kind, char const* text);
// printf formatting without a length limit; used by the formatting Trace below.
void TraceFormatted(ETypeMessage kind, char const* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);

// printf-style trace. Arguments keep their own types (a text travels as a pointer, a number as a
// number), so only plain values can be passed. An integer second argument selects the base call.
template<typename TFormat, typename... TArgs,
         typename = std::enable_if_t<std::is_convertible_v<TFormat, char const*> &&
                                     !std::is_integral_v<TFormat> && (sizeof...(TArgs) > 0)>>
void Trace(ETypeMessage kind, TFormat format, TArgs... args)
{
  static_assert(((std::is_arithmetic_v<TArgs> || std::is_enum_v<TArgs> || std::is_pointer_v<TArgs> ||
                  std::is_null_pointer_v<TArgs>)&&...),
                "Trace formats plain numbers and pointers only");
  TraceFormatted(kind, format, args...);
}

// One info message in the category "default", converted from UTF-8 and written unquoted. Returns 0.
int OutputTextMessage(char const* text);
// The text, " -> " and "OK" (info), or " -> " and "*** ERROR ***" (error).
void TraceOkError(char const* text, bool ok);
// Only when not ok: the text and " -> *** ERROR ***" as an error.
void TraceIfError(char const* text, bool ok);

// When active, traces "Entering... " and "...Exiting " with the name. The name is not copied.
class TScopedWatch
{
public:
  TScopedWatch(bool active, char const* name);
  ~TScopedWatch();
  TScopedWatch(TScopedWatch const&) = delete;
  TScopedWatch& operator=(TScopedWatch const&) = delete;

private:
  char const* m_name;
  bool m_active;
};

// Init traces a text; End traces it again with "/" in front.
class TScopedTrace
{
public:
  TScopedTrace() = default;
  TScopedTrace(TScopedTrace const&) = delete;
  TScopedTrace& operator=(TScopedTrace const&) = delete;

  void Init(char const* text);
  void End();

private:
  std::unique_ptr<TString<char>> m_closingText;
};

// When the condition is false: stops in an attached debugger, and otherwise logs the failure.
void AssertBreak(bool condition);
// One of "QT_FLUSH_UPDATE", "QT_FLUSH_PAINT", "QT_FLUSH_PAINT_EVENT" holds a non-zero number;
// read once per process.
bool NowDebuggingGraphics();

// Whether the integer key of "tconfig.txt" beside the application is not 0. The file is read at the
// first call and kept for the process; without it (or when it cannot be read) every flag is false.
bool IsFlagSet(char const* key);

// When the category has info enabled, writes each non-empty line of the text file (trimmed) as one
// info message of the category. A missing file writes nothing.
void DumpTextFileToLog(QLoggingCategory const& category, TFileName const& file);

// One line of a TLogFile.
class TLogEntry : public TListElement
{
public:
  ~TLogEntry() override;
  virtual QString GetAsText() const = 0;
};

// A text file to which entries are appended in batches of limit entries (and by the destructor),
// each as one CR LF line. Opened at the first write; after a failure it drops every entry.
class TLogFile
{
public:
  // startAnew creates the file empty at the first write instead of appending to it.
  TLogFile(TFileName const& fileName, bool startAnew, int limit);
  ~TLogFile();
  TLogFile(TLogFile const&) = delete;
  TLogFile& operator=(TLogFile const&) = delete;

  // Takes ownership.
  void AddEntry(TLogEntry* entry);
  // Writes and deletes the buffered entries. The argument is not used.
  void Flush(bool force = true);

private:
  // Throws what the file throws.
  void WriteEntries();

  std::unique_ptr<TFile> m_file;
  TFlexList<TLogEntry> m_entries;
  TFileName m_name;
  int m_limit;
  bool m_failed = false;
  bool m_startAnew;
};

#pragma GCC visibility pop
