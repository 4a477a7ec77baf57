// The framework's entry controls of generated forms: a spin box made of sections (each a small
// mask with an id, fixed legends between them, or one free text checked by a regular expression),
// the numeric entry on it that holds a double value in a range, a decimal number field, item
// delegates that edit with them and paint rich text, a file title field, a folder field that joins
// its folder with an associated title, and a flat link-like button. Ranges of the decimal field come
// from the dynamic properties a form sets ("min", "max", "NumDecimals"). Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"
#include "platform/ambrel/TLineEdit.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <utility>
#include <vector>

class QAbstractItemView;
class TMenu;

// A spin box whose text is a row of sections. Masks: "0" a digit, "9" an optional digit, "#" a sign
// or a digit (alone: a sign section), "A" a letter, "X" an optional character. A section's text is
// read up to the next legend, blanks around it ignored, so blank-padded fields read as numbers.
class TSpinBox : public QAbstractSpinBox
{
  Q_OBJECT

public:
  explicit TSpinBox(QWidget* parent = nullptr);
  ~TSpinBox() override;

  // The edit field, for callers that place the cursor or select the text.
  using QAbstractSpinBox::lineEdit;

  void InitDefinition();
  void AddSubMask(char const* mask, int id);
  // Fixed text after the last section added (or before the first when none was added yet).
  void AddSubLegend(QString const& legend);
  // One free text checked by the expression instead of sections.
  void SetRegex(QString const& expression);
  void FinalizeDefinition();

  int GetSectionCount() const;
  int GetSectionId(int section) const;
  // The section texts of the current text; false when the text does not fit the definition.
  bool GetSections(TVector<TString<char>>& sections) const;
  // The same as numbers: a sign section reads -1 for "-", 1 for "+", 0 when blank; other texts 0.
  bool GetSections(TVector<double>& sections) const;
  // The section the cursor stands in, else the reference section (clamped), else the last one.
  int GetCurrentSection() const;

  void SetShowSign(bool on);
  void SetPlainDisplayWithoutFocus(bool on);
  // True when the sections are shown: no plain display, or the control has the focus.
  bool IsInSectionMode() const;
  void SetEditAlignment(Qt::Alignment alignment) { setAlignment(alignment); }

  QValidator::State validate(QString& text, int& pos) const override;

protected:
  struct TSection
  {
    QString mask;
    int id = 0;
    QString legend; // after the section
  };
  // Splits text into the section texts; false when it does not fit. Spans receive, per section, where
  // the blanks before its text begin and where its text begins.
  bool SplitSections(QString const& text, QStringList* pieces,
                     std::vector<std::pair<int, int>>* spans = nullptr) const;
  void keyPressEvent(QKeyEvent* e) override;

  std::vector<TSection> m_sections;
  QString m_leadingLegend;
  QString m_regex;
  bool m_hasRegex = false;
  int m_referenceSection = 0x7fffffff;
  bool m_showSign = false;
  bool m_plainWithoutFocus = false;

private:
  void DropPaddingAtCursor();
};

// A numeric entry on sections: a double value kept within a minimum and a maximum, shown and read
// through the virtual text operations that subclasses give their own form.
class TNumericEditControl : public TSpinBox
{
  Q_OBJECT

public:
  explicit TNumericEditControl(QWidget* parent = nullptr);
  ~TNumericEditControl() override;

  void SetInitValue(double value);
  void SetInitValueInt64(long long value);
  // The value, the text being typed included when it reads as one, limited to the range.
  double GetSafeValue() const;
  // The same in single precision, as plug-in parameters hold it.
  float GetSafeValueFloat() const { return float(GetSafeValue()); }
  long long GetSafeValueInt64() const;
  void SetInitValueInt(int value) { SetInitValue(value); }
  int GetSafeValueInt() const { return int(GetSafeValueInt64()); }
  int GetIntValue() const;
  void SetIntValue(int value) { SetInitValue(value); }
  void SetMin(double min);
  void SetMax(double max);
  void SetMinMax(double min, double max);
  void SetMinMaxInt64(long long min, long long max);
  void SetDefValue(double value) { m_default = value; }
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }

  // Limits the value to the range, shows it and signals a change.
  void LimitAndUpdateCurrentValue(double value);
  // The widest text of the range, for the size hint.
  virtual QString LongestString();
  // Entries of the control's own for its context menu; true when it added one.
  virtual bool FillContextMenu(TMenu& menu);
  // True when the chosen action was one of the control's own.
  virtual bool OnContextMenuAction(QAction* action);
  virtual void StepBy(int section, int steps);
  virtual double ValueFromText() const;
  virtual QString TextFromValue(double value) const;
  virtual void BuildDefinition();

  void stepBy(int steps) override;
  void fixup(QString& text) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void SignalNewValue(double value);

protected:
  StepEnabled stepEnabled() const override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  // Shows the value's text, keeping the cursor in its section.
  void UpdateText();
  // Rebuilds the definition and the text (the definition may depend on the focus).
  void Rebuild();
  double Limit(double value) const;

  double m_value = 0;
  double m_min = 0;
  double m_max = 2147483647.0;
  double m_default = 0;

private:
  void _TextEdited(QString const& text);
  void _EditingFinished();
};

// Gives the entry the range and decimals of its properties "min", "max" and "NumDecimals", as far as
// they are set: the forms set them after construction, so entries call it on each property change.
class TDecimalNumberEditControl;
void FollowRangeProperties(TDecimalNumberEditControl& entry);

// A decimal number with a number of decimals and a suffix; range and decimals follow the properties
// "min", "max" and "NumDecimals".
class TDecimalNumberEditControl : public TNumericEditControl
{
  Q_OBJECT

public:
  explicit TDecimalNumberEditControl(QWidget* parent = nullptr);
  ~TDecimalNumberEditControl() override;

  int GetNumDecimals() const { return m_decimals; }
  void SetNumDecimals(int decimals);
  void SetSuffix(QString const& suffix);

  void StepBy(int section, int steps) override;
  double ValueFromText() const override;
  QString TextFromValue(double value) const override;
  void BuildDefinition() override;
  QString LongestString() override;

protected:
  bool event(QEvent* e) override;

  int m_decimals = 0;
  QString m_suffix;
  double m_step = 1;
};

// Paints the items whose text is rich text (HTML) as such; other items as the styled delegate.
class THtmlItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit THtmlItemDelegate(QObject* parent = nullptr);
  ~THtmlItemDelegate() override;

  void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
  QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;
};

// Edits numeric cells with a numeric entry: the model's edit value (frames, Hz ...) goes into the
// editor and back.
class TNumericEditDelegate : public THtmlItemDelegate
{
  Q_OBJECT

public:
  explicit TNumericEditDelegate(QAbstractItemView* view, QObject const* parent = nullptr);
  ~TNumericEditDelegate() override;

  void setEditorData(QWidget* editor, QModelIndex const& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

protected:
  // Fills the editor from the model and commits its value when the user ends the edit; returns it.
  QWidget* ConnectEditor(TNumericEditControl* control, QModelIndex const& index) const;

  QAbstractItemView* m_view = nullptr;
};

// The title of a file, extension included.
class TFileTitleControl : public TLineEdit
{
  Q_OBJECT

public:
  explicit TFileTitleControl(QWidget* parent = nullptr);
  ~TFileTitleControl() override;

  QString GetTitle() const { return text().trimmed(); }
  void SetTitle(QString const& title) { setText(title); }
};

// True for a title that can name a file here (not empty, no separator, no reserved name); warns
// through the framework's message box when warn is set.
bool CheckWarnValidFileTitle(QWidget* parent, QString const& title, bool warn);

// A folder, joined with the title of an associated title control into a file name.
class TFolderNameControl : public TLineEdit
{
  Q_OBJECT

public:
  explicit TFolderNameControl(QWidget* parent = nullptr);
  ~TFolderNameControl() override;

  QString GetFolder() const { return text().trimmed(); }
  void SetFolder(QString const& folder) { setText(folder); }
  void SetAssociatedFileTitleControl(TFileTitleControl* title, QString const& initialTitle);
  // The folder joined with the associated title; empty when either is empty.
  TFileName GetFileName() const;
  // The folder exists (or can be created) and is a folder; warns when warn is set.
  bool CheckWarnValid(bool warn);

private:
  QPointer<TFileTitleControl> m_title;
};

// A flat button drawn as a link.
class THyperLinkControl : public QPushButton
{
  Q_OBJECT

public:
  explicit THyperLinkControl(QWidget* parent = nullptr);
  ~THyperLinkControl() override;
};
