#include "platform/keyring/CredentialStore.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QString>

#include <libsecret/secret.h>

#include <chrono>
#include <type_traits>

namespace
{
constexpr auto kTimeout = std::chrono::seconds(2);

// libsecret is loaded by the first call: a start does not load it and the GIO libraries it brings.
// The GIO and GObject functions come from the libraries it loads.
struct TSecretFunctions
{
  bool available = false;
  decltype(&secret_password_store) store = nullptr;
  decltype(&secret_password_store_finish) storeFinish = nullptr;
  decltype(&secret_password_lookup) lookup = nullptr;
  decltype(&secret_password_lookup_finish) lookupFinish = nullptr;
  decltype(&secret_password_free) free = nullptr;
  decltype(&g_cancellable_new) cancellableNew = nullptr;
  decltype(&g_cancellable_cancel) cancellableCancel = nullptr;
  decltype(&g_object_ref) objectRef = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
};

TSecretFunctions const& Secret()
{
  static TSecretFunctions const functions = []
  {
    TSecretFunctions f;
    // Kept loaded until the process ends: GObject types cannot be unloaded.
    static QLibrary* const library = new QLibrary(QStringLiteral("secret-1"), 0);
    if (!library->load())
      return f;
    auto bind = [](auto& slot, char const* name)
    { slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->resolve(name)); };
    bind(f.store, "secret_password_store");
    bind(f.storeFinish, "secret_password_store_finish");
    bind(f.lookup, "secret_password_lookup");
    bind(f.lookupFinish, "secret_password_lookup_finish");
    bind(f.free, "secret_password_free");
    bind(f.cancellableNew, "g_cancellable_new");
    bind(f.cancellableCancel, "g_cancellable_cancel");
    bind(f.objectRef, "g_object_ref");
    bind(f.objectUnref, "g_object_unref");
    f.available = f.store && f.storeFinish && f.lookup && f.lookupFinish && f.free && f.cancellableNew &&
                  f.cancellableCancel && f.objectRef && f.objectUnref;
    return f;
  }();
  return functions;
}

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
  GCancellable* cancellable = Secret().cancellableNew();
  GAsyncResult* result = nullptr;
  bool timedOut = false;

  TCall() { g_main_context_push_thread_default(context); }
  ~TCall()
  {
    if (result)
      Secret().objectUnref(result);
    Secret().objectUnref(cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }
  TCall(TCall const&) = delete;
  TCall& operator=(TCall const&) = delete;

  static void Done(GObject*, GAsyncResult* result, gpointer data)
  {
    static_cast<TCall*>(data)->result = static_cast<GAsyncResult*>(Secret().objectRef(result));
  }

  void Wait()
  {
    auto const deadline = std::chrono::steady_clock::now() + kTimeout;
    while (!result)
    {
      if (std::chrono::steady_clock::now() >= deadline)
      {
        timedOut = true;
        Secret().cancellableCancel(cancellable);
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
  if (!Secret().available)
    return ECredentialResult::EUnreachable;
  TCall call;
  Secret().store(Schema(), SECRET_COLLECTION_DEFAULT, label.constData(), password.constData(),
                 call.cancellable, &TCall::Done, &call, "service", service.constData(), "host",
                 host.constData(), "user", user.constData(), nullptr);
  call.Wait();
  GError* error = nullptr;
  bool const stored = Secret().storeFinish(call.result, &error);
  if (!stored || call.timedOut)
    return Unreachable(error);
  return ECredentialResult::EDone;
}

ECredentialResult LookupCredential(QByteArray const& host, QByteArray const& user, QByteArray& password)
{
  password.clear();
  QByteArray const service = ServiceName();
  if (!Secret().available)
    return ECredentialResult::EUnreachable;
  TCall call;
  Secret().lookup(Schema(), call.cancellable, &TCall::Done, &call, "service", service.constData(), "host",
                  host.constData(), "user", user.constData(), nullptr);
  call.Wait();
  GError* error = nullptr;
  gchar* const found = Secret().lookupFinish(call.result, &error);
  if (error || call.timedOut)
  {
    if (found)
      Secret().free(found);
    return Unreachable(error);
  }
  if (!found)
    return ECredentialResult::ENotFound;
  password = QByteArray(found);
  Secret().free(found);
  return ECredentialResult::EDone;
}
