/*
 * Copies at most count - 1 characters and a terminating zero, so count 4 turns "Type" into "Typ".
 */
#include "source/AudioEngine/ParameterText.h"

#include <algorithm>
#include <cstring>

void WriteParameterText(void* buffer, int count, char const* text)
{
  if (!buffer || count <= 0)
    return;
  auto* out = static_cast<char*>(buffer);
  std::size_t const n = std::min(std::strlen(text), static_cast<std::size_t>(count - 1));
  std::memcpy(out, text, n);
  out[n] = '\0';
}
