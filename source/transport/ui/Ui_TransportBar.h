// Ui_TransportBar: the transport bar's widget set, in one frame: the two extension areas, the go-to,
// rewind and forward buttons, loop with its mode menu, stop, play, play range, record, and the time
// display that only audio files and montages show. Built into a parent widget that owns the widgets.
// Main thread.
#pragma once

#include "platform/ambrel/TToolButtonGroup.h"
#include "source/transport/ui/TTransportToolButton.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QSpacerItem>
#include <QStyle>
#include <QWidget>

class Ui_TransportBar
{
public:
  // The frame that holds everything below; the bar's layout places it.
  QFrame* m_buttons = nullptr;
  QWidget* m_extension1 = nullptr;
  QWidget* m_extension2 = nullptr;
  TTransportToolButton* m_gotoStart = nullptr;
  TTransportToolButton* m_rewind = nullptr;
  TTransportToolButton* m_forward = nullptr;
  TTransportToolButton* m_gotoEnd = nullptr;
  TTransportToolButton* m_loop = nullptr;
  TTransportToolButton* m_stop = nullptr;
  TTransportToolButton* m_play = nullptr;
  TTransportToolButton* m_playRange = nullptr;
  TTransportToolButton* m_record = nullptr;
  QLabel* m_time = nullptr;

  static constexpr int kButtonHeight = 25;
  static constexpr int kButtonWidth = 38;
  static constexpr int kNarrowButtonWidth = 25;
  static constexpr int kIconSize = 16;
  static constexpr int kSpacerWidth = 10;

  void setupUi(QWidget* parent)
  {
    m_buttons = new QFrame(parent);
    m_buttons->setObjectName("m_buttons");
    auto* frame = new QHBoxLayout(m_buttons);
    frame->setSpacing(0);
    frame->setContentsMargins(0, 0, 0, 0);
    m_extension1 = ExtensionArea("m_extension1");
    frame->addWidget(m_extension1);
    frame->addItem(new QSpacerItem(kSpacerWidth, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_extension2 = ExtensionArea("m_extension2");
    frame->addWidget(m_extension2);
    frame->addItem(new QSpacerItem(kSpacerWidth, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto* group = new TToolButtonGroup(nullptr);
    frame->addLayout(group);
    QStyle* style = parent->style();
    m_gotoStart = Button(group, "m_gotoStart", style->standardIcon(QStyle::SP_MediaSkipBackward), 1);
    m_gotoStart->setFixedWidth(kNarrowButtonWidth);
    m_gotoEnd = Button(group, "m_gotoEnd", style->standardIcon(QStyle::SP_MediaSkipForward), 1);
    m_gotoEnd->setFixedWidth(kNarrowButtonWidth);
    m_rewind = Button(group, "m_rewind", style->standardIcon(QStyle::SP_MediaSeekBackward), 1);
    m_forward = Button(group, "m_forward", style->standardIcon(QStyle::SP_MediaSeekForward), 1);
    m_loop = Button(group, "m_loop", style->standardIcon(QStyle::SP_BrowserReload), 2);
    m_loop->setCheckable(true);
    m_loop->setPopupMode(QToolButton::DelayedPopup);
    m_stop = Button(group, "m_stop", style->standardIcon(QStyle::SP_MediaStop), 1);
    m_play = Button(group, "m_play", style->standardIcon(QStyle::SP_MediaPlay), 3);
    m_play->setCheckable(true);
    m_playRange = Button(group, "m_playRange", style->standardIcon(QStyle::SP_MediaPlay), 3);
    m_record = Button(group, "m_record", style->standardIcon(QStyle::SP_DialogYesButton), 4);
    frame->addItem(new QSpacerItem(kSpacerWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));

    m_time = new QLabel(m_buttons);
    m_time->setObjectName("m_time");
    m_time->setMinimumWidth(140);
    m_time->setFixedHeight(kButtonHeight);
    m_time->setMargin(5);
    m_time->setAlignment(Qt::AlignCenter);
    frame->addWidget(m_time);
    // The style shows a button's drop-down arrow only while the mouse is over it.
    for (QToolButton* button : m_buttons->findChildren<QToolButton*>())
      button->setProperty("_ambrel_HoverOnlyPopupMenuArrow", true);
    retranslateUi();
  }

  void retranslateUi()
  {
    auto tr = [](char const* text) { return QCoreApplication::translate("TransportBar", text); };
    m_gotoStart->setToolTip(tr("Move to Start"));
    m_rewind->setToolTip(tr("Move Playback Position Backwards"));
    m_forward->setToolTip(tr("Move Playback Position Forwards"));
    m_gotoEnd->setToolTip(tr("Move to End"));
    m_loop->setToolTip(tr("Loop"));
    m_stop->setToolTip(tr("Stop Playback") + QLatin1Char('\n') +
                       QKeySequence(Qt::Key_0).toString(QKeySequence::NativeText));
    m_stop->setWhatsThis(tr("Stop playback. If playback is already stopped, the edit cursor jumps to the "
                            "previous start position."));
    m_play->setToolTip(tr("Start Playback from Cursor") + QLatin1Char('\n') +
                       QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText));
    m_play->setWhatsThis(tr("Start playback from cursor."));
    m_playRange->setToolTip(tr("Play Range"));
    m_record->setToolTip(tr("Record"));
    m_time->setWhatsThis(
        tr("This displays the edit cursor or playback position. Click to edit the time units."));
  }

private:
  QWidget* ExtensionArea(char const* name)
  {
    auto* area = new QWidget(m_buttons);
    area->setObjectName(name);
    new TToolButtonGroup(area);
    return area;
  }

  TTransportToolButton* Button(TToolButtonGroup* group, char const* name, QIcon const& icon, int groupColor)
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
};
