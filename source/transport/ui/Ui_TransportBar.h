// Ui_TransportBar: the transport bar's widget set: the go-to, rewind and forward buttons, loop with its
// mode menu, stop, play, record, play range, and the time display that only audio files and montages
// show. Built into a parent widget that owns the widgets. Main thread.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

class Ui_TransportBar
{
public:
  QWidget* m_buttons = nullptr;
  QToolButton* m_gotoStart = nullptr;
  QToolButton* m_rewind = nullptr;
  QToolButton* m_forward = nullptr;
  QToolButton* m_gotoEnd = nullptr;
  QToolButton* m_loop = nullptr;
  QToolButton* m_stop = nullptr;
  QToolButton* m_play = nullptr;
  QToolButton* m_playRange = nullptr;
  QToolButton* m_record = nullptr;
  QLabel* m_time = nullptr;

  void setupUi(QWidget* parent)
  {
    m_buttons = new QWidget(parent);
    m_buttons->setObjectName("m_buttons");
    QStyle* style = parent->style();
    m_gotoStart = Button("m_gotoStart", style->standardIcon(QStyle::SP_MediaSkipBackward));
    m_rewind = Button("m_rewind", style->standardIcon(QStyle::SP_MediaSeekBackward));
    m_forward = Button("m_forward", style->standardIcon(QStyle::SP_MediaSeekForward));
    m_gotoEnd = Button("m_gotoEnd", style->standardIcon(QStyle::SP_MediaSkipForward));
    m_loop = Button("m_loop", style->standardIcon(QStyle::SP_BrowserReload));
    m_loop->setCheckable(true);
    m_loop->setPopupMode(QToolButton::MenuButtonPopup);
    m_stop = Button("m_stop", style->standardIcon(QStyle::SP_MediaStop));
    m_play = Button("m_play", style->standardIcon(QStyle::SP_MediaPlay));
    m_playRange = Button("m_playRange", style->standardIcon(QStyle::SP_MediaPlay));
    m_record = Button("m_record", style->standardIcon(QStyle::SP_DialogYesButton));
    m_time = new QLabel(parent);
    m_time->setObjectName("m_time");
    m_time->setMinimumWidth(110);
    m_time->setAlignment(Qt::AlignCenter);
    retranslateUi();
  }

  void retranslateUi()
  {
    m_gotoStart->setToolTip(QCoreApplication::translate("TransportBar", "Move to Start"));
    m_rewind->setToolTip(QCoreApplication::translate("TransportBar", "Move Backward"));
    m_forward->setToolTip(QCoreApplication::translate("TransportBar", "Move Forward"));
    m_gotoEnd->setToolTip(QCoreApplication::translate("TransportBar", "Move to End"));
    m_loop->setToolTip(QCoreApplication::translate("TransportBar", "Loop"));
    m_stop->setToolTip(QCoreApplication::translate("TransportBar", "Stop"));
    m_play->setToolTip(QCoreApplication::translate("TransportBar", "Start Playback"));
    m_playRange->setToolTip(QCoreApplication::translate("TransportBar", "Play Range"));
    m_record->setToolTip(QCoreApplication::translate("TransportBar", "Record"));
  }

private:
  QToolButton* Button(char const* name, QIcon const& icon)
  {
    auto* button = new QToolButton(m_buttons);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setAutoRaise(true);
    return button;
  }
};
