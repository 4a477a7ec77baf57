// Turning texts into bytes an XML parser reads back as the same text. The default escaping writes the
// four entities every parser knows and character references for line ends, other control bytes and
// bytes of 0x80 and above, so what it writes stays well-formed and survives attribute normalisation.
#pragma once

#include "platform/tolvarine/SdkBuffer.h"

namespace Tolvarine
{
// Appends the zero-terminated text, without a terminator. standardOnly replaces just '&', '<', '>'
// and '"'. False for a null text.
bool AppendXmlEscaped(Buffer& buffer, char8 const* text, bool standardOnly);
// The 16-bit text with '&', '<', '>' and '"' replaced, as UTF-8. False for a null text or a failed
// conversion.
bool AppendXmlEscapedUtf8(Buffer& buffer, char16 const* text);
} // namespace Tolvarine
