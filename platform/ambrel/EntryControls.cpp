/*
 * Turns edit fields into controls that hold numbers, and adds item delegates and fields for file
 * titles and folders. TSpinBox describes its text as sections or as one regular expression, and
 * SplitSections checks a text against that description; validation, reading values and finding the
 * cursor's section build on it. TNumericEditControl keeps m_value within a range and converts it
 * through ValueFromText and TextFromValue, so these two and BuildDefinition have to agree.
 * SignalNewValue goes out when typing, stepping or the end of editing changes the value, but not
 * for SetInitValue or a new range.
 */
#include "platform/ambrel/EntryControls.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TMenu.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTextDocument>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

// Sections

TSpinBox::TSpinBox(QWidget* parent) : QAbstractSpinBox(parent)
{
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
}

TSpinBox::~TSpinBox() = default;

void TSpinBox::InitDefinition()
{
  m_sections.clear();
  m_leadingLegend.clear();
  m_regex.clear();
  m_hasRegex = false;
}

void TSpinBox::AddSubMask(char const* mask, int id)
{
  TSection section;
  section.mask = QString::fromLatin1(mask ? mask : "");
  section.id = id;
  m_sections.push_back(section);
}

// A legend belongs to the section added last; legends given before the first mask become the text
// ahead of all sections. The order of the calls therefore defines the layout.
void TSpinBox::AddSubLegend(QString const& legend)
{
  if (m_sections.empty())
    m_leadingLegend += legend;
  else
    m_sections.back().legend += legend;
}

void TSpinBox::SetRegex(QString const& expression)
{
  m_regex = expression;
  m_hasRegex = true;
}

void TSpinBox::FinalizeDefinition()
{
  // A free text is one section, whatever masks came before.
  if (m_hasRegex && m_sections.size() > 1)
    m_sections.resize(1);
}

int TSpinBox::GetSectionCount() const
{
  return static_cast<int>(m_sections.size());
}

int TSpinBox::GetSectionId(int section) const
{
  return section >= 0 && section < GetSectionCount() ? m_sections[static_cast<size_t>(section)].id : -1;
}

void TSpinBox::SetShowSign(bool on)
{
  m_showSign = on;
}

void TSpinBox::SetPlainDisplayWithoutFocus(bool on)
{
  m_plainWithoutFocus = on;
}

bool TSpinBox::IsInSectionMode() const
{
  return !m_plainWithoutFocus || hasFocus();
}

namespace
{

bool IsSignMask(QString const& mask)
{
  return mask == QLatin1String("#");
}

bool IsLetterMask(QString const& mask)
{
  return mask.startsWith(QLatin1Char('A')) || mask.startsWith(QLatin1Char('X'));
}

} // namespace

// Walks through the text once with pos, taking the leading legend and then each section with its
// legend, and succeeds only when nothing is left over. On failure pieces keeps what was read so
// far, and spans may hold one entry more, since it is filled before the section is tested.
bool TSpinBox::SplitSections(QString const& text, QStringList* pieces,
                             std::vector<std::pair<int, int>>* spans) const
{
  if (pieces)
    pieces->clear();
  if (spans)
    spans->clear();
  if (m_sections.empty())
    return true;
  if (m_hasRegex)
  {
    QString const trimmed = text.trimmed();
    // The pattern may match anywhere in the text, so it has to bring its own ^ and $. In this mode
    // spans stays empty.
    if (!QRegularExpression(m_regex).match(trimmed).hasMatch())
      return false;
    if (pieces)
      pieces->append(trimmed);
    return true;
  }
  int pos = 0;
  int const n = text.size();
  auto skipBlanks = [&]
  {
    while (pos < n && text[pos].isSpace())
      ++pos;
  };
  // Legends compare without regard to case or surrounding blanks. The blanks are skipped even when
  // the legend is missing, which lets a text with trailing blanks still end without its last
  // legend.
  auto matchLegend = [&](QString const& legend)
  {
    QString const fixed = legend.trimmed();
    skipBlanks();
    if (fixed.isEmpty())
      return true;
    if (text.midRef(pos, fixed.size()).compare(fixed, Qt::CaseInsensitive) != 0)
      return false;
    pos += fixed.size();
    return true;
  };
  if (!matchLegend(m_leadingLegend))
    return false;
  for (TSection const& section : m_sections)
  {
    int const blanks = pos;
    skipBlanks();
    int const start = pos;
    // The first number is where the blanks before the section begin, the second where its text
    // begins; DropPaddingAtCursor needs both to find the padding.
    if (spans)
      spans->emplace_back(blanks, start);
    if (IsSignMask(section.mask))
    {
      if (pos < n && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
        ++pos;
    }
    else if (IsLetterMask(section.mask))
    {
      // A letter, then as many further characters as the mask allows, up to a blank.
      if (pos >= n || !text[pos].isLetter())
        return false;
      ++pos;
      // With the mask "AXX" the text "C#3" yields "C#", because the digit is left for the next
      // section.
      for (int i = 1; i < section.mask.size() && pos < n && !text[pos].isSpace() && !text[pos].isDigit(); ++i)
        ++pos;
    }
    else
    {
      if (section.mask.startsWith(QLatin1Char('#')) && pos < n &&
          (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
        ++pos;
      int const digits = pos;
      while (pos < n && text[pos].isDigit())
        ++pos;
      // A "0" anywhere in the mask demands at least one digit; otherwise the piece may be empty.
      // The mask's length sets no upper limit on the digits.
      if (pos == digits && section.mask.contains(QLatin1Char('0')))
        return false;
    }
    if (pieces)
      pieces->append(text.mid(start, pos - start));
    // A text may end without the last legend (a unit the user erased).
    bool const last = &section == &m_sections.back();
    if (!matchLegend(section.legend) && !(last && pos == n))
      return false;
  }
  skipBlanks();
  return pos == n;
}

bool TSpinBox::GetSections(TVector<TString<char>>& sections) const
{
  sections.Clear();
  QStringList pieces;
  bool const ok = SplitSections(lineEdit()->text(), &pieces);
  for (QString const& piece : pieces)
    sections.Append(AStr(piece));
  return ok;
}

// Sign sections become -1, 1 or 0, and a piece that is no number becomes 0. The numbers read so
// far are delivered even when the result is false.
bool TSpinBox::GetSections(TVector<double>& sections) const
{
  sections.Clear();
  QStringList pieces;
  bool const ok = SplitSections(lineEdit()->text(), &pieces);
  for (int i = 0; i < pieces.size(); ++i)
  {
    QString const& piece = pieces[i];
    double v = 0;
    if (IsSignMask(m_sections[static_cast<size_t>(i)].mask) && !m_hasRegex)
      v = piece == QLatin1String("-") ? -1 : piece == QLatin1String("+") ? 1 : 0;
    else
      v = piece.toDouble();
    sections.Append(v);
  }
  return ok;
}

// Looks for each piece from the end of the one before, so equal texts in two sections are told
// apart. In "12:30" the cursor positions 0 to 2 belong to the first section and 3 to 5 to the
// second. If the cursor decides nothing, a valid reference section answers, else the last one.
int TSpinBox::GetCurrentSection() const
{
  int const count = GetSectionCount();
  if (count == 0)
    return -1;
  if (!m_hasRegex)
  {
    // The section whose text or following legend holds the cursor.
    QString const text = lineEdit()->text();
    int const cursor = lineEdit()->cursorPosition();
    QStringList pieces;
    if (SplitSections(text, &pieces) && pieces.size() == count)
    {
      int pos = 0;
      for (int i = 0; i < count; ++i)
      {
        int const at = text.indexOf(pieces[i], pos);
        if (at < 0)
          break;
        pos = at + pieces[i].size();
        QString const legend = m_sections[static_cast<size_t>(i)].legend.trimmed();
        int end = pos;
        if (!legend.isEmpty())
        {
          int const l = text.indexOf(legend, pos, Qt::CaseInsensitive);
          end = l < 0 ? pos : l;
        }
        // A sign section takes the cursor only when it stands on the sign itself.
        if (cursor <= end && !(IsSignMask(m_sections[static_cast<size_t>(i)].mask) && cursor > at))
          return i;
      }
    }
  }
  if (m_referenceSection >= 0 && m_referenceSection < count)
    return m_referenceSection;
  return count - 1;
}

void TSpinBox::keyPressEvent(QKeyEvent* e)
{
  // The padding has to go before the base class inserts the digit. With a selection nothing is
  // dropped, as the digit replaces the selected text.
  if (!e->text().isEmpty() && e->text().at(0).isDigit() && !lineEdit()->hasSelectedText())
    DropPaddingAtCursor();
  QAbstractSpinBox::keyPressEvent(e);
}

// A digit typed into a padded number section replaces the padding: in "  0" the blanks and the lone
// zero go first, so typing 500 reads 500 instead of a text that no longer splits into sections.
void TSpinBox::DropPaddingAtCursor()
{
  if (m_hasRegex || m_sections.empty())
    return;
  QLineEdit* const edit = lineEdit();
  QString const text = edit->text();
  QStringList pieces;
  std::vector<std::pair<int, int>> spans;
  if (!SplitSections(text, &pieces, &spans) || pieces.size() != GetSectionCount())
    return;
  int const cursor = edit->cursorPosition();
  for (int i = 0; i < pieces.size(); ++i)
  {
    TSection const& section = m_sections[static_cast<size_t>(i)];
    QString const& piece = pieces[i];
    int const at = spans[static_cast<size_t>(i)].second;
    int const end = at + piece.size();
    // The blank that ends the legend before the section stays.
    int from = spans[static_cast<size_t>(i)].first;
    if (from < at && from > 0)
      ++from;
    if (cursor < from || cursor > end)
      continue;
    if (IsSignMask(section.mask) || IsLetterMask(section.mask) || piece.isEmpty() ||
        std::any_of(piece.begin(), piece.end(), [](QChar c) { return !c.isDigit(); }))
      return;
    int zeros = 0;
    while (zeros < piece.size() && piece[zeros] == QLatin1Char('0'))
      ++zeros;
    if (from == at && zeros == 0)
      return;
    // The cursor keeps its place among the digits that stay: in "007" with the cursor at the end,
    // two zeros go and it lands at 1, after the 7.
    int const kept = std::max(cursor - at - zeros, 0);
    edit->setSelection(from, end - from);
    edit->insert(piece.mid(zeros));
    edit->setCursorPosition(from + kept);
    return;
  }
}

// The answer is never Invalid, for QAbstractSpinBox would then refuse the keystroke and a
// half-typed text could not be entered.
QValidator::State TSpinBox::validate(QString& text, int&) const
{
  if (SplitSections(text, nullptr))
    return QValidator::Acceptable;
  return QValidator::Intermediate;
}

// Numbers

TNumericEditControl::TNumericEditControl(QWidget* parent) : TSpinBox(parent)
{
  connect(lineEdit(), &QLineEdit::textEdited, this, &TNumericEditControl::_TextEdited);
  connect(this, &QAbstractSpinBox::editingFinished, this, &TNumericEditControl::_EditingFinished);
}

TNumericEditControl::~TNumericEditControl() = default;

// A NaN keeps the present value; the clipping alone would turn it into m_max.
double TNumericEditControl::Limit(double value) const
{
  if (std::isnan(value))
    return m_value;
  return std::max(m_min, std::min(m_max, value));
}

void TNumericEditControl::SetInitValue(double value)
{
  m_value = Limit(value);
  UpdateText();
}

void TNumericEditControl::SetInitValueInt64(long long value)
{
  SetInitValue(static_cast<double>(value));
}

// The text counts only if it is acceptable and differs from what m_value displays. A value of
// 1.239 shown as "1.24" is thus returned as 1.239, not as the rounded text.
double TNumericEditControl::GetSafeValue() const
{
  QString text = lineEdit()->text();
  int pos = 0;
  if (text != TextFromValue(m_value) && validate(text, pos) == QValidator::Acceptable)
    return Limit(ValueFromText());
  return m_value;
}

long long TNumericEditControl::GetSafeValueInt64() const
{
  return std::llround(GetSafeValue());
}

int TNumericEditControl::GetIntValue() const
{
  double const v = std::round(GetSafeValue());
  // Clipped before the cast, since converting a double beyond the range of int is undefined.
  return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, v)));
}

// Pushes the other end along where needed: SetMin(20) on 0 to 10 gives 20 to 20. SetMax does the
// same downwards.
void TNumericEditControl::SetMin(double min)
{
  SetMinMax(min, std::max(min, m_max));
}

void TNumericEditControl::SetMax(double max)
{
  SetMinMax(std::min(m_min, max), max);
}

// The ends may come in either order, and a NaN leaves the range untouched. The value is clipped
// without SignalNewValue, so a caller who depends on it has to ask for it afterwards.
void TNumericEditControl::SetMinMax(double min, double max)
{
  if (std::isnan(min) || std::isnan(max))
    return;
  m_min = std::min(min, max);
  m_max = std::max(min, max);
  m_value = Limit(m_value);
  // The sections may follow the range (a clock drops the fields it cannot reach).
  Rebuild();
}

void TNumericEditControl::SetMinMaxInt64(long long min, long long max)
{
  SetMinMax(static_cast<double>(min), static_cast<double>(max));
}

// The text is brought up to date even for an unchanged value, which replaces typed text that was
// clipped. The signal comes last, so listeners find text and value in agreement.
void TNumericEditControl::LimitAndUpdateCurrentValue(double value)
{
  double const limited = Limit(value);
  bool const changed = limited != m_value;
  m_value = limited;
  UpdateText();
  if (changed)
    emit SignalNewValue(m_value);
}

// Takes the longest text to stand at one end of the range: for -100 to 99 it is "-100". Characters
// are counted, not pixels.
QString TNumericEditControl::LongestString()
{
  QString const a = TextFromValue(m_min);
  QString const b = TextFromValue(m_max);
  return a.size() > b.size() ? a : b;
}

bool TNumericEditControl::FillContextMenu(TMenu&)
{
  return false;
}

bool TNumericEditControl::OnContextMenuAction(QAction*)
{
  return false;
}

void TNumericEditControl::StepBy(int, int steps)
{
  LimitAndUpdateCurrentValue(GetSafeValue() + steps);
}

double TNumericEditControl::ValueFromText() const
{
  TVector<double> numbers;
  GetSections(numbers);
  return numbers.GetCount() > 0 ? numbers[0] : 0;
}

QString TNumericEditControl::TextFromValue(double value) const
{
  return QString::number(static_cast<long long>(std::trunc(value)));
}

void TNumericEditControl::BuildDefinition()
{
  InitDefinition();
  // The empty mask only supplies the one section; without any, SplitSections would accept every
  // text before looking at the expression.
  AddSubMask("", 0);
  SetRegex(QStringLiteral("^[+-]?[0-9]+$"));
  FinalizeDefinition();
}

// The definition comes first, because UpdateText places the cursor by the sections. updateGeometry
// makes the layout ask for the size hint again, which depends on the range and the text format.
void TNumericEditControl::Rebuild()
{
  BuildDefinition();
  UpdateText();
  updateGeometry();
}

void TNumericEditControl::UpdateText()
{
  QLineEdit* edit = lineEdit();
  // Read before setText, which moves the cursor to the end.
  int const section = hasFocus() ? GetCurrentSection() : -1;
  QString const text = TextFromValue(m_value);
  if (edit->text() == text)
    return;
  edit->setText(text);
  if (section < 0)
    return;
  // Back into the section that was stepped or typed in: at the end of its text.
  QStringList pieces;
  if (SplitSections(text, &pieces) && section < pieces.size())
  {
    int pos = 0;
    for (int i = 0; i <= section; ++i)
    {
      int const at = text.indexOf(pieces[i], pos);
      if (at < 0)
        return;
      pos = at + pieces[i].size();
    }
    edit->setCursorPosition(pos);
  }
}

void TNumericEditControl::stepBy(int steps)
{
  // The section is taken before the typed value is written back, since that may replace the text
  // and move the cursor.
  int section = GetCurrentSection();
  // Typed text first becomes the value the step starts from.
  double const typed = GetSafeValue();
  if (typed != m_value)
    LimitAndUpdateCurrentValue(typed);
  StepBy(section, steps);
}

TNumericEditControl::StepEnabled TNumericEditControl::stepEnabled() const
{
  if (isReadOnly())
    return StepNone;
  StepEnabled enabled = StepNone;
  if (m_value > m_min)
    enabled |= StepDownEnabled;
  if (m_value < m_max)
    enabled |= StepUpEnabled;
  return enabled;
}

void TNumericEditControl::fixup(QString& text) const
{
  text = TextFromValue(m_value);
}

// The width follows the longest text of the range and not the current value, so the control keeps
// its size while the value changes. The cast is needed because LongestString is not const.
QSize TNumericEditControl::sizeHint() const
{
  ensurePolished();
  QString const longest = const_cast<TNumericEditControl*>(this)->LongestString();
  QFontMetrics const fm(font());
  int const w = fm.horizontalAdvance(longest + QLatin1String("  "));
  QSize hint = QAbstractSpinBox::sizeHint();
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  QSize const contents(w, hint.height());
  QSize const sized = style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
  return QSize(std::max(sized.width(), 40), hint.height());
}

QSize TNumericEditControl::minimumSizeHint() const
{
  return sizeHint();
}

void TNumericEditControl::focusInEvent(QFocusEvent* e)
{
  TSpinBox::focusInEvent(e);
  if (m_plainWithoutFocus)
    Rebuild();
}

void TNumericEditControl::focusOutEvent(QFocusEvent* e)
{
  // Commits the typed value before the base class handles the loss of focus and emits
  // editingFinished; the second pass then finds nothing changed and sends no second signal.
  _EditingFinished();
  TSpinBox::focusOutEvent(e);
  if (m_plainWithoutFocus)
    Rebuild();
}

void TNumericEditControl::contextMenuEvent(QContextMenuEvent* e)
{
  TMenu menu(QString(), this);
  bool const own = FillContextMenu(menu);
  // The standard menu owns its actions and must therefore live until the chosen one is handled.
  std::unique_ptr<QMenu> standard(lineEdit()->createStandardContextMenu());
  if (own && !standard->actions().isEmpty())
    menu.AddSeparator();
  for (QAction* action : standard->actions())
    menu.AddAction(action);
  QAction* chosen = menu.Exec(e->globalPos(), false, true);
  if (chosen)
    OnContextMenuAction(chosen);
  e->accept();
}

void TNumericEditControl::_TextEdited(QString const& text)
{
  QString copy = text;
  int pos = 0;
  // With a range of 0 to 100 and a value of 0, typing 250 signals 2, 25 and then 100, while the
  // field keeps reading 250 until _EditingFinished.
  if (validate(copy, pos) != QValidator::Acceptable)
    return;
  double const v = Limit(ValueFromText());
  if (v == m_value)
    return;
  // The typed text stays as it is until the edit ends.
  m_value = v;
  emit SignalNewValue(m_value);
}

void TNumericEditControl::_EditingFinished()
{
  double const v = GetSafeValue();
  if (v != m_value)
  {
    m_value = v;
    emit SignalNewValue(m_value);
  }
  UpdateText();
}

// Decimal numbers

TDecimalNumberEditControl::TDecimalNumberEditControl(QWidget* parent) : TNumericEditControl(parent)
{
  m_min = 0;
  m_max = std::numeric_limits<int>::max();
  TDecimalNumberEditControl::BuildDefinition();
  UpdateText();
}

TDecimalNumberEditControl::~TDecimalNumberEditControl() = default;

// Reads all three properties each time, so the order in which the ends are set does not matter
// once both are there: on 0 to 50, a min of 100 first gives 50 to 100, and a max of 200 then gives
// 100 to 200. A missing property keeps the present setting.
void FollowRangeProperties(TDecimalNumberEditControl& entry)
{
  QVariant const min = entry.property("min");
  QVariant const max = entry.property("max");
  QVariant const decimals = entry.property("NumDecimals");
  if (decimals.isValid())
    entry.SetNumDecimals(decimals.toInt());
  entry.SetMinMax(min.isValid() ? min.toDouble() : entry.GetMin(),
                  max.isValid() ? max.toDouble() : entry.GetMax());
}

void TDecimalNumberEditControl::SetNumDecimals(int decimals)
{
  m_decimals = std::max(0, std::min(decimals, 12));
  Rebuild();
}

void TDecimalNumberEditControl::SetSuffix(QString const& suffix)
{
  m_suffix = suffix;
  Rebuild();
}

void TDecimalNumberEditControl::StepBy(int, int steps)
{
  LimitAndUpdateCurrentValue(GetSafeValue() + steps * m_step);
}

// Reads with the C locale, so the decimal separator is a point whatever the user's language. A
// lone "-" or an empty field passes the expression but is no number, and keeps m_value.
double TDecimalNumberEditControl::ValueFromText() const
{
  QString text = lineEdit()->text().trimmed();
  QString const suffix = m_suffix.trimmed();
  if (!suffix.isEmpty() && text.endsWith(suffix, Qt::CaseInsensitive))
    text.chop(suffix.size());
  bool ok = false;
  double const v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? v : m_value;
}

QString TDecimalNumberEditControl::TextFromValue(double value) const
{
  QString text = QString::number(value, 'f', m_decimals);
  // No "-0.00": a value that rounds to zero has no sign.
  if (text.startsWith(QLatin1Char('-')) && QLocale::c().toDouble(text) == 0)
    text.remove(0, 1);
  // The sign is judged by the rounded text: with two decimals 0.004 shows "0.00" without a plus.
  // The suffix has to come after this test, or the text would no longer read as a number.
  if (m_showSign && QLocale::c().toDouble(text) > 0)
    text.prepend(QLatin1Char('+'));
  if (!m_suffix.isEmpty())
    text += QLatin1Char(' ') + m_suffix;
  return text;
}

void TDecimalNumberEditControl::BuildDefinition()
{
  InitDefinition();
  AddSubMask("", 0);
  QString const suffix = QRegularExpression::escape(m_suffix.trimmed());
  QString const fraction = m_decimals > 0 ? QStringLiteral("(\\.[0-9]*)?") : QString();
  // The digits after the point are not limited to m_decimals: a typed 1.239 stays the value while
  // two decimals show "1.24". Both arguments are put in at once, so a "%1" within the suffix is
  // not replaced again.
  SetRegex(QStringLiteral("^[+-]?[0-9]*%1\\s*(%2)?$").arg(fraction, suffix));
  FinalizeDefinition();
}

QString TDecimalNumberEditControl::LongestString()
{
  return TNumericEditControl::LongestString();
}

bool TDecimalNumberEditControl::event(QEvent* e)
{
  if (e->type() == QEvent::DynamicPropertyChange)
    FollowRangeProperties(*this);
  return TNumericEditControl::event(e);
}

// Delegates

THtmlItemDelegate::THtmlItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

THtmlItemDelegate::~THtmlItemDelegate() = default;

// Plain texts take the normal path. For rich text the style first draws the item with an empty
// text, which gives background, icon and selection, and the document is then painted over the text
// area.
void THtmlItemDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const
{
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  if (!Qt::mightBeRichText(opt.text))
  {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QTextDocument doc;
  doc.setDefaultFont(opt.font);
  doc.setHtml(opt.text);
  opt.text.clear();
  QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
  QRect const textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
  QAbstractTextDocumentLayout::PaintContext context;
  if (opt.state & QStyle::State_Selected)
    context.palette.setColor(QPalette::Text, opt.palette.color(QPalette::Active, QPalette::HighlightedText));
  painter->save();
  // The document draws from its own origin, so the painter is moved to the text area and the clip
  // is given in the moved coordinates.
  painter->translate(textRect.topLeft());
  painter->setClipRect(textRect.translated(-textRect.topLeft()));
  doc.documentLayout()->draw(painter, context);
  painter->restore();
}

QSize THtmlItemDelegate::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const
{
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  if (!Qt::mightBeRichText(opt.text))
    return QStyledItemDelegate::sizeHint(option, index);
  QTextDocument doc;
  doc.setDefaultFont(opt.font);
  doc.setHtml(opt.text);
  return QSize(
      static_cast<int>(doc.idealWidth()),
      std::max(static_cast<int>(doc.size().height()), QStyledItemDelegate::sizeHint(option, index).height()));
}

TNumericEditDelegate::TNumericEditDelegate(QAbstractItemView* view, QObject const* parent)
    : THtmlItemDelegate(const_cast<QObject*>(parent)), m_view(view)
{
}

TNumericEditDelegate::~TNumericEditDelegate() = default;

QWidget* TNumericEditDelegate::ConnectEditor(TNumericEditControl* control, QModelIndex const& index) const
{
  setEditorData(control, index);
  return control;
}

void TNumericEditDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
  if (auto* control = qobject_cast<TNumericEditControl*>(editor))
    control->SetInitValue(index.data(Qt::EditRole).toDouble());
  else
    THtmlItemDelegate::setEditorData(editor, index);
}

void TNumericEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        QModelIndex const& index) const
{
  if (auto* control = qobject_cast<TNumericEditControl*>(editor))
  {
    QVariant const old = index.data(Qt::EditRole);
    double const v = control->GetSafeValue();
    // Whole-number cells stay whole numbers.
    bool const whole = old.type() == QVariant::LongLong || old.type() == QVariant::Int ||
                       old.type() == QVariant::ULongLong || old.type() == QVariant::UInt;
    // A whole-number cell is written as a 64-bit integer, 2.6 becoming 3; a cell of another type,
    // an empty one included, gets a double.
    model->setData(index, whole ? QVariant(static_cast<qlonglong>(std::llround(v))) : QVariant(v),
                   Qt::EditRole);
  }
  else
    THtmlItemDelegate::setModelData(editor, model, index);
}

TFileTitleControl::TFileTitleControl(QWidget* parent) : TLineEdit(parent) {}

TFileTitleControl::~TFileTitleControl() = default;

// Blanks alone, "." and "..", path characters and control characters below 32 make a title
// invalid. The warning changes nothing about the answer.
bool CheckWarnValidFileTitle(QWidget* parent, QString const& title, bool warn)
{
  static QString const kForbidden = QStringLiteral("/\\:*?\"<>|");
  bool valid = !title.trimmed().isEmpty() && title != QLatin1String(".") && title != QLatin1String("..");
  for (QChar c : title)
    if (kForbidden.contains(c) || c.unicode() < 32)
      valid = false;
  if (!valid && warn)
    ExclamMessage(QCoreApplication::translate("Ambrel", "The file name \"%1\" is not valid.").arg(title),
                  QString(), parent);
  return valid;
}

TFolderNameControl::TFolderNameControl(QWidget* parent) : TLineEdit(parent)
{
  // Return (or Enter) in the field, unless the field was told to keep it.
  connect(this, &QLineEdit::returnPressed, this, &TFolderNameControl::SignalReturnKey);
}

TFolderNameControl::~TFolderNameControl() = default;

void TFolderNameControl::SetAssociatedFileTitleControl(TFileTitleControl* title, QString const& initialTitle)
{
  // A null title detaches the field, after which GetFileName returns an empty name.
  m_title = title;
  if (title)
    title->SetTitle(initialTitle);
}

TFileName TFolderNameControl::GetFileName() const
{
  QString const folder = GetFolder();
  QString const title = m_title ? m_title->GetTitle() : QString();
  if (folder.isEmpty() || title.isEmpty())
    return TFileName();
  return TFileName(QDir(folder).filePath(title));
}

// More than a check: a missing folder is created together with its parents, even when warn is
// false. A path that names an existing file fails.
bool TFolderNameControl::CheckWarnValid(bool warn)
{
  QString const folder = GetFolder();
  QFileInfo const info(folder);
  bool const valid = !folder.isEmpty() && (info.isDir() || (!info.exists() && QDir().mkpath(folder)));
  if (!valid && warn)
    ExclamMessage(QCoreApplication::translate("Ambrel", "The folder \"%1\" is not valid.").arg(folder),
                  QString(), this);
  return valid;
}

THyperLinkControl::THyperLinkControl(QWidget* parent) : QPushButton(parent)
{
  // Only the look of a link is made here; what a click does is left to whoever connects to the
  // button.
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
}

THyperLinkControl::~THyperLinkControl() = default;
