/*
 * Shows a one-line text editor in a popup at the mouse, waits for it in a nested event loop and
 * writes the text back only when it was accepted.
 */
#include "platform/ambrel/EditTextAtMouse.h"

#include <QCursor>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

bool EditTextAtMouse(QWidget* widget, QString const& title, QString const& label, QString& text)
{
  QDialog box(widget, Qt::Popup | Qt::FramelessWindowHint);
  box.setObjectName(QStringLiteral("EditTextAtMouse"));
  box.setWindowTitle(title);
  auto* const frame = new QFrame(&box);
  frame->setFrameShape(QFrame::Box);
  auto* const outer = new QVBoxLayout(&box);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* const layout = new QVBoxLayout(frame);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(3);
  auto* const caption = new QLabel(title, frame);
  // Plain text shows characters such as "<" as they are instead of reading them as markup.
  caption->setTextFormat(Qt::PlainText);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  auto* const prompt = new QLabel(label, frame);
  prompt->setTextFormat(Qt::PlainText);
  auto* const edit = new QLineEdit(text, frame);
  edit->setObjectName(QStringLiteral("m_text"));
  edit->setMinimumWidth(220);
  edit->selectAll();
  layout->addWidget(caption);
  layout->addWidget(prompt);
  layout->addWidget(edit);
  QObject::connect(edit, &QLineEdit::returnPressed, &box, &QDialog::accept);
  // The size must be settled first, because the clamping below uses the box's width and height.
  box.adjustSize();
  // At the mouse, kept on its screen.
  QPoint at = QCursor::pos() - QPoint(8, 8);
  if (QScreen const* const screen = QGuiApplication::screenAt(QCursor::pos()))
  {
    QRect const area = screen->availableGeometry();
    // On a screen from 0 to 1919 a box 240 wide that would start at 1892 moves to 1679; a box
    // wider than the screen keeps its left edge visible.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() - box.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - box.height())));
  }
  box.move(at);
  edit->setFocus();
  if (box.exec() != QDialog::Accepted)
    return false;
  text = edit->text();
  return true;
}
