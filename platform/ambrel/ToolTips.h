// The framework's tool tips: the user's switch, showing a tip, the What's-This mode and the hint that
// a widget has more help. Main thread only.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QObject;
class QWidget;

// The user's "Show Tooltips" preference; on by default.
extern bool g_showTips;

class TToolTip
{
public:
  // Shows the text at the global position for the widget; an empty text hides the tip.
  static void showText(QPoint const& globalPosition, QString const& text, QWidget* widget);
  // The same, hidden once the mouse leaves the rectangle (in the widget's coordinates).
  static void showText(QPoint const& globalPosition, QString const& text, QWidget* widget, QRect const& rect);
};

class TWhatsThis
{
public:
  // The user is pointing at something to get its What's-This help.
  static bool inWhatsThisMode();
};

// Ways SetTipWithWhatsThisLink adds its hint.
enum EWhatsThisLink : int
{
  EWhatsThisLinkNone = 0,
  EWhatsThisLinkSameLine = 1,
  EWhatsThisLinkNewLine = 2
};

// The tip with the hint that What's-This help exists (Shift+F1), when the widget has a What's-This
// text; a tip that already carries the hint is returned as it is.
QString SetTipWithWhatsThisLink(QString const& tip, QString const& whatsThis, int link);
// The hint itself, translated.
QString WhatsThisLinkText();

// The widget's tip shows its What's-This help (a widget without one takes its tip as its help).
void SetWhatsThisAsToolTip(QWidget* widget);

// Whether the help page of the key is there to open. The program ships no help pages: never.
bool HasHelpPage(QString const& key);
// Appends the link to the help page of the key to the What's-This text of a widget or an action; a
// text that already links to that page is left as it is, and so is any other object, an empty key or a
// key without a page (a link that opens nothing).
void AddHelpLinkToWhatsThis(QObject* target, QString const& key);
// The link itself ("help:" and the key), translated.
QString HelpLinkText(QString const& key);
// The widget's What's-This help becomes the text with the link to the manual page (its file name).
void SetWhatsThisLinkToManual(QWidget* widget, QString const& text, QString const& page);
