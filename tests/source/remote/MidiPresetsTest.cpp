/*
 * Checks how MIDI control maps get to and from preset files, and which map a device picks for
 * itself. The tests build a TMidiDeviceMap from germs, write it and read it back, or hand it to a
 * TMidiControlDevice, whose constructor already looks for a preset by the setting's key and input
 * port. For that reason the fixture prepares the config home, the factory folder and the
 * registered parameters before a test creates a device. Malformed files, the matching of port
 * names to known controllers and the bounds of preset paths are covered as well.
 */
#include "source/remote/MidiPresets.h"

#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TControllableParameter.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/remote/TRemoteControlManager.h"
#include "tests/support/TScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace
{
// The input port decides whether the device counts as a known controller. If it doesn't match one,
// the key alone names the preset file, so tests use different keys to keep their devices apart.
TMidiPortSetting Setting(char const* key, QString const& inputPort = {})
{
  TMidiPortSetting setting;
  setting.key = TString<char>(key);
  setting.usage = 1;
  setting.active = true;
  setting.inputPort = inputPort;
  return setting;
}

TMidiControl::TGerm* Germ(QString const& name, TMidiFields const& midi,
                          QVector<TParameterAddress> const& addresses)
{
  auto* const germ = new TMidiControl::TGerm();
  germ->name = name;
  // Bit 10 ties the control to a condition. The saving test fulfils it by reporting Option1 as 1
  // to the device.
  germ->conditions = 1u << 10;
  germ->sender = true;
  germ->receiver = true;
  germ->relative = false;
  germ->addresses = addresses;
  germ->midi = midi;
  return germ;
}

// A file that can't be opened gives the same empty array as an empty file, so a failed write shows
// up in the checks on the content.
QByteArray ReadAll(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(QString const& path, QByteArray const& bytes)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // ASSERT_TRUE returns from this helper only, which is also why it must be void; the calling test
  // goes on after a failure here.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class MidiPresets : public testing::Test
{
protected:
  // The home is checked first because the factory folder is installed next. Parameters must be
  // registered before any device saves, since saving leaves out addresses that have no registered
  // parameter.
  void SetUp() override
  {
    ASSERT_TRUE(m_home.IsValid());
    InstallFactoryFolder();
    g_remoteControlManager.RegisterProgramParameters();
  }
  QString FilePath(QString const& name) const { return m_home.Path() + QLatin1Char('/') + name; }

  TScopedConfigHome m_home;
};

// The first two addresses name registered parameters and the third deliberately doesn't, which is
// what the saving test filters on.
TParameterAddress const kPlay("Global", "StartPlayback");
TParameterAddress const kFader("Global", "MasterSectionFader", 1);
TParameterAddress const kUnknown("Global", "NoSuchParameter");
} // namespace

// The values are chosen for what a file could lose: XML special characters in the name, a
// controller number wider than 16 bits (300 << 16 | 6), a maximum of 16383, two addresses in a
// fixed order, and a control with default MIDI fields and no address at all.
TEST_F(MidiPresets, WriteThenReadGivesTheSameMap)
{
  TMidiDeviceMap map;
  map.name = QStringLiteral("Desk <&> \"one\"");
  map.germs.Append(Germ(QStringLiteral("Play"), {144, 0, 0, 3, 36, 0, 0, 127, 0}, {kPlay}));
  map.germs.Append(
      Germ(QStringLiteral("Fader"), {176, 1, 1, 15, (300 << 16) | 6, 1, 64, 16383, 5}, {kFader, kPlay}));
  map.germs.Append(Germ(QStringLiteral("None"), {}, {}));
  // Neither folder exists yet, so WriteFile has to create the whole path.
  QString const path = FilePath(QStringLiteral("out/sub/map.xml"));
  ASSERT_TRUE(map.WriteFile(TFileName(path)));

  QByteArray const bytes = ReadAll(path);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>")) << bytes.left(60).constData();
  EXPECT_TRUE(bytes.contains("<xmlMidiControlDevice")) << bytes.constData();
  // List entries are numbered from the second one on: the first is plain "E", then come "E-1" and
  // "E-2". The reader depends on this naming.
  EXPECT_TRUE(bytes.contains("<E>")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("<E-1>")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("<E-2>")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("<IDS")) << bytes.constData();

  TMidiDeviceMap read;
  ASSERT_TRUE(read.ReadFile(TFileName(path)));
  EXPECT_EQ(read.name, map.name);
  ASSERT_EQ(read.germs.GetCount(), 3);
  TMidiControl::TGerm const* a = map.germs.GetHead();
  // Walks both lists in step. The equal counts asserted before make sure that a doesn't run out
  // while b still has entries.
  for (TMidiControl::TGerm const* b = read.germs.GetHead(); b;
       b = read.germs.GetNext(b), a = map.germs.GetNext(a))
  {
    EXPECT_EQ(b->name, a->name);
    EXPECT_EQ(b->conditions, a->conditions);
    EXPECT_EQ(b->sender, a->sender);
    EXPECT_EQ(b->receiver, a->receiver);
    EXPECT_EQ(b->relative, a->relative);
    EXPECT_EQ(b->addresses, a->addresses);
    EXPECT_EQ(b->midi, a->midi);
  }
}

TEST_F(MidiPresets, TheFileIsWellFormedXml)
{
  // The project's own reader could accept markup that only its own writer produces, so an
  // independent parser judges the file. Where it isn't installed the test is skipped, not failed.
  QString const xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (xmllint.isEmpty())
    GTEST_SKIP() << "skipped: package libxml2-utils missing";
  TMidiDeviceMap map;
  map.name = QStringLiteral("A & B < C");
  map.germs.Append(Germ(QStringLiteral("Play <1>"), {144, 0, 0, 0, 36, 0, 0, 127, 0}, {kPlay}));
  QString const path = FilePath(QStringLiteral("lint.xml"));
  ASSERT_TRUE(map.WriteFile(TFileName(path)));
  QProcess lint;
  lint.start(xmllint, {QStringLiteral("--noout"), path});
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().constData();
}

// A preset from elsewhere: the refusals of the reader, and entries that do not fit skipped.
TEST_F(MidiPresets, ForeignOrBrokenFilesAreRefusedOrSkipped)
{
  QByteArray const head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
  // The column accepted tells whether the file is taken at all, and controls how many entries
  // survive. The announced size is only an upper limit: nine announced and two present give two,
  // and a missing "E-1" ends the list after one. An entry with a value out of range (channel 16 or
  // -1, address -2) is skipped and reading goes on, so the fourth entry still counts. Its
  // unreadable address "x7" doesn't disqualify it.
  struct
  {
    char const* name;
    QByteArray text;
    bool accepted;
    int controls;
  } const cases[] = {
      {"ForeignRoot", head + "<OtherRoot><sta><nam>x</nam></sta></OtherRoot>", false, 0},
      {"NoSta", head + "<xmlMidiControlDevice><nam>x</nam></xmlMidiControlDevice>", false, 0},
      {"NotXml", "garbage", false, 0},
      {"TruncatedBeforeSta", head + "<xmlMidiControlDevice><st", false, 0},
      {"CountBeyondEntries",
       head + "<xmlMidiControlDevice><sta><nam>x</nam><itm><Siz>9</Siz><E><Addr>7</Addr></E>"
              "<E-1><Addr>8</Addr></E-1></itm></sta></xmlMidiControlDevice>",
       true, 2},
      {"GapEndsTheList",
       head + "<xmlMidiControlDevice><sta><itm><Siz>3</Siz><E><Addr>7</Addr></E>"
              "<E-2><Addr>8</Addr></E-2></itm></sta></xmlMidiControlDevice>",
       true, 1},
      {"OutOfRangeEntriesSkipped",
       head + "<xmlMidiControlDevice><sta><itm><Siz>4</Siz><E><MidiChannel>16</MidiChannel></E>"
              "<E-1><Addr>-2</Addr></E-1><E-2><MidiChannel>-1</MidiChannel></E-2>"
              "<E-3><Addr>x7</Addr><MidiChannel>15</MidiChannel></E-3></itm></sta></xmlMidiControlDevice>",
       true, 1},
      {"UnreadableAddressEndsTheAddresses",
       head + "<xmlMidiControlDevice><sta><itm><Siz>1</Siz><E><Parameters><Siz>3</Siz>"
              "<E><Context>Global</Context><Name>StartPlayback</Name></E><E-1><Name>x</Name></E-1>"
              "<E-2><Context>Global</Context><Name>StopPlayback</Name></E-2></Parameters></E></itm></sta>"
              "</xmlMidiControlDevice>",
       true, 1},
  };
  for (auto const& c : cases)
  {
    QString const path = FilePath(QStringLiteral("%1.xml").arg(QLatin1String(c.name)));
    WriteAll(path, c.text);
    TMidiDeviceMap map;
    EXPECT_EQ(map.ReadFile(TFileName(path)), c.accepted) << c.name;
    // Reading from memory must judge the text just as reading the file does. It goes into the same
    // map, so the count checked below also shows that a second read replaces the controls;
    // appended, two would become four.
    EXPECT_EQ(map.ReadBytes(c.text), c.accepted) << c.name;
    if (c.accepted)
    {
      EXPECT_EQ(map.germs.GetCount(), c.controls) << c.name;
    }
  }
  TMidiDeviceMap map;
  EXPECT_FALSE(map.ReadFile(TFileName(FilePath(QStringLiteral("missing.xml")))));

  // The one address before the unreadable one is kept; a device keeps its map on a refused file.
  TMidiControlDevice device(Setting("midiControlDeviceBroken"));
  // The second address in this file has a name but no context. It ends the address list, so
  // StopPlayback behind it is not taken over although it is complete.
  ASSERT_TRUE(device.LoadFile(TFileName(FilePath(QStringLiteral("UnreadableAddressEndsTheAddresses.xml")))));
  ASSERT_EQ(device.GetControlMap().GetCount(), 1);
  EXPECT_EQ(device.GetControlMap().GetHead()->Addresses(), (QVector<TParameterAddress>{kPlay}));
  EXPECT_FALSE(device.LoadFile(TFileName(FilePath(QStringLiteral("ForeignRoot.xml")))));
  EXPECT_EQ(device.GetControlMap().GetCount(), 1);
}

// ApplyMap keeps all three controls, and the filter works only on saving. Play loses its unknown
// address but keeps the known one and stays, Ghost has no address left and goes, and Fader is
// untouched, so two controls are read back.
TEST_F(MidiPresets, SavingDropsControlsWithoutRegisteredParameters)
{
  TMidiControlDevice device(Setting("midiControlDeviceSave"));
  TMidiDeviceMap map;
  map.name = QStringLiteral("Saved");
  map.germs.Append(Germ(QStringLiteral("Play"), {144, 0, 0, 0, 36, 0, 0, 127, 0}, {kPlay, kUnknown}));
  map.germs.Append(Germ(QStringLiteral("Ghost"), {176, 0, 0, 0, 9, 0, 0, 127, 0}, {kUnknown}));
  map.germs.Append(Germ(QStringLiteral("Fader"), {176, 0, 0, 0, 7, 0, 0, 127, 0}, {kFader}));
  device.ApplyMap(map);
  ASSERT_EQ(device.GetControlMap().GetCount(), 3);

  device.SaveUserPreset();
  // The setting has no input port and so matches no known controller, which is why the file
  // carries the device's own key.
  QString const path =
      TFileName(TAppSettings::GetUserPresetRoot(), GetMidiPresetPath("midiControlDeviceSave")).qString();
  EXPECT_TRUE(path.startsWith(m_home.Path()));
  EXPECT_TRUE(
      path.endsWith(QStringLiteral("/Presets/Remote control devices/MIDI/midiControlDeviceSave.xml")));

  // No load call is needed: the constructor finds the preset just saved, because the key is the
  // same.
  TMidiControlDevice reread(Setting("midiControlDeviceSave"));
  EXPECT_EQ(reread.GetPresetFile().qString(), path) << "a user preset is the device's preset file";
  EXPECT_EQ(reread.GetMapName(), QStringLiteral("Saved"));
  ASSERT_EQ(reread.GetControlMap().GetCount(), 2);
  TMidiControl const* const play = reread.GetControlMap().GetHead();
  EXPECT_EQ(play->GetName(), QStringLiteral("Play"));
  EXPECT_EQ(play->Addresses(), (QVector<TParameterAddress>{kPlay}));
  // The germs carry condition 10.
  TMidiControl const* const fader = reread.GetControlMap().GetNext(play);
  EXPECT_EQ(fader->GetName(), QStringLiteral("Fader"));
  EXPECT_EQ(reread.FindControl(0, 176, 7, true), nullptr);
  // A parameter made on the spot is enough here. It isn't registered anywhere; the device is
  // simply told its value.
  TControllableParameter::TSeed seed;
  seed.context = "Global";
  seed.name = "Option1";
  TControllableParameter option(seed);
  // Reporting 1 for Option1 fulfils the condition of the controls, after which the lookup below
  // returns the fader.
  reread.OnParameterValue(&option, 1);
  EXPECT_EQ(reread.FindControl(0, 176, 7, false), fader);
  // Controller 9 belonged to Ghost, which never reached the file.
  EXPECT_EQ(reread.FindControl(0, 176, 9, false), nullptr);
}

TEST_F(MidiPresets, KnownControllersAreMatchedByTheLongestTextAndAnExactNameStops)
{
  // A list of built-in controls ends with an entry whose first field is null, and the controller
  // table below ends the same way. The count is not stored, so neither end row may be left out.
  TBuiltInMidiControl const none[] = {{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}}};
  TKnownMidiController const table[] = {
      {"Desk", "desk", "Desk", "", 0, none, nullptr},
      {"Desk Pro", "desk-pro", "Desk Pro", "", 0, none, nullptr},
      {"desk pro 2", "desk-pro-2", "Desk Pro 2", "", 0, none, nullptr},
      {"Pro", "pro", "Pro", "", 0, none, nullptr},
      {"Desk Pro", "desk-pro-late", "Desk Pro", "", 0, none, nullptr},
      {nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr},
  };
  // The table's text is searched for within the port name. "USB Desk Pro MIDI 1" contains "Desk",
  // "Pro" and "Desk Pro", of which the last is longest. It occurs twice in the table, and the
  // earlier row wins.
  struct
  {
    char const* port;
    char const* key;
  } const cases[] = {
      {"USB Desk Pro MIDI 1", "desk-pro"}, // longer text wins, ties keep the earlier entry
      {"DESK PRO 2", "desk-pro-2"},        // letter case ignored, exact name
      {"Pro", "pro"},                      // exact name stops the scan
      {"Desk Pro", "desk-pro"},            // exact on the first of two equal texts
      {"my desk", "desk"},
      {"Nothing", nullptr},
      {"", nullptr},
  };
  for (auto const& c : cases)
  {
    // Starts out non-null on purpose: a search without a match must set the pointer to null and
    // not just answer false.
    TKnownMidiController const* entry = table;
    bool const found = FindKnownMidiController(table, QString::fromLatin1(c.port), entry);
    EXPECT_EQ(found, c.key != nullptr) << c.port;
    EXPECT_STREQ(entry ? entry->key : nullptr, c.key) << c.port;
  }
  TKnownMidiController const* entry = nullptr;
  ASSERT_TRUE(FindKnownMidiController(QStringLiteral("jack: VarneloTestCtl out"), entry));
  EXPECT_STREQ(entry->key, "varnelo-test-controller");
  // The lookup by key wants the whole key, so the shared beginning "varnelo-test" finds nothing,
  // whereas port names above match on a part.
  EXPECT_EQ(FindKnownMidiControllerByKey("varnelo-test-preset"), GetKnownMidiControllers() + 1);
  EXPECT_EQ(FindKnownMidiControllerByKey("varnelo-test"), nullptr);
}

// The two ways a known controller gets its map when the user has none: built-in controls, and the
// factory file; a user preset of the model then takes precedence.
TEST_F(MidiPresets, KnownControllersLoadBuiltInsOrTheirFactoryFile)
{
  TMidiControlDevice builtIn(Setting("midiControlDeviceKnown", QStringLiteral("VarneloTestCtl:0")));
  EXPECT_EQ(builtIn.GetPresetKey(), QByteArray("varnelo-test-controller"));
  EXPECT_EQ(builtIn.GetMapName(), QStringLiteral("Varnelo Test Controller"));
  // Built-in controls come from the program's table and not from a file, so there is no preset
  // file to report.
  EXPECT_TRUE(builtIn.GetPresetFile().IsEmpty());
  EXPECT_EQ(builtIn.GetControlMap().GetCount(), 7);
  TMidiControl const* const knob = builtIn.FindControl(0, 176, 60, true);
  ASSERT_NE(knob, nullptr);
  EXPECT_TRUE(knob->IsRelative());
  EXPECT_EQ(knob->Midi().valueEncoding, 3);
  TMidiControl const* const play = builtIn.FindControl(0, 144, 36, true);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->IsReceiver());
  EXPECT_EQ(play->Addresses(), (QVector<TParameterAddress>{kPlay}));
  EXPECT_EQ(builtIn.FindControl(0, 176, 8, true)->Addresses(), (QVector<TParameterAddress>{kFader}));
  EXPECT_FALSE(builtIn.IsEmpty());

  TMidiControlDevice factory(Setting("midiControlDeviceFactory", QStringLiteral("VarneloTestPreset")));
  EXPECT_EQ(factory.GetPresetKey(), QByteArray("varnelo-test-preset"));
  EXPECT_TRUE(factory.GetPresetFile().IsEmpty()) << "a factory file is not the device's preset file";
  EXPECT_EQ(factory.GetMapName(), QStringLiteral("Varnelo Test Preset"));
  EXPECT_NE(factory.FindControl(0, 144, 36, true), nullptr);

  // The user's own map of the model.
  factory.RemoveControl(factory.GetFirstControl());
  int const left = factory.GetControlMap().GetCount();
  factory.SaveUserPreset();
  // Another setting key but the same port. For a known controller the user preset is saved under
  // the controller's key, so each device of that model finds it, and now it counts as the device's
  // preset file.
  TMidiControlDevice user(Setting("midiControlDeviceFactory2", QStringLiteral("VarneloTestPreset")));
  EXPECT_EQ(user.GetControlMap().GetCount(), left);
  EXPECT_FALSE(user.GetPresetFile().IsEmpty());
  EXPECT_EQ(user.GetPresetKey(), QByteArray("varnelo-test-preset"));

  // No known controller matches this port and nothing was saved under this key, so the device
  // starts without controls.
  TMidiControlDevice unknown(Setting("midiControlDeviceUnknown", QStringLiteral("Some Synth")));
  EXPECT_TRUE(unknown.IsEmpty());
  EXPECT_TRUE(unknown.GetPresetKey().isEmpty());
}

// Names that climb out with ".." and absolute names give an empty file name instead of a path
// outside the preset folders.
TEST_F(MidiPresets, PresetNamesStayBelowTheirRoots)
{
  EXPECT_EQ(GetMidiPresetPath("key"), QStringLiteral("Remote control devices/MIDI/key.xml"));
  bool factory = false;
  EXPECT_TRUE(
      TAppSettings::GetUserPresetElseFactoryPresetFileNameForReadOnly(QStringLiteral("../../x.xml"), &factory)
          .IsEmpty());
  EXPECT_TRUE(
      TAppSettings::GetUserPresetElseFactoryPresetFileNameForReadOnly(QStringLiteral("/etc/passwd"), &factory)
          .IsEmpty());
  // Without a user preset of that name the answer is a path below the factory root, and the flag
  // says so. A returned path alone therefore doesn't tell that the user has such a preset.
  TFileName const name =
      TAppSettings::GetUserPresetElseFactoryPresetFileNameForReadOnly(GetMidiPresetPath("absent"), &factory);
  EXPECT_TRUE(factory);
  EXPECT_TRUE(name.qString().startsWith(TAppSettings::GetFactoryPresetRoot().qString()));
}
