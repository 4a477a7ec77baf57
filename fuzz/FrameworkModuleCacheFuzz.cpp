// Feeds outside texts to the bound values' FromString: the bytes as 16-bit text, given to an integer
// value (clamping and wrapping ranges, several starting values) and to a two-state value. Whatever the
// text, the integer stays within its range, the two-state value reads 0 or 1, and nothing crashes or
// reads outside the text. No target here loads code. CI budget: 100000 runs
#include "source/framework/bindings/BindingValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  std::vector<char16> text(size / 2 + 1, 0);
  for (size_t i = 0; i + 1 < size; i += 2)
    text[i / 2] = static_cast<char16>(data[i] | (data[i + 1] << 8));

  struct Range
  {
    int32 minimum;
    int32 maximum;
    bool wrap;
    int32 start;
  } const ranges[] = {{0, 100, false, 8},
                      {0, 10, true, 10},
                      {-5, 5, true, -5},
                      {0, 1, false, 0},
                      {-2147483647, 2147483647, true, 0}};
  for (Range const& r : ranges)
  {
    auto* value = new Binding::IntValue;
    value->SetMin(r.minimum);
    value->SetMax(r.maximum);
    value->SetWrapping(r.wrap);
    value->StoreValue(r.start);
    value->FromString(text.data());
    Check(value->GetValue() >= r.minimum && value->GetValue() <= r.maximum);
    char16 shown[128];
    value->GetString128(shown);
    Check(shown[127] == 0 || shown[0] != 0);
    value->release();
  }
  auto* two = new Binding::Value;
  two->FromString(text.data());
  Check(two->GetValue() == 0 || two->GetValue() == 1);
  two->FromStringTargetOption(text.data(), false);
  two->release();
  return 0;
}
