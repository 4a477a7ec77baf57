// The remapping history of missing montage plug-ins: what its file gives (damaged, foreign, with
// gaps, with replacements no longer installed), what it writes and when, what it proposes; the
// remapping table of a montage read; and the missing plug-ins question without a user interface.
#include "source/vst/MontageMissingPlugins.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/vst/MissingPlugins.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace MontageMissingPlugins;

namespace
{
// The references are made from a name, a kind and an identifier, and GetKey gives the key by which
// the history and the remapping table know them. These first two count as installed, the two with
// "Gone" in their names do not.
TPluginRef const kGain =
    TPluginRef::Create(QStringLiteral("Gain"), 5, "{31404007-0A51-4E61-8B32-F27748E7944A}");
TPluginRef const kDelay = TPluginRef::Create(QStringLiteral("Tape Delay"), 7, "4712");
TPluginRef const kReverbGone = TPluginRef::Create(QStringLiteral("Old Reverb"), 7, "99");
TPluginRef const kChorusGone =
    TPluginRef::Create(QStringLiteral("Old Chorus"), 5, "{00000000-1111-2222-3333-444444444444}");

// Gain and Tape Delay are installed.
TPluginRef Installed(QByteArray const& key)
{
  // Stands in for the lookup of installed plug-ins. An empty reference is the answer for a key
  // that is not installed, which is what the history functions go by.
  for (TPluginRef const& ref : {kGain, kDelay})
    if (ref.GetKey() == key)
      return ref;
  return TPluginRef();
}

// A history stream written by hand: pairs at the given indexes, under the root name.
QByteArray Stream(char const* root,
                  std::vector<std::pair<int, std::pair<QByteArray, QByteArray>>> const& pairs)
{
  // The caller chooses the index of each pair, so a list with a gap can be made, and the root
  // name, so a stream of another format can. Key and value of a pair share one index.
  TTaggedOutputStream stream(ETaggedMode, root, EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(stream, "sta");
    for (auto const& pair : pairs)
    {
      stream.SetValue(pair.second.first.constData(), "key", pair.first);
      stream.SetValue(pair.second.second.constData(), "val", pair.first);
    }
  }
  return stream.GetAsByteArray();
}

// The gui flag is read at each call of HasGui, so a test can switch the user interface on and off
// between cases without installing another framework.
class TFolderFramework : public THeadlessPluginFramework
{
public:
  TFileName GetSettingFile(QString const& relativePath, int) override
  {
    return TFileName(root + QLatin1Char('/') + relativePath);
  }
  bool HasGui() override { return gui; }
  QString root;
  bool gui = false;
};
} // namespace

TEST(MontageMissingPluginsHistory, ReadingKeepsThePairsWhoseReplacementIsInstalledUpToTheFirstGap)
{
  // The removal is no installed plug-in and Installed does not know it, yet a pair with this key
  // must survive the reading as a valid choice.
  QByteArray const removeKey = g_removePluginSlotRef.GetKey();
  // A pair that is dropped does not end the list: with index 0 uninstalled, index 1 is still read.
  // A missing index does end it: with 0 and 2 present, only 0 is taken.
  struct TCase
  {
    char const* name;
    QByteArray bytes;
    bool isHistory;
    THistory expected;
  };
  TCase const cases[] = {
      {"two pairs",
       Stream(kHistoryRootName, {{0, {"a", kGain.GetKey()}}, {1, {"b", kDelay.GetKey()}}}),
       true,
       {{"a", kGain.GetKey()}, {"b", kDelay.GetKey()}}},
      {"a replacement no longer installed is dropped",
       Stream(kHistoryRootName, {{0, {"a", kReverbGone.GetKey()}}, {1, {"b", kDelay.GetKey()}}}),
       true,
       {{"b", kDelay.GetKey()}}},
      {"an entry without replacement is dropped",
       Stream(kHistoryRootName, {{0, {"a", ""}}, {1, {"b", kGain.GetKey()}}}),
       true,
       {{"b", kGain.GetKey()}}},
      {"the removal stays a choice",
       Stream(kHistoryRootName, {{0, {"a", removeKey}}}),
       true,
       {{"a", removeKey}}},
      {"index 1 missing ends the list",
       Stream(kHistoryRootName, {{0, {"a", kGain.GetKey()}}, {2, {"c", kDelay.GetKey()}}}),
       true,
       {{"a", kGain.GetKey()}}},
      {"another format", Stream("PluginSettings", {{0, {"a", kGain.GetKey()}}}), false, {}},
      {"no bytes", QByteArray(), false, {}},
      {"noise", QByteArray("\x01\x02not a stream at all\xff", 22), false, {}},
  };
  for (TCase const& c : cases)
  {
    THistory history;
    // The return value tells whether the bytes are a history at all, not whether a pair survived.
    // A history whose entry is dropped still gives true; only a foreign root name, empty bytes or
    // noise give false.
    EXPECT_EQ(c.isHistory, ParseHistory(c.bytes, &Installed, history)) << c.name;
    EXPECT_EQ(c.expected, history) << c.name;
  }
  // Cut anywhere, a stream gives at most what it holds.
  QByteArray const whole =
      Stream(kHistoryRootName, {{0, {"a", kGain.GetKey()}}, {1, {"b", kDelay.GetKey()}}});
  // Every proper prefix of the stream is tried. The return value is left out on purpose, since
  // what matters is that a cut never yields a pair whose replacement is not installed, such as one
  // with half a key.
  for (int length = 0; length < whole.size(); ++length)
  {
    THistory history;
    ParseHistory(whole.left(length), &Installed, history);
    for (auto it = history.cbegin(); it != history.cend(); ++it)
      EXPECT_FALSE(Installed(it.value()).IsEmpty()) << length;
  }
}

TEST(MontageMissingPluginsHistory, TheFileIsWrittenInTheMapsOrderAndReadBackUnlessItIsMissingOrDamaged)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileName const file(dir.filePath(QStringLiteral("Preferences/PluginRemappingHistory.dat")));
  THistory none;
  // A missing file is no error: the history just stays empty.
  LoadHistory(file, &Installed, none);
  EXPECT_TRUE(none.isEmpty());

  THistory const written{{kChorusGone.GetKey(), kGain.GetKey()}, {kReverbGone.GetKey(), kDelay.GetKey()}};
  // The folder is made on the way.
  ASSERT_TRUE(SaveHistory(file, written));
  THistory read;
  LoadHistory(file, &Installed, read);
  EXPECT_EQ(written, read);
  // The file must hold exactly the bytes that FormatHistory gives. The lambda's QFile closes when
  // it returns, so the file can be opened again below.
  EXPECT_EQ(FormatHistory(written),
            [&]
            {
              QFile f(file.qString());
              EXPECT_TRUE(f.open(QIODevice::ReadOnly));
              return f.readAll();
            }());

  QFile damaged(file.qString());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("PluginsRemappingHistory, but no stream");
  damaged.close();
  THistory fromDamaged;
  LoadHistory(file, &Installed, fromDamaged);
  EXPECT_TRUE(fromDamaged.isEmpty());
}

TEST(MontageMissingPluginsHistory, ProposalsAndRememberedReplacements)
{
  // An empty reference in the table means that no replacement has been chosen yet.
  TPluginRemapping remapping{{kReverbGone.GetKey(), TPluginRef()}, {kChorusGone.GetKey(), TPluginRef()}};
  THistory history{{kReverbGone.GetKey(), kDelay.GetKey()}, {kChorusGone.GetKey(), "{uninstalled}"}};
  // The reverb's remembered replacement is installed and is filled in. The chorus points to a key
  // that Installed does not know, so it stays empty, and that one entry is enough for
  // HasUnreplacedPlugins.
  ProposeReplacements(remapping, history, &Installed);
  EXPECT_EQ(kDelay, remapping.value(kReverbGone.GetKey()));
  EXPECT_TRUE(remapping.value(kChorusGone.GetKey()).IsEmpty());
  EXPECT_TRUE(HasUnreplacedPlugins(remapping));

  struct TCase
  {
    char const* name;
    TPluginRef reverb;
    TPluginRef chorus;
    bool changed;
    THistory after;
  };
  THistory const start{{kReverbGone.GetKey(), kDelay.GetKey()}};
  // An empty replacement leaves the history alone, so the chorus gets an entry only in the case
  // that gives it Gain. An entry that differs is overwritten, as when the reverb goes from Tape
  // Delay to Gain, and the removal is remembered like any other replacement.
  TCase const cases[] = {
      {"every replacement as the history has it", kDelay, TPluginRef(), false, start},
      {"a new replacement",
       kDelay,
       kGain,
       true,
       {{kReverbGone.GetKey(), kDelay.GetKey()}, {kChorusGone.GetKey(), kGain.GetKey()}}},
      {"another replacement", kGain, TPluginRef(), true, {{kReverbGone.GetKey(), kGain.GetKey()}}},
      {"the removal",
       g_removePluginSlotRef,
       TPluginRef(),
       true,
       {{kReverbGone.GetKey(), g_removePluginSlotRef.GetKey()}}},
  };
  for (TCase const& c : cases)
  {
    // Inserting under an existing key replaces its value, so the one table serves all cases, while
    // the history starts afresh from the same state each time.
    remapping.insert(kReverbGone.GetKey(), c.reverb);
    remapping.insert(kChorusGone.GetKey(), c.chorus);
    THistory remembered = start;
    EXPECT_EQ(c.changed, RememberReplacements(remapping, remembered)) << c.name;
    EXPECT_EQ(c.after, remembered) << c.name;
  }
  EXPECT_TRUE(GetSaveAsDefault());
}

TEST(MontageMissingPluginsTable, TheKeysAreListedInOrderWithTheReferencesTheFileStored)
{
  TPluginRemapping remapping{{kReverbGone.GetKey(), TPluginRef()}, {kChorusGone.GetKey(), kGain}};
  QList<QByteArray> const keys = MissingPluginKeys(remapping);
  EXPECT_EQ((QList<QByteArray>{kReverbGone.GetKey(), kChorusGone.GetKey()}), keys);
  EXPECT_TRUE(HasUnreplacedPlugins(remapping));
  // Choosing the removal settles a plug-in as much as a real replacement does, so nothing is left
  // unreplaced.
  remapping.insert(kReverbGone.GetKey(), g_removePluginSlotRef);
  EXPECT_FALSE(HasUnreplacedPlugins(remapping));

  TPluginRef const stored = TPluginRef::Create(QStringLiteral("Old Reverb"), 7, "99");
  // The usage table holds, for each missing key, the places that use it together with the
  // reference stored there. Name and kind are taken from that reference.
  TPluginUsageTable const usage{{kReverbGone.GetKey(), {{stored, 5, QStringLiteral("Drums")}}}};
  TPluginRef const found = MissingPluginRef(usage, kReverbGone.GetKey());
  EXPECT_EQ(QStringLiteral("Old Reverb"), found.GetName());
  EXPECT_EQ(7, found.GetKind());
  // Without a usage the key names it.
  TPluginRef const bare = MissingPluginRef(usage, "[x/7/1]");
  EXPECT_EQ(QByteArray("[x/7/1]"), bare.GetKey());
  EXPECT_EQ(QStringLiteral("[x/7/1]"), bare.GetName());
  // The key of the removal is written into history files. If it changed, a removal remembered
  // earlier would look like a replacement that is not installed and be dropped on reading.
  EXPECT_EQ(QByteArray("{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"), g_removePluginSlotRef.GetKey());
}

TEST(MontageMissingPluginsQuestion, AcceptedAtOnceWithoutTheDialogsHookOrAUserInterface)
{
  TFolderFramework framework;
  TScopedPluginFramework const scoped(&framework);
  TPluginRemapping const remapping{{kReverbGone.GetKey(), TPluginRef()}};
  TPluginUsageTable const usage{{kReverbGone.GetKey(), {{kReverbGone, 4, QStringLiteral("Clip 1")}}}};
  int calls = 0;
  bool answer = false;
  // The hook stands for the dialog: it counts its calls, fills in a replacement and gives the
  // answer of the current case. It refers to the locals of this test, so it has to be taken out
  // again before they go.
  auto const hook = [&](QObject*, QString const& name, TPluginRemapping& table, TPluginUsageTable const& used)
  {
    ++calls;
    EXPECT_EQ(QStringLiteral("song.mon"), name);
    EXPECT_EQ(1, used.value(kReverbGone.GetKey()).size());
    table.insert(kReverbGone.GetKey(), kGain);
    return answer;
  };
  struct TCase
  {
    char const* name;
    bool installHook;
    bool gui;
    bool empty;
    bool answer;
    bool expected;
    int calls;
  };
  // The first three cases each lack just one of the things the question needs: the hook, the user
  // interface or a missing plug-in. Each is accepted without a call, even though answer is false.
  // Only the last two reach the hook, and there its answer is the result.
  TCase const cases[] = {
      {"no hook", false, true, false, false, true, 0},
      {"no user interface", true, false, false, false, true, 0},
      {"nothing missing", true, true, true, false, true, 0},
      {"the user cancels", true, true, false, false, false, 1},
      {"the user accepts", true, true, false, true, true, 1},
  };
  for (TCase const& c : cases)
  {
    SetMissingPluginsDialogHook(c.installHook ? TMissingPluginsDialogHook(hook)
                                              : TMissingPluginsDialogHook());
    framework.gui = c.gui;
    answer = c.answer;
    calls = 0;
    // Both tables are made anew for each case, so a replacement the hook put in during one case
    // cannot be seen in the next.
    TPluginRemapping empty;
    TPluginRemapping table = remapping;
    EXPECT_EQ(c.expected,
              RunMissingPluginsDialog(nullptr, QStringLiteral("song.mon"), c.empty ? empty : table, usage))
        << c.name;
    EXPECT_EQ(c.calls, calls) << c.name;
    if (c.calls == 0)
    {
      // Accepting without asking must not invent a replacement: the plug-in stays listed with an
      // empty one.
      EXPECT_TRUE(table.value(kReverbGone.GetKey()).IsEmpty()) << c.name;
    }
  }
  // An empty hook puts the state back in which no dialog is installed, as the other tests expect
  // it.
  SetMissingPluginsDialogHook({});
}
