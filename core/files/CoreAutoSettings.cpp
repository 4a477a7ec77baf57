// The core library's own quit hooks that free process-wide tables once every setting is saved.

#include "core/files/TAutoSetting.h"
#include "core/runtime/LogCategories.h"
#include "core/text/TRegex.h"

namespace
{
TAutoSetting s_logCategories("FnGetLogCategory", nullptr, &ReleaseLogCategoryRegistry);
TAutoSetting s_pcreTables("pc_table", nullptr, &ReleasePcreCharacterTables);
} // namespace
