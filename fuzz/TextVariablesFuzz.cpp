// Feeds outside bytes to the readers of the user's variables and snippets (the settings group
// "sta") and of the user-variables preset, in the tagged and the XML form. Nothing may crash; a
// damaged count never reads more items than the stream holds; what was read is written and read
// back to the same values.
// CI budget: 2000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/variables/TTextVariableConfig.h"
#include "source/variables/TTextVariableSet.h"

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

bool SameVariables(QList<TTextVariable> const& a, QList<TTextVariable> const& b)
{
  if (a.size() != b.size())
    return false;
  for (int i = 0; i < a.size(); ++i)
    if (a.at(i).m_code != b.at(i).m_code || a.at(i).m_name != b.at(i).m_name ||
        a.at(i).m_value != b.at(i).m_value)
      return false;
  return true;
}

void FuzzSet(QByteArray const& bytes, EStreamMode mode)
{
  TTextVariableSet set;
  {
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    set.RestoreState(in, 0, "sta", 0);
  }
  Check(set.m_autoVariables.rowCount() == kAutoVariableCatalogueSize);
  Check(set.m_userVariables.rowCount() <= kMaxStoredItems);
  // The XML form need not carry every character a binary stream can: the round trip is binary.
  if (mode != ETaggedMode)
    return;
  TTaggedOutputStream out(mode, "TextVariableSet", EAutoDeleteItems);
  set.WriteState(out, 0, "sta", 0);
  TTextVariableSet back;
  QByteArray const written = out.GetAsByteArray();
  TTaggedInputStream again(mode, written, EVerifyChecksum, ENoAutoDelete, ENoException);
  Check(back.RestoreState(again, 0, "sta", 0));
  Check(SameVariables(back.m_userVariables.GetVariables(), set.m_userVariables.GetVariables()));
  Check(back.m_snippets.stringList() == set.m_snippets.stringList());
}

void FuzzConfig(QByteArray const& bytes, EStreamMode mode)
{
  TTextVariableConfig config;
  {
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    config.RestoreState(in, 0, "pre", 0);
  }
  Check(config.m_variables.size() <= kMaxStoredItems);
  if (mode != ETaggedMode)
    return;
  TTaggedOutputStream out(mode, "TextVariableConfig", EAutoDeleteItems);
  config.WriteState(out, 0, "pre", 0);
  TTextVariableConfig back;
  QByteArray const written = out.GetAsByteArray();
  TTaggedInputStream again(mode, written, EVerifyChecksum, ENoAutoDelete, ENoException);
  Check(back.RestoreState(again, 0, "pre", 0));
  Check(SameVariables(back.m_variables, config.m_variables));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    FuzzSet(bytes, mode);
    FuzzConfig(bytes, mode);
  }
  return 0;
}
