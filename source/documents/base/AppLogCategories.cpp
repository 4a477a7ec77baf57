/*
 * Defines the switches and the categories, one accessor per category. A category is a static
 * inside its accessor, so the first call constructs it and threads calling at the same moment wait
 * for that. A lambda run by a static initialiser passes the accessors to the core library.
 */
#include "source/documents/base/AppLogCategories.h"

#include "core/runtime/LogCategories.h"

#include <QLoggingCategory>

// The switches are constant-initialised, so static initialisers elsewhere already read false and
// not an unset value.
std::atomic<bool> g_diagAudioStreaming{false};
std::atomic<bool> g_diagVst{false};
std::atomic<bool> g_diagPluginScanning{false};
std::atomic<bool> g_diagMidi{false};

namespace
{
// The int exists only to have the lambda run at load; nothing reads it. The accessors are passed
// as functions, not called here.
[[maybe_unused]] int const s_appCategoriesRegistered = []
{
  RegisterLogCategoryApi(LogAudioStreaming);
  RegisterLogCategoryApi(LogVst);
  RegisterLogCategoryApi(LogPluginScanning);
  RegisterLogCategoryApi(LogPluginUi);
  RegisterLogCategoryApi(LogMidi);
  RegisterLogCategoryApi(LogAudioFileFormat);
  RegisterLogCategoryApi(LogExchange);
  RegisterLogCategoryApi(LogAsioSharing);
  RegisterLogCategoryApi(LogAudioQueue);
  RegisterLogCategoryApi(LogRecording);
  return 0;
}();
} // namespace

QLoggingCategory const& LogAudioStreaming()
{
  // The name is what logging rules match, so renaming it makes existing rules miss the category.
  static QLoggingCategory const category("Log.AudioStreaming", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogVst()
{
  static QLoggingCategory const category("Log.Vst", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogPluginScanning()
{
  static QLoggingCategory const category("Log.PluginScanning", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogPluginUi()
{
  static QLoggingCategory const category("Log.PluginUi", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogMidi()
{
  static QLoggingCategory const category("Log.Midi", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogAudioFileFormat()
{
  static QLoggingCategory const category("Log.AudioFileFormat", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogExchange()
{
  static QLoggingCategory const category("Log.Exchange", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogAsioSharing()
{
  static QLoggingCategory const category("Log.AsioSharing", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogAudioQueue()
{
  static QLoggingCategory const category("Log.AudioQueue", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogRecording()
{
  static QLoggingCategory const category("Log.Recording", QtWarningMsg);
  return category;
}
