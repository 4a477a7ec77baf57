/*
 * A view of an audio document that repaints only when its active state really changes; the
 * document comes back null when it has another type, and continuous cursor movement does nothing.
 */
#include "source/montage/TAudioObjectWidget.h"

#include "source/documents/TAudioObject.h"

TAudioObjectWidget::TAudioObjectWidget(TAudioObject* document, QWidget* parent) : TView(document, parent) {}

TAudioObjectWidget::~TAudioObjectWidget() = default;

TAudioObject* TAudioObjectWidget::GetAudioObject() const
{
  return qobject_cast<TAudioObject*>(GetDocument());
}

void TAudioObjectWidget::SetActiveView(bool active)
{
  if (active == m_active)
    return;
  m_active = active;
  update();
}

void TAudioObjectWidget::MoveCursorContinuously(int, int, double) {}
