// TActiveAndLast: the active object of a kind and the last one, as each document kind's signaller keeps
// its views: the active one is set or cleared (null) by the application's view activation; the last
// one only ever follows an object that is not null. Both let go of an object that is destroyed.
// Main thread only; T is a QObject type, complete where these functions are used.
#pragma once

#include <QPointer>

template<typename T> class TActiveAndLast
{
public:
  T* GetActiveView() const { return m_active; }
  T* GetLastView() const { return m_last; }

  // Null clears the active one; the last one only ever follows an object that is not null.
  void SetActiveView(T* object)
  {
    m_active = object;
    SetLastView(object);
  }
  // Null leaves the last one as it is.
  void SetLastView(T* object)
  {
    if (object && object != m_last)
      m_last = object;
  }

private:
  QPointer<T> m_active;
  QPointer<T> m_last;
};
