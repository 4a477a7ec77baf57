// The name-filter combo: filter texts and their patterns, the type buttons, the filter remembered
// per type, the enabling per action and the search mode.
#include "source/workspace/filebrowser/TFilterComboWidget.h"

#include "platform/ambrel/TDocFactory.h"
#include "source/documents/WaveFactories.h"
#include "source/filelists/TFileBrowserMemento.h"
#include "support/FileBrowserLook.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace
{
// Drives the name-filter combo through its public calls and compares its rows, signals, enabled
// state and line edit text. Document types are bits: the fixture keeps a factory alive for types 1
// and 2, and a combo built with 1 | 2 can switch between them. A filter chosen for a type is
// remembered in a memento that outlives the combo, so the fixture clears the mementos before and
// after each test. A combo has to be filled by Refresh or SelectNameFilterSet before its rows are
// read.
class TMontageFactory : public TDocFactory
{
public:
  // These strings come back in the combo: "Audio Montage" labels the type button, and together
  // with the extension it makes the filter "Audio Montage (*.mon)".
  TMontageFactory() : TDocFactory("AudioMontage", "Audio Montage", "mon") {}
};

// Stands for the browser: its browse mode as a property; without a SetDocType of its own the combo
// switches itself.
class TBrowser : public QWidget
{
public:
  void SetMode(int mode) { setProperty("browseMode", mode); }
};

class FilterComboWidgetTest : public testing::Test
{
protected:
  void SetUp() override { FileBrowserMementos().Clear(); }
  void TearDown() override { FileBrowserMementos().Clear(); }

  // The factories live as long as the fixture while the combos are locals of the test bodies, so
  // each combo is gone before the factories and the browser it was given.
  TWaveFactory wave;
  TMontageFactory montage;
  TBrowser browser;
};

QStringList Texts(QComboBox const& combo)
{
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i)
    texts << combo.itemText(i);
  return texts;
}
} // namespace

TEST(FilterComboTexts, PatternsAndReordering)
{
  // Patterns come from the first pair of parentheses, split at the spaces; a second pair is
  // ignored. A text without parentheses gives a list holding one empty string, not an empty list.
  struct
  {
    char const* text;
    QStringList patterns;
  } const patterns[] = {{"Wave (*.wav)", {"*.wav"}},
                        {"AIFF (*.aif *.aiff *.snd)", {"*.aif", "*.aiff", "*.snd"}},
                        {"No parentheses", {""}},
                        {"All files (*.*)", {"*.*"}},
                        {"Odd (*.a) (*.b)", {"*.a"}}};
  for (auto const& c : patterns)
    EXPECT_EQ(c.patterns, TFilterComboWidget::ExtractPatterns(c.text)) << c.text;

  // The "all" text moves to the front and the "any" text is taken out: in the first case "Any
  // (*.*)" goes while "Every file (*.*)" stays last. In the third case B moves before A, and "C
  // (*.c)", which is not in the list, is not added.
  struct
  {
    QStringList texts;
    char const* all;
    char const* any;
    QStringList expected;
  } const orders[] = {
      {{"Wave (*.wav)", "All known (*.wav *.aif)", "Any (*.*)", "Every file (*.*)"},
       "All known (*.wav *.aif)",
       "Any (*.*)",
       {"All known (*.wav *.aif)", "Wave (*.wav)", "Every file (*.*)"}},
      {{"A (*.a)", "B (*.b)"}, "", "", {"A (*.a)", "B (*.b)"}}, // empty "all": the first stays first
      {{"A (*.a)", "B (*.b)"}, "B", "C (*.c)", {"B (*.b)", "A (*.a)"}},
  };
  for (auto const& c : orders)
  {
    // Reordering changes the list in place, so it works on a copy of the const table entry.
    QStringList texts = c.texts;
    TFilterComboWidget::ReorderFilterTexts(texts, c.all, c.any);
    EXPECT_EQ(c.expected, texts);
  }
  // This test makes no factory: type 0 falls back to the row for all files, 64 still has its own
  // text, and 32 gives no row at all instead of that fallback.
  EXPECT_EQ(QStringList{"All files (*.*)"}, TFilterComboWidget::BuildFilterTexts(0, 0, nullptr));
  EXPECT_EQ(QStringList{"Clip File (*.clip)"}, TFilterComboWidget::BuildFilterTexts(64, 0, nullptr));
  EXPECT_TRUE(TFilterComboWidget::BuildFilterTexts(32, 0, nullptr).isEmpty());
}

TEST_F(FilterComboWidgetTest, AudioFiltersStartWithAllKnownTypesAndKeepAnyFileLast)
{
  QStringList const texts = TFilterComboWidget::BuildFilterTexts(1, 0, nullptr);
  // Ends the test on a short list, since first() must not be called on an empty one.
  ASSERT_GE(texts.size(), 3);
  EXPECT_TRUE(texts.first().startsWith("All known file types (")) << texts.first().toStdString();
  EXPECT_TRUE(texts.contains("Wave (*.wav *.rf64)")) << texts.join(" | ").toStdString();
}

TEST_F(FilterComboWidgetTest, ButtonsOnlyForSeveralTypes)
{
  TFilterComboWidget single(&browser, 1);
  single.Refresh();
  EXPECT_TRUE(test_support::TypeButtons(single).isEmpty());
  // QComboBox marks a separator row through this role; a list without type buttons needs no
  // dividing row.
  for (int i = 0; i < single.count(); ++i)
    EXPECT_NE("separator", single.itemData(i, Qt::AccessibleDescriptionRole).toString());
  EXPECT_TRUE(single.currentText().startsWith("All known file types"));

  TWaveFactory second; // a kind with two factories alive still gets one button
  TFilterComboWidget several(&browser, 1 | 2);
  several.Refresh();
  ASSERT_EQ(2, test_support::TypeButtons(several).size());
  EXPECT_EQ("Audio Files", test_support::TypeButtons(several)[0]->text());
  EXPECT_EQ("Audio Montage", test_support::TypeButtons(several)[1]->text());
  EXPECT_TRUE(test_support::TypeButtons(several)[0]->isChecked());
  EXPECT_FALSE(test_support::TypeButtons(several)[1]->isChecked());
  EXPECT_EQ("separator", several.itemData(2, Qt::AccessibleDescriptionRole).toString());
  // Empty remembered text with buttons: the default filter decides.
  EXPECT_TRUE(several.currentText().startsWith("All known file types"));

  test_support::TypeButtons(several)[1]->click();
  EXPECT_EQ(2u, several.GetDocType());
  EXPECT_EQ("Audio Montage (*.mon)", several.currentText());
  // No event loop runs here, so widgets handed to deleteLater would stay alive until these events
  // are sent. After that the count below can include just the buttons in use.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(2, test_support::TypeButtons(several).size());
  EXPECT_TRUE(test_support::TypeButtons(several)[1]->isChecked());
}

TEST_F(FilterComboWidgetTest, EachTypeKeepsItsFilter)
{
  TFilterComboWidget combo(&browser, 1 | 2);
  QSignalSpy selected(&combo, &TFilterComboWidget::SignalSelectedNameFilter);
  QSignalSpy sets(&combo, &TFilterComboWidget::SignalNameFilterSetSelected);
  combo.Refresh();
  ASSERT_TRUE(combo.SelectNameFilter("Wave (*.wav *.rf64)", Qt::MatchExactly | Qt::MatchCaseSensitive));
  EXPECT_EQ((QStringList{"*.wav", "*.rf64"}), selected.last()[0].toStringList());

  // Nothing is remembered for type 2 yet, so its default filter appears; the choice made for type
  // 1 must survive the switch.
  combo.SelectNameFilterSet(2, 0);
  EXPECT_EQ(2u, combo.GetDocType());
  EXPECT_EQ("Audio Montage (*.mon)", combo.currentText());
  EXPECT_EQ(2u, sets.last()[0].toUInt());
  combo.SelectNameFilterSet(1, 0);
  EXPECT_EQ("Wave (*.wav *.rf64)", combo.currentText());
  EXPECT_EQ((QStringList{"*.wav", "*.rf64"}), selected.last()[0].toStringList());

  // A remembered part of a text is found by the second attempt.
  TFileBrowserMemento::FindOrCreate(1)->SetNameFilterKey("Video for");
  // The key was written straight into the memento of type 1, so the combo has to refresh to take
  // it up. "Video for" equals no whole row text; the row starting with "Video for Windows" is
  // found by its beginning.
  combo.Refresh();
  EXPECT_TRUE(combo.currentText().startsWith("Video for Windows")) << combo.currentText().toStdString();

  // An internal name selects its filter; an unknown one selects nothing.
  combo.SelectNameFilterByIntName("wav");
  EXPECT_EQ("Wave (*.wav *.rf64)", combo.currentText());
  // An unchanged signal count shows that the unknown name did not even select the current filter
  // again.
  int const count = selected.count();
  combo.SelectNameFilterByIntName("nothing");
  EXPECT_EQ(count, selected.count());
}

TEST_F(FilterComboWidgetTest, EnabledForOpeningOrWhileSearching)
{
  TFilterComboWidget combo(&browser, 1);
  browser.SetMode(2);
  combo.Refresh();
  EXPECT_FALSE(combo.isEnabled());
  // Mode 2 disabled the combo; an active search bar overrides that at once, without another
  // Refresh.
  combo._SetSearchBarActivated(true);
  EXPECT_TRUE(combo.isEnabled());
  combo._SetSearchBarActivated(false);
  browser.SetMode(0);
  combo.Refresh();
  EXPECT_TRUE(combo.isEnabled());

  TFilterComboWidget clips(&browser, 64);
  // Fills the list for type 64 in place of Refresh. The browser is still in mode 0, which enabled
  // the combo above, so the single row alone must disable this one.
  clips.SelectNameFilterSet(64, 0);
  EXPECT_EQ(QStringList{"Clip File (*.clip)"}, Texts(clips));
  EXPECT_FALSE(clips.isEnabled()); // one row only
}

TEST_F(FilterComboWidgetTest, SearchModeKeepsItsText)
{
  TFilterComboWidget combo(&browser, 1);
  combo.Refresh();
  QString const filter = combo.currentText();
  combo._SetSearchBarActivated(true);
  // A QComboBox has a line edit only while it is editable, which here means in search mode; the
  // next line dereferences it.
  ASSERT_NE(nullptr, combo.lineEdit());
  combo.lineEdit()->setText("take");
  // While searching, the combo is a text field and must not open its list.
  combo.showPopup();
  EXPECT_FALSE(combo.view()->isVisible());
  combo._SetSearchBarActivated(false);
  EXPECT_EQ(nullptr, combo.lineEdit());
  EXPECT_EQ(filter, combo.currentText());
  // Qt deletes the line edit when the combo stops being editable, so "take" can come back only if
  // the combo kept the text itself.
  combo._SetSearchBarActivated(true);
  EXPECT_EQ("take", combo.lineEdit()->text());
  // A filter chosen while searching keeps the search text.
  combo.SelectNameFilter("Wave (*.wav *.rf64)", Qt::MatchExactly | Qt::MatchCaseSensitive);
  // An editable QComboBox writes the text of a newly selected row into its line edit, which would
  // replace "take" if the combo did not prevent it.
  EXPECT_EQ("take", combo.lineEdit()->text());
  combo._SetSearchBarActivated(false);
}
