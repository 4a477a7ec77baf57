// Feeds outside bytes, in the tagged and the XML form, to the plug-in chain reader of clips, tracks
// and the montage output over both reading passes: the first records the plug-ins that are not
// installed, the second replaces each with a plug-in or the remove marker. What was read is written,
// read again and written equal; nothing may crash.
// CI budget: 4000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/vst/TDspUnit.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
class TFuzzUnit : public TDspUnit
{
public:
  explicit TFuzzUnit(int kind) : TDspUnit(kind) {}
  QString GetUnitName(int) const override { return QStringLiteral("Unit"); }
  TDocument* GetOwnerDocument() const override { return nullptr; }
  void OnSlotEvent(int, long) override {}
};

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

QByteArray Write(EStreamMode mode, TDspUnit const& unit)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  unit.SaveSlots(out, "laq");
  return out.GetAsByteArray();
}

void Read(EStreamMode mode, QByteArray const& bytes, TDspUnit& unit, TMontageLoadContext& context)
{
  try
  {
    TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    unit.LoadSlots(stream, "laq", &context);
  }
  catch (...)
  {
    // A stream too damaged to open.
  }
}

// What a chain writes reads back into the same bytes.
void CheckStable(EStreamMode mode, TDspUnit const& unit, int kind)
{
  for (TPluginSlot const& slot : unit.m_slots)
    Check(!slot.IsEmpty() && slot.mixMode >= 0 && slot.mixMode <= 3 && slot.tail >= 0);
  QByteArray const first = Write(mode, unit);
  TFuzzUnit back(kind);
  TMontageLoadContext context;
  Read(mode, first, back, context);
  Check(back.m_slots.size() == unit.m_slots.size());
  Check(Write(mode, back) == first);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
    for (int kind = 0; kind < 3; ++kind)
    {
      TMontageLoadContext context;
      context.unitKind = kind;
      context.platform = kind == 1 ? 1 : 2;
      TFuzzUnit first(kind);
      Read(mode, bytes, first, context);
      CheckStable(mode, first, kind);

      // The user's answer: every other missing plug-in replaced, the rest removed.
      context.remappingMode = true;
      bool remove = false;
      for (auto it = context.remapping.begin(); it != context.remapping.end(); ++it, remove = !remove)
        it.value() = remove ? g_removePluginSlotRef : TPluginRef::Create(QStringLiteral("Gain"), 5, "0123");
      TFuzzUnit second(kind);
      Read(mode, bytes, second, context);
      CheckStable(mode, second, kind);
    }
  return 0;
}
