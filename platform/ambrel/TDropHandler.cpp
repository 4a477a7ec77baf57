#include "platform/ambrel/TDropHandler.h"

#include "core/runtime/LogCategories.h"
#include "platform/ambrel/TMimeData.h"

#include <QColor>
#include <QImage>
#include <QLoggingCategory>
#include <QMetaObject>

namespace
{
QString const kImageFormat = QStringLiteral("application/x-qt-image");
QString const kColorFormat = QStringLiteral("application/x-color");

void RegisterDropType()
{
  static int const id = qRegisterMetaType<ShMimeData>("ShMimeData");
  Q_UNUSED(id);
}
} // namespace

void CopyMimeFormats(QMimeData const& from, QMimeData& to)
{
  // An image or colour set by value reads back as no bytes through data(): copy those by value.
  if (from.hasImage())
    to.setImageData(from.imageData());
  if (from.hasColor())
    to.setColorData(from.colorData());
  for (QString const& format : from.formats())
  {
    if (format == kImageFormat || format == kColorFormat)
      continue;
    to.setData(format, from.data(format));
  }
}

std::unique_ptr<QMimeData> CopyMimeData(QMimeData const& data)
{
  if (auto const* const own = qobject_cast<TMimeData const*>(&data))
    return own->Clone();
  auto copy = std::make_unique<TMimeData>();
  CopyMimeFormats(data, *copy);
  return copy;
}

TSharedMimeData::TSharedMimeData(QDropEvent const& event)
    : m_mimeData(event.mimeData() ? CopyMimeData(*event.mimeData()) : std::make_unique<TMimeData>()),
      m_position(event.posF()), m_possibleActions(event.possibleActions()),
      m_proposedAction(event.proposedAction()), m_dropAction(event.dropAction()),
      m_buttons(event.mouseButtons()), m_modifiers(event.keyboardModifiers()), m_source(event.source())
{
}

TSharedMimeData::~TSharedMimeData() = default;

TPostedDropEvent::TPostedDropEvent(ShMimeData data)
    : QDropEvent(data->Position(), data->PossibleActions(), data->MimeData(), data->Buttons(),
                 data->Modifiers()),
      m_data(std::move(data))
{
  // The constructor proposes the platform's action for the modifiers; the drop proposed its own.
  default_action = m_data->ProposedAction();
  setDropAction(m_data->DropAction());
}

TPostedDropEvent::~TPostedDropEvent() = default;

TDropHandler::TDropHandler(QObject* target, QDropEvent* event) : m_target(target), m_event(event)
{
  if (auto const* const posted = dynamic_cast<TPostedDropEvent const*>(event))
  {
    m_secondPass = true;
    m_data = posted->Data();
  }
}

bool TDropHandler::Accept()
{
  if (m_secondPass)
  {
    // The drop's data request: a payload whose files are made only when dropped answers it through
    // its invokable "ProduceData(int)"; one that cannot make them leaves nothing to drop.
    auto* const own = m_data ? const_cast<QMimeData*>(m_data->MimeData()) : nullptr;
    if (!own || own->metaObject()->indexOfMethod("ProduceData(int)") < 0)
      return false;
    bool produced = false;
    QMetaObject::invokeMethod(own, "ProduceData", Qt::DirectConnection, Q_RETURN_ARG(bool, produced),
                              Q_ARG(int, 0));
    return !produced;
  }
  RegisterDropType();
  m_data = std::make_shared<TSharedMimeData const>(*m_event);
  m_event->accept();
  if (!m_target || !QMetaObject::invokeMethod(m_target.data(), "_PostedDropEvent", Qt::QueuedConnection,
                                              Q_ARG(ShMimeData, m_data)))
    qCWarning(LogEvents()).noquote() << "a drop has no second pass: no _PostedDropEvent on"
                                     << m_target.data();
  return true;
}
