// TWave: the audio file document: one audio file shown and edited, with its markers. Main thread only.
// The document counts itself as a user of its audio file for its whole life. Views, editing and
// marker files are not here yet.
#pragma once

#include "source/documents/FrameTypes.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWaveMarkerSequence.h"

class TAudioFile;
class TConfig;
class TFileName;

class TWave : public TAudioObject
{
  Q_OBJECT

public:
  // The document uses the file (may be null) from now on and takes its sample format.
  explicit TWave(TAudioFile* file, TDocManager* manager = nullptr);
  ~TWave() override;

  TAudioFile* GetAudioFile() const { return m_audioFile; }

  // Number of sample frames.
  virtual frame_t GetLength() const;

  TWaveMarkerSequence& GetMarkers() { return m_markers; }
  TWaveMarkerSequence const& GetMarkers() const { return m_markers; }

  // Writes the marker file (extension "mrk") beside the named audio file. Marker files are not
  // written yet: the result is false and nothing is touched.
  static bool SaveMarkerFile(TWaveMarkerSequence const* markers, TFileName const& audioFileName,
                             bool writeAlways, bool onlyExistingWhenEmpty, TConfig* config);

private:
  TAudioFile* m_audioFile = nullptr;
  TWaveMarkerSequence m_markers;
};
