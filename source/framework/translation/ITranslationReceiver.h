// What a translation table parser fills: the languages a table names and the texts of its keys. Both
// table formats call it on the loading thread; the receiver copies what it keeps.
#pragma once

#include "platform/tolvarine/SdkString.h"

namespace Tolvarine
{
class ITranslationReceiver
{
public:
  // A parser stops at this result of addString.
  static constexpr tresult kStopParsing = 4;

  // Result 0.
  virtual tresult addLanguage(char8 const* languageCode, char16 const* languageName) = 0;
  // Result 0 when stored, 1 when ignored, kStopParsing to end the table.
  virtual tresult addString(char16 const* key, char8 const* languageCode, char16 const* text) = 0;

protected:
  ~ITranslationReceiver() = default;
};
} // namespace Tolvarine
