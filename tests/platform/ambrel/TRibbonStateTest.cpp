// The ribbon's stored state, its variable sets and envelope state as the application installs them.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/THintMenu.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TRibbonControl.h"
#include "support/HintMenuLook.h"

#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
QString const kSetting = QStringLiteral("Ribbon/State");

// These are the application's own settings, not a copy, which is why the fixture saves and
// restores the one key it touches.
QSettings& Settings()
{
  return g_app->GetAppSettings().GetSettings();
}

// A wave-view section as the subsystems build theirs: one empty panel, shown for audio files.
void BuildWaveViewSection(TRibbonControl& ribbon)
{
  TRibbonSection* const section = ribbon.AddSectionByKey("WaveView", 0, 0);
  section->AddPanel(QString());
  ribbon.EnterSection(3, section,
                      [section](QObject* document)
                      {
                        // The callback does two things for the document it is given: it shows or
                        // hides the section, and it returns the same answer to the ribbon. Both
                        // come from one value so they cannot disagree.
                        bool const shown = TRibbonControl::DocTypeOf(document) == 1;
                        section->SetShown(shown);
                        return shown;
                      });
}

// Leaves the settings and the ribbon's installed hooks as the test found them.
class TRibbonStateTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(nullptr, g_app);
    m_saved = Settings().value(kSetting);
    Settings().remove(kSetting);
  }
  void TearDown() override
  {
    // The hooks are static and outlast each ribbon, so they are cleared even after tests that set
    // none of them. Key 19 is missing here because the test that uses it clears it itself.
    TRibbonControl::RegisterSectionBuilder(3, nullptr);
    TRibbonControl::RegisterSectionBuilder(14, nullptr);
    // Some factories capture a test's local lists by reference. Left installed, they would write
    // to lists that no longer exist when the next ribbon is made.
    TRibbonControl::SetVariableSetFactory(nullptr);
    TRibbonControl::SetEnvelopeStateFactory(nullptr);
    if (m_saved.isValid())
      Settings().setValue(kSetting, m_saved);
    else
      Settings().remove(kSetting);
  }
  QWidget m_host;
  QVariant m_saved;
};

// The section that holds the marker-name fields, as the montage side builds it.
void RegisterMarkersSection()
{
  // Call this before making the ribbon whose name fields are needed, as the section is built from
  // the registered builder.
  TRibbonControl::RegisterSectionBuilder(14,
                                         [](TRibbonControl& ribbon)
                                         {
                                           // The section key is also the name of the group that
                                           // StateWithNames writes. If the two differ, the stored
                                           // names do not reach the fields.
                                           TRibbonSection* section =
                                               ribbon.AddSectionByKey("MontageInsert", 2, 0);
                                           ribbon.EnterSection(14, section, nullptr);
                                           ribbon.CreateMarkersPanel(section);
                                         });
}

// The stored state with the Markers section's group holding the two names as given.
QByteArray StateWithNames(QString const& name, QString const& endName)
{
  // The root name has to be "RibbonState"; the damaged-state test shows that a stream with another
  // root is ignored.
  TTaggedOutputStream stream(ETaggedMode, "RibbonState", EAutoDeleteItems);
  {
    // The inner block closes the group before the bytes are taken, so the result holds a finished
    // group.
    TTaggedOutputStream::TScopedGroup group(stream, "MontageInsert", 0);
    // "mna" fills the MarkerName field and "ena" the EndMarkerName field.
    stream.SetValue(name, "mna");
    stream.SetValue(endName, "ena");
  }
  return stream.GetAsByteArray();
}

// Keeps the flag its factory was called with, so a test can see from the object itself which call
// made it.
struct TCountedContext : TAbstractContextData
{
  explicit TCountedContext(bool active) : active(active) {}
  void Update() override {}
  bool active;
};

// Logs from its destructor whether the ribbon still had its variable set. It calls back into the
// owner and writes to the list, so both have to be alive at that moment.
struct TRecordedState : TRibbonControl::TEnvelopeState
{
  explicit TRecordedState(TRibbonControl* owner, QList<QByteArray>* log) : owner(owner), log(log) {}
  ~TRecordedState() override { log->append(owner->GetVariables() ? "state before variables" : "late"); }
  TRibbonControl* owner;
  QList<QByteArray>* log;
};
} // namespace

TEST_F(TRibbonStateTest, StateWrittenByOneRibbonIsReadByTheNext)
{
  TRibbon first(&m_host);
  // Both values differ from the defaults, false and 0, so a restore that does nothing cannot pass.
  first.SetMinimized(true);
  first._SetQuickAccessBarPos(2);
  // The task adds a group of its own to the stream that SaveConfig writes, next to the ribbon's
  // state.
  first.RegisterWriteStateTask(
      [](TTaggedOutputStream& stream)
      {
        TTaggedOutputStream::TScopedGroup group(stream, "mkn", 0);
        stream.SetValue(QString("Verse"), "t", 1);
      });
  QByteArray const bytes = first.SaveConfig();
  ASSERT_FALSE(bytes.isEmpty());

  std::unique_ptr<TTaggedInputStream> stream = TRibbon::CreateConfigInputStream(bytes);
  TRibbon second(&m_host);
  second.RestoreConfig(*stream);
  EXPECT_TRUE(second.IsMinimized());
  EXPECT_EQ(second.QuickAccessBarPosition(), 2);
  // The same stream is read again after RestoreConfig, so restoring must leave other groups
  // reachable by name.
  TTaggedInputStream::TScopedGroup group(*stream, "mkn", 0);
  ASSERT_TRUE(group.Exists());
  // The default passed is an empty string, so a missing value cannot be mistaken for "Verse".
  EXPECT_EQ(stream->GetValue(QString(), "t", 1), QString("Verse"));
}

TEST_F(TRibbonStateTest, DamagedOrForeignStateGivesTheDefaults)
{
  TRibbon source(&m_host);
  // The source is minimized and its bar moved, so any part of a damaged state that still got
  // through would show up against the defaults checked below.
  source.SetMinimized(true);
  source._SetQuickAccessBarPos(1);
  QByteArray const good = source.SaveConfig();
  QByteArray flipped = good;
  // XOR with a nonzero mask is certain to change the byte, whatever it was.
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
  // The group and the value are ones a ribbon would accept, with min set to true. Only the root
  // differs, so a reader that skipped the root check would end up minimized.
  TTaggedOutputStream other(ETaggedMode, "WindowLayout", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(other, "rib", 0);
    other.SetValue(true, "min");
  }
  QByteArray const foreign = other.GetAsByteArray();
  TTaggedOutputStream wide(ETaggedMode, "RibbonState", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(wide, "rib", 0);
    // This stream is intact and has the right root; only the value is bad. Position 7 has to
    // become 0.
    wide.SetValue(7, "qab");
  }
  QByteArray const outOfRange = wide.GetAsByteArray();
  QByteArray const named = StateWithNames("Verse", "Chorus");
  QByteArray const namedCut = named.left(named.size() - 3);

  struct TCase
  {
    char const* what;
    QByteArray bytes;
  } const cases[] = {{"nothing stored", QByteArray()},
                     {"not a stream", QByteArray("garbage, not a tagged stream")},
                     {"cut short", good.left(good.size() - 5)},
                     {"one byte changed", flipped},
                     {"another root", foreign},
                     {"position out of range", outOfRange},
                     {"names cut short", namedCut}};
  RegisterMarkersSection();
  for (TCase const& c : cases)
  {
    // The marker-name fields of a damaged state start empty.
    Settings().setValue(kSetting, c.bytes);
    {
      // Each case is tried twice: here through the settings, as a whole control reads them, and
      // below through a stream given to a plain TRibbon.
      TRibbonControl control(&m_host, nullptr, nullptr);
      ASSERT_NE(control.findChild<TLineEdit*>(QStringLiteral("MarkerName")), nullptr) << c.what;
      EXPECT_EQ(control.findChild<TLineEdit*>(QStringLiteral("MarkerName"))->text(), QString()) << c.what;
      EXPECT_EQ(control.findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->text(), QString()) << c.what;
    }
    Settings().remove(kSetting);

    std::unique_ptr<TTaggedInputStream> stream = TRibbon::CreateConfigInputStream(c.bytes);
    // Even empty or broken bytes have to give a stream object, because the next lines use it
    // without a further check.
    ASSERT_NE(nullptr, stream) << c.what;
    TRibbon ribbon(&m_host);
    ribbon.RestoreConfig(*stream);
    EXPECT_FALSE(ribbon.IsMinimized()) << c.what;
    EXPECT_EQ(ribbon.QuickAccessBarPosition(), 0) << c.what;
  }
}

TEST_F(TRibbonStateTest, RibbonControlKeepsItsStateInTheSettingsAndShowsItToTheBuilders)
{
  {
    // The block ends the first ribbon's life before the settings are read, so the check below sees
    // what it left behind.
    TRibbonControl ribbon(&m_host, nullptr, nullptr);
    EXPECT_FALSE(ribbon.IsMinimized());
    ribbon.SetMinimized(true);
    ribbon._SetQuickAccessBarPos(1);
  }
  ASSERT_FALSE(Settings().value(kSetting).toByteArray().isEmpty());

  TRibbonControl::RegisterSectionBuilder(3, BuildWaveViewSection);
  TRibbonControl ribbon(&m_host, nullptr, nullptr);
  EXPECT_TRUE(ribbon.IsMinimized());
  EXPECT_EQ(ribbon.QuickAccessBarPosition(), 1);
}

TEST_F(TRibbonStateTest, HintMenusGetTheRibbonAndAFreshVariableSetThatOutlivesTheNext)
{
  QList<bool> made;
  // Each call is noted with its flag, so the list shows both how many sets were made and for which
  // purpose.
  TRibbonControl::SetVariableSetFactory(
      [&made](bool active) -> ShAbstractContextData
      {
        made.append(active);
        return std::make_shared<TCountedContext>(active);
      });
  TRibbonControl ribbon(&m_host, nullptr, nullptr);
  // Construction alone makes one set, with the flag false.
  ASSERT_EQ(made, QList<bool>{false});
  // Holding the first set keeps its address in use, so the later check that the menu's set differs
  // cannot be fooled by a new object at the old address.
  ShAbstractContextData const atConstruction = ribbon.GetVariables();

  TLineEdit edit;
  THintMenu first(&edit);
  THintMenu second(&edit);
  ribbon.ConnectHintMenu(&first);
  ribbon.ConnectHintMenu(&second);
  test_support::THintTargetWatch const firstTarget(first);
  // Preparing a connected menu calls the factory again, now with true, and the new set becomes
  // both the menu's and the ribbon's.
  first.Prepare();
  EXPECT_EQ(made, (QList<bool>{false, true}));
  EXPECT_EQ(firstTarget.target, &ribbon);
  EXPECT_EQ(first.GetContextData(), ribbon.GetVariables());
  EXPECT_NE(first.GetContextData(), atConstruction);
  ASSERT_NE(nullptr, dynamic_cast<TCountedContext const*>(first.GetContextData().get()));
  EXPECT_TRUE(static_cast<TCountedContext const&>(*first.GetContextData()).active);

  // Until this call the first menu and the ribbon share one set. Preparing the second menu gives
  // the ribbon another, so the count on the first falls to 1.
  second.Prepare();
  // The first menu's set lives on while it holds it; the ribbon moved to the newer one.
  EXPECT_EQ(first.GetContextData().use_count(), 1);
  EXPECT_EQ(second.GetContextData(), ribbon.GetVariables());

  // An unconnected menu learns nothing.
  THintMenu alone(&edit);
  test_support::THintTargetWatch const aloneTarget(alone);
  alone.Prepare();
  EXPECT_EQ(alone.GetContextData(), nullptr);
  EXPECT_EQ(aloneTarget.target, nullptr);
}

TEST_F(TRibbonStateTest, EnvelopeStateIsMadeForTheRibbonAndGoesFirst)
{
  // Declared outside the ribbon's block because the entry is written while the ribbon is being
  // destroyed.
  QList<QByteArray> log;
  TRibbonControl::SetVariableSetFactory([](bool) -> ShAbstractContextData
                                        { return std::make_shared<TCountedContext>(false); });
  TRibbonControl::SetEnvelopeStateFactory([&log](TRibbonControl* owner)
                                          { return std::make_unique<TRecordedState>(owner, &log); });
  {
    TRibbonControl ribbon(&m_host, nullptr, nullptr);
    auto const* state = dynamic_cast<TRecordedState const*>(ribbon.GetEnvelopeRibbonState());
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(state->owner, &ribbon);
  }
  // One entry means one state was made and destroyed. The text shows that the ribbon still held
  // its variables then; had they gone first, the entry would read "late".
  EXPECT_EQ(log, QList<QByteArray>{"state before variables"});
}

// A section of a group left for its first need is built when looked up, and not by the lookups of a
// ribbon being destroyed (the montage's envelope record looks up the fade section as it goes).
TEST_F(TRibbonStateTest, ALookupBuildsAGroupLeftForLaterButNotWhileTheRibbonGoes)
{
  // Looks up its section while the owner is being destroyed, which is the moment under test.
  struct TLookingUpState : TRibbonControl::TEnvelopeState
  {
    explicit TLookingUpState(TRibbonControl* owner) : owner(owner) {}
    ~TLookingUpState() override { owner->SectionOfKey(19); }
    TRibbonControl* owner;
  };
  int builds = 0;
  // The lambda holds a reference to the local counter, so it must be unregistered before this test
  // returns.
  TRibbonControl::RegisterSectionBuilder(19,
                                         [&builds](TRibbonControl& ribbon)
                                         {
                                           ++builds;
                                           ribbon.EnterSection(19, ribbon.AddSectionByKey("Fade", 4, 0),
                                                               nullptr);
                                         });
  TRibbonControl::SetEnvelopeStateFactory([](TRibbonControl* owner)
                                          { return std::make_unique<TLookingUpState>(owner); });
  // Without a lookup the count stays 0, so neither construction nor the lookup in the destructor
  // builds the section. With one it is 1: the first lookup builds, and the later one does not
  // build again.
  for (bool lookUp : {false, true})
  {
    builds = 0;
    {
      TRibbonControl ribbon(&m_host, nullptr, nullptr);
      if (lookUp)
      {
        EXPECT_NE(ribbon.SectionOfKey(19), nullptr);
      }
    }
    // Checked after the inner block, so that lookups made during destruction are counted too.
    EXPECT_EQ(builds, lookUp ? 1 : 0) << lookUp;
  }
  TRibbonControl::RegisterSectionBuilder(19, nullptr);
}

TEST_F(TRibbonStateTest, MarkerNamesComeBackWithTheRibbonStateAsOneLine)
{
  RegisterMarkersSection();
  {
    // The names are typed into one ribbon and stored when it ends; the next block reads them with
    // a new one.
    TRibbonControl ribbon(&m_host, nullptr, nullptr);
    ribbon.findChild<TLineEdit*>(QStringLiteral("MarkerName"))->setText("Verse");
    ribbon.findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->setText("Chorus end");
  }
  {
    TRibbonControl ribbon(&m_host, nullptr, nullptr);
    EXPECT_EQ(ribbon.findChild<TLineEdit*>(QStringLiteral("MarkerName"))->text(), QString("Verse"));
    EXPECT_EQ(ribbon.findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->text(), QString("Chorus end"));
  }
  struct TCase
  {
    QString stored;
    // The text is cut at its first line break of any kind. "Intro\r\nsecond" gives "Intro" with no
    // stray carriage return, and "\nonly later" starts with the break, so nothing is left, not the
    // later line.
    QString shown;
  } const cases[] = {{"Intro\nsecond line", "Intro"},
                     {"Intro\r\nsecond", "Intro"},
                     {QString("Intro") + QChar(0x2028) + "x", "Intro"},
                     {"\nonly later", QString()},
                     {"plain", "plain"}};
  for (TCase const& c : cases)
  {
    // Written anew for each case and before the ribbon is made, since the ribbon of the previous
    // case has stored its own state under the same key.
    Settings().setValue(kSetting, StateWithNames(c.stored, c.stored));
    TRibbonControl ribbon(&m_host, nullptr, nullptr);
    EXPECT_EQ(ribbon.findChild<TLineEdit*>(QStringLiteral("MarkerName"))->text(), c.shown)
        << c.stored.toStdString();
    EXPECT_EQ(ribbon.findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->text(), c.shown)
        << c.stored.toStdString();
  }
}

TEST_F(TRibbonStateTest, ALockedRibbonKeepsItsSectionUnlessForced)
{
  TRibbonControl::RegisterSectionBuilder(3, BuildWaveViewSection);
  TRibbonControl ribbon(&m_host, nullptr, nullptr);
  ribbon.SetMinimized(false);
  TRibbonSection* const section = ribbon.SectionOfKey(3);
  ASSERT_NE(nullptr, section);
  ASSERT_FALSE(ribbon.IsLocked());

  ribbon.SetLocked(true);
  // Without force the lock wins: the call returns false and the current section stays as it was.
  EXPECT_FALSE(ribbon.ActivateSectionByKey(3, false, true));
  EXPECT_NE(section, ribbon.CurrentSection());
  // Forcing, the second argument, gets past the lock while it is still on.
  EXPECT_TRUE(ribbon.ActivateSectionByKey(3, true, false));
  EXPECT_EQ(section, ribbon.CurrentSection());

  ribbon.SetLocked(false);
  // Moves off the section first, so the activation below has something to change.
  ribbon.SetCurrentSection(0, true);
  // These are the arguments that were refused under the lock, so the lock alone made the
  // difference.
  EXPECT_TRUE(ribbon.ActivateSectionByKey(3, false, true));
  EXPECT_EQ(section, ribbon.CurrentSection());
}

TEST_F(TRibbonStateTest, SectionTitleAndIconAreThoseOfTheKeysGroupAndEmptyForOtherKeys)
{
  TRibbonControl ribbon(&m_host, nullptr, nullptr);
  // This test registers no builders, so the titles and icons have to be available without a
  // builder of its own.
  for (int key : {2, 14, 23})
  {
    SCOPED_TRACE(key);
    EXPECT_EQ(ribbon.GetSectionTitle(key), ribbon.SectionTitle(key));
    EXPECT_FALSE(ribbon.SectionTitle(key).isEmpty());
    // QIcon has no equality operator, so the icons are compared by the sizes they offer.
    EXPECT_EQ(ribbon.GetSectionIcon(key).availableSizes(), ribbon.SectionIcon(key).availableSizes());
  }
  EXPECT_EQ(QStringLiteral("Render"), ribbon.SectionTitle(23));
  // 1 and 24 lie just outside the keys 2 and 23 used above; the others lie further out. Each has
  // to give an empty title and a null icon, not a failure.
  for (int key : {-1, 0, 1, 24, 99})
  {
    SCOPED_TRACE(key);
    EXPECT_TRUE(ribbon.SectionTitle(key).isEmpty());
    EXPECT_TRUE(ribbon.SectionIcon(key).isNull());
  }
}
