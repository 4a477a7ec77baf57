// The editor the MP3 and AAC modules open through the dialog hook table: the meta-data editor on its
// ID3 page alone (the other pages disabled) over the module's block, which stays as it was when the user
// cancels.
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/aac/AacModule.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/ui/MetaDataEditing.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Runs the module's edit operation with the hook installed; the check sees the open editor, which
// it closes with accept or reject.
int32_t EditThroughModule(int32_t (*callback)(uint64_t, TFIO_FileProperties*, int32_t, int32_t, void*),
                          TFIO_FileProperties& properties, bool accept,
                          std::function<void(TRiffMetaDataDialog&)> const& check)
{
  TCodecDialogs& dialogs = CodecDialogs();
  auto const saved = dialogs.editMetaData;
  dialogs.editMetaData = &EditMetaDataOfWindow;
  bool seen = false;
  QTimer::singleShot(0,
                     [&]
                     {
                       auto* const editor =
                           qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
                       if (!editor)
                         return;
                       seen = true;
                       check(*editor);
                       if (accept)
                         editor->accept();
                       else
                         editor->reject();
                     });
  int32_t const result = callback(0, &properties, 0, 0, nullptr);
  dialogs.editMetaData = saved;
  EXPECT_TRUE(seen);
  return result;
}
} // namespace

TEST(ModuleMetaDataEditor, Mp3AndAacOpenTheId3PageAloneAndACancelKeepsTheBlock)
{
  TId3v1Tag record;
  std::memcpy(record.bytes + TId3v1Tag::kTitle, "Song", 4);
  TFIO_FileProperties properties;
  SetMetaDataChunk(QByteArray(record.bytes, TId3v1Tag::kSize), properties.metaData, "id31");
  SetMetaDataChunk(QByteArray("options"), properties.metaData, "$mp$");
  QByteArray const before = properties.metaData;

  auto const id3Only = [](TRiffMetaDataDialog& editor)
  {
    EXPECT_EQ(editor.GetSampleRate(), 44100);
    // Every other page is there but disabled.
    int const id3Page = MetaDataPageIndex(EMetaDataId3);
    ASSERT_GE(id3Page, 0);
    for (int i = 0; i < editor.m_tabs->count(); ++i)
      EXPECT_EQ(editor.m_tabs->widget(i)->isEnabled(), i == id3Page) << i;
  };
  for (bool const accept : {false, true})
  {
    // Unchanged: 1 whether cancelled or accepted, and the block stays byte for byte.
    EXPECT_EQ(EditThroughModule(&Mp3MetaData, properties, accept, id3Only), 1) << accept;
    EXPECT_EQ(properties.metaData, before);
    EXPECT_EQ(EditThroughModule(&AacMetaData, properties, accept, id3Only), 1) << accept;
    EXPECT_EQ(properties.metaData, before);
  }
}

namespace
{
char const* s_changedChunk = nullptr;
bool ChangeOneChunk(quintptr, TAudioFileFormatConfig*, QByteArray* block, int, bool, TMetaDataOptions*, int)
{
  if (!s_changedChunk)
    return false;
  SetMetaDataChunk(QByteArray(TId3v1Tag::kSize, 'c'), *block, s_changedChunk);
  return true;
}
} // namespace

// A module's edit counts as a change of the type record when its block changed; for MP3 only when
// its ID3 chunks did, as nothing else of the block reaches an MP3 file.
TEST(ModuleMetaDataEditor, FileTypesOfModulesCountOnlyTheChangesTheirFilesKeep)
{
  if (!FindFioPlugin(EFileTypeMpeg3))
    RegisterMp3Plugin();
  if (!FindFioPlugin(EFileTypeMpeg4))
    RegisterAacPlugin();
  TCodecDialogs& dialogs = CodecDialogs();
  auto const saved = dialogs.editMetaData;
  dialogs.editMetaData = &ChangeOneChunk;
  struct
  {
    int32_t type;
    char const* changed;
    bool result;
  } const cases[] = {{EFileTypeMpeg3, "id31", true},  {EFileTypeMpeg3, "id3 ", true},
                     {EFileTypeMpeg3, "$mp$", false}, {EFileTypeMpeg3, nullptr, false},
                     {EFileTypeMpeg4, "$mp$", true},  {EFileTypeMpeg4, nullptr, false}};
  for (auto const& c : cases)
  {
    TAudioFileType type(c.type, c.type);
    ASSERT_TRUE(type.module && type.module->EditMetaData) << c.type;
    SetMetaDataChunk(QByteArray("options"), type.properties.metaData, "$mp$");
    QByteArray const before = type.properties.metaData;
    s_changedChunk = c.changed;
    EXPECT_EQ(EditMetaDataOfFileType(nullptr, type, 44100, nullptr), c.result)
        << c.type << " " << (c.changed ? c.changed : "cancelled");
    if (!c.changed)
    {
      EXPECT_EQ(type.properties.metaData, before);
    }
  }
  dialogs.editMetaData = saved;
}
