#include "platform/ambrel/WidgetHelpers.h"

#include <QObject>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolBox>
#include <QTreeWidget>

QString EnsureRichText(QString const& text)
{
  // A tag anywhere makes it rich: a plain first paragraph may be followed by a bold one.
  static QRegularExpression const tag(QStringLiteral("</?[A-Za-z][A-Za-z0-9]*( [^<>]*)?/?>"));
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
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, text);
  item->setData(0, Qt::UserRole, userData);
  item->setFlags(flags);
  if (created)
    *created << item;
  return item;
}

void TConnectionList::Disconnect()
{
  for (QMetaObject::Connection const& connection : qAsConst(*this))
    QObject::disconnect(connection);
  clear();
}

void ForceStandardToolBoxBackground(QToolBox* box)
{
  if (!box)
    return;
  for (int i = 0; i < box->count(); ++i)
    if (QWidget* page = box->widget(i))
    {
      page->setBackgroundRole(QPalette::Window);
      page->setAutoFillBackground(true);
    }
}
