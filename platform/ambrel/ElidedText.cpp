#include "platform/ambrel/ElidedText.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QTextDocument>

namespace ElidedText
{
namespace
{
QString const kName = QStringLiteral("ButtonTextCap");

// Lives on the button: knows the whole text and the button's own tooltip, and shows the text again
// whenever either or the room its width leaves may have changed.
class TButtonTextCap : public QObject
{
public:
  explicit TButtonTextCap(QAbstractButton* button) : QObject(button), m_button(button)
  {
    setObjectName(kName);
    if (button->parentWidget())
      button->parentWidget()->installEventFilter(this);
    TakeWhole();
    button->installEventFilter(this);
    Show();
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == m_button->parentWidget() && watched != m_button)
    {
      // The row's layout is done once the events posted meanwhile are: its free room is judged then.
      if (m_cut && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        ScheduleRoomCheck();
      return false;
    }
    if (watched != m_button)
      return false;
    switch (event->type())
    {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::Show:
      Show();
      if (m_cut)
        ScheduleRoomCheck();
      break;
    default:
      break;
    }
    return false;
  }

private:
  // What the button shows now is its whole text unless it is what this cut.
  void TakeWhole()
  {
    if (m_button->text() != m_shownText || m_shownText.isNull())
    {
      m_wholeText = m_button->text();
      m_ownToolTip = m_button->toolTip();
    }
  }

  void ScheduleRoomCheck()
  {
    if (m_checkScheduled)
      return;
    m_checkScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { CheckRoom(); }, Qt::QueuedConnection);
  }

  // Where the row's layout leaves room beside the cut button (its stretch) for all the whole text
  // needs more, it asks for it again. Less would only have the layout squeeze it and this cut it
  // once more, round and round.
  void CheckRoom()
  {
    m_checkScheduled = false;
    QWidget* const row = m_button->parentWidget();
    QBoxLayout* const layout = row && row->layout() ? LayoutHolding(row->layout()) : nullptr;
    if (!m_cut || !layout)
      return;
    int free = 0;
    for (int i = 0; i < layout->count(); ++i)
      if (QSpacerItem* const spacer = layout->itemAt(i)->spacerItem())
        free += spacer->geometry().width();
    QFontMetrics const metrics = m_button->fontMetrics();
    if (free >= metrics.horizontalAdvance(m_wholeText) - metrics.horizontalAdvance(m_button->text()))
    {
      m_cut = false;
      Set(m_wholeText, m_ownToolTip);
    }
  }

  QBoxLayout* LayoutHolding(QLayout* layout) const
  {
    if (layout->indexOf(m_button) >= 0)
      return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
      if (QLayout* const inner = layout->itemAt(i)->layout())
        if (QBoxLayout* const found = LayoutHolding(inner))
          return found;
    return nullptr;
  }

  int Room() const
  {
    // What the button's frame, picture and indicator take beside its text.
    int const beside =
        m_button->sizeHint().width() - m_button->fontMetrics().horizontalAdvance(m_button->text());
    return m_button->width() - beside;
  }

  void Show()
  {
    if (m_showing)
      return;
    m_showing = true;
    TakeWhole();
    QFontMetrics const metrics = m_button->fontMetrics();
    int const room = Room();
    if (metrics.horizontalAdvance(m_wholeText) <= room)
    {
      m_cut = false;
      Set(m_wholeText, m_ownToolTip);
      m_showing = false;
      return;
    }
    QString toolTip = m_wholeText;
    if (!m_ownToolTip.isEmpty() && m_ownToolTip != m_wholeText)
    {
      toolTip = Qt::mightBeRichText(m_ownToolTip)
                    ? QStringLiteral("<p>%1</p>%2").arg(m_wholeText.toHtmlEscaped(), m_ownToolTip)
                    : m_wholeText + QLatin1Char('\n') + m_ownToolTip;
    }
    Set(metrics.elidedText(m_wholeText, Qt::ElideRight, std::max(room, 0)), toolTip);
    m_cut = true;
    m_showing = false;
  }

  void Set(QString const& text, QString const& toolTip)
  {
    // Remembered, so that a text set anew by its owner is told from the one cut here.
    m_shownText = text;
    if (m_button->text() != text)
      m_button->setText(text);
    if (m_button->toolTip() != toolTip)
      m_button->setToolTip(toolTip);
  }

  QAbstractButton* m_button;
  QString m_wholeText;
  QString m_ownToolTip;
  QString m_shownText;
  // Cut to the width its layout gave it: the layout sizes it by the cut text from then on.
  bool m_cut = false;
  bool m_checkScheduled = false;
  bool m_showing = false;
};
} // namespace

void FitButtonText(QAbstractButton* button)
{
  if (button && !button->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
    new TButtonTextCap(button);
}
} // namespace ElidedText
