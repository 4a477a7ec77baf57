// Collects what reaches Qt's message handler while an instance lives; one instance at a time.
// Messages may come from any thread.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <vector>

// Records Qt log output so that a test can look at it afterwards. The constructor registers a
// static handler, which finds the live object through one shared pointer and appends a record to
// its vector under the mutex; the destructor puts the former handler back. Readers get copies
// taken under the same mutex. Nothing is passed on to the former handler meanwhile.
struct TCapturedMessage
{
  QtMsgType type;
  QByteArray category;
  QString text;
  bool hasFileOrLine;
};

class TMessageCapture
{
public:
  TMessageCapture()
  {
    // Set before the handler is installed, since Handle drops messages while the pointer is null.
    Instance() = this;
    m_previous = qInstallMessageHandler(&TMessageCapture::Handle);
  }
  ~TMessageCapture()
  {
    qInstallMessageHandler(m_previous);
    Instance() = nullptr;
  }
  TMessageCapture(TMessageCapture const&) = delete;
  TMessageCapture& operator=(TMessageCapture const&) = delete;

  std::vector<TCapturedMessage> Messages() const
  {
    QMutexLocker lock(&m_mutex);
    return m_messages;
  }
  std::vector<QString> Texts() const
  {
    std::vector<QString> texts;
    for (TCapturedMessage const& message : Messages())
      texts.push_back(message.text);
    return texts;
  }
  void Clear()
  {
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
  }

private:
  static TMessageCapture*& Instance()
  {
    static TMessageCapture* instance = nullptr;
    return instance;
  }
  static void Handle(QtMsgType type, QMessageLogContext const& context, QString const& text)
  {
    TMessageCapture* self = Instance();
    if (self == nullptr)
      return;
    QMutexLocker lock(&self->m_mutex);
    self->m_messages.push_back(
        {type, QByteArray(context.category), text, context.file != nullptr || context.line != 0});
  }

  QtMessageHandler m_previous = nullptr;
  mutable QMutex m_mutex;
  std::vector<TCapturedMessage> m_messages;
};
