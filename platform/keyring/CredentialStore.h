// The system's credential store: one secret per host and user name of a service, kept by the
// Secret Service on the session bus (attributes "service" = the program's name, "host", "user").
// Every call gives up after 2 s and answers "not reachable" when no Secret Service answers or
// libsecret is missing. Main thread; the calls run their own event loop and touch no other.
#pragma once

#include <QByteArray>

enum class ECredentialResult : int
{
  EDone = 0,       // stored, or found
  ENotFound = 1,   // the store answered: no such entry
  EUnreachable = 2 // no store answered in time
};

// Stores or replaces the password of the host and user.
ECredentialResult StoreCredential(QByteArray const& host, QByteArray const& user, QByteArray const& password);
// The password of the host and user in password (empty unless found).
ECredentialResult LookupCredential(QByteArray const& host, QByteArray const& user, QByteArray& password);
