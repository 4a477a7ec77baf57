// Ui_TransportBar: the transport bar's widget set, in one frame: the two extension areas, the go-to,
// rewind and forward buttons, loop with its mode menu, stop, play, play range, record, and the time
// display that only audio files and montages show. Built into a parent widget that owns the widgets.
// Main thread.
#pragma once

#include "platform/ambrel/TLabelWithPixmapBackground.h"
#include "platform/ambrel/TToolButtonGroup.h"
#include "source/transport/ui/TTransportToolButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QString>
#include <QStyle>
#include <QWidget>

class TActionRegistry;

// The program's own icon of the name when it has one, else the style's standard icon (decoded only
// then: the program has its own for every button).
QIcon TransportIcon(QString const& name, QStyle* style, QStyle::StandardPixmap fallback);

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
  TLabelWithPixmapBackground* m_time = nullptr;

  // The bar changes these buttons' icons later and names them again.
  static constexpr char const* kLoopIcon = "loop 16";
  static constexpr char const* kPlayIcon = "play 16";
  static constexpr char const* kForwardIcon = "fast_forward 16";

  static constexpr int kButtonHeight = 25;
  static constexpr int kButtonWidth = 38;
  static constexpr int kNarrowButtonWidth = 25;
  static constexpr int kIconSize = 16;
  static constexpr int kSpacerWidth = 10;
  // The widest time text the display shows, in its font.
  static constexpr char const* kWidestTime = "00shs00smns00sss000sms";

  // The registry, when given, lends its actions' help to the buttons that stand for them (the actions
  // made from their seeds when it has none yet).
  void SetupUi(QWidget* parent, TActionRegistry* registry = nullptr);
  void retranslateUi();

private:
  void CreateExtensionAreas(QHBoxLayout* frame);
  void CreateButtons(QHBoxLayout* frame, QStyle* style);
  TTransportToolButton* CreateButton(TToolButtonGroup* group, char const* name, QIcon const& icon,
                                     int groupColor);
  void CreateTimeDisplay(QHBoxLayout* frame);
  void SetActionHelp(TTransportToolButton* button, char const* action);
  QWidget* ExtensionArea(char const* name);

  TActionRegistry* m_registry = nullptr;
};
