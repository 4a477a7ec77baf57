// TPaneAutoScroll: a gesture's auto-scroll of its pane: on while the gesture drags, off at its end
// and, whatever ends the gesture (a cancel, an exception), when it goes. Main thread only.
#pragma once

#include <QPointer>

class TWaveScene;

class TPaneAutoScroll
{
public:
  explicit TPaneAutoScroll(TWaveScene* scene) : m_scene(scene) {}
  ~TPaneAutoScroll() { Disable(); }
  TPaneAutoScroll(TPaneAutoScroll const&) = delete;
  TPaneAutoScroll& operator=(TPaneAutoScroll const&) = delete;

  // Tall: the zone reaches 200 pixels above and below the scene.
  void Enable(bool tall);
  void Disable();
  bool IsOn() const { return m_on; }

private:
  QPointer<TWaveScene> m_scene;
  bool m_on = false;
};
