/*
 * Loads small test libraries as format modules from a temporary program folder and checks what the
 * registry, the host callbacks and the encoding setup make of them. A test copies libraries into
 * the folder, loads them and then works on the records, either through the list in load order or
 * by format id. The records and the list of known extensions are shared by the whole process, so
 * the fixture clears both after each test. The extension list does not follow a load by itself in
 * these tests: it is rebuilt explicitly before it is checked.
 */
#include "source/audiofile/FioPlugins.h"

#include "core/files/TFileNameFilterSet.h"
#include "source/audiofile/AudioFileTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// A program folder of its own with the given module libraries in its "System/Fio".
class FioPluginsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_program.isValid());
    m_folder = m_program.filePath(QStringLiteral("System/Fio"));
    ASSERT_TRUE(QDir().mkpath(m_folder));
  }
  // The order matters: ending the modules still works on the records, clearing their callbacks, so
  // the records are destroyed after it. The extension list is rebuilt last, when no module is left
  // to add to it, so that the next test starts from the built-in extensions.
  void TearDown() override
  {
    EndFioPlugins();
    DestroyFioPlugins();
    BuildOpenableExtensions();
  }
  // The name given to the copy matters as much as the library: its ending decides whether the file
  // is loaded at all, and its place in the alphabet decides when.
  void Install(char const* library, QString const& name)
  {
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(library), QDir(m_folder).filePath(name)));
  }
  // May be called more than once in a test, after the folder or its permissions have changed.
  void Load() { LoadFioPluginsFrom(TFileName(m_program.path())); }

  QTemporaryDir m_program;
  QString m_folder;
};

QString SaveFilterText()
{
  TFileNameFilterSet filters;
  GetAudioFileSaveFilters(filters);
  QString text;
  for (int i = 0; i < filters.GetCount(); ++i)
    text += QLatin1Char('{') + filters.GetFilterIntName(i).qString() + QLatin1Char('}') +
            filters.GetFilterUserName(i).qString() + QLatin1Char('|');
  return text;
}
} // namespace

TEST_F(FioPluginsTest, WithoutModulesOnlyTheProgramsFormatsAreKnown)
{
  Load();
  BuildOpenableExtensions();
  EXPECT_TRUE(GetFioPlugins().isEmpty());
  EXPECT_EQ(GetKnownAudioExtensionsUtf16(), QStringLiteral("wav|aif|aiff|au|snd|bin|raw|pcm|ulaw|alaw|w64"));
  EXPECT_TRUE(IsKnownAudioExtension("WAV"));
  EXPECT_TRUE(IsKnownAudioExtension("w64"));
  // A part of a listed extension is not enough, and neither is a piece of the list with its
  // separator, although both occur in the joined text. A plain substring search would accept them.
  EXPECT_FALSE(IsKnownAudioExtension("ai"));
  EXPECT_FALSE(IsKnownAudioExtension("wav|aif"));
  EXPECT_FALSE(IsKnownAudioExtension(""));
}

TEST_F(FioPluginsTest, ModulesRegisterInOrderWithTheirFiltersAndExtensions)
{
  // Installed out of order on purpose: a-empty.so has to be passed without stopping the load of
  // b-modules.so, and the .dylib copy must not add the same two modules again.
  Install(VARNELO_TEST_FIO_MODULE, "b-modules.so");
  Install(VARNELO_TEST_FIO_MODULE_EMPTY, "a-empty.so");
  Install(VARNELO_TEST_FIO_MODULE, "c-ignored.dylib");
  Load();
  BuildOpenableExtensions();

  // The empty library registers nothing; the other gives two modules, index 0 first.
  QVector<TFioPlugin*> const& modules = GetFioPlugins();
  ASSERT_EQ(modules.size(), 2);
  EXPECT_EQ(modules[0]->key, "tst");
  EXPECT_EQ(modules[1]->key, "hid");
  EXPECT_EQ(FindFioPlugin(90), modules[0]);
  EXPECT_EQ(FindFioPlugin(91), modules[1]);
  EXPECT_EQ(FindFioPlugin(92), nullptr);

  EXPECT_EQ(modules[0]->openFilter, "{tst}Test Format (read) (*.tst;*.tsx;*.aif)|*.tst;*.tsx;*.aif");
  EXPECT_EQ(modules[0]->saveFilter, "{tst}Test Format (*.tst)|*.tst");
  // Commas separate extensions too.
  EXPECT_EQ(modules[1]->saveFilter, "{hid}Hidden Lossless (lossless) (*.hid;*.hdn)|*.hid;*.hdn");

  // Known extensions: each once, "aif" already there.
  EXPECT_EQ(GetKnownAudioExtensionsUtf16(),
            QStringLiteral("wav|aif|aiff|au|snd|bin|raw|pcm|ulaw|alaw|w64|tst|tsx|hid|hdn"));
  EXPECT_TRUE(IsKnownAudioExtension("TSX"));

  // The hidden module stays out of the save filters.
  EXPECT_EQ(SaveFilterText().toStdString(),
            "{wav}Wave (*.wav)|{aiff}AIFF (*.aif;*.aiff;*.snd)|{tst}Test Format (*.tst)|");

  // Re-registering the same init finds the first record of an id first.
  QVector<TFioPlugin*> again;
  // Without a capture the lambda converts to the plain function pointer that registration takes.
  // Index 0 fills a descriptor and returns 1; the next index returns 0, which says there are no
  // more modules, so one record results.
  FIO_InitPluginFunction init = [](int32_t index, FIO_THostInfo const*, TFioPluginDescriptor* d) -> int32_t
  {
    if (index > 0)
      return 0;
    d->formatId = 90;
    d->key = "second";
    return 1;
  };
  TFioPlugin* second = RegisterFioPlugin(init, &again);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(again.size(), 1);
  // Both records now carry id 90. The lookup keeps returning the earlier one, so a later module
  // cannot take over an id already in use.
  EXPECT_EQ(FindFioPlugin(90), modules[0]);
  EXPECT_EQ(
      RegisterFioPlugin([](int32_t, FIO_THostInfo const*, TFioPluginDescriptor*) -> int32_t { return 0; }),
      nullptr);
  // Two from the library and one from the lambda; the init that returned 0 at once left no record
  // behind.
  EXPECT_EQ(GetFioPlugins().size(), 3);

  // After the libraries are unloaded the records keep their own texts and lose their callbacks.
  EndFioPlugins();
  // Texts still pointing into an unloaded library would dangle, so the records must own them. The
  // callbacks are null because their code is gone.
  EXPECT_EQ(modules[0]->name, "Test Format");
  EXPECT_EQ(modules[0]->description, "Test format of the registry");
  EXPECT_EQ(modules[0]->GetCapabilities, nullptr);
  EXPECT_EQ(modules[0]->Probe, nullptr);
}

TEST_F(FioPluginsTest, FlagsComeFromTheStreamWhereTheModuleTellsThem)
{
  Install(VARNELO_TEST_FIO_MODULE, "modules.so");
  Load();
  ASSERT_EQ(GetFioPlugins().size(), 2);
  TFioPlugin const& first = *GetFioPlugins()[0];
  TFioPlugin const& hidden = *GetFioPlugins()[1];

  // Without a record, and with a record without resolution, the static flags answer.
  EXPECT_TRUE(first.CanWrite());
  EXPECT_TRUE(first.OpensByName());
  TFIO_FileProperties noResolution;
  EXPECT_TRUE(first.CanWrite(&noResolution));
  // With a resolution, GetCapabilities answers (it never offers writing).
  TFIO_FileProperties stream;
  // From here the answer depends on the stream: the same module that can write by its static flags
  // says no for 16 bits.
  stream.resolution = 16;
  EXPECT_FALSE(first.CanWrite(&stream));
  EXPECT_TRUE(first.CanRead(&stream));
  EXPECT_FALSE(first.ProbesByName(&stream));
  // Bit 3 asks GetCapabilities whenever there is a record.
  noResolution.channels = 6;
  EXPECT_TRUE(first.EncoderOpensByName(&noResolution));
  EXPECT_FALSE(first.EncoderOpensByName());
  EXPECT_TRUE(first.SupportsDirectAccess(24));
  EXPECT_FALSE(first.SupportsDirectAccess(16));

  // A module without GetCapabilities: static flags throughout.
  EXPECT_TRUE(hidden.HasResolutionList(&stream));
  EXPECT_FALSE(hidden.SupportsDirectAccess(24));
  struct TResolution
  {
    int32_t resolution;
    bool supported;
  };
  // The sign is part of the value: -32 is accepted while 32 is refused, so a lookup by magnitude
  // would be wrong.
  for (TResolution r : {TResolution{8, false},
                        {12, false},
                        {16, true},
                        {20, false},
                        {24, true},
                        {-32, true},
                        {32, false},
                        {-64, false}})
    EXPECT_EQ(hidden.SupportsResolution(r.resolution), r.supported) << r.resolution;
  EXPECT_FALSE(first.SupportsResolution(16));
}

TEST_F(FioPluginsTest, ModulesReadThroughHostHandles)
{
  Install(VARNELO_TEST_FIO_MODULE, "modules.so");
  Load();
  ASSERT_FALSE(GetFioPlugins().isEmpty());
  TFioPlugin const& first = *GetFioPlugins()[0];

  QString const good = m_program.filePath("good.tst");
  // The inner scope closes both files, which flushes their buffered bytes before the handles read
  // them. The good file has 4 + 2 * 4 = 12 bytes, the short one only 5, so its header ends inside
  // the first number.
  QString const bad = m_program.filePath("short.tst");
  {
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    int32_t const values[2] = {2, 48000};
    file.write("TSTF");
    file.write(reinterpret_cast<char const*>(values), sizeof values);
    QFile shortFile(bad);
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("TSTF\x02");
  }
  EXPECT_TRUE(first.Probe(nullptr, "TSTF", 4, "tst"));
  EXPECT_FALSE(first.Probe(nullptr, "RIFF", 4, "wav"));

  void* handle = OpenFioInputHandle(good);
  ASSERT_NE(handle, nullptr);
  TFIO_FileProperties properties;
  TFIO_SourceRange const range;
  EXPECT_EQ(first.GetProperties(handle, &properties, &range), 0);
  EXPECT_EQ(properties.channels, 2);
  EXPECT_EQ(properties.sampleRate, 48000);
  EXPECT_EQ(properties.tagTexts[0], "title");
  CloseFioHandle(handle);

  // A read beyond the end of the file fails, and so does a handle the host never gave out.
  handle = OpenFioInputHandle(bad);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(first.GetProperties(handle, &properties, &range), -1);
  FIO_THostInfo const host = MakeFioHostInfo();
  char buffer[4];
  EXPECT_EQ(host.ReadFile(handle, 0, buffer, 4), 0);
  // Offset 2 plus 4 bytes reaches 6 in a file of 5. The read fails as a whole and does not report
  // the three bytes that are there.
  EXPECT_EQ(host.ReadFile(handle, 2, buffer, 4), -1);
  EXPECT_EQ(host.GetFileSize(handle), 5);
  EXPECT_EQ(host.GetFileName(handle), bad);
  EXPECT_EQ(host.WriteFile(handle, 0, buffer, 1), -1); // an input handle
  CloseFioHandle(handle);
  // A closed handle is refused like one that never existed, so the host has to recognise a handle
  // before using what it points to.
  EXPECT_EQ(host.ReadFile(handle, 0, buffer, 1), -1);
  int foreign = 0;
  EXPECT_EQ(host.ReadFile(&foreign, 0, buffer, 1), -1);
  EXPECT_EQ(host.GetFileSize(nullptr), -1);
  EXPECT_TRUE(host.GetFileName(nullptr).isEmpty());

  void* output = OpenFioOutputHandle(m_program.filePath("out.bin"));
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(host.WriteFile(output, 0, "abc", 3), 0);
  // Null data is accepted when the length is zero, and the file keeps its three bytes.
  EXPECT_EQ(host.WriteFile(output, 0, nullptr, 0), 0);
  CloseFioHandle(output);
  EXPECT_EQ(QFile(m_program.filePath("out.bin")).size(), 3);

  void* block = host.Allocate(16, 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<char*>(block)[15], 0);
  // The result replaces the old pointer, which must not be used or freed after this.
  block = host.Reallocate(block, 32);
  host.Free(block);
  host.Free(nullptr);
  EXPECT_EQ(host.majorVersion, 3);
}

TEST_F(FioPluginsTest, FoldersOthersCanWriteAreNotLoaded)
{
  Install(VARNELO_TEST_FIO_MODULE, "modules.so");
  // The folder and the library are checked separately. 0777 on the folder is enough to refuse its
  // content; later 0775 on the library, writable by the group alone, is enough as well. A refused
  // load registers nothing, so the last one ends with exactly two modules.
  ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0777), 0);
  Load();
  EXPECT_TRUE(GetFioPlugins().isEmpty());
  ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(QDir(m_folder).filePath("modules.so")).constData(), 0775), 0);
  Load();
  EXPECT_TRUE(GetFioPlugins().isEmpty());
  ASSERT_EQ(::chmod(QFile::encodeName(QDir(m_folder).filePath("modules.so")).constData(), 0755), 0);
  Load();
  EXPECT_EQ(GetFioPlugins().size(), 2);
}

TEST_F(FioPluginsTest, EncodingPreparation)
{
  Install(VARNELO_TEST_FIO_MODULE, "modules.so");
  Load();
  ASSERT_EQ(GetFioPlugins().size(), 2);
  TFioPlugin const* first = GetFioPlugins()[0];
  TFioPlugin const* hidden = GetFioPlugins()[1];

  // The module's answer to the channel question wins (mono above 8 kHz).
  TFIO_FileProperties p = PrepareFioEncoding(first, 90, 7, 2, 44100, 24, "enc", "meta", "extra");
  EXPECT_EQ(p.channels, 1);
  EXPECT_EQ(p.sampleRate, 44100);
  EXPECT_EQ(p.resolution, 24);
  EXPECT_EQ(p.flags, uint32_t(TFIO_FileProperties::EDirectAccess | TFIO_FileProperties::EBigEndian));
  EXPECT_EQ(p.encoderSettings, "enc");
  EXPECT_EQ(p.metaData, "meta");
  EXPECT_EQ(p.extraData, "extra");
  // No opinion: the count of the channel mode, limited by Adjust; "as the source" takes the source.
  EXPECT_EQ(PrepareFioEncoding(first, 90, 7, 2, 8000, 16, {}, {}, {}).channels, 2);
  EXPECT_EQ(PrepareFioEncoding(first, 90, 8, 6, 8000, 16, {}, {}, {}).channels, 6);
  // The flags follow the resolution: this module offers direct access at 24 bits but not at 16, so
  // the two flags set above are both absent here.
  EXPECT_EQ(PrepareFioEncoding(first, 90, 0, 1, 8000, 16, {}, {}, {}).flags, 0u);
  // Without Query and Adjust: the count of the mode; big-endian from the static flags.
  TFIO_FileProperties h = PrepareFioEncoding(hidden, 91, 9, 5, 48000, 16, {}, {}, {});
  EXPECT_EQ(h.channels, 5);
  EXPECT_EQ(h.flags, uint32_t(TFIO_FileProperties::EBigEndian));
  // Without a module the kind decides.
  EXPECT_EQ(PrepareFioEncoding(nullptr, 3, 7, 2, 44100, 8, {}, {}, {}).flags,
            uint32_t(TFIO_FileProperties::EDirectAccess | TFIO_FileProperties::EUnsigned8Bit));
  EXPECT_EQ(PrepareFioEncoding(nullptr, 4, 1, 2, 44100, 16, {}, {}, {}).flags,
            uint32_t(TFIO_FileProperties::EDirectAccess | TFIO_FileProperties::EBigEndian));
  // Mode 1 brings the two source channels down to one, while mode 0 keeps the count of the source.
  // Mode 9 gives six for a source of six here, as it gave five for five above.
  EXPECT_EQ(PrepareFioEncoding(nullptr, 4, 1, 2, 44100, 16, {}, {}, {}).channels, 1);
  EXPECT_EQ(PrepareFioEncoding(nullptr, 4, 0, 2, 44100, 16, {}, {}, {}).channels, 2);
  EXPECT_EQ(PrepareFioEncoding(nullptr, 16, 9, 6, 44100, 16, {}, {}, {}).channels, 6);
}
