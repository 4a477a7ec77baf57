/*
 * Answers the requests a VST2 plug-in sends its host, through one switch on the opcode that
 * returns a number or copies a fixed text to the plug-in's pointer. Sample rate and block size
 * come from the host record found through the effect, while the two globals let other code steer
 * the shell answers. Those globals have to be set before the plug-in is created, as it may ask
 * during its creation.
 */
#include "source/vst/Vst2HostAnswers.h"

#include "core/runtime/TThread.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/vst/TVstInstance.h"

#include <QLocale>

#include <cmath>
#include <cstring>

using namespace Tolvarine::Vst2;

#ifndef VARNELO_VERSION_MAJOR
// Without a major version from the build all three parts are 0, and so is the vendor version
// answered.
#define VARNELO_VERSION_MAJOR 0
#define VARNELO_VERSION_MINOR 0
#define VARNELO_VERSION_PATCH 0
#endif

std::atomic<bool> g_answerShellCategory{true};
std::atomic<int64_t> g_currentShellMemberId{0};
// Version 2.3.4 becomes 2 * 1000 + 3 * 100 + 4 = 2304.
intptr_t const kHostVendorVersion =
    VARNELO_VERSION_MAJOR * 1000 + VARNELO_VERSION_MINOR * 100 + VARNELO_VERSION_PATCH;

namespace
{
intptr_t CopyText(void* ptr, char const* text)
{
  if (!ptr)
    return 0;
  std::strcpy(static_cast<char*>(ptr), text);
  return 1;
}

intptr_t LanguageCode()
{
  // Only the language counts, not the country: Swiss German gives German. Languages without a case
  // here are answered as English.
  switch (QLocale().language())
  {
  case QLocale::French:
    return kVstLangFrench;
  case QLocale::German:
    return kVstLangGerman;
  case QLocale::Italian:
    return kVstLangItalian;
  case QLocale::Japanese:
    return kVstLangJapanese;
  case QLocale::Spanish:
    return kVstLangSpanish;
  default:
    return kVstLangEnglish;
  }
}
} // namespace

intptr_t Vst2HostCallback(AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterCurrentId:
    return intptr_t(g_currentShellMemberId.load());
  case audioMasterIdle:
    // Other threads just get the 1: pending events are processed on the main thread alone.
    if (IsMainThread())
      GetPluginFramework().ProcessApplicationEvents();
    return 1;
  case audioMasterGetTime:
    return reinterpret_cast<intptr_t>(TVstHostData::TimeInfo(TVstHostData::Of(effect)));
  case audioMasterGetSampleRate:
    // Answered from what the host gave the plug-in: a call back into it (effSetSampleRate) from
    // inside its own callback, possibly on the audio thread, is what a plug-in cannot expect.
    if (TVstHostData const* record = TVstHostData::Of(effect))
      return intptr_t(std::lround(record->timeInfo.sampleRate));
    return 0;
  case audioMasterGetBlockSize:
    if (TVstHostData const* record = TVstHostData::Of(effect))
      return intptr_t(record->blockSize.load());
    return 0;
  case audioMasterGetVendorString:
    return CopyText(ptr, "Tolvarine");
  case audioMasterGetProductString:
    return CopyText(ptr, "Varnelo Bavo");
  case audioMasterGetVendorVersion:
    return kHostVendorVersion;
  case audioMasterVendorSpecific:
    return 1;
  case audioMasterCanDo:
    if (!ptr)
      return 0;
    if (std::strcmp(static_cast<char const*>(ptr), "sizeWindow") == 0)
      return 1;
    if (std::strcmp(static_cast<char const*>(ptr), "shellCategory") == 0)
      return g_answerShellCategory.load() ? 1 : 0;
    return 0;
  case audioMasterGetLanguage:
    return LanguageCode();
  default:
    return 0;
  }
}
