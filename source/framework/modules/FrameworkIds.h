// Interface identifiers the framework defines for itself (not published by any SDK).
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
// ComponentRegistry::IClassInformation: what a host tells the registry about the classes of a
// factory it loaded itself.
constexpr FUID kComponentClassInformationIID = MakeFuid(0x46434D50, 0x52454749, 0x53545259, 0x494E464F);
} // namespace Tolvarine
