// TObjectWindow: a widget that hosts light GUI objects (TGuiObject): it owns them in hit-test order,
// paints them, gives the mouse to the object pressed until the release, shows their hints and routes
// the wheel to faders. Main thread only.
#pragma once

#include "core/runtime/TFlexList.h"
#include "platform/ambrel/TMouseWheelFilter.h"
#include "source/montage/views/TGuiObject.h"

#include <QWidget>

class TMontage;

class TObjectWindow : public QWidget
{
  Q_OBJECT

public:
  explicit TObjectWindow(QWidget* parent = nullptr);
  ~TObjectWindow() override;

  TFlexList<TGuiObject>& GetObjects() { return m_objects; }
  TMontage* GetObjectMontage() const { return m_objectMontage; }
  void SetObjectMontage(TMontage* montage) { m_objectMontage = montage; }
  // The first hit-testable object under the point, in list order.
  TGuiObject* HitObject(QPoint const& point) const;
  // Removes every object (the Qt buttons with deleteLater).
  void ClearObjects();
  // The keys held at the last mouse or wheel event.
  Qt::KeyboardModifiers GetEventModifiers() const { return m_modifiers; }

public slots:
  void _ClickedButton();

protected:
  virtual void PaintObjects(QPainter& painter, QRect const& update);
  virtual void PressOutsideObjects(QPoint const& point, bool leftButton);
  // A fader's wheel steps (positive: up).
  virtual void WheelObject(TGuiObject& object, int steps, Qt::KeyboardModifiers modifiers);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  TFlexList<TGuiObject> m_objects{EAutoDeleteItems};
  TGuiObject* m_captured = nullptr;
  TMouseWheelFilter m_wheelFilter;
  TMontage* m_objectMontage = nullptr;
  Qt::KeyboardModifiers m_modifiers;
};
