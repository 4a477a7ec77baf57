#include "platform/keyring/CredentialStore.h"

#include <QCoreApplication>
#include <QString>

#include <libsecret/secret.h>

#include <chrono>

namespace
{
constexpr auto kTimeout = std::chrono::seconds(2);

SecretSchema const* Schema()
{
  // Matched by its attributes alone, so that secret-tool and other tools find the entries.
  static SecretSchema const schema = {"org.varnelo.Credential",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

QByteArray ServiceName()
{
  QString const name = QCoreApplication::applicationName();
  return name.isEmpty() ? QByteArrayLiteral("varnelo") : name.toUtf8();
}

// One asynchronous call on a private main context, run until it answers or the time is up; then it
// is cancelled and its answer (the cancellation) awaited, which libsecret gives at once.
struct TCall
{
  GMainContext* context = g_main_context_new();
  GCancellable* cancellable = g_cancellable_new();
  GAsyncResult* result = nullptr;
  bool timedOut = false;

  TCall() { g_main_context_push_thread_default(context); }
  ~TCall()
  {
    if (result)
      g_object_unref(result);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }
  TCall(TCall const&) = delete;
  TCall& operator=(TCall const&) = delete;

  static void Done(GObject*, GAsyncResult* result, gpointer data)
  {
    static_cast<TCall*>(data)->result = G_ASYNC_RESULT(g_object_ref(result));
  }

  void Wait()
  {
    auto const deadline = std::chrono::steady_clock::now() + kTimeout;
    while (!result)
    {
      if (std::chrono::steady_clock::now() >= deadline)
      {
        timedOut = true;
        g_cancellable_cancel(cancellable);
        while (!result)
          g_main_context_iteration(context, TRUE);
        return;
      }
      if (!g_main_context_iteration(context, FALSE))
        g_usleep(1000);
    }
  }
};

ECredentialResult Unreachable(GError* error)
{
  if (error)
    g_error_free(error);
  return ECredentialResult::EUnreachable;
}
} // namespace

ECredentialResult StoreCredential(QByteArray const& host, QByteArray const& user, QByteArray const& password)
{
  QByteArray const service = ServiceName();
  QByteArray const label = service + " " + user + "@" + host;
  TCall call;
  secret_password_store(Schema(), SECRET_COLLECTION_DEFAULT, label.constData(), password.constData(),
                        call.cancellable, &TCall::Done, &call, "service", service.constData(), "host",
                        host.constData(), "user", user.constData(), nullptr);
  call.Wait();
  GError* error = nullptr;
  bool const stored = secret_password_store_finish(call.result, &error);
  if (!stored || call.timedOut)
    return Unreachable(error);
  return ECredentialResult::EDone;
}

ECredentialResult LookupCredential(QByteArray const& host, QByteArray const& user, QByteArray& password)
{
  password.clear();
  QByteArray const service = ServiceName();
  TCall call;
  secret_password_lookup(Schema(), call.cancellable, &TCall::Done, &call, "service", service.constData(),
                         "host", host.constData(), "user", user.constData(), nullptr);
  call.Wait();
  GError* error = nullptr;
  gchar* const found = secret_password_lookup_finish(call.result, &error);
  if (error || call.timedOut)
  {
    if (found)
      secret_password_free(found);
    return Unreachable(error);
  }
  if (!found)
    return ECredentialResult::ENotFound;
  password = QByteArray(found);
  secret_password_free(found);
  return ECredentialResult::EDone;
}

ECredentialResult ClearCredential(QByteArray const& host, QByteArray const& user)
{
  QByteArray const service = ServiceName();
  TCall call;
  secret_password_clear(Schema(), call.cancellable, &TCall::Done, &call, "service", service.constData(),
                        "host", host.constData(), "user", user.constData(), nullptr);
  call.Wait();
  GError* error = nullptr;
  bool const cleared = secret_password_clear_finish(call.result, &error);
  if (error || call.timedOut)
    return Unreachable(error);
  return cleared ? ECredentialResult::EDone : ECredentialResult::ENotFound;
}
