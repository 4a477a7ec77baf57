/*
 * Gives parameter blocks their shared behaviour: the set marks, the choice of parameters an apply
 * or read concerns, and helpers built on the virtual methods. The virtual defaults describe a
 * block without values, data, texts or choices, so a derived class overrides what it has. Marks
 * change just through MarkSet and MarkUnset, which derived accessors are expected to call.
 */
#include "source/AudioEngine/TOpcodes.h"

// m_setMarks is declared after parameterCount and so is sized by the clamped count: -3 gives an
// empty block.
TOpcodes::TOpcodes(int count) : parameterCount(count < 0 ? 0 : count), m_setMarks(parameterCount, '\0')
{
  refOpcodes.opcodes = this;
  refOpcodes.count = parameterCount;
  refOpcodes.flags = 0;
}

TOpcodes::TOpcodes(TOpcodes const& source)
    : parameterCount(source.parameterCount), targetIndex(ETargetAll), chunkMode(source.chunkMode),
      chunk(source.chunk), bankCode(source.bankCode), editorState(source.editorState),
      m_setMarks(source.m_setMarks)
{
  refOpcodes.ref = source.refOpcodes.ref;
  // The reference must lead to this copy; taking over the source's pointer would send its users to
  // the other block.
  refOpcodes.opcodes = this;
  refOpcodes.count = source.refOpcodes.count;
  refOpcodes.flags = source.refOpcodes.flags;
}

TOpcodes::~TOpcodes() = default;

double TOpcodes::GetParameter(int /*index*/)
{
  return 0.0;
}

void TOpcodes::SetParameter(int /*index*/, double /*value*/) {}

void TOpcodes::SetParameterData(int /*index*/, void const* /*data*/, int /*count*/) {}

void TOpcodes::GetParameterData(int /*index*/, void* /*buffer*/, int /*count*/) {}

int TOpcodes::GetParameterDataSize(int /*index*/, int* /*count*/, int* /*entrySize*/)
{
  return -1;
}

QList<QPair<QString, double>> TOpcodes::GetParameterChoices(int /*index*/)
{
  return {};
}

bool TOpcodes::HasParameterChoices(int /*index*/)
{
  return false;
}

bool TOpcodes::IsUserParameter(int /*index*/) const
{
  return true;
}

int TOpcodes::IsSampleRateParameter(int /*index*/)
{
  return 0;
}

QList<QPair<double, QString>> TOpcodes::GetParameterValueList(int index)
{
  QList<QPair<double, QString>> list;
  for (QPair<QString, double> const& choice : GetParameterChoices(index))
    list.append({choice.second, choice.first});
  return list;
}

QString TOpcodes::GetParameterText(int index)
{
  int count = 0;
  int size = 0;
  // A data parameter's bytes are no text.
  if (GetParameterDataSize(index, &count, &size) == 1)
    return QString();
  // Zeroed first, so a block that writes nothing yields an empty text; the last byte is forced to
  // zero in case all 80 were filled.
  char text[80] = {};
  GetParameterData(index, text, int(sizeof(text)));
  text[sizeof(text) - 1] = 0;
  return QString::fromUtf8(text);
}

bool TOpcodes::WriteMark(int index, char value)
{
  // parameterCount is a public field, so the array's own length is checked as well.
  if (index < 0 || index >= parameterCount || index >= m_setMarks.size())
    return false;
  // data() gives this block its own copy while the array is shared.
  m_setMarks.data()[index] = value;
  return true;
}

bool TOpcodes::MarkSet(int index)
{
  return WriteMark(index, 1);
}

bool TOpcodes::MarkUnset(int index)
{
  return WriteMark(index, 0);
}

bool TOpcodes::IsMarked(int index) const
{
  return index >= 0 && index < parameterCount && index < m_setMarks.size() && m_setMarks.at(index) != 0;
}

bool TOpcodes::Select(int index, bool apply)
{
  if (index < 0 || index >= parameterCount)
    return false;
  switch (targetIndex)
  {
  case ETargetAll:
    return true;
  case ETargetValid:
    return IsValidIndex(index);
  case ETargetMarked:
    // Applying takes the marked parameters and reading the unmarked ones, so a value waiting to be
    // applied is not overwritten by a read. With just index 2 marked, ShouldApply(2) is true and
    // ShouldRead(2) false.
    return IsMarked(index) == apply;
  default:
    // A target of 5 selects index 5 alone; a negative value without a case above selects nothing.
    return targetIndex >= 0 && index == targetIndex;
  }
}

bool TOpcodes::ShouldApply(int index)
{
  return Select(index, true);
}

bool TOpcodes::ShouldRead(int index)
{
  return Select(index, false);
}

QByteArray TOpcodes::GetParameterBytes(int index)
{
  int count = 0;
  int size = 0;
  QByteArray bytes;
  if (GetParameterDataSize(index, &count, &size) >= 0 && count > 0 && size > 0)
  {
    bytes.resize(count * size);
    // The count passed is in entries, not bytes: 3 entries of 4 bytes fill 12 bytes with a count
    // of 3.
    GetParameterData(index, bytes.data(), count);
  }
  return bytes;
}

void TOpcodes::CopyParameters(TRefOpcodes const* source)
{
  if (!source || !source->opcodes)
    return;
  TOpcodes* const from = source->opcodes;
  // Goes through the virtual accessors, so in blocks that keep the mark rules the source's marks
  // are cleared and this block's are set.
  for (int i = 0; i < source->count; ++i)
    SetParameter(i, from->GetParameter(i));
}
