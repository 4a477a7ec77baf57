/*
 * Holds a VST plug-in's state as an indexed parameter block, and moves it between the plug-in,
 * other blocks and callers' buffers. The shell decides the form: with state chunks, or for a VST3
 * object, the state is bytes in chunk; otherwise it is one float per parameter in values. The
 * constructor attaches the shell, fixes chunkMode and then reads the plug-in; after that the
 * accessors work on the block's own copy and leave the plug-in untouched. TakeVst3State refreshes
 * that copy on demand, and VSTWrapper carries blocks back to the plug-in.
 */
#include "source/vst/TVstOpcodes.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TextEncodings.h"
#include "core/runtime/Trace.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/TVst3Plugin.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using namespace Tolvarine::Vst2;

namespace
{
// These numbers are the indexes callers pass: VSTWrapper.cpp uses the bare values 0 for the state,
// 2 for dual mono, 4 for the controller state and 5 for the bank code. Renumbering here must be
// matched there.
enum EParameter
{
  EArray = 0,
  ENumParam = 1,
  EDualMono = 2,
  EName = 3,
  EGui = 4,
  EBankCode = 5
};

// A negative count means the caller relies on the terminating zero. A count of 40 is held to 24; a
// count of 5 over "Lead" and its zero stops at 4. The result owns its bytes, so data may go away
// afterwards.
QByteArray NameBytes(char const* data, int count)
{
  if (!data)
    return QByteArray();
  // Up to the zero, and never more than the name's 24 bytes: a stored name without its zero is cut.
  int const limit =
      count < 0 ? TVstOpcodes::kProgramNameBytes - 1 : std::min(count, TVstOpcodes::kProgramNameBytes - 1);
  int length = 0;
  while (length < limit && data[length] != 0)
    ++length;
  return QByteArray(data, length);
}
} // namespace

TVstOpcodes::TVstOpcodes(TPluginRef const& reference, QString const& modulePath, TVstShell* given, int,
                         EPluginUiContext context)
    : TOpcodes(6), ref(reference)
{
  refOpcodes.flags = TRefOpcodes::ECanCarryState;
  if (given && given->HasInstance())
    shell = *given;
  else
  {
    shell.InitVstPlugin(ref, modulePath, 2048, context);
    if (given)
      *given = shell;
  }
  SetPluginRef(ref);
  // Set before ReadPluginState, which picks between reading one chunk and reading single parameter
  // values by it.
  chunkMode = shell.UsesStateChunks();
  ReadPluginState();
  if (shell.GetEffect())
    programName = shell.CurrentProgramName();
  constructing = 0;
  dualMono = 0;
}

TVstOpcodes::TVstOpcodes(TVstOpcodes const& source)
    : TOpcodes(source), dualMono(source.dualMono), ref(source.ref), shell(source.shell)
{
  bankCode = source.bankCode;
  SetPluginRef(ref);
  // The shell must be copied by now, because CopyFrom asks it which form of state to take over.
  CopyFrom(&source.refOpcodes);
}

void TVstOpcodes::TakeVst3State(TVst3Plugin& plugin)
{
  // Pending changes go in first, so that the state read next contains them. An empty or oversized
  // processor state ends the call before bankCode, chunk or the controller state is touched.
  plugin.FlushParameterChanges();
  QByteArray const processor = plugin.GetState(false);
  if (processor.isEmpty() || processor.size() > kMaxStateBytes)
    return;
  bankCode = 0;
  State() = processor;
  QByteArray const controller = plugin.GetState(true);
  if (controller.size() <= kMaxStateBytes)
    ControllerState() = controller;
}

void TVstOpcodes::ReadPluginState()
{
  TVstInstance* const instance = shell.instance;
  if (!instance)
    return;
  AEffect* const effect = instance->effect;
  if (!effect)
  {
    // The get-state calls take the instance mutex inside the VST3 object.
    if (TVst3Plugin* const plugin = instance->vst3)
    {
      QByteArray const processor = plugin->GetState(false);
      if (processor.size() <= kMaxStateBytes)
        State() = processor;
      QByteArray const controller = plugin->GetState(true);
      if (controller.size() <= kMaxStateBytes)
        ControllerState() = controller;
    }
    return;
  }
  // Held over all the reads below, so the values or the chunk and its program come from one moment
  // of the plug-in.
  QMutexLocker lock(&instance->mutex);
  if (chunkMode)
  {
    // A state that could not be restored is not kept either.
    QByteArray const read = ReadVst2StateChunk(effect, kMaxStateBytes);
    if (!read.isEmpty())
    {
      // The chunk and the program number are replaced together, or neither is, since ApplyState
      // later hands them to the plug-in as a pair.
      chunk = read;
      bankCode = VstProgramToStore(effect);
    }
    return;
  }
  // A negative count from the plug-in is read as no parameters, which keeps resize from getting a
  // negative size.
  int const count = std::max(0, int(effect->numParams));
  values.resize(count);
  for (int i = 0; i < count; ++i)
    values[i] = effect->getParameter(effect, i);
}

TRefOpcodes* TVstOpcodes::Clone()
{
  return (new TVstOpcodes(*this))->RefOpcodes();
}

void TVstOpcodes::CopyFrom(TRefOpcodes const* source)
{
  // A block of another type fails the cast and is ignored, as is copying a block onto itself,
  // which would otherwise clear the chunk before reading it.
  auto* const from = source ? dynamic_cast<TVstOpcodes*>(source->opcodes) : nullptr;
  if (!from || from == this)
    return;
  constructing = from->constructing;
  dualMono = from->dualMono;
  bankCode = from->bankCode;
  programName = from->programName;
  chunk.clear();
  editorState.clear();
  // This block's shell chooses the form, not the source's. In the value form, chunk and
  // editorState stay empty after the clearing above.
  if (shell.UsesStateChunks())
  {
    chunk = from->chunk;
    editorState = from->editorState;
  }
  else
    values = from->values;
}

QString TVstOpcodes::GetParameterName(int index)
{
  switch (index)
  {
  case EArray:
    return QStringLiteral("Array");
  case ENumParam:
    return QStringLiteral("NumParam");
  case EName:
    return QStringLiteral("Name");
  case EGui:
    return QStringLiteral("Gui State");
  case EBankCode:
    return QStringLiteral("BankCode");
  default:
    return QString();
  }
}

// EDualMono has neither a key here nor a display name above, so it gives null and an empty string
// although its value can be read and set.
char const* TVstOpcodes::GetParameterKey(int index)
{
  switch (index)
  {
  case EArray:
    return "Array";
  case ENumParam:
    return "NumParam";
  case EName:
    return "Name";
  case EGui:
    return "Gui";
  case EBankCode:
    return "BankCode";
  default:
    return nullptr;
  }
}

// For EDualMono and unknown indexes the caller's range is left as it was, so it should be
// initialised beforehand.
void TVstOpcodes::GetParameterRange(int index, TParameterRange* range)
{
  if (!range)
    return;
  auto const set = [range](int32_t kind, double maximum, double step, char const* unit)
  {
    range->kind = kind;
    range->minimum = 0.0;
    range->maximum = maximum;
    range->step = step;
    range->unit = unit;
    range->entryHint = 0;
    range->flagA = 0;
    range->flagB = 0;
  };
  switch (index)
  {
  case EArray:
  case EGui:
    set(TParameterRange::EData, 0.0, 0.0, "");
    break;
  case ENumParam:
    set(TParameterRange::EInteger, 0.0, 1.0, "");
    break;
  case EName:
    set(TParameterRange::EText, 0.0, 0.0, nullptr);
    break;
  case EBankCode:
    set(TParameterRange::EInteger, 10000.0, 1.0, "");
    break;
  default:
    break;
  }
}

// Serves the numeric parameters; the data parameters give 0. ENumParam is derived from values, so
// it also reads 0 when the state is a chunk.
double TVstOpcodes::GetParameter(int index)
{
  if (!MarkUnset(index))
    return 0.0;
  float value = 0.0f;
  switch (index)
  {
  case EBankCode:
    value = float(bankCode);
    break;
  case EDualMono:
    value = float(dualMono);
    break;
  case ENumParam:
    value = UsesStateChunks() ? 0.0f : float(values.size());
    break;
  default:
    break;
  }
  return double(value);
}

void TVstOpcodes::SetParameter(int index, double value)
{
  if (!MarkSet(index))
    return;
  if (index == EBankCode)
    bankCode = TruncateToInt(value);
  else if (index == EDualMono)
    dualMono = TruncateToInt(value);
}

// The unit of count depends on the parameter: bytes for the chunk, controller state and name, but
// floats for values. Refused data still leaves the index marked, because MarkSet comes first.
void TVstOpcodes::SetParameterData(int index, void const* data, int count)
{
  if (!MarkSet(index))
    return;
  auto const* const bytes = static_cast<char const*>(data);
  switch (index)
  {
  case EGui:
    if (count >= 0 && count <= kMaxStateBytes && (bytes || count == 0))
      editorState = QByteArray(bytes, count);
    break;
  case EName:
    programName = QString::fromLocal8Bit(NameBytes(bytes, count));
    break;
  case EArray:
    if (count < 0 || (!bytes && count > 0))
      break;
    if (UsesStateChunks())
    {
      if (count <= kMaxStateBytes)
        chunk = QByteArray(bytes, count);
    }
    else
    {
      // Values past the plug-in's own parameters have nowhere to go.
      AEffect const* const effect = shell.GetEffect();
      // With 10 parameters and a count of 12, accepted is 10 and 40 bytes are copied. Without an
      // effect there is no limit to compare with, so count stands.
      int const accepted = effect ? std::min(count, std::max(0, int(effect->numParams))) : count;
      // The vector grows but does not shrink: 4 floats given to a block holding 10 replace the
      // first four and keep the other six.
      if (values.size() < accepted)
        values.resize(accepted);
      if (accepted > 0)
        std::memcpy(values.data(), bytes, size_t(accepted) * sizeof(float));
    }
    break;
  default:
    break;
  }
}

// Chunk and controller state are copied whole or not at all, as part of one is useless to the
// plug-in. Callers size the buffer with GetParameterDataSize first; a name is shortened and values
// are copied as far as they fit.
void TVstOpcodes::GetParameterData(int index, void* buffer, int count)
{
  if (!MarkUnset(index) || !buffer)
    return;
  auto* const out = static_cast<char*>(buffer);
  switch (index)
  {
  case EGui:
    if (count >= editorState.size() && !editorState.isEmpty())
      std::memcpy(out, editorState.constData(), size_t(editorState.size()));
    break;
  case EName:
  {
    // Room for the terminating zero is needed; with a count of 0 the write below would land in
    // front of the buffer.
    if (count <= 0)
      break;
    QByteArray const text = programName.toLocal8Bit();
    int const length = std::min(int(text.size()), count - 1);
    std::memcpy(out, text.constData(), size_t(length));
    out[length] = 0;
    break;
  }
  case EArray:
    if (UsesStateChunks())
    {
      if (count >= chunk.size() && !chunk.isEmpty())
        std::memcpy(out, chunk.constData(), size_t(chunk.size()));
    }
    else if (int const n = std::min(count, int(values.size())); n > 0)
      std::memcpy(out, values.constData(), size_t(n) * sizeof(float));
    break;
  default:
    break;
  }
}

// The buffer size in bytes is count times entrySize: 10 values give 10 and 4, so 40 bytes. The
// name reports its fixed 25 whatever its length. A return of 0 means the index carries no data,
// and both outputs are then untouched.
int TVstOpcodes::GetParameterDataSize(int index, int* count, int* entrySize)
{
  int c = 0;
  int size = 0;
  switch (index)
  {
  case EArray:
    if (UsesStateChunks())
    {
      c = int(chunk.size());
      size = 1;
    }
    else
    {
      c = int(values.size());
      size = int(sizeof(float));
    }
    break;
  case EName:
    c = kProgramNameBytes;
    size = 1;
    break;
  case EGui:
    c = int(editorState.size());
    size = 1;
    break;
  default:
    return 0;
  }
  if (count)
    *count = c;
  if (entrySize)
    *entrySize = size;
  return 1;
}

TVstShell* VstShellOfOpcodes(TRefOpcodes* r, int kind)
{
  if (!r || (kind != 5 && kind != 7))
    return nullptr;
  // The result points into the block, so it must not be used after the block is released.
  auto* const block = dynamic_cast<TVstOpcodes*>(r->opcodes);
  return block ? &block->shell : nullptr;
}
