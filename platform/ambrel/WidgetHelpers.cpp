/*
 * Independent helpers that adjust widgets through Qt's own mechanisms: layouts, size policies,
 * palettes, dynamic properties and event filters. The two event filter classes work differently:
 * THintPainter takes over the paint event of the widget it watches, while TMimicResizer just
 * observes its model and lets the event through. Helper objects are children of the widget they
 * serve, so they need no separate cleanup.
 */
#include "platform/ambrel/WidgetHelpers.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHoverEvent>
#include <QObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolBox>
#include <QTreeWidget>
#include <QWidget>

QString EnsureRichText(QString const& text)
{
  // A tag anywhere makes it rich: a plain first paragraph may be followed by a bold one.
  static QRegularExpression const tag(QStringLiteral("</?[A-Za-z][A-Za-z0-9]*( [^<>]*)?/?>"));
  // The pattern catches what mightBeRichText misses after a line break: "a\n<b>b</b>" matches here
  // and becomes "<qt>a<br><b>b</b></qt>".
  if (Qt::mightBeRichText(text) || text.contains(tag))
  {
    QString rich = text;
    rich.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    if (rich.startsWith(QLatin1String("<qt>")) || rich.startsWith(QLatin1String("<html>")))
      return rich;
    // Wrapped, so that Qt takes it as rich text even where the first tag comes late.
    return QStringLiteral("<qt>") + rich + QStringLiteral("</qt>");
  }
  return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QTreeWidgetItem* NewTreeWidgetItem(QTreeWidget* tree, QTreeWidgetItem* parent, QString const& text,
                                   QVariant const& userData, Qt::ItemFlags flags,
                                   QList<QTreeWidgetItem*>* created)
{
  // The constructor already puts the item in the tree, so a connected itemChanged handler can run
  // while the text, data and flags are still being set.
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, text);
  item->setData(0, Qt::UserRole, userData);
  item->setFlags(flags);
  if (created)
    *created << item;
  return item;
}

void TConnectionList::DisconnectAll()
{
  // Disconnecting a connection that has already ended does nothing, so senders may be gone by now.
  for (QMetaObject::Connection const& connection : qAsConst(*this))
    QObject::disconnect(connection);
  clear();
}

void ForceStandardToolBoxBackground(QToolBox* box)
{
  if (!box)
    return;
  // Covers the pages present at this moment; pages added later need another call.
  for (int i = 0; i < box->count(); ++i)
    if (QWidget* page = box->widget(i))
    {
      page->setBackgroundRole(QPalette::Window);
      page->setAutoFillBackground(true);
    }
}

void SimulateHoverLeave(QWidget* widget)
{
  if (!widget)
    return;
  // The position (-1, -1) lies outside the widget. sendEvent delivers before it returns, so the
  // event can live on the stack.
  QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1));
  QCoreApplication::sendEvent(widget, &leave);
}

void SetRetainSizeWhenHidden(QWidget* widget, bool retain)
{
  if (!widget)
    return;
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(retain);
  widget->setSizePolicy(policy);
}

bool ReplaceWidgetInLayout(QWidget* old, QWidget* replacement)
{
  if (!old || !replacement || !old->parentWidget() || !old->parentWidget()->layout())
    return false;
  QLayout* const root = old->parentWidget()->layout();
  // The layout that holds old may be nested in the parent's.
  QList<QLayout*> layouts{root};
  // Breadth-first walk by index, because the list grows while it is walked: a layout without old
  // as a direct item appends its child layouts.
  for (int i = 0; i < layouts.size(); ++i)
  {
    QLayout* const layout = layouts[i];
    int const index = layout->indexOf(old);
    if (index < 0)
    {
      for (int k = 0; k < layout->count(); ++k)
        if (QLayout* const child = layout->itemAt(k)->layout())
          layouts.append(child);
      continue;
    }
    if (auto* const grid = qobject_cast<QGridLayout*>(layout))
    {
      // The cell must be read before takeAt, which makes the index invalid.
      int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
      grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
      // takeAt hands over the layout item; deleting it leaves the widget itself alive.
      delete grid->takeAt(index);
      grid->addWidget(replacement, row, column, rowSpan, columnSpan);
    }
    else if (auto* const box = qobject_cast<QBoxLayout*>(layout))
    {
      // Read before the item goes, since the stretch belongs to the item. Inserting at the same
      // index then restores the order of the neighbours.
      int const stretch = box->stretch(index);
      delete box->takeAt(index);
      box->insertWidget(index, replacement, stretch);
    }
    else
    {
      // replaceWidget returns the item that held old, and the caller owns it.
      delete layout->replaceWidget(old, replacement);
    }
    old->hide();
    // Deferred deletion keeps old valid until control is back in the event loop, so a slot called
    // by old itself can replace it.
    old->deleteLater();
    replacement->show();
    return true;
  }
  return false;
}

void SetWidgetBackgroundIcon(QWidget* widget, QString const& icon, int options, QString const& caption)
{
  if (!widget)
    return;
  widget->setProperty("_ambrel_BackgroundIcon", icon);
  widget->setProperty("BackgroundDisplayOptions", options);
  // An invalid QVariant removes the dynamic property, so a caption from an earlier call does not
  // linger.
  widget->setProperty("_ambrel_BackgroundIconCaption", caption.isEmpty() ? QVariant() : QVariant(caption));
}

namespace
{
char const kBackgroundHint[] = "_ambrel_BackgroundHint";

// Paints the hint after the widget has painted itself.
class THintPainter : public QObject
{
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
      return false;
    auto* const widget = static_cast<QWidget*>(watched);
    QString const text = widget->property(kBackgroundHint).toString();
    if (text.isEmpty())
      return false;
    // Calling event() directly goes past the event filters, so this filter is not entered again.
    // The cast is needed because event() is public in QObject but protected in QWidget.
    static_cast<QObject*>(widget)->event(event);
    QPainter painter(widget);
    painter.setPen(widget->palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(widget->rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    // The widget has handled the event above; passing it on would paint a second time, over the
    // hint.
    return true;
  }
};
} // namespace

void SetWidgetBackgroundHint(QWidget* widget, QString const& text)
{
  if (!widget)
    return;
  if (!widget->findChild<THintPainter*>(QString(), Qt::FindDirectChildrenOnly))
    widget->installEventFilter(new THintPainter(widget));
  widget->setProperty(kBackgroundHint, text);
  // Setting the property causes no repaint by itself. With an empty text the filter stays
  // installed and lets paint events through.
  widget->update();
}

// Only the pointer to the name is kept, so the string must outlive the scope, as a literal does.
TScopedDynamicProperty::TScopedDynamicProperty(QObject* object, char const* name)
    : m_object(object), m_name(name)
{
  if (m_object)
    m_object->setProperty(m_name, true);
}

TScopedDynamicProperty::~TScopedDynamicProperty()
{
  if (m_object)
    m_object->setProperty(m_name, QVariant());
}

TMimicResizer::TMimicResizer(QWidget* follower, QWidget* model)
    : QObject(follower), m_follower(follower), m_model(model)
{
  if (model)
    model->installEventFilter(this);
  Follow();
}

TMimicResizer::~TMimicResizer()
{
  if (m_model)
    m_model->removeEventFilter(this);
}

bool TMimicResizer::eventFilter(QObject* watched, QEvent* event)
{
  // Qt sends these events after the geometry has changed, so Follow reads the new values.
  if (watched == m_model && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    Follow();
  return false;
}

void TMimicResizer::Follow()
{
  if (m_follower && m_model)
    m_follower->setGeometry(m_model->geometry());
}
