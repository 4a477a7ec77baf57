// Feeds outside bytes to the reader behind a dock site's restored layout and to the file tab group's
// options reader. Nothing may crash; what is read keeps within the reader's bounds, and a layout
// read back from what it writes is the same layout.
// CI budget: 6000 runs
#include "platform/ambrel/TDockSpaceLayout.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

int Depth(TDockSpaceLayout::TNode const& node)
{
  int deepest = 0;
  for (TDockSpaceLayout::TNode const& child : node.children)
  {
    int const depth = Depth(child);
    deepest = depth > deepest ? depth : deepest;
  }
  return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TDockSpaceLayout layout;
  if (layout.FromBytes(bytes))
  {
    Check(Depth(layout.root) <= TDockSpaceLayout::kMaxDepth + 1);
    for (TDockSpaceLayout::TNode const* group : layout.TabGroups())
    {
      Check(!group->id.isEmpty());
      Check(group->tabs.size() <= TDockSpaceLayout::kMaxTabs);
      Check(group->current >= -1 && group->current < group->tabs.size() + (group->tabs.isEmpty() ? 1 : 0));
    }
    TDockSpaceLayout again;
    Check(again.FromBytes(layout.ToBytes()));
    Check(again.root == layout.root);
  }
  else
    Check(layout.IsEmpty());
  int value = 7;
  if (!ReadFileTabGroupOptions(bytes, value))
    Check(value == 7);
  return 0;
}
