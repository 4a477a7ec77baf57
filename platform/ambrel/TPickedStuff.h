// TPickedStuff: what the user picked in a picker menu or a selection list (files, in the order they
// were offered), and TPickedStuffDelivery, which hands it to whoever asked. Plain values; delivery
// happens on the main thread.
#pragma once

#include "core/files/TFileName.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class TDocFactory;
class TDocument;

struct TPickedStuff
{
  QList<TFileName> files;

  bool IsEmpty() const { return files.isEmpty(); }
  int Count() const { return files.size(); }
  // The picked files' names, in order.
  QStringList CollectFileNames() const;

  // The documents of the picked files that the factory's kind opens, in order: an open document
  // answers itself, any other file is opened without a window. openedHere (may be null) tells, per
  // document, whether it was opened by this call, so that the caller can close it again. Files that
  // fail to open are left out (the user was told). Nothing without an application document manager.
  QList<TDocument*> CollectDocuments(TDocFactory const* factory, QList<bool>* openedHere = nullptr) const;
};

class TPickedStuffDelivery
{
public:
  using TReceive = std::function<void(TPickedStuff const&)>;

  TPickedStuffDelivery() = default;
  // The receiver guards the call: when it is gone by delivery time, nothing is delivered.
  TPickedStuffDelivery(QObject* receiver, TReceive receive);

  bool IsValid() const { return m_receiver && m_receive; }

  // Hands the picked set over on the next pass of the event loop (a menu that triggered it has closed
  // by then); nothing when the delivery is not valid.
  void Post(TPickedStuff const& picked) const;

private:
  QPointer<QObject> m_receiver;
  TReceive m_receive;
};
