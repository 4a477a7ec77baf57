// TAudioFileFormatSet: the output of a save or render: one format, or, in multi-format mode, one file
// per active entry of a list of format presets, with the names of all files made from one output name.
// A value; main thread (loading an entry's preset reads a file).
#pragma once

#include "source/audiofile/TMultiAudioFileFormatConfig.h"

#include <QStringList>

class TAudioFileFormatSet
{
public:
  TAudioFileFormatSet() = default;
  explicit TAudioFileFormatSet(TAudioFileFormatConfig const& format);
  explicit TAudioFileFormatSet(TMultiAudioFileFormatConfig const& list);
  TAudioFileFormatSet(TAudioFileFormatSet const& other) = default;
  TAudioFileFormatSet& operator=(TAudioFileFormatSet const& other) = default;
  TAudioFileFormatSet& operator=(TMultiAudioFileFormatRef const& ref);

  int GetFormatCount() const;
  int CountActiveFormats() const;
  // Null for an inactive entry or one whose preset does not load (loadFailed then set).
  TAudioFileFormatConfig* GetFormat(int index, bool* loadFailed = nullptr);
  QString GetFormatTitle(int index) const;
  bool UsesMulticoreRendering() const;
  // The formats the set produces, in order.
  QList<TAudioFileFormatConfig*> GetProducedFormats();

  void ResolveMatchSource(IAudioFileClient const* source, bool refresh);
  void MatchSamplePattern(IAudioFileClient const* source, int32_t channels, int32_t sampleRate,
                          int32_t sampleWord);

  // The file the format of the index writes for the output name; subfolder and suffix stay inside
  // the name's folder.
  QString GetOutputFileName(QString const& name, int index);
  QByteArray GetCommonExtension();
  // False when two active entries write the same file (with the warning when asked).
  bool CheckForSameNames(bool showMessage);

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  TAudioFileFormatConfig single;
  TMultiAudioFileFormatConfig multi;
  bool useMulti = false;
};
