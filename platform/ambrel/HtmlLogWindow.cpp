/*
 * Builds the log as a plain widget, so that it can stand alone or sit inside a dialog.
 */
#include "platform/ambrel/HtmlLogWindow.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

THtmlLogWindow::THtmlLogWindow(QWidget* parent, QString const& title, QString const& html)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
  setObjectName(QStringLiteral("HtmlLogWindow"));
  // Closing destroys the widget, so a raw pointer to it is stale afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  m_browser->setObjectName(QStringLiteral("m_log"));
  m_browser->setOpenExternalLinks(false);
  m_browser->setHtml(html);
  // Constructed on this, it becomes the layout() that AddCloseButton appends to.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_browser);
}

void THtmlLogWindow::AddCloseButton()
{
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  box->setObjectName(QStringLiteral("m_closeBox"));
  // A Close button has the reject role, hence rejected. window() is the top-level widget, so
  // inside a dialog the dialog closes.
  connect(box, &QDialogButtonBox::rejected, this, [this] { window()->close(); });
  layout()->addWidget(box);
}

THtmlLogWindow* ShowHtmlLogWindow(QWidget* parent, QString const& title, QString const& html, QSize size,
                                  bool show)
{
  auto* window = new THtmlLogWindow(parent, title, html);
  window->resize(size);
  if (show)
    window->show();
  return window;
}
