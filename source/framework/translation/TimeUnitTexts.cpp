#include "source/framework/translation/TimeUnitTexts.h"

namespace Tolvarine
{
namespace TimeUnitTexts
{
Translator::TransConstString const kHour(u"hour");
Translator::TransConstString const kHours(u"hours");
Translator::TransConstString const kMinute(u"minute");
Translator::TransConstString const kMinutes(u"minutes");
Translator::TransConstString const kSecond(u"second");
Translator::TransConstString const kSeconds(u"seconds");
} // namespace TimeUnitTexts
} // namespace Tolvarine
