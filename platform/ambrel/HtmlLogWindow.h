// The framework's log window: an HTML text in a read-only browser, in a window of its own or as the
// content of a dialog. Main thread.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

class THtmlLogWindow : public QWidget
{
  Q_OBJECT

public:
  THtmlLogWindow(QWidget* parent, QString const& title, QString const& html);

  // A Close button below the text, which closes the window that holds the log.
  void AddCloseButton();

private:
  QTextBrowser* m_browser;
};

// The log window (deleted when closed) with the title and text at the size, shown unless show is
// false; the caller keeps it through a guarded pointer.
THtmlLogWindow* ShowHtmlLogWindow(QWidget* parent, QString const& title, QString const& html, QSize size,
                                  bool show);
