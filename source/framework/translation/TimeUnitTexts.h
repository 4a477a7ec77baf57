// The time units' translatable texts, defined with the times but kept here: the objects layer does not
// reach the translator. Nothing of the framework shows them yet.
#pragma once

#include "source/framework/translation/Translator.h"

namespace Tolvarine
{
namespace TimeUnitTexts
{
extern Translator::TransConstString const kHour;
extern Translator::TransConstString const kHours;
extern Translator::TransConstString const kMinute;
extern Translator::TransConstString const kMinutes;
extern Translator::TransConstString const kSecond;
extern Translator::TransConstString const kSeconds;
} // namespace TimeUnitTexts
} // namespace Tolvarine
