// A parameter block: the settings of one processing element as a value object, carried between the
// element, its editors, presets and queue builders as a pointer to its embedded TRefOpcodes. Each
// parameter has a set mark (written since last read) and the target index says which parameters
// the next apply or read concerns. The mark array is shared between copies until one writes it.
// No lock: whoever hands a block to an element does not change it at the same time.
#pragma once

#include "source/AudioEngine/TParameterRange.h"
#include "source/AudioEngine/TRefOpcodes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

class TOpcodes
{
public:
  enum ETarget : int32_t
  {
    // Every parameter: the state of a new or copied block.
    ETargetAll = -3,
    // Every index IsValidIndex accepts.
    ETargetValid = -2,
    // The parameters selected by the set marks: the idle state between calls.
    ETargetMarked = -1
  };

  // count parameters, no marks, target -3, empty reference.
  explicit TOpcodes(int count);
  // Count, flags, marks and reference of the source; target -3.
  TOpcodes(TOpcodes const& source);
  TOpcodes& operator=(TOpcodes const&) = delete;
  virtual ~TOpcodes();

  // Deletes the block.
  virtual void Release() = 0;
  // A new block of the same class with this block's values, all marked; reading them clears this
  // block's marks. The caller owns it and frees it through Release.
  virtual TRefOpcodes* Clone() = 0;
  // Sets every parameter of the source's count from the source (see CopyParameters), then the
  // class's further state.
  virtual void CopyFrom(TRefOpcodes const* source) = 0;
  virtual bool IsValidIndex(int index) = 0;
  // False for a parameter the generic editor leaves out; every parameter is shown by default.
  virtual bool IsUserParameter(int index) const;
  // Empty for an unknown index.
  virtual QString GetParameterName(int index) = 0;
  // Null for an unknown index.
  virtual char const* GetParameterKey(int index) = 0;
  virtual void GetParameterRange(int index, TParameterRange* range) = 0;
  // Derived blocks clear the mark first (MarkUnset) and answer 0.0 when that fails.
  virtual double GetParameter(int index);
  // Derived blocks set the mark first (MarkSet) and store nothing when that fails.
  virtual void SetParameter(int index, double value);
  virtual void SetParameterData(int index, void const* data, int count);
  virtual void GetParameterData(int index, void* buffer, int count);
  // 1 with count and entry size for a data parameter, 0 for another one, -1 without data parameters.
  virtual int GetParameterDataSize(int index, int* count, int* entrySize);
  virtual QList<QPair<QString, double>> GetParameterChoices(int index);
  virtual bool HasParameterChoices(int index);
  // 1 for a parameter that holds a sample rate in Hz (editors offer the sample-rate choice), else 0.
  virtual int IsSampleRateParameter(int index);

  // The choices as (value, text) pairs, in their order; empty when the parameter has none.
  QList<QPair<double, QString>> GetParameterValueList(int index);
  // The block's display text of the current value (UTF-8, at most 79 bytes); empty for a data
  // parameter and for a block without texts.
  QString GetParameterText(int index);

  void SetPluginRef(TPluginRef const& ref) { refOpcodes.ref = ref; }
  // False, changing nothing, outside 0 .. parameterCount - 1.
  bool MarkSet(int index);
  bool MarkUnset(int index);
  bool IsMarked(int index) const;
  bool ShouldApply(int index);
  bool ShouldRead(int index);
  // The data of a data parameter; empty for any other.
  QByteArray GetParameterBytes(int index);

  TRefOpcodes* GetRef() { return &refOpcodes; }
  TPluginRef const& GetPluginRef() const { return refOpcodes.ref; }

  TRefOpcodes refOpcodes;
  int32_t parameterCount;
  int32_t targetIndex = ETargetAll;

  // The plug-in's opaque state, for blocks that carry it (presets read and write it): in chunk mode
  // the plug-in keeps its whole state as the chunk (for VST3 the component's state) with its bank
  // code; the editor bytes are the editor's own state (for VST3 the controller's).
  bool chunkMode = false;
  QByteArray chunk;
  int32_t bankCode = 0;
  QByteArray editorState;

protected:
  // For i in 0 .. source count - 1: SetParameter (i, source GetParameter (i)).
  void CopyParameters(TRefOpcodes const* source);

private:
  bool Select(int index, bool apply);
  bool WriteMark(int index, char value);

  QByteArray m_setMarks;
};
