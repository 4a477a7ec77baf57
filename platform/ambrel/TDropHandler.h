// A drop in two passes. The first pass runs inside the system's drag loop, where no question may be
// asked: the handler accepts the event and posts a copy of the whole drop (ShMimeData) to the target's
// slot `_PostedDropEvent(ShMimeData)`, which runs the drop again on a TPostedDropEvent built from the
// copy. The copy owns everything the second pass reads, so neither the Qt event nor another program's
// mime data has to outlive the first pass. Main thread.
#pragma once

#include <QDropEvent>
#include <QMetaType>
#include <QMimeData>
#include <QPointF>
#include <QPointer>

#include <memory>

// Everything a drop carries, copied at the first pass.
class TSharedMimeData
{
public:
  explicit TSharedMimeData(QDropEvent const& event);
  ~TSharedMimeData();
  TSharedMimeData(TSharedMimeData const&) = delete;
  TSharedMimeData& operator=(TSharedMimeData const&) = delete;

  // Every format of the event's data; a TMimeData keeps what it holds in-process (its Clone).
  QMimeData const* MimeData() const { return m_mimeData.get(); }
  QPointF const& Position() const { return m_position; }
  Qt::DropActions PossibleActions() const { return m_possibleActions; }
  Qt::DropAction ProposedAction() const { return m_proposedAction; }
  Qt::DropAction DropAction() const { return m_dropAction; }
  Qt::MouseButtons Buttons() const { return m_buttons; }
  Qt::KeyboardModifiers Modifiers() const { return m_modifiers; }
  // The drag's source object in this process; null when it came from elsewhere or is gone.
  QObject* Source() const { return m_source.data(); }

private:
  std::unique_ptr<QMimeData> m_mimeData;
  QPointF m_position;
  Qt::DropActions m_possibleActions;
  Qt::DropAction m_proposedAction;
  Qt::DropAction m_dropAction;
  Qt::MouseButtons m_buttons;
  Qt::KeyboardModifiers m_modifiers;
  QPointer<QObject> m_source;
};

using ShMimeData = std::shared_ptr<TSharedMimeData const>;
Q_DECLARE_METATYPE(ShMimeData)

// The drop event of the second pass; it keeps its copy alive while the drop runs. The drag is over by
// then: its source is Data()->Source(), never QDropEvent::source().
class TPostedDropEvent : public QDropEvent
{
public:
  explicit TPostedDropEvent(ShMimeData data);
  ~TPostedDropEvent() override;

  ShMimeData const& Data() const { return m_data; }

private:
  ShMimeData m_data;
};

class TDropHandler
{
public:
  // target: the object whose `_PostedDropEvent(ShMimeData)` slot runs the second pass.
  TDropHandler(QObject* target, QDropEvent* event);

  // First pass: copies the drop, posts the copy to the target and accepts the event: true, the caller
  // returns. Second pass (a TPostedDropEvent): false, the caller carries out the drop. When the target
  // dies before the posted call runs, the drop is dropped.
  bool Accept();
  // The copy: the posted one on the second pass, the one sent after Accept on the first.
  ShMimeData const& Data() const { return m_data; }

private:
  QPointer<QObject> m_target;
  QDropEvent* m_event;
  ShMimeData m_data;
  bool m_secondPass = false;
};

// Copies every format of `from` into `to`, images and colours by value.
void CopyMimeFormats(QMimeData const& from, QMimeData& to);
// A copy of any mime data that outlives it: a TMimeData's Clone, else a TMimeData with every format.
std::unique_ptr<QMimeData> CopyMimeData(QMimeData const& data);
