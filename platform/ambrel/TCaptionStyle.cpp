/*
 * Gives labels and menus a coloured caption by way of a style sheet built from a small palette.
 * Both Setup overloads end in ShowOn, which also records colour and orientation as properties on
 * the label. For a menu the label sits in a disabled widget action at the top, found again by its
 * object name, so a repeated Setup restyles the same entry.
 */
#include "platform/ambrel/TCaptionStyle.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace
{
// The head entry's object name, by which a later Setup finds and replaces it.
char const kMenuCaptionName[] = "_ambrel_MenuCaption";

// The values have no alpha byte; QColor built from a QRgb ignores alpha, so the colours are
// opaque.
QRgb const kGradientColors[TCaptionStyle::kNumGradientColors] = {
    0x5a6f8c, 0x3f7fbf, 0x6a8f3a, 0xb0702a, 0x8a4a9a, 0xa03c3c, 0x2f8f8f, 0x7a7a7a, 0x4a5ab0, 0x9a8a30};

void ShowOn(QLabel* label, int orientation, QString const& text, QIcon const& icon, int gradientColor)
{
  // Plain text keeps markup in a caption, such as a title containing "<b>", from being
  // interpreted.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setStyleSheet(TCaptionStyle::StyleSheet(orientation, gradientColor));
  label->setProperty("_ambrel_CaptionColor", gradientColor);
  label->setProperty("_ambrel_CaptionOrientation", orientation);
  if (!icon.isNull())
  {
    // A plain-text caption draws no image; the icon is kept for styles that draw one.
    label->setProperty("_ambrel_CaptionIcon", icon);
  }
  label->show();
}
} // namespace

QColor TCaptionStyle::GradientColor(int index)
{
  // An index out of range falls back to the first colour, so -1 paints like 0.
  if (index < 0 || index >= kNumGradientColors)
    index = 0;
  return QColor(kGradientColors[index]);
}

QString TCaptionStyle::StyleSheet(int orientation, int gradientColor)
{
  QColor const color = GradientColor(gradientColor);
  // Half as bright again: the first colour's HSV value of 140 becomes 210.
  QColor const end = color.lighter(150);
  QString const direction = orientation == kVertical ? QStringLiteral("x1:0, y1:0, x2:0, y2:1")
                                                     : QStringLiteral("x1:0, y1:0, x2:1, y2:0");
  return QStringLiteral("QLabel { color: white; font-weight: bold; padding: 3px 6px; "
                        "background: qlineargradient(%1, stop:0 %2, stop:1 %3); }")
      .arg(direction, color.name(), end.name());
}

void TCaptionStyle::Setup(QLabel* caption, int orientation, QString const& text, QIcon const& icon,
                          int gradientColor)
{
  if (caption)
    ShowOn(caption, orientation, text, icon, gradientColor);
}

void TCaptionStyle::Setup(QMenu* menu, int orientation, QString const& text, int gradientColor)
{
  if (!menu)
    return;
  QLabel* label = MenuCaption(menu);
  if (!label)
  {
    auto* const action = new QWidgetAction(menu);
    action->setObjectName(QLatin1String(kMenuCaptionName));
    label = new QLabel(menu);
    action->setDefaultWidget(label);
    // Disabled, so the caption cannot be chosen like a command.
    action->setEnabled(false);
    QList<QAction*> const actions = menu->actions();
    // insertAction with a null position appends, which covers the empty menu.
    menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), action);
  }
  ShowOn(label, orientation, text, QIcon(), gradientColor);
}

QLabel* TCaptionStyle::MenuCaption(QMenu const* menu)
{
  if (!menu)
    return nullptr;
  for (QAction* const action : menu->actions())
    if (action->objectName() == QLatin1String(kMenuCaptionName))
      if (auto* const widgetAction = qobject_cast<QWidgetAction*>(action))
        return qobject_cast<QLabel*>(widgetAction->defaultWidget());
  return nullptr;
}
