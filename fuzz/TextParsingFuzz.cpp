// Feeds outside text and numbers to the parsers and display forms of core: command lines split
// from one text, numbers read from text in both widths and every base, integer lists and geometry
// texts, the logging rule texts, and the time, level, frequency, size and number texts of values
// (and time metrics) as stored files hold them. The first byte chooses; the rest is the input.
// CI budget: 20000 runs
#include "core/runtime/Geometry.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/runtime/TVector.h"
#include "core/text/LevelFormatting.h"
#include "core/text/NumberFormatting.h"
#include "core/text/StringUtilities.h"
#include "core/text/TCommandLine.h"
#include "core/text/TString.h"
#include "core/text/TimeFormatting.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Reads values from the input in turn; zeros once it runs out.
class TValues
{
public:
  TValues(uint8_t const* data, size_t size) : m_data(data), m_size(size) {}
  template<class T> T Get()
  {
    T value{};
    size_t const n = m_position + sizeof(T) <= m_size ? sizeof(T) : 0;
    if (n)
      std::memcpy(&value, m_data + m_position, n);
    m_position += sizeof(T);
    return value;
  }

private:
  uint8_t const* m_data;
  size_t m_size;
  size_t m_position = 0;
};

void CommandLine(std::string const& text)
{
  TCommandLine line(text.c_str());
  for (TString<char> const& argument : line.GetArguments())
  {
    (void)line.ExistSwitch(argument.c_str());
    (void)line.ExistOption(argument.c_str());
    (void)line.GetOption(argument.c_str());
  }
  int const items = line.GetArguments().GetCount();
  for (int i = -1; i <= items; ++i)
    (void)line.GetItem(i);
  if (static_cast<size_t>(line.GetArguments().GetCount()) > text.size())
    std::abort();
}

template<class S> void Numbers(S const& text, int base)
{
  (void)text.to_bool();
  (void)text.StringToLong(base);
  (void)text.to_int32(base);
  (void)text.StringToULong(base);
  (void)text.to_uint16(base);
  (void)text.to_schar(base);
  (void)text.to_int64();
  (void)text.StringToLong64();
  (void)text.to_long(base);
  (void)text.to_uint(base);
  (void)text.to_short(base);
  (void)text.to_uchar(base);
  (void)text.to_char(base);
  (void)text.to_float();
  (void)text.to_double();
  TVector<int> values;
  (void)StringToIntVector(text.c_str(), values);
  int count = -1;
  int* block = StringToIntVector(text.c_str(), &count);
  if (count < 0)
    std::abort();
  free_ex(block);
}

void Texts(std::string const& text, uint8_t selector)
{
  TString<char> const narrow(text.c_str());
  std::u16string wide;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    wide.push_back(
        static_cast<char16_t>(static_cast<uint8_t>(text[i]) | static_cast<uint8_t>(text[i + 1]) << 8));
  // Bases 0 and 2 to 36, and a few the C library refuses.
  int const base = selector % 40;
  Numbers(narrow, base);
  Numbers(TString<char16_t>(wide.c_str()), base);
  TSize size;
  AStringToValue(narrow, &size);
  TPoint point;
  AStringToValue(narrow, &point);
  TRect rect;
  AStringToValue(narrow, &rect);
}

QTemporaryDir* g_folder = nullptr;

void LoggingRules(std::string const& text)
{
  // The same text as the settings file the early logging settings are read from. A new name each
  // time: Qt keeps parsed settings files by name and takes an unchanged time and size for the same
  // content, which would make a run's result depend on the clock.
  static int count = 0;
  QString const path = g_folder->filePath(QString("settings-%1.ini").arg(++count));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  {
    QSettings settings(path, QSettings::IniFormat);
    LoadCoreEarlyLoggingSettings(settings, nullptr);
    UpdateCoreLoggingRules(true);
  }
  QFile::remove(path);
  QByteArray const rules(text.data(), static_cast<int>(text.size()));
  UpdateLoggingRulesFromText(rules);
  QHash<QByteArray, QByteArray> base;
  base.insert("varnelo.startup", "true");
  MergeLoggingRules(base, rules, EAlwaysShowWarnings);
  (void)CurrentLoggingRules();
}

template<class T>
void TimeInto(long long position, double exact, int format, TTimeMetrics const& metrics, int options)
{
  // The text always fits 64 units: what follows must stay untouched.
  T out[80];
  for (T& c : out)
    c = T(0x5A);
  TimeToString(position, out, format, metrics, options);
  for (int i = 64; i < 80; ++i)
    if (out[i] != T(0x5A))
      std::abort();
  TimeToString(exact, out, format, metrics, options);
  for (int i = 64; i < 80; ++i)
    if (out[i] != T(0x5A))
      std::abort();
}

void Displays(TValues& v)
{
  TTimeMetrics metrics;
  metrics.m_sampleRate = v.Get<double>();
  metrics.m_framesPerSecond = v.Get<double>();
  metrics.m_options = v.Get<int>();
  metrics.m_music.m_tempo = v.Get<double>();
  metrics.m_music.m_ticksPerQuarter = v.Get<int>();
  metrics.m_music.m_beatsPerBar = v.Get<int>();
  metrics.m_music.m_beatUnit = v.Get<int>();
  for (int i = 0; i < 4; ++i)
  {
    long long const position = v.Get<long long>();
    double const exact = v.Get<double>();
    int const format = v.Get<int>();
    int const options = v.Get<int>();
    TimeInto<char>(position, exact, format, metrics, options);
    TimeInto<char16_t>(position, exact, format, metrics, options);
    (void)QStringFromTime(position, format, metrics, options);

    double const level = v.Get<double>();
    int const kind = v.Get<int>();
    (void)AStringFromAudioLevel(level, kind, options, "-");
    (void)WStringFromAudioLevel(level, kind, options, nullptr);
    (void)AStringFromFrequency(level, format, &metrics, options, exact);
    (void)WStringFromFrequency(exact, format, nullptr, options, 440.0);
    (void)AStringFromFileSize(position, options);
    (void)QStringFromFileSize(position, format);
    (void)AStringFromSampleRate(kind);
    (void)AStringFromBitRate(kind);
    (void)AStringFromMidiNote(kind, static_cast<EMidiNoteFormat>(options & 3));
    (void)AStringFromInt(kind, options % 40, format);
    (void)WStringFromInt64(position, options % 40, format);
    (void)AStringFromFloat(exact, format);
    char roman[32];
    (void)IntToRoman(kind, roman, format);
    (void)GetExtraFrames2997(kind);
  }
}

void Quiet(QtMsgType, QMessageLogContext const&, QString const&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler(Quiet);
  g_folder = new QTemporaryDir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1 || size > 4096)
    return 0;
  std::string const text(reinterpret_cast<char const*>(data + 1), size - 1);
  std::string const line(text.c_str());
  switch (data[0] % 4)
  {
  case 0:
    CommandLine(line);
    break;
  case 1:
    Texts(text, data[0] / 4);
    break;
  case 2:
    LoggingRules(text);
    break;
  default:
  {
    TValues values(data + 1, size - 1);
    Displays(values);
    break;
  }
  }
  return 0;
}
