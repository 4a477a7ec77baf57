// The section spin box under the entries: masks, legends and blank-padded fields read back as the
// texts they show; the decimal entry's form properties; rich-text cells measured without their tags.
#include "platform/ambrel/EntryControls.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{

struct TSections : TSpinBox
{
  // Builds three sections, each a mask followed by its legend: a sign, letters, and a number of up
  // to three digits. The definition has to be opened before the parts are added and finalized
  // after them.
  TSections()
  {
    InitDefinition();
    AddSubMask("#", 0);
    AddSubLegend(" ");
    AddSubMask("AX", 1);
    AddSubLegend(" : ");
    AddSubMask("099", 2);
    AddSubLegend(" units");
    FinalizeDefinition();
  }
};

} // namespace

TEST(TSpinBox, SectionsReadTheirTextsUpToTheLegends)
{
  TSections box;
  struct
  {
    char const* text;
    bool fits;
    double sign, number;
    char const* letters;
  } const rows[] = {
      {"- C# :  42 units", true, -1, 42, "C#"}, {"+ a : 7 units", true, 1, 7, "a"},
      {"  B :   0 UNITS", true, 0, 0, "B"},     {"B : 12", true, 0, 12, "B"},
      {"- 4 : 1 units", false, 0, 0, ""},       {"A : units", false, 0, 0, ""},
      {"A : 1 units extra", false, 0, 0, ""},   {"", false, 0, 0, ""},
  };
  for (auto const& r : rows)
  {
    box.lineEdit()->setText(QString::fromLatin1(r.text));
    TVector<double> numbers;
    bool const fits = box.GetSections(numbers);
    EXPECT_EQ(fits, r.fits) << r.text;
    QString text = QString::fromLatin1(r.text);
    int pos = 0;
    // An unfit text is Intermediate rather than Invalid, so the user can go on typing towards a
    // fitting one.
    EXPECT_EQ(box.validate(text, pos), r.fits ? QValidator::Acceptable : QValidator::Intermediate) << r.text;
    if (!r.fits)
      continue;
    ASSERT_EQ(numbers.GetCount(), 3) << r.text;
    EXPECT_EQ(numbers[0], r.sign) << r.text;
    EXPECT_EQ(numbers[2], r.number) << r.text;
    TVector<TString<char>> texts;
    box.GetSections(texts);
    EXPECT_STREQ(texts[1].c_str(), r.letters) << r.text;
  }
  EXPECT_EQ(box.GetSectionCount(), 3);
  EXPECT_EQ(box.GetSectionId(2), 2);
  // Ids run from 0 to 2; an index past the last section gives -1.
  EXPECT_EQ(box.GetSectionId(3), -1);
}

TEST(TDecimalNumberEditControl, FollowsItsFormPropertiesAndKeepsItsRange)
{
  TDecimalNumberEditControl c;
  c.setProperty("min", 2);
  c.setProperty("max", 1000);
  c.setProperty("NumDecimals", 3);
  c.SetSuffix("fps");
  c.SetInitValue(23.976);
  EXPECT_EQ(c.lineEdit()->text(), "23.976 fps");
  // Above the maximum, so the value is held at 1000.
  c.SetInitValue(5000);
  EXPECT_EQ(c.GetSafeValue(), 1000);
  c.lineEdit()->setText("12.5 fps");
  EXPECT_EQ(c.GetSafeValue(), 12.5);
  c.lineEdit()->setText("nonsense");
  // Unreadable text falls back to the last value set by code, 1000, not to the 12.5 read from the
  // text before.
  EXPECT_EQ(c.GetSafeValue(), 1000);
  c.SetIntValue(-4);
  EXPECT_EQ(c.GetIntValue(), 2);
  // Starts from 2, the minimum that -4 was raised to; three steps of 1 give 5.
  c.StepBy(0, 3);
  EXPECT_EQ(c.GetSafeValue(), 5);
}

TEST(THtmlItemDelegate, MeasuresRichTextWithoutItsTags)
{
  QStandardItemModel model(2, 1);
  model.setData(model.index(0, 0), "<b>Level</b> <i>meter</i>");
  model.setData(model.index(1, 0), "<b>Level</b> <i>meter</i>");
  QTableView view;
  view.setModel(&model);
  THtmlItemDelegate delegate;
  QStyleOptionViewItem option;
  option.font = view.font();
  option.widget = &view;
  QSize const rich = delegate.sizeHint(option, model.index(0, 0));
  // The standard delegate measures the tags as plain text, so its width is the larger one to
  // compare with.
  QStyledItemDelegate plain;
  QSize const tagged = plain.sizeHint(option, model.index(1, 0));
  EXPECT_LT(rich.width(), tagged.width());
  EXPECT_GT(rich.width(), 0);
}
