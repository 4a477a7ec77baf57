#include "platform/fendrel/FendrelCpu.h"

#include <cstring>

namespace
{
// The loops are plain C++ that the compiler vectorises: what they use is what the build targets.
char const* CompiledExtensions()
{
  return ""
#if defined(__SSE2__)
         "SSE2"
#endif
#if defined(__SSE4_2__)
         " SSE4.2"
#endif
#if defined(__AVX__)
         " AVX"
#endif
#if defined(__AVX2__)
         " AVX2"
#endif
#if defined(__AVX512F__)
         " AVX-512"
#endif
#if defined(__ARM_NEON)
         "NEON"
#endif
      ;
}
} // namespace

bool GetCpuOptimizationsAsText(char* buffer, int size)
{
  if (buffer == nullptr || size <= 0)
    return false;
  buffer[0] = '\0';
  char const* const text = CompiledExtensions();
  size_t const length = std::strlen(text);
  if (length == 0 || length >= static_cast<size_t>(size))
    return false;
  std::memcpy(buffer, text, length + 1);
  return true;
}
