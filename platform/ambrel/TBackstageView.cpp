/*
 * Lays a page list and a page stack over the parent widget and keeps the pages in step with a
 * document and its type. Page changes go through SwitchToPage, which tells the page, raises it in
 * the stack and then checks its action. _Show catches up with the active document before the view
 * appears and puts an event filter on the application; _Hide takes that filter off again. The same
 * eventFilter also serves the parent and the ribbon, whose moves and resizes refit the view.
 */
#include "platform/ambrel/TBackstageView.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

TBackstageView::TBackstageView(QWidget* parent, QWidget* mainWindow, TRibbon* ribbon)
    : QWidget(parent), m_mainWindow(mainWindow), m_ribbon(ribbon)
{
  setObjectName(QStringLiteral("backstageView"));
  setAutoFillBackground(true);
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* const list = new QFrame(this);
  list->setObjectName(QStringLiteral("backstagePageList"));
  list->setFrameShape(QFrame::StyledPanel);
  m_list = new QVBoxLayout(list);
  m_list->setContentsMargins(6, 12, 6, 12);
  m_list->setSpacing(2);
  m_caption = new QLabel(list);
  m_caption->setObjectName(QStringLiteral("backstageCaption"));
  m_caption->setWordWrap(true);
  m_list->addWidget(m_caption);
  m_list->addStretch(1);
  layout->addWidget(list);
  m_stack = new QStackedWidget(this);
  layout->addWidget(m_stack, 1);
  if (parent)
    parent->installEventFilter(this);
  if (m_ribbon)
    m_ribbon->installEventFilter(this);
  // An explicit hide keeps the view from appearing along with its parent; it waits for _Show.
  hide();
}

TBackstageView::~TBackstageView()
{
  if (QCoreApplication* const application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

QAction* TBackstageView::AddPage(TBackstagePage* page, TGroupSpec const& group)
{
  if (!page)
    return nullptr;
  auto* const action = new QWidgetAction(this);
  action->setText(page->windowTitle());
  action->setIcon(page->GetPageIcon());
  action->setCheckable(true);
  action->setProperty("_ambrel_GroupColor", group.color);
  action->setProperty("_ambrel_GroupPosition", group.position);
  // This takes the page from its parent and hides it, so the stack has to adopt it afterwards.
  action->setDefaultWidget(page);
  // The stack shows the page; the action only points to it.
  m_stack->addWidget(page);
  // Both lists grow together: the same index names a page and its action, which SwitchToPage and
  // UpdatePageActions rely on.
  m_pages.append(page);
  m_actions.append(action);
  auto* const button = new QToolButton(m_list->parentWidget());
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The last layout item is the stretch, so inserting at count - 1 keeps entries above it: with
  // caption and stretch the count is 2 and the first button lands at 1, the next at 2.
  m_list->insertWidget(m_list->count() - 1, button);
  connect(action, &QAction::triggered, this, [this, page]() { SwitchToPage(page, true); });
  return action;
}

void TBackstageView::AddSeparator()
{
  auto* const line = new QFrame(m_list->parentWidget());
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  m_list->insertWidget(m_list->count() - 1, line);
}

void TBackstageView::SwitchToPage(TBackstagePage* page, bool canAutoSwitchSubPage)
{
  // A page that was never added, or null, gives -1 and is ignored before it is dereferenced.
  int const i = m_pages.indexOf(page);
  if (i < 0)
    return;
  page->AboutToShowPage();
  m_stack->setCurrentWidget(page);
  // The current page's action is set as well: a click on it has just toggled it off, and this
  // checks it again. setChecked does not emit triggered, so there is no recursion.
  for (int k = 0; k < m_actions.size(); ++k)
    m_actions[k]->setChecked(k == i);
  if (canAutoSwitchSubPage)
    page->SmartSwitchSubPage(m_docType);
}

TBackstagePage* TBackstageView::GetCurrentPage() const
{
  return qobject_cast<TBackstagePage*>(m_stack->currentWidget());
}

bool TBackstageView::IsVisibleAndCovering() const
{
  return isVisible();
}

void TBackstageView::ConfigureForDocument2(TDocument* document)
{
  // Stored before the pages are called, so a page that asks the view for its document gets the new
  // one. The QPointer turns null if the document is destroyed.
  m_document = document;
  // A page is passed over when it is hidden and also configures itself on showing. isHidden reads
  // the page's own flag, so the stack's current page is still configured while the whole view is
  // hidden.
  for (TBackstagePage* const page : qAsConst(m_pages))
    if (!page->isHidden() || !page->ConfiguresWhenShown())
      page->ConfigureForDocument(document);
  UpdatePageActions();
  UpdateCaption();
}

void TBackstageView::ConfigureForDocumentType2(int docType)
{
  m_docType = docType;
  for (TBackstagePage* const page : qAsConst(m_pages))
    if (!page->isHidden() || !page->ConfiguresWhenShown())
      page->ConfigureForDocType(docType);
}

TDocument* TBackstageView::GetDocument() const
{
  return m_document;
}

void TBackstageView::UpdatePageActions()
{
  // Always-enabled pages keep their action as it is; the others are asked with a document that may
  // be null.
  for (int k = 0; k < m_pages.size(); ++k)
    if (!m_pages[k]->IsAlwaysEnabled())
      m_actions[k]->setEnabled(m_pages[k]->IsEnabledForContext(m_document));
}

QByteArray TBackstageView::GetDocTypeName(int) const
{
  return QByteArray();
}

int TBackstageView::GetSubPageOfDocType(int) const
{
  return 0;
}

void TBackstageView::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  // Without a current page indexOf gives -1, and the number read by RestoreState is written back,
  // so it survives a session in which no page was added.
  int const current = m_pages.indexOf(GetCurrentPage());
  stream.SetValue(current >= 0 ? current : m_restoredPage, "pag");
}

bool TBackstageView::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  int const page = stream.GetValue(-1, "pag");
  // Numbers outside 0 to 63 become -1: 63 is kept, 64 is not. A number in range but beyond the
  // pages added so far is remembered without switching.
  m_restoredPage = page >= 0 && page < 64 ? page : -1;
  if (m_restoredPage >= 0 && m_restoredPage < m_pages.size())
    m_stack->setCurrentWidget(m_pages[m_restoredPage]);
  return true;
}

void TBackstageView::FitToParent()
{
  QWidget* const parent = parentWidget();
  if (!parent)
    return;
  QRect area = parent->rect();
  // mapTo needs the parent to be an ancestor of the ribbon, hence the last test. setTop moves the
  // upper edge alone: in a parent 600 high with the tab row ending at 30, the view is 570 high.
  if (m_ribbon && m_ribbon->isVisible() && parent->isAncestorOf(m_ribbon))
    area.setTop(m_ribbon->mapTo(parent, QPoint(0, m_ribbon->TabRowHeight())).y());
  setGeometry(area);
}

void TBackstageView::_Show()
{
  // The pages are configured only while the view is shown: a document that became active since
  // would else be described by the facts of the one before.
  if (!isVisible() && GetActiveDocument() != m_document)
  {
    // The type goes to the pages before the document, and just when it differs; no document or no
    // factory counts as type 0.
    TDocument* const document = GetActiveDocument();
    TDocFactory const* const factory = document ? document->GetFactory() : nullptr;
    int const docType = factory ? TDocManager::DocTypeOfKind(factory->GetKindName()) : 0;
    if (docType != m_docType)
      ConfigureForDocumentType2(docType);
    ConfigureForDocument2(document);
  }
  FitToParent();
  UpdatePageActions();
  // Read before show(), so that a repeated _Show raises the view again without a second
  // SignalShown.
  bool const wasVisible = isVisible();
  raise();
  show();
  // Escape reaches the view from wherever the focus is in the window.
  if (QCoreApplication* const application = QCoreApplication::instance())
    application->installEventFilter(this);
  if (TBackstagePage* const page = GetCurrentPage())
    page->setFocus(Qt::OtherFocusReason);
  if (!wasVisible)
    emit SignalShown();
}

void TBackstageView::_Hide()
{
  // isHidden, unlike isVisible, ignores the parents: a view that is shown inside a hidden window
  // is still taken down here.
  if (isHidden())
    return;
  if (QCoreApplication* const application = QCoreApplication::instance())
    application->removeEventFilter(this);
  hide();
  emit SignalHidden();
}

void TBackstageView::_Toggle()
{
  if (!isHidden())
    _Hide();
  else
    _Show();
}

void TBackstageView::_RefreshThumbnail()
{
  update();
}

bool TBackstageView::IsEscapeToHide(QObject* receiver, QEvent const* event)
{
  // The probe sent below passes through the application's filter and so comes back here; the flag
  // ends that recursion at once.
  if (m_askingForEscape || !isVisible() || !receiver || !receiver->isWidgetType())
    return false;
  // The cast holds because eventFilter calls this for ShortcutOverride and KeyPress, which are
  // both key events.
  auto const* const key = static_cast<QKeyEvent const*>(event);
  if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
      static_cast<QWidget*>(receiver)->window() != window())
    return false;
  // A widget that wants the key for itself says so as it would to the shortcuts: it accepts the
  // override (its parents are asked too).
  QKeyEvent ask(QEvent::ShortcutOverride, Qt::Key_Escape, key->modifiers());
  // Events are born accepted; without this the answer would read as a claim even when no widget
  // reacted.
  ask.ignore();
  m_askingForEscape = true;
  QCoreApplication::sendEvent(receiver, &ask);
  m_askingForEscape = false;
  return !ask.isAccepted();
}

bool TBackstageView::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type())
  {
  case QEvent::Resize:
  case QEvent::Move:
    // While hidden the view does not follow; _Show fits it before it appears.
    if ((watched == parentWidget() || watched == m_ribbon) && isVisible())
      FitToParent();
    break;
  case QEvent::ShortcutOverride:
    // Claimed, so that no shortcut of the window takes it first; the press hides the view.
    if (IsEscapeToHide(watched, event))
    {
      event->accept();
      return true;
    }
    break;
  case QEvent::KeyPress:
    // Asked anew for the press, since the focused widget may want the key by now.
    if (IsEscapeToHide(watched, event))
    {
      _Hide();
      return true;
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void TBackstageView::UpdateCaption()
{
  QString text;
  // A document with a file name of the user's shows that name's title, otherwise its own title;
  // with no document the text stays empty and the label is hidden.
  if (m_document)
    text = m_document->HasUserFileName() ? m_document->GetFileName(0).GetTitleQ() : m_document->GetTitle();
  m_caption->setText(text);
  m_caption->setVisible(!m_caption->text().isEmpty());
}
