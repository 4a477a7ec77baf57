// User variables and snippets: the cell editing rules of the user table, the sort rule, the stored
// forms (the "Var" list, the older "var" vector, the snippets) and damaged counts.
#include "source/variables/TTextVariableSet.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/variables/TTextVariableConfig.h"
#include "support/PresetStreams.h"

#include "core/files/TAutoSetting.h"
#include "support/StartUpSettingsFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Write and Read use the same group "sta" at index 0, so what one writes the other finds, provided
// both get the same mode.
QByteArray Write(TTextVariableSet const& set, EStreamMode mode = ETaggedMode)
{
  TTaggedOutputStream out(mode, "TextVariableSet", EAutoDeleteItems);
  set.WriteState(out, 0, "sta", 0);
  return out.GetAsByteArray();
}

// The stream is opened with ENoException, so unreadable bytes show up as a false return from
// RestoreState and the tests can check the result directly.
bool Read(TTextVariableSet& set, QByteArray const& bytes, EStreamMode mode = ETaggedMode)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return set.RestoreState(in, 0, "sta", 0);
}

// Tells whether a written set has a given group directly inside "sta". It opens the bytes in
// tagged mode, so it fits only what Write made with its default mode. Tags are case sensitive
// here: the tests ask for "var" and "Var" as two different groups.
bool HasGroup(QByteArray const& bytes, char const* tag)
{
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup sta(in, "sta", 0);
  TTaggedInputStream::TScopedGroup group(in, tag, 0);
  return sta.Exists() && group.Exists();
}

TTextVariable User(QString const& code, QString const& name, QString const& value)
{
  return TTextVariable(TTextVariable::EUser, 0, code, QString(), name, value, 0);
}
} // namespace

TEST(UserVariablesModel, CellEditingRules)
{
  // Column 0 is the name, 1 the code, 2 the value. A typed code loses its outer blanks and inner
  // percent signs and is then wrapped: " x%y " gives "%xy%", and "%%" leaves nothing, so the code
  // becomes empty. A typed name makes a code without blanks only while the code is empty: "Track
  // No" gives "%TrackNo%", but "%Keep%" stays. A value loses its own variable's code, matched with
  // case: under "%X%", "a%X%b" becomes "ab" while "a%x%b" is kept.
  struct TCase
  {
    int column;
    char const* startCode;
    char const* typed;
    char const* code;
    char const* name;
    char const* value;
  } const cases[] = {
      {1, "", "%My Var%", "%My Var%", "", ""},
      {1, "", " x%y ", "%xy%", "", ""},
      {1, "%Old%", "%%", "", "", ""},
      {0, "", "Track No", "%TrackNo%", "Track No", ""},
      {0, "%Keep%", "Track No", "%Keep%", "Track No", ""},
      {0, "", "", "", "", ""},
      {2, "%X%", "a%X%b", "%X%", "", "ab"},
      {2, "%X%", "a%x%b", "%X%", "", "a%x%b"},
  };
  for (TCase const& c : cases)
  {
    TUserVariablesModel model;
    model.InsertEmptyVariable();
    // SetVariables has to replace the empty row inserted just before. If that row stayed at index
    // 0, the "%Keep%" case would find an empty code there and get "%TrackNo%".
    model.SetVariables({User(QString::fromUtf8(c.startCode), QString(), QString())});
    // An edit counts as accepted even when it leaves the cell empty, as "%%" does for the code.
    EXPECT_TRUE(model.setData(model.index(0, c.column), QString::fromUtf8(c.typed), Qt::EditRole)) << c.typed;
    TTextVariable const& variable = model.GetVariables().at(0);
    EXPECT_EQ(QString::fromUtf8(c.code), variable.m_code) << c.typed;
    EXPECT_EQ(QString::fromUtf8(c.name), variable.m_name) << c.typed;
    EXPECT_EQ(QString::fromUtf8(c.value), variable.m_value) << c.typed;
  }
}

TEST(UserVariablesModel, CodeShowsItsPercentSignsOnlyForDisplayAndBadIndexesGiveNothing)
{
  TUserVariablesModel model;
  model.SetVariables({User(QStringLiteral("%X%"), QStringLiteral("Ex"), QStringLiteral("1"))});
  EXPECT_EQ(QStringLiteral("%X%"), model.data(model.index(0, 1), Qt::DisplayRole).toString());
  // The editor gets the bare "X", and the signs come back when the edit is stored.
  EXPECT_EQ(QStringLiteral("X"), model.data(model.index(0, 1), Qt::EditRole).toString());
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
  // Row 3 lies past the only row, so data, flags and setData must each cope with an index that
  // names no row.
  EXPECT_FALSE(model.data(model.index(3, 1), Qt::DisplayRole).isValid());
  EXPECT_EQ(Qt::NoItemFlags, model.flags(model.index(3, 0)));
  EXPECT_FALSE(model.setData(model.index(3, 0), QStringLiteral("y"), Qt::EditRole));
  // The index is good here and only the role is wrong: setData takes the edit role and refuses the
  // display role.
  EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("y"), Qt::DisplayRole));
  // Removing a row that does not exist changes nothing.
  model.RemoveVariable(5);
  EXPECT_EQ(1, model.rowCount());
  model.InsertEmptyVariable();
  EXPECT_EQ(2, model.rowCount());
  EXPECT_EQ(int(TTextVariable::EUser), model.GetVariables().at(0).m_kind);
  // A new variable goes in at row 0 and pushes "%X%" down to row 1. Removing row 1 therefore
  // leaves the empty one, which the last check recognises by its empty code.
  model.RemoveVariable(1);
  ASSERT_EQ(1, model.rowCount());
  EXPECT_TRUE(model.GetVariables().at(0).m_code.isEmpty());
}

// The first number decides first, so both percent codes lead. Among the rest the last number comes
// before the name: "@a@" with 1 precedes the rows with 2 although it is called "Zed". Names then
// decide, "alpha" before "beta", and the spelling "date" against "Date" does not keep "@c@" behind
// "@b@".
TEST(TextVariable, SortRule)
{
  QList<TTextVariable> list = {
      TTextVariable(1, 0, "@b@", "Date", "beta", "", 2),  TTextVariable(1, 0, "@a@", "Date", "Zed", "", 1),
      TTextVariable(0, 0, "%A%", "", "same", "", 0),      TTextVariable(0, 0, "%a%", "", "Same", "", 0),
      TTextVariable(1, 0, "@c@", "date", "alpha", "", 2),
  };
  std::sort(list.begin(), list.end());
  QStringList codes;
  for (TTextVariable const& v : list)
    codes << v.m_code;
  EXPECT_EQ((QStringList{"%A%", "%a%", "@a@", "@c@", "@b@"}), codes);
}

TEST(TextVariableSet, CatalogueRowsAreBuiltInOrder)
{
  TTextVariableSet const set;
  QList<TTextVariable> const& rows = set.m_autoVariables.GetVariables();
  // The size and the row at index 41 pin the catalogue's order. A row added or moved ahead of
  // index 41 shifts that check, and the number 93 is repeated in other tests of this file.
  ASSERT_EQ(93, rows.size());
  EXPECT_EQ(QStringLiteral("@NumCdTracks@"), rows.first().m_code);
  EXPECT_EQ(QStringLiteral("Album"), rows.first().m_category);
  EXPECT_EQ(12, rows.first().m_icon);
  EXPECT_EQ(1, rows.first().m_scope);
  EXPECT_EQ(QStringLiteral("@CdTrackInfo4@"), rows.at(41).m_code);
  EXPECT_EQ(4, rows.at(41).m_scope);
  for (TTextVariable const& row : rows)
  {
    EXPECT_EQ(int(TTextVariable::ECatalogue), row.m_kind);
    // A set that was just constructed knows the automatic variables but has no values for them.
    EXPECT_TRUE(row.m_value.isEmpty());
  }
  EXPECT_EQ(0, set.m_userVariables.rowCount());
  EXPECT_EQ(0, set.m_snippets.rowCount());
}

TEST(TextVariableSet, RoundTripInBothFormsAndNoListGroupWhenEmpty)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TTextVariableSet set;
    set.m_userVariables.SetVariables({User("%Artist%", "Artist", "Nobody"), User("%Year%", "Year", "2026")});
    set.m_snippets.setStringList({"Live", "Take two"});
    TTextVariableSet back;
    ASSERT_TRUE(Read(back, Write(set, mode), mode));
    ASSERT_EQ(2, back.m_userVariables.rowCount());
    EXPECT_EQ(QStringLiteral("Nobody"), back.m_userVariables.GetVariables().at(0).m_value);
    EXPECT_EQ(QStringLiteral("%Year%"), back.m_userVariables.GetVariables().at(1).m_code);
    EXPECT_EQ(int(TTextVariable::EUser), back.m_userVariables.GetVariables().at(1).m_kind);
    EXPECT_EQ((QStringList{"Live", "Take two"}), back.m_snippets.stringList());
    // Reading must neither drop the catalogue rows nor add them a second time.
    EXPECT_EQ(93, back.m_autoVariables.rowCount());
  }
  TTextVariableSet empty;
  empty.m_snippets.setStringList({"only"});
  QByteArray const bytes = Write(empty);
  EXPECT_FALSE(HasGroup(bytes, "Var"));
  EXPECT_TRUE(HasGroup(bytes, "sni"));
  TTextVariableSet back;
  // The target starts with a row of its own. As the stream has no "Var" group, the read has to
  // clear that row and not leave the old variables standing.
  back.m_userVariables.SetVariables({User("%Gone%", "Gone", "")});
  ASSERT_TRUE(Read(back, bytes));
  EXPECT_EQ(0, back.m_userVariables.rowCount());
  EXPECT_EQ(QStringList{"only"}, back.m_snippets.stringList());
}

TEST(TextVariableSet, OlderVectorFormWinsAndIsWrittenBackAsTheList)
{
  // The stream is built by hand because it holds both forms at once, "var" and "Var", with
  // different variables so that the result shows which one was read. The inner block closes "sta"
  // before the bytes are taken.
  TTaggedOutputStream out(ETaggedMode, "TextVariableSet", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup sta(out, "sta", 0);
    WriteTextVariableVector({User("%Old%", "Old", "1")}, out, "var", 0);
    WriteTextVariableList({User("%New%", "New", "2")}, out, "Var", 0);
  }
  TTextVariableSet set;
  ASSERT_TRUE(Read(set, out.GetAsByteArray()));
  ASSERT_EQ(1, set.m_userVariables.rowCount());
  EXPECT_EQ(QStringLiteral("%Old%"), set.m_userVariables.GetVariables().at(0).m_code);
  // Reading the vector and writing the set again moves the data to the list form. The second read
  // then shows that the list is used once no vector is there.
  QByteArray const again = Write(set);
  EXPECT_FALSE(HasGroup(again, "var"));
  EXPECT_TRUE(HasGroup(again, "Var"));
  TTextVariableSet back;
  ASSERT_TRUE(Read(back, again));
  ASSERT_EQ(1, back.m_userVariables.rowCount());
  EXPECT_EQ(QStringLiteral("Old"), back.m_userVariables.GetVariables().at(0).m_name);
}

TEST(TextVariableSet, AHugeCountReadsOnlyTheItemsThatExist)
{
  TTaggedOutputStream out(ETaggedMode, "TextVariableSet", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup sta(out, "sta", 0);
    TTaggedOutputStream::TScopedGroup list(out, "Var", 0);
    // The count claims 2147483647 items, but only the indexes 0 and 1 follow. The reader has to
    // stop at the first missing item, giving two rows, and must not trust the count for its loop
    // or for reserving memory.
    out.SetValue(2147483647, "cnt");
    User("%A%", "A", "").WriteState(out, 0, "itm", 0);
    User("%B%", "B", "").WriteState(out, 0, "itm", 1);
  }
  TTextVariableSet set;
  ASSERT_TRUE(Read(set, out.GetAsByteArray()));
  EXPECT_EQ(2, set.m_userVariables.rowCount());
}

TEST(TextVariableSet, AMissingOrDamagedGroupLeavesTheCatalogueOnly)
{
  TTextVariableSet set;
  EXPECT_FALSE(Read(set, QByteArray("not a stream at all")));
  TTaggedOutputStream out(ETaggedMode, "TextVariableSet", EAutoDeleteItems);
  // This stream is well formed but has no "sta" group, which must fail just as the unreadable
  // bytes did. The same set goes through both reads, so the final counts hold after two failures.
  out.SetValue(1, "other");
  EXPECT_FALSE(Read(set, out.GetAsByteArray()));
  EXPECT_EQ(0, set.m_userVariables.rowCount());
  EXPECT_EQ(93, set.m_autoVariables.rowCount());
}

// Qt models cannot be copied, so the set's copy constructor and assignment have to carry the rows
// over into models of their own. Removing a row from b would otherwise show up in a.
TEST(TextVariableSet, CopiesAreIndependent)
{
  TTextVariableSet a;
  a.m_userVariables.SetVariables({User("%A%", "A", "1")});
  a.m_snippets.setStringList({"s"});
  TTextVariableSet b(a);
  b.m_userVariables.RemoveVariable(0);
  EXPECT_EQ(1, a.m_userVariables.rowCount());
  EXPECT_EQ(QStringList{"s"}, b.m_snippets.stringList());
  // Declared first and assigned afterwards, so that the assignment operator runs; an
  // initialisation with "= a" would use the copy constructor again.
  TTextVariableSet c;
  c = a;
  EXPECT_EQ(1, c.m_userVariables.rowCount());
}

TEST(TextVariableConfig, RoundTripAndComparison)
{
  TTextVariableConfig config;
  config.m_variables = {User("%A%", "A", "1"), User("%B%", "B", "2")};
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TTextVariableConfig back;
    // The old variable must be gone after the read, since a preset replaces the list and does not
    // add to it.
    back.m_variables = {User("%Z%", "Z", "")};
    ASSERT_TRUE(ReadPreset(back, mode, WritePreset(config, mode)));
    EXPECT_FALSE(back.IsDifferent(config));
    ASSERT_EQ(2, back.m_variables.size());
    EXPECT_EQ(QStringLiteral("2"), back.m_variables.at(1).m_value);
  }
  TTextVariableConfig other(config);
  // Code and name stay equal and only the value differs, so the comparison has to look at the
  // values too.
  other.m_variables[1].m_value = QStringLiteral("3");
  EXPECT_TRUE(other.IsDifferent(config));
  EXPECT_TRUE(other.ResetToDefaults());
  EXPECT_TRUE(other.m_variables.isEmpty());
  TTextVariableConfig missing(config);
  // No group called "Other" exists in the preset, so the read fails and must leave the two
  // variables as they were.
  EXPECT_FALSE(ReadPreset(missing, ETaggedMode, WritePreset(config, ETaggedMode), "Other"));
  EXPECT_EQ(2, missing.m_variables.size());
}

TEST(TextVariableSet, OnlyACommitWritesTheFileAndADamagedFileGivesTheCatalogueOnly)
{
  QTemporaryDir dir;
  TAutoSetting& setting = TextVariableSetSetting();
  // The setting is global to the test program. It points into the temporary folder from here on
  // and is set back at the end, so that later tests do not use a folder that is gone.
  setting.SetSettingsFolder(TFileName(dir.path()));
  QString const file = dir.filePath(QStringLiteral("Preferences/VariablesAndSnippets.dat"));

  TAutoSetting::Load("VariablesAndSnippets1");
  ASSERT_NE(nullptr, g_textVariableSet);
  // The cast selects the overload that takes a stream. With a null stream the setting reads its
  // own file; none exists yet, so there are no user variables.
  setting.Load(static_cast<TTaggedInputStream*>(nullptr));
  EXPECT_EQ(0, g_textVariableSet->m_userVariables.rowCount());
  setting.Save(false, nullptr); // what the quit does
  EXPECT_FALSE(QFile::exists(file));

  TTextVariableSet edited(*g_textVariableSet);
  edited.m_userVariables.SetVariables({User("%Artist%", "Artist", "Nobody")});
  edited.m_snippets.setStringList({"Live"});
  // The edit is made on a copy, and the commit is what brings it into the file.
  CommitTextVariableSet(edited);
  ASSERT_TRUE(QFile::exists(file));

  TAutoSetting::Save("VariablesAndSnippets1", false);
  // Saving by name also ends the global set, so the values checked after the next load can only
  // come from the file.
  EXPECT_EQ(nullptr, g_textVariableSet);
  TAutoSetting::Load("VariablesAndSnippets1");
  setting.Load(static_cast<TTaggedInputStream*>(nullptr));
  ASSERT_EQ(1, g_textVariableSet->m_userVariables.rowCount());
  EXPECT_EQ(QStringLiteral("Nobody"), g_textVariableSet->m_userVariables.GetVariables().at(0).m_value);
  EXPECT_EQ(QStringList{"Live"}, g_textVariableSet->m_snippets.stringList());

  QFile damaged(file);
  ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
  QByteArray bytes = damaged.readAll();
  // Half of the file is kept, so it starts like a real one but is incomplete. The later size check
  // shows that neither loading it nor the save that follows writes over the damaged file.
  bytes.truncate(bytes.size() / 2);
  damaged.resize(0);
  damaged.write(bytes);
  damaged.close();
  TAutoSetting::Save("VariablesAndSnippets1", false);
  TAutoSetting::Load("VariablesAndSnippets1");
  setting.Load(static_cast<TTaggedInputStream*>(nullptr));
  EXPECT_EQ(0, g_textVariableSet->m_userVariables.rowCount());
  EXPECT_EQ(93, g_textVariableSet->m_autoVariables.rowCount());
  EXPECT_EQ(bytes.size(), QFileInfo(file).size());

  TAutoSetting::Save("VariablesAndSnippets1", false);
  setting.SetSettingsFolder(StartUpSettingsFolder());
}
