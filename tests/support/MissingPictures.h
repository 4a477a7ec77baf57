#pragma once

#include <QLatin1String>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace test_support
{
// While one lives (main thread), the addresses of the resource pictures the framework reports
// missing on its "Log.Images" category, in the order reported; every message also goes on to the
// handler installed before. The framework reports each address once per process.
class TMissingPictures
{
public:
  TMissingPictures() : m_previous(qInstallMessageHandler(&TMissingPictures::Handle))
  {
    Addresses().clear();
    Previous() = m_previous;
  }
  ~TMissingPictures() { qInstallMessageHandler(m_previous); }
  TMissingPictures(TMissingPictures const&) = delete;
  TMissingPictures& operator=(TMissingPictures const&) = delete;

  QStringList const& addresses() const { return Addresses(); }

private:
  static QStringList& Addresses()
  {
    static QStringList addresses;
    return addresses;
  }
  static QtMessageHandler& Previous()
  {
    static QtMessageHandler previous = nullptr;
    return previous;
  }
  static void Handle(QtMsgType type, QMessageLogContext const& context, QString const& text)
  {
    QString const prefix = QStringLiteral("Missing image resource ");
    if (type == QtWarningMsg && context.category &&
        QLatin1String(context.category) == QLatin1String("Log.Images") && text.startsWith(prefix))
      Addresses() << text.mid(prefix.size());
    if (Previous())
      Previous()(type, context, text);
  }

  QtMessageHandler m_previous;
};
} // namespace test_support
