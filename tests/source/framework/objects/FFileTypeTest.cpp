#include "source/framework/objects/FFileType.h"
#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FXmlArchive.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Tolvarine
{
namespace
{
std::string Narrow(String text)
{
  text.text16();
  text.toMultiByte(kCP_Utf8);
  return text.text8() ? text.text8() : "";
}

FFileType Type(char16 const* name, char16 const* mac, char16 const* dos, char16 const* unix,
               char16 const* mime, char16 const* content)
{
  return FFileType(name, mac, dos, unix, mime, content);
}

TEST(FFileTypeTest, EqualityRulesInOrder)
{
  struct Case
  {
    char const* what;
    FFileType a;
    FFileType b;
    bool equal;
  };
  Case const cases[] = {
      {"Mac type alone", Type(nullptr, u"WAVE", nullptr, nullptr, nullptr, nullptr),
       Type(nullptr, u"WAVE", nullptr, nullptr, nullptr, nullptr), true},
      {"display name alone", Type(u"Same", nullptr, nullptr, nullptr, nullptr, nullptr),
       Type(u"Same", nullptr, nullptr, nullptr, nullptr, nullptr), false},
      {"content type", Type(nullptr, nullptr, u"a", nullptr, nullptr, u"public.audio"),
       Type(nullptr, nullptr, u"b", nullptr, nullptr, u"public.audio"), true},
      {"DOS type over different Mac types", Type(nullptr, u"AAAA", u"wav", nullptr, nullptr, nullptr),
       Type(nullptr, u"BBBB", u"WAV", nullptr, nullptr, nullptr), true},
      {"Unix type", Type(nullptr, nullptr, nullptr, u"flac", nullptr, nullptr),
       Type(nullptr, nullptr, nullptr, u"flac", nullptr, nullptr), true},
      {"MIME type", Type(nullptr, nullptr, nullptr, nullptr, u"audio/x-wav", nullptr),
       Type(nullptr, nullptr, nullptr, nullptr, u"audio/x-wav", nullptr), true},
      {"empty on both sides", FFileType(), FFileType(), false},
      {"different DOS types", Type(nullptr, nullptr, u"wav", nullptr, nullptr, nullptr),
       Type(nullptr, nullptr, u"aif", nullptr, nullptr, nullptr), false},
  };
  for (Case const& c : cases)
  {
    EXPECT_EQ(c.a.matches(c.b), c.equal) << c.what;
    EXPECT_EQ(c.a.IsEqual(&c.b), c.equal) << c.what;
  }
  CmString text("wav");
  EXPECT_FALSE(cases[0].a.IsEqual(&text));
  EXPECT_FALSE(cases[0].a.IsEqual(nullptr));
}

TEST(FFileTypeTest, ConstructionFoldsTypeTextsAndPacksTheMacType)
{
  FFileType const type(u"Wave FILE", u"ab", u"WAV", u"Wav", u"Audio/X-WAV", u"Public.Audio");
  EXPECT_EQ(type.macType, 0x61620000u);
  EXPECT_EQ(Narrow(type.dosType), "wav");
  EXPECT_EQ(Narrow(type.unixType), "wav");
  EXPECT_EQ(Narrow(type.mimeType), "audio/x-wav");
  EXPECT_EQ(Narrow(type.contentType), "public.audio");
  EXPECT_EQ(Narrow(type.displayName), "Wave FILE");
  EXPECT_TRUE(type.isKnown());
  // Only the low byte of each character counts; an empty text gives no code.
  EXPECT_EQ(FFileType(nullptr, u"\u0154EXT", nullptr, nullptr, nullptr, nullptr).macType, 0x54455854u);
  EXPECT_EQ(FFileType(nullptr, u"", nullptr, nullptr, nullptr, nullptr).macType, 0u);
  EXPECT_FALSE(FFileType(u"Name only", nullptr, nullptr, nullptr, nullptr, nullptr).isKnown());

  FFileType copy(type);
  EXPECT_EQ(Narrow(copy.mimeType), "audio/x-wav");
  copy.clear();
  EXPECT_FALSE(copy.isKnown());
  EXPECT_TRUE(copy.displayName.isEmpty());
  copy.assign(type);
  EXPECT_EQ(Narrow(copy.contentType), "public.audio");
  FFileType* clone = type.Clone();
  EXPECT_TRUE(clone->matches(type));
  EXPECT_EQ(Narrow(clone->displayName), "Wave FILE");
  clone->release();
}

TEST(FFileTypeTest, RecordsAreReadNoFurtherThanTheirFields)
{
  FileTypeRecord record;
  record.macType = 0x54455854;
  std::memset(record.dosType, 'X', sizeof(record.dosType));
  std::memset(record.displayName, 'n', sizeof(record.displayName));
  FFileType type(u"old", nullptr, u"old", u"old", u"old/old", u"old");
  type.fromRecord(record);
  EXPECT_EQ(type.macType, 0x54455854u);
  EXPECT_EQ(Narrow(type.dosType), std::string(8, 'x'));
  EXPECT_EQ(Narrow(type.displayName), std::string(64, 'n'));
  EXPECT_TRUE(type.unixType.isEmpty());
  EXPECT_TRUE(type.mimeType.isEmpty());
  EXPECT_TRUE(type.contentType.isEmpty());
}

TEST(FFileTypeTest, BothPersistenceFormsRoundTrip)
{
  FFileType const original(u"Wave File", u"WAVE", u"wav", u"wave", u"audio/x-wav", u"public.wav");
  auto* tree = new FAttributes;
  ASSERT_TRUE(original.Store(tree));
  EXPECT_EQ(tree->AttributeCount(), 4);
  FFileType restored(nullptr, nullptr, nullptr, nullptr, u"kept/mime", nullptr);
  EXPECT_TRUE(restored.Restore(tree));
  tree->release();
  EXPECT_EQ(restored.macType, original.macType);
  EXPECT_EQ(Narrow(restored.dosType), "wav");
  EXPECT_EQ(Narrow(restored.unixType), "wave");
  EXPECT_EQ(Narrow(restored.displayName), "Wave File");
  // MIME and content types are not stored; a missing key leaves its field.
  EXPECT_EQ(Narrow(restored.mimeType), "kept/mime");

  auto* empty = new FAttributes;
  EXPECT_TRUE(FFileType().Store(empty));
  EXPECT_EQ(empty->AttributeCount(), 0);
  empty->release();

  for (int16 order : {int16(0), int16(1)})
  {
    FMemoryStream stream;
    stream.setByteOrder(order);
    {
      FSimpleArchive archive(&stream, true);
      EXPECT_TRUE(original.Write(&archive));
    }
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    FFileType read;
    EXPECT_TRUE(read.Read(&archive));
    EXPECT_EQ(read.macType, original.macType);
    EXPECT_EQ(Narrow(read.dosType), "wav");
    EXPECT_EQ(Narrow(read.unixType), "wave");
    EXPECT_EQ(Narrow(read.displayName), "Wave File");
    EXPECT_TRUE(read.mimeType.isEmpty());
  }
}

FFileType g_firstOgg(u"First", nullptr, u"vogg", nullptr, nullptr, nullptr);
FFileType g_secondOgg(u"Second", nullptr, nullptr, u"vogg", nullptr, nullptr);
FFileType g_headType(u"Head", nullptr, u"vhead", nullptr, nullptr, nullptr);
int32 g_seenCount = 0;

FFileType* DetectHead(unsigned char* bytes, int32 count)
{
  g_seenCount = count;
  return count >= 2 && bytes[0] == 'H' && bytes[1] == 'D' ? &g_headType : nullptr;
}

TEST(FFileTypeTest, RegistryLookupAndDetectionFromTheStreamStart)
{
  EXPECT_EQ(FindFileTypeByExtension(u"vnothing"), nullptr);
  RegisterFileType(&g_firstOgg);
  RegisterFileType(&g_secondOgg);
  EXPECT_EQ(FindFileTypeByExtension(u"VOGG"), &g_firstOgg);

  AddFileTypeDetector(&DetectHead);
  FMemoryStream empty;
  EXPECT_EQ(DetectFileType(&empty), nullptr);
  EXPECT_EQ(empty.tell(), 0);

  FMemoryStream stream;
  std::string bytes = "HD";
  bytes.append(3000, 'z');
  stream.writeRaw(bytes.data(), int64(bytes.size()));
  stream.seek(17, FStreamer::kSeekSet);
  EXPECT_EQ(DetectFileType(&stream), &g_headType);
  EXPECT_EQ(stream.tell(), 17);
  EXPECT_EQ(g_seenCount, 1024);
  stream.seek(0, FStreamer::kSeekSet);
  stream.writeRaw("xx", 2);
  EXPECT_EQ(DetectFileType(&stream), nullptr);
  EXPECT_EQ(stream.tell(), 2);
  EXPECT_EQ(DetectFileType(nullptr), nullptr);
}

TEST(FFileTypeTest, TheXmlParserRegistersTheXmlTypeAndAttributeFilesHaveTheirs)
{
  OneTimeProcedureList* list = OneTimeProcedures(true);
  ASSERT_NE(list, nullptr);
  OneTimeProcedure* xml = nullptr;
  for (int32 i = 0; i < list->total(); ++i)
    if (std::strcmp(list->at(i).record->name, "FXmlParser") == 0)
      xml = list->at(i).record;
  ASSERT_NE(xml, nullptr);
  EXPECT_TRUE(xml->procedure());
  FFileType* found = FindFileTypeByExtension(u"xml");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Narrow(found->displayName), "XML File");
  EXPECT_EQ(Narrow(found->mimeType), "text/xml");
  EXPECT_EQ(found->macType, 0u);

  EXPECT_EQ(Narrow(XmlAttributeFileType().displayName), "Tolvarine XML File");
  EXPECT_EQ(XmlAttributeFileType().macType, 0x54455854u);
  EXPECT_EQ(Narrow(XmlAttributeFileType().dosType), "xml");
  EXPECT_EQ(Narrow(XmlAttributeBackupFileType().displayName), "Tolvarine XML File (Backup)");
  EXPECT_EQ(Narrow(XmlAttributeBackupFileType().unixType), "xml.backup");
}
} // namespace
} // namespace Tolvarine
