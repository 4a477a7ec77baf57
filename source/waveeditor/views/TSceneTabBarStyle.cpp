/*
 * Draws the tabs by overriding single steps of a proxy style and leaving the rest to the
 * TModernStyle under it. drawControl paints a tab's shape from the strip picture, in the state
 * TabState picks, and its label in the theme's colours. An option that AsTab refuses, or a missing
 * picture, goes to the base style. GetSceneTabBarStyle makes the shared instance under a mutex.
 */
#include "source/waveeditor/views/TSceneTabBarStyle.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/PixmapStrips.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TModernStyle.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPainter>
#include <QStyleOptionTab>

namespace
{
QMutex s_styleMutex;
TSceneTabBarStyle* s_style = nullptr;

void DeleteStyle()
{
  QMutexLocker const lock(&s_styleMutex);
  delete s_style;
  s_style = nullptr;
}

// Null unless the option really is a tab's and at least version 3; drawControl then falls through
// to the base style instead of reading fields that may not be there.
QStyleOptionTab const* AsTab(QStyleOption const* option)
{
  auto const* const tab = qstyleoption_cast<QStyleOptionTab const*>(option);
  return tab && tab->version >= 3 ? tab : nullptr;
}
} // namespace

TSceneTabBarStyle::TSceneTabBarStyle() : QProxyStyle(new TModernStyle) {}

// A disabled tab never counts as hovered: unselected, it shows 1 even under the mouse. A selected
// tab tests hover and press before window activity, so 4 wins over 2 and 3.
int TSceneTabBarStyle::TabState(QStyleOption const& option)
{
  bool const enabled = option.state & State_Enabled;
  bool const hovered = enabled && (option.state & State_MouseOver);
  if (option.state & State_Selected)
  {
    if (hovered || (option.state & State_Sunken))
      return 4;
    return (option.state & State_Active) ? 2 : 3;
  }
  return hovered ? 0 : 1;
}

int TSceneTabBarStyle::pixelMetric(PixelMetric metric, QStyleOption const* option,
                                   QWidget const* widget) const
{
  if (metric == PM_TabBarTabVSpace)
    return 2;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void TSceneTabBarStyle::drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                                      QWidget const* widget) const
{
  if (element == PE_FrameTabBarBase)
    return;
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TSceneTabBarStyle::drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                                    QWidget const* widget) const
{
  QStyleOptionTab const* const tab = AsTab(option);
  if (tab && element == CE_TabBarTabShape)
  {
    QPixmap const states = Pixmap(QStringLiteral("Tab/wave_scene_selector"));
    if (!states.isNull())
    {
      QRect source = PixmapSourceRectVert(states, 5, TabState(*tab));
      // Tabs share their edge: only the last one keeps its first columns.
      if (tab->position != QStyleOptionTab::End)
        source.setLeft(2);
      QPixmap const part = states.copy(source);
      PaintPixmap(*painter, tab->rect, part, QMargins(2, 2, 2, 2));
      return;
    }
  }
  else if (tab && element == CE_TabBarTabLabel)
  {
    ModernStyleData const& theme = GetModernStyleData();
    bool const lit = (tab->state & State_Selected) || (tab->state & State_MouseOver);
    QPalette palette = tab->palette;
    palette.setColor(QPalette::WindowText, theme.Color(lit ? EStyleFileTabActiveText : EStyleFileTabText));
    drawItemText(painter, subElementRect(SE_TabBarTabText, option, widget), Qt::AlignCenter, palette,
                 tab->state & State_Enabled, tab->text, QPalette::WindowText);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

QRect TSceneTabBarStyle::subElementRect(SubElement element, QStyleOption const* option,
                                        QWidget const* widget) const
{
  // drawControl takes the label's rectangle from here too, so the drawn text moves up by the same
  // two pixels.
  QRect rect = QProxyStyle::subElementRect(element, option, widget);
  if (element == SE_TabBarTabText)
    rect.translate(0, -2);
  return rect;
}

TSceneTabBarStyle* GetSceneTabBarStyle()
{
  QMutexLocker const lock(&s_styleMutex);
  if (!s_style)
  {
    s_style = new TSceneTabBarStyle;
    // Registered only together with a new instance, so each instance has one deletion.
    // QWidget::setStyle takes no ownership, so the tab bars do not delete it.
    qAddPostRoutine(&DeleteStyle);
  }
  return s_style;
}
