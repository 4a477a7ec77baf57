// The installed texts stand apart from FillCommonTexts: readers of the texts need no translation contexts.
#include "source/documents/base/TCommonTexts.h"

#include <atomic>

namespace
{
std::atomic<TCommonTexts const*> s_installed{nullptr};
} // namespace

TCommonTexts const& GetCommonTexts()
{
  static TCommonTexts const empty;
  TCommonTexts const* const installed = s_installed.load(std::memory_order_acquire);
  return installed ? *installed : empty;
}

void SetCommonTexts(TCommonTexts const* texts)
{
  s_installed.store(texts, std::memory_order_release);
}
