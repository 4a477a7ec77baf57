// The silence generator: digital silence of a chosen length over the selection, at the cursor or from
// the end of the file up to a cursor beyond it, optionally with short linear fades of the audio on
// either side; its preset and the explicit command that applies a stored preset. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class QObject;
class TWave;

class TSilenceConfig : public TAbstractPreset
{
public:
  enum EDestination : int32_t
  {
    EReplaceSelection = 0,
    EInsertAtCursor = 1,
    EFromEndToCursor = 2
  };

  TSilenceConfig();
  ~TSilenceConfig() override;

  bool IsDifferent(TSilenceConfig const& other) const;
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TSilenceConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TSilenceConfig(); }
  bool ResetToDefaults() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  frame_t m_length = 44100;
  bool m_asSelection = false;
  bool m_fade = true;
  int32_t m_fadeTime = 10;
  int32_t m_type = 0;
  TFileName m_noiseFile;
  float m_noiseGain = 1.0f;
  int32_t m_destination = EReplaceSelection;
};

// The modes of GenerateSilence.
enum class ESilenceMode
{
  Replace,
  Insert,
  Append
};

// The whole command as one undo step "Silence". A failed generation leaves the document as it was
// and is shown.
void RunSilence(QObject* owner, TWave* document, TSilenceConfig const& config, bool quiet, int32_t editMode);
// Silence over first..last with the fades of the config; false (the document as it was) on failure.
bool GenerateSilence(TWave& document, TSilenceConfig const& config, uint64_t channels, frame_t first,
                     frame_t last, ESilenceMode mode, int32_t editMode, bool ownUndo);
// Loads the preset file (relative to the presets' folder) and runs it; a length past the paste size
// limit is refused with its message and the fade time is kept within 1 to 2000 ms.
void RunExplicitSilence(QObject* owner, TWave* document, QString const& presetFile, bool quiet,
                        int32_t editMode);
