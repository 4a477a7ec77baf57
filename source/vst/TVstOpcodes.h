// The parameter block of VST plug-ins: the plug-in's whole state in the form the plug-in exchanges it
// (a state chunk with the VST3 controller state, or the VST2 parameter values), its program name, the
// program-keeping plug-ins' stored program and the element's dual-mono mark. It owns a shell on the
// instance, so it can be made for a plug-in no element runs; it reads the plug-in's state when made.
// No lock of its own (as every block); the instance mutex is held while it reads the plug-in.
#pragma once

#include "source/AudioEngine/TOpcodes.h"
#include "source/vst/TVstInstance.h"

#include <QString>
#include <QVector>

class TVstOpcodes : public TOpcodes
{
public:
  // A state chunk or controller state a stored slot or preset may give; larger ones are refused.
  static constexpr int kMaxStateBytes = 64 * 1024 * 1024;
  // The program name exchanged through parameter 3, with its terminating zero.
  static constexpr int kProgramNameBytes = 25;

  // Shares the given shell's instance, or opens the plug-in (block size 2048) and gives the given
  // shell a use of it; throws std::runtime_error when opening fails. unused is 1 for every caller.
  TVstOpcodes(TPluginRef const& ref, QString const& modulePath, TVstShell* shell, int unused,
              EPluginUiContext context);
  TVstOpcodes(TVstOpcodes const& source);
  ~TVstOpcodes() override = default;

  TRefOpcodes* RefOpcodes() { return &refOpcodes; }

  void Release() override { delete this; }
  TRefOpcodes* Clone() override;
  // Copies the state the form of this block's shell uses; no set mark changes on either block.
  void CopyFrom(TRefOpcodes const* source) override;
  bool IsValidIndex(int) override { return true; }
  QString GetParameterName(int index) override;
  char const* GetParameterKey(int index) override;
  void GetParameterRange(int index, TParameterRange* range) override;
  double GetParameter(int index) override;
  void SetParameter(int index, double value) override;
  // Outside input is held to the block's sizes: values past the plug-in's parameter count are
  // dropped, a name is cut at 24 bytes, a state above kMaxStateBytes is refused.
  void SetParameterData(int index, void const* data, int count) override;
  void GetParameterData(int index, void* buffer, int count) override;
  int GetParameterDataSize(int index, int* count, int* entrySize) override;

  bool UsesStateChunks() const { return shell.UsesStateChunks(); }

  // The state chunk and controller state are the base's chunk and editorState (chunkMode follows
  // the shell), which the Master Section's presets store; bankCode is the base's too.
  QByteArray& State() { return chunk; }
  QByteArray& ControllerState() { return editorState; }
  // Flushes the VST3 plug-in's parameter changes and takes its processor and controller state (a
  // program of its own: bankCode 0). A state that cannot be read, or is too large to keep, leaves the
  // block's state as it was.
  void TakeVst3State(TVst3Plugin& plugin);

  // The parameter values of a VST2 plug-in without state chunks; empty otherwise.
  QVector<float> values;
  int32_t dualMono = 0;
  int32_t constructing = 1;
  TPluginRef ref;
  QString programName;
  TVstShell shell;

private:
  void ReadPluginState();
};

// The shell of the VST block behind r for kinds 5 and 7; null otherwise.
TVstShell* VstShellOfOpcodes(TRefOpcodes* r, int kind);
