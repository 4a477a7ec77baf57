// TWaveTemplate: an audio file template: the audio properties new files get (sample pattern) and,
// optionally, the output format the Render and Save As dialogs then propose; stored as a tagged file
// with the extension "aft". TWaveTemplateFactory creates the template documents. Main thread.
#pragma once

#include "core/files/TTaggedStream.h"
#include "platform/ambrel/TDocument.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/base/TSamplePattern.h"

#include <QString>

class TFileName;
class TTaggedInputStream;
class TTaggedOutputStream;
class QWidget;

class TWaveTemplate : public TDocument
{
  Q_OBJECT

public:
  explicit TWaveTemplate(TDocManager* manager = nullptr);
  ~TWaveTemplate() override;

  using TDocument::SaveToFile;
  // Writes the template file (root "WaveTemplate", binary); false when it was not written.
  bool SaveToFile(QWidget* parent, int saveMode, TFileName const& fileName);

  // "of", "sp" and "af" inside the group; reading keeps what the group lacks and tells whether the
  // group was there. Both leave the stream's current group as it was.
  void WriteContent(TTaggedOutputStream& stream, char const* group) const;
  bool ReadContent(TTaggedInputStream& stream, char const* group);

  TSamplePattern m_pattern = g_defaultPcmPattern;
  // New files created from the template take m_format as their output format.
  bool m_attachFormat = true;
  TAudioFileFormatConfig m_format;
  QString m_text;
};

bool WriteWaveTemplateFile(TWaveTemplate const& templ, TFileName const& fileName, char const* rootName,
                           EStreamMode mode);
// False for a missing file, one that is not a tagged stream or has another root; nothing is changed.
bool ReadWaveTemplateFile(TWaveTemplate& templ, TFileName const& fileName, char const* rootName,
                          EStreamMode mode);

// The factory of template documents ("WaveTemplate", document type 512, extension "zzz").
class TWaveTemplateFactory
{
public:
  static constexpr char const* kKindName = "WaveTemplate";
  static constexpr int kDocumentType = 512;
  static constexpr char const* kDefaultExtension = "zzz";
  // The framework's further factory flag; set for this factory.
  static constexpr bool kFurtherFlag = true;

  TWaveTemplate* CreateEmpty(TDocManager* manager = nullptr) const;
};
