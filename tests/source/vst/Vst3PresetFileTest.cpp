// ".vstpreset" files: written by the hosted plug-in, read back by Python's struct, and damaged files
// built by hand from the byte layout.
#include "source/vst/Vst3PresetFile.h"

#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/TVst3Plugin.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QProcess>
#include <QtEndian>

namespace
{
// The class id as 16 raw bytes, the form the parser compares with; the texts in the tests spell
// the same id with 32 digits.
QByteArray const kClass = QByteArray::fromHex("C27B8C22A9434DE0BEFFF3FFB2BA68F1");

// Writes little-endian whatever the byte order of the machine, as the file layout demands.
void Put32(QByteArray& out, int32_t v)
{
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

void Put64(QByteArray& out, int64_t v)
{
  char b[8];
  qToLittleEndian(v, b);
  out.append(b, 8);
}

// One list entry: a four-character id, then the offset from the start of the file and the size in
// bytes. The values are written as given, so a test can make them wrong.
struct TEntry
{
  char const* id;
  int64_t offset;
  int64_t size;
};

// A file of the given id text, data area and entries (count as written in the list).
QByteArray Preset(QByteArray const& idText, QByteArray const& data, std::vector<TEntry> const& entries,
                  int32_t count = -1, int32_t version = 1)
{
  // The header is 4 + 4 + 32 + 8 = 48 bytes if the id text has 32 characters. Its last field, at
  // byte 40, is the list's offset, which is 48 plus the length of the data.
  QByteArray out("VST3");
  Put32(out, version);
  out.append(idText);
  Put64(out, 48 + data.size());
  out.append(data);
  out.append("List");
  // A negative count means the real number of entries; other values let the file claim more or
  // fewer than it holds.
  Put32(out, count < 0 ? int32_t(entries.size()) : count);
  for (TEntry const& e : entries)
  {
    // Just four bytes, without the terminator, so an entry takes 4 + 8 + 8 = 20 bytes.
    out.append(e.id, 4);
    Put64(out, e.offset);
    Put64(out, e.size);
  }
  return out;
}

TEST(Vst3PresetFileTest, FilesBuiltByHand)
{
  QByteArray const upper("C27B8C22A9434DE0BEFFF3FFB2BA68F1");
  // The parts are 9, 7 and 4 bytes long, so they start at 48, 57 and 64, and the list follows at
  // 68.
  QByteArray const data("COMPONENTcontrolPROG");
  std::vector<TEntry> const three = {{"Comp", 48, 9}, {"Cont", 57, 7}, {"Prog", 64, 4}};
  // A refused file leaves both results empty, even if one part was readable, as with "Cont past
  // the end". A count of 200 is no error: the entries that are there get used. The truncated list
  // ends 10 bytes into its first 20-byte entry, so no whole entry remains. Offset -3 with size 4
  // gives the file's first four bytes.
  struct Case
  {
    char const* what;
    QByteArray file;
    bool ok;
    QByteArray component;
    QByteArray controller;
  } const cases[] = {
      {"three entries", Preset(upper, data, three), true, "COMPONENT", "control"},
      {"count 200 with 3 entries", Preset(upper, data, three, 200), true, "COMPONENT", "control"},
      {"version 2", Preset(upper, data, three, -1, 2), true, "COMPONENT", "control"},
      {"lower-case id", Preset(upper.toLower(), data, three), true, "COMPONENT", "control"},
      {"empty Comp", Preset(upper, data, {{"Comp", 48, 0}, {"Cont", 57, 7}}), true, "", "control"},
      {"no Cont", Preset(upper, data, {{"Comp", 48, 9}}), true, "COMPONENT", ""},
      {"negative offset reads from the start", Preset(upper, data, {{"Comp", -3, 4}}), true, "VST3", ""},
      {"no Comp", Preset(upper, data, {{"Cont", 57, 7}}), false, "", ""},
      {"other class", Preset(QByteArray(32, '1'), data, three), false, "", ""},
      {"id not hexadecimal", Preset(QByteArray(32, 'x'), data, three), false, "", ""},
      {"count 0", Preset(upper, data, three, 0), false, "", ""},
      {"Comp past the end", Preset(upper, data, {{"Comp", 48, 200}}), false, "", ""},
      {"Comp size far past the file", Preset(upper, data, {{"Comp", 48, int64_t(1) << 40}}), false, "", ""},
      {"Cont past the end", Preset(upper, data, {{"Comp", 48, 9}, {"Cont", 57, 100}}), false, "", ""},
      {"negative size", Preset(upper, data, {{"Comp", 48, -1}}), false, "", ""},
      {"offset past the end", Preset(upper, data, {{"Comp", 5000, 1}}), false, "", ""},
      {"truncated list", Preset(upper, data, three).left(48 + data.size() + 8 + 10), false, "", ""},
      {"header", Preset(upper, data, three).replace(0, 4, "VST2"), false, "", ""},
      {"empty", QByteArray(), false, "", ""},
  };
  for (Case const& c : cases)
  {
    // Filled beforehand, so a result that the parser fails to clear shows up as a difference.
    QByteArray component = "x";
    QByteArray controller = "y";
    EXPECT_EQ(c.ok, ParseVst3Preset(kClass, c.file, &component, &controller)) << c.what;
    EXPECT_EQ(c.component, component) << c.what;
    EXPECT_EQ(c.controller, controller) << c.what;
  }
}

TEST(Vst3PresetFileTest, ClassIdTexts)
{
  EXPECT_EQ(kClass, Vst3ClassIdFromText("{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"));
  EXPECT_EQ(kClass, Vst3ClassIdFromText("c27b8c22a9434de0befff3ffb2ba68f1"));
  // An id that is already 16 raw bytes comes back unchanged.
  EXPECT_EQ(kClass, Vst3ClassIdFromText(kClass));
  // One digit short here, and a G that is no hexadecimal digit in the next line: both give an
  // empty id, not a partial one.
  EXPECT_TRUE(Vst3ClassIdFromText("{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F}").isEmpty());
  EXPECT_TRUE(Vst3ClassIdFromText("{G27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}").isEmpty());
}

class Vst3PluginPresetTest : public TTestModulesFixture
{
};

TEST_F(Vst3PluginPresetTest, WrittenPresetReadsBackInPythonAndInThePlugin)
{
  TVstModule module;
  ASSERT_TRUE(module.Load(TestVst3Module("TestGain")));
  char registry[40] = {};
  Gain::kProcessorCid.toRegistryString(registry);
  QMutex* noMutex = nullptr;
  {
    // Lives in an inner block so that it is destroyed before the module that holds its code is
    // released at the end.
    TVst3Plugin plugin(module.GetFactory(), TPluginRef::Create(QStringLiteral("Gain"), 5, registry),
                       &noMutex);
    ASSERT_TRUE(plugin.HasComponent());
    QByteArray const component = plugin.GetState(false);
    ASSERT_FALSE(component.isEmpty());
    // The controller state is empty, yet a Cont entry of size 0 is expected in the file.
    QByteArray const file = plugin.WriteVst3Preset(component, QByteArray());

    QString const path = m_dir.filePath(QStringLiteral("Gain.vstpreset"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closed before Python starts, so that all bytes have reached the file.
    out.close();
    QProcess python;
    // An independent reader of the layout. int(cid, 16) throws if the id is not hexadecimal;
    // nothing is printed then and the comparison fails with Python's error text.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import struct, sys\n"
                                 "b = open(sys.argv[1], 'rb').read()\n"
                                 "magic, version = struct.unpack_from('<4si', b, 0)\n"
                                 "cid = b[8:40].decode('ascii')\n"
                                 "int(cid, 16)\n"
                                 "(offset,) = struct.unpack_from('<q', b, 40)\n"
                                 "lid, n = struct.unpack_from('<4si', b, offset)\n"
                                 "e = [struct.unpack_from('<4sqq', b, offset + 8 + 20 * i)"
                                 " for i in range(n)]\n"
                                 "print(magic.decode(), version, cid, lid.decode(), n,"
                                 " len(b) - offset, len(b),"
                                 " ' '.join('%s:%d:%d' % (i.decode(), o, s) for i, o, s in e))"),
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    // The list takes 8 + 2 * 20 = 48 bytes. A component state of 12 bytes would give a file of 48
    // + 12 + 48 = 108, with Cont at 60. The expected id is the registry text without hyphens, and
    // mid(1, 32) cuts off the braces.
    int const comp = component.size();
    QString const expected = QStringLiteral("VST3 1 %1 List 2 48 %2 Comp:48:%3 Cont:%4:0")
                                 .arg(QString::fromLatin1(QByteArray(registry).replace("-", "").mid(1, 32)))
                                 .arg(48 + comp + 48)
                                 .arg(comp)
                                 .arg(48 + comp);
    EXPECT_EQ(expected, QString::fromUtf8(python.readAllStandardOutput().trimmed()))
        << python.readAllStandardError().constData();

    QByteArray readComponent;
    QByteArray readController = "x";
    EXPECT_TRUE(plugin.ParseVst3Preset(file, readComponent, readController));
    EXPECT_EQ(component, readComponent);
    EXPECT_TRUE(readController.isEmpty());
    // A preset of another class is refused.
    EXPECT_FALSE(plugin.ParseVst3Preset(BuildVst3PresetBytes(kClass, component, QByteArray()), readComponent,
                                        readController));
    EXPECT_TRUE(readComponent.isEmpty());
  }
  TVstModulePrivate::Release(module);
}
} // namespace
