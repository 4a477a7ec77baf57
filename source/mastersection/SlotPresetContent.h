// What a Master Section slot preset holds and how it is taken from and given back to the slot
// plug-in's parameter block: a VST3 plug-in's state as the bytes of a ".vstpreset" file, every other
// plug-in's as a TConfig "Opcodes" (one opaque chunk, or one value per named parameter), stored in
// the preset's tagged stream as one text block under "opc". Main thread; a preset is outside input,
// so every size it carries is checked against what the parameter block reports.
#pragma once

#include <QByteArray>
#include <QString>

class TConfig;
class TOpcodes;
class TTaggedInputStream;
class TTaggedOutputStream;

// Nothing for a null config.
void WriteOpcodesBlock(TTaggedOutputStream& stream, TConfig* config);
// Deletes the config held so far; a new "Opcodes" config (the caller's) when "opc" holds a block.
void ReadOpcodesBlock(TTaggedInputStream& stream, TConfig*& config);

void CaptureParameters(TOpcodes* block, TConfig* config);
void ApplyParameters(TConfig* config, TOpcodes* block);
// The block's chunk as component state and its editor bytes as controller state, for the class of
// the block's plug-in.
void CaptureVst3Preset(TOpcodes* block, QByteArray& bytes);
// False, the block unchanged, for a damaged preset or one of another class.
bool ApplyVst3Preset(QByteArray const& bytes, TOpcodes* block);

// A VST3 plug-in's name after its first ": "; any other name unchanged.
QString PluginDisplayName(QString const& name, bool vst3);
