/*
 * Builds the bar's widgets from left to right in one horizontal layout, then gives them their
 * texts. SetupUi drives the work: it stores the registry, creates the frame that the helpers use
 * as parent, and has them fill it in display order. retranslateUi comes last because it uses the
 * button and label pointers without checking them. It can be called again to refresh the texts and
 * then reads the stored registry again, so a registry passed in must outlive that call.
 */
#include "source/transport/ui/Ui_TransportBar.h"

#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/ToolTips.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPalette>
#include <QPixmap>
#include <QSpacerItem>
#include <QStyle>

namespace
{
QString HelpTopic()
{
  return QStringLiteral("Transport");
}
} // namespace

// The name is put into a resource path: "stop 16" becomes ":/icons/stop 16.png".
QIcon TransportIcon(QString const& name, QStyle* style, QStyle::StandardPixmap fallback)
{
  QIcon const icon = LazyFileIcon(QStringLiteral(":/icons/%1.png").arg(name));
  return icon.isNull() ? StandardStyleIcon(style, fallback) : icon;
}

void Ui_TransportBar::SetupUi(QWidget* parent, TActionRegistry* registry)
{
  // Stored first because retranslateUi, at the end of this method, looks up action help through
  // it.
  m_registry = registry;
  m_buttons = new QFrame(parent);
  m_buttons->setObjectName("m_buttons");
  auto* frame = new QHBoxLayout(m_buttons);
  frame->setSpacing(0);
  frame->setContentsMargins(0, 0, 0, 0);
  // The order of these calls is the order on screen, since the layout appends. The property loop
  // further down must stay behind CreateButtons: it finds only buttons that already exist under
  // m_buttons.
  CreateExtensionAreas(frame);
  CreateButtons(frame, parent->style());
  frame->addItem(new QSpacerItem(kSpacerWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  CreateTimeDisplay(frame);
  // The style shows a button's drop-down arrow only while the mouse is over it.
  for (QToolButton* button : m_buttons->findChildren<QToolButton*>())
    button->setProperty("_ambrel_HoverOnlyPopupMenuArrow", true);
  retranslateUi();
}

void Ui_TransportBar::CreateExtensionAreas(QHBoxLayout* frame)
{
  m_extension1 = ExtensionArea("m_extension1");
  frame->addWidget(m_extension1);
  frame->addItem(new QSpacerItem(kSpacerWidth, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
  m_extension2 = ExtensionArea("m_extension2");
  frame->addWidget(m_extension2);
  frame->addItem(new QSpacerItem(kSpacerWidth, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void Ui_TransportBar::CreateButtons(QHBoxLayout* frame, QStyle* style)
{
  // Created without a parent; addLayout then hands it to the frame's layout, which owns it from
  // there on.
  auto* group = new TToolButtonGroup(nullptr);
  frame->addLayout(group);
  auto icon = [style](char const* name, QStyle::StandardPixmap fallback)
  { return TransportIcon(QLatin1String(name), style, fallback); };
  m_gotoStart = CreateButton(group, "m_gotoStart", icon("back 16", QStyle::SP_MediaSkipBackward), 1);
  // Narrows the 38 pixels set by CreateButton to 25; the height of 25 stays, so the button is
  // square.
  m_gotoStart->setFixedWidth(kNarrowButtonWidth);
  m_gotoEnd = CreateButton(group, "m_gotoEnd", icon("next 16", QStyle::SP_MediaSkipForward), 1);
  m_gotoEnd->setFixedWidth(kNarrowButtonWidth);
  m_rewind = CreateButton(group, "m_rewind", icon("fast_rewind 16", QStyle::SP_MediaSeekBackward), 1);
  m_forward = CreateButton(group, "m_forward", icon(kForwardIcon, QStyle::SP_MediaSeekForward), 1);
  m_loop = CreateButton(group, "m_loop", icon(kLoopIcon, QStyle::SP_BrowserReload), 2);
  m_loop->setCheckable(true);
  // A short click toggles the loop state; the button's menu opens only when the button is held
  // down.
  m_loop->setPopupMode(QToolButton::DelayedPopup);
  m_stop = CreateButton(group, "m_stop", icon("stop 16", QStyle::SP_MediaStop), 1);
  m_play = CreateButton(group, "m_play", icon(kPlayIcon, QStyle::SP_MediaPlay), 3);
  m_play->setCheckable(true);
  // The play-range button keeps its place after play: its menu is where the range kind is chosen.
  m_playRange = CreateButton(group, "m_playRange", icon("play_range 16", QStyle::SP_MediaPlay), 3);
  m_record = CreateButton(group, "m_record", icon("record 16", QStyle::SP_DialogYesButton), 4);
}

// Needs m_buttons, which becomes the parent and so the owner of the button. A caller that wants
// another size must set it after this call, which fixes both width and height.
TTransportToolButton* Ui_TransportBar::CreateButton(TToolButtonGroup* group, char const* name,
                                                    QIcon const& icon, int groupColor)
{
  auto* button = new TTransportToolButton(m_buttons);
  button->setObjectName(name);
  button->setIcon(icon);
  button->setIconSize(QSize(kIconSize, kIconSize));
  button->setFixedSize(kButtonWidth, kButtonHeight);
  button->setAutoRaise(true);
  button->setProperty("_ambrel_GroupColor", groupColor);
  group->addWidget(button);
  return button;
}

void Ui_TransportBar::CreateTimeDisplay(QHBoxLayout* frame)
{
  m_time = new TLabelWithPixmapBackground(m_buttons);
  m_time->setObjectName("m_time");
  QPixmap const background = Pixmap(QStringLiteral("Controls/LabelBackground1"));
  m_time->SetBackgroundPixmap(background);
  QFont const font = TCommonFontSet::Font(6, 1);
  m_time->setFont(font);
  m_time->setFrameShape(QFrame::NoFrame);
  m_time->setMargin(5);
  m_time->setAlignment(Qt::AlignCenter);
  // The bright text is made for the dark picture; on the bar's own background it would not be read.
  if (!background.isNull())
  {
    // A copy of the label's palette: the new colours take effect only through setPalette below.
    QPalette palette = m_time->palette();
    QColor const bright = palette.color(QPalette::BrightText);
    // The three colour groups are set together, so the text stays bright when the window is
    // inactive or the label disabled.
    for (QPalette::ColorGroup colourGroup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setColor(colourGroup, QPalette::WindowText, bright);
    m_time->setPalette(palette);
  }
  m_time->setMinimumWidth(140);
  m_time->setFixedHeight(kButtonHeight);
  // Measured with the label's own font, so another font needs no new number here. A fixed width
  // also keeps the bar from shifting as the time text changes.
  m_time->setFixedWidth(QFontMetrics(font).horizontalAdvance(QLatin1String(kWidestTime)));
  frame->addWidget(m_time);
}

// Leaves the button untouched when there is no registry or when CreateAction yields no TAction, so
// the plain tip must be set before this call.
void Ui_TransportBar::SetActionHelp(TTransportToolButton* button, char const* name)
{
  auto const* action = m_registry ? qobject_cast<TAction const*>(m_registry->CreateAction(name)) : nullptr;
  if (action)
    action->GetGerm().SetButtonHelp(button, *action, HelpTopic());
}

void Ui_TransportBar::retranslateUi()
{
  auto tr = [](char const* text) { return QCoreApplication::translate("TransportBar", text); };
  // Without the registry's actions the buttons keep a plain tip.
  m_gotoStart->setToolTip(tr("Move to Start"));
  m_gotoEnd->setToolTip(tr("Move to End"));
  m_loop->setToolTip(tr("Loop"));
  m_record->setToolTip(tr("Record"));
  SetActionHelp(m_gotoStart, "ActMoveCursorToStart");
  SetActionHelp(m_gotoEnd, "ActMoveCursorToEnd");
  SetActionHelp(m_loop, "ActLoop");
  SetActionHelp(m_record, "ActRecord");
  m_rewind->setToolTip(tr("Move Playback Position Backwards"));
  m_forward->setToolTip(tr("Move Playback Position Forwards"));
  // The tip has two lines: the text, then the key's name in the platform's notation. The key is
  // written here and not taken from an action, so a changed shortcut must be changed here as well.
  m_stop->setToolTip(tr("Stop Playback") + QLatin1Char('\n') +
                     QKeySequence(Qt::Key_0).toString(QKeySequence::NativeText));
  m_stop->setWhatsThis(tr("Stop playback. If playback is already stopped, the edit cursor jumps to the "
                          "previous start position."));
  m_play->setToolTip(tr("Start Playback from Cursor") + QLatin1Char('\n') +
                     QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText));
  m_play->setWhatsThis(tr("Start playback from cursor."));
  // Follows setWhatsThis, which replaces the whole text and would drop a link added earlier.
  AddHelpLinkToWhatsThis(m_play, HelpTopic());
  m_playRange->setToolTip(tr("Play Range"));
  m_time->setWhatsThis(
      tr("This displays the edit cursor or playback position. Click to edit the time units."));
  AddHelpLinkToWhatsThis(m_time, HelpTopic());
}

// A group built with a widget as parent becomes that widget's layout and is deleted with it, so
// its pointer is not kept.
QWidget* Ui_TransportBar::ExtensionArea(char const* name)
{
  auto* area = new QWidget(m_buttons);
  area->setObjectName(name);
  new TToolButtonGroup(area);
  return area;
}
