/*
 * Extends QLineEdit with forwarded text signals, erase and hint buttons made on first need, and
 * optional handling of Return and Enter. UpdateButtons derives the buttons from the dynamic
 * properties and the hint sub-menus, so it runs again when either changes. A hint travels from
 * ShowHintMenu through THintMenu's Prepare and Exec to InsertHint.
 */
#include "platform/ambrel/TLineEdit.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/THintMenu.h"

#include <QAction>
#include <QDynamicPropertyChangeEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>

TLineEdit::TLineEdit(QWidget* parent) : QLineEdit(parent)
{
  connect(this, &QLineEdit::textChanged, this, &TLineEdit::SignalTextChanged);
  connect(this, &QLineEdit::textEdited, this, &TLineEdit::SignalTextEdited);
}

TLineEdit::~TLineEdit() = default;

void TLineEdit::SetHintSubMenus(QList<THintSubMenu> const& menus)
{
  m_hintMenus = menus;
  UpdateButtons();
}

void TLineEdit::SetContextData(ShAbstractContextData const& context)
{
  m_contextData = context;
}

void TLineEdit::InsertHint(QString const& text)
{
  // insert() replaces a selection and obeys the validator and length limit, so the signal carries
  // the text read back from the field.
  insert(text);
  emit textEdited(this->text());
}

bool TLineEdit::event(QEvent* event)
{
  // setProperty() with an undeclared name sends this event, which lets a form switch the buttons
  // on after construction.
  if (event->type() == QEvent::DynamicPropertyChange)
    UpdateButtons();
  return QLineEdit::event(event);
}

void TLineEdit::UpdateButtons()
{
  // Our own erase button: Qt's fades in through an animation that lives until the event loop ends it.
  bool const erase = property("EraseButton").toBool();
  // The action is created once; later calls only show or hide it.
  if (erase && !m_eraseAction)
  {
    m_eraseAction =
        addAction(StandardStyleIcon(style(), QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_eraseAction->setObjectName(QStringLiteral("eraseButton"));
    connect(m_eraseAction, &QAction::triggered, this,
            [this]
            {
              // clear() counts as the program's change, so the user's click is announced as an
              // edit by hand.
              clear();
              emit textEdited(text());
            });
    connect(this, &QLineEdit::textChanged, m_eraseAction,
            [this](QString const& t) { m_eraseAction->setVisible(!t.isEmpty()); });
  }
  if (m_eraseAction)
    m_eraseAction->setVisible(erase && !text().isEmpty());
  bool const hint = property("HintButton").toBool() || !m_hintMenus.isEmpty();
  if (hint && !m_hintAction)
  {
    m_hintAction = addAction(StandardStyleIcon(style(), QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_hintAction->setObjectName(QStringLiteral("hintButton"));
    connect(m_hintAction, &QAction::triggered, this, &TLineEdit::ShowHintMenu);
  }
  if (m_hintAction)
    m_hintAction->setVisible(hint);
}

void TLineEdit::ShowHintMenu()
{
  // The menu its owner made for the field (listening for its context), else one for this run.
  THintMenu* hint = findChild<THintMenu*>(QString(), Qt::FindDirectChildrenOnly);
  // It has no parent because the field would otherwise delete this stack object if it were
  // destroyed while the menu runs.
  THintMenu local(this);
  if (!hint)
    hint = &local;
  // Exec shows a separate TMenu, so aboutToShow does not prepare this one.
  hint->Prepare(0);
  // A cell editor may be closed while the menu runs: nothing is inserted into a field that is gone.
  QPointer<TLineEdit> const self(this);
  QString const text = hint->Exec(mapToGlobal(rect().bottomRight()));
  if (self && !text.isEmpty())
    InsertHint(text);
}

void TLineEdit::SetText5(QString const& text, int cursorPosition, bool deselect, bool unmodified)
{
  setText(text);
  // For "abc", position 10 becomes 3 and -1 becomes 0.
  setCursorPosition(qBound(0, cursorPosition, text.size()));
  if (deselect)
    this->deselect();
  if (unmodified)
    setModified(false);
}

void TLineEdit::keyPressEvent(QKeyEvent* event)
{
  // Tested first so that, with both switches on, the keypad's Enter raises SignalEnterKey and only
  // Return raises SignalReturnKey. With just the return switch on, both keys raise
  // SignalReturnKey.
  if (m_enterKeySignal && event->key() == Qt::Key_Enter)
  {
    event->accept();
    emit SignalEnterKey();
    return;
  }
  // As the base handler is skipped, returnPressed and editingFinished are not emitted for these
  // keys.
  if (m_returnKeySignal && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
  {
    event->accept();
    emit SignalReturnKey();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
