// Two small text functions: Base64 of a String's 8-bit text, in place (for basic authorisation values),
// and the MD5 digest of a text's 8-bit bytes (for file names derived from names). Stateless; any thread.
#pragma once

#include "platform/tolvarine/SdkString.h"

#include <cstdint>

namespace Tolvarine
{
// The text's bytes (a 16-bit text converted as the String converts it) become their Base64 form
// (standard alphabet, "=" padding). False, the text unchanged, for an empty text or when no room
// for the result can be had.
bool Base64EncodeString(String& text);

constexpr int32 kMD5DigestSize = 16;

// The digest bytes in their standard order; a 16-bit text is digested as its 8-bit conversion.
void MD5Digest(ConstString const& text, uint8_t digest[kMD5DigestSize]);
} // namespace Tolvarine
