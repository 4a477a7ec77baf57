// What a caller of the native file system meets: a file, an http resource through a proxy and a
// redirect, and an https resource, each named by a URL and read through the stream openForRead gives.
#include "source/framework/files/FStream.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/web/HttpPeer.h"
#include "source/framework/web/TestAuthority.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Tolvarine
{
namespace
{
// The body, or "(not opened)".
std::string ReadThroughFileSystem(std::string const& text)
{
  auto* url = new FUrl(String(text.c_str()));
  FNFileSystem* files = FNFileSystem::instance();
  FStream* stream = files->openForRead(*url, 1, nullptr);
  std::string body = "(not opened)";
  if (stream)
  {
    body.clear();
    char buffer[4096];
    for (int64 got = 0; (got = stream->readRaw(buffer, sizeof buffer)) > 0;)
      body.append(buffer, size_t(got));
    EXPECT_TRUE(files->closeStream(stream));
  }
  url->release();
  return body;
}

TEST(UrlFetchTest, AFileAnHttpAndAnHttpsResourceThroughTheFileSystem)
{
  if (!std::filesystem::exists("/usr/bin/python3"))
    GTEST_SKIP() << "skipped: package python3 missing";
  if (std::system("command -v openssl > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "skipped: package openssl missing";
  ASSERT_TRUE(MakeWebReady());
  static bool const fileHandler = RunInitProcedure("FUrlFileHandler");
  ASSERT_TRUE(fileHandler);

  QTemporaryDir folder;
  QFile file(folder.filePath("a b.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("on disk");
  file.close();
  EXPECT_EQ(ReadThroughFileSystem("file://" + folder.path().toStdString() + "/a%20b.txt"), "on disk");

  // The proxy answers the first request with a redirect and the second with the body.
  THttpPeer proxy({"HTTP/1.0 302 Found\r\nLocation: http://localhost:9/moved.txt\r\n\r\n",
                   "HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\nproxied!"});
  ASSERT_NE(proxy.Port(), 0);
  {
    TProxyDefaults const defaults(proxy.Port());
    EXPECT_EQ(ReadThroughFileSystem("http://localhost:9/first.txt"), "proxied!");
  }
  EXPECT_EQ(proxy.Kept("request1").rfind("GET http://localhost:9/moved.txt HTTP/1.0\r\n", 0), 0u);

  TTestAuthority const authority;
  ASSERT_TRUE(authority.Made());
  THttpPeer server({"HTTP/1.0 200 OK\r\n\r\nsealed"}, authority.ServerOptions("localhost"));
  ASSERT_NE(server.Port(), 0);
  setenv("SSL_CERT_FILE", authority.Path("ca.pem").c_str(), 1);
  setenv("SSL_CERT_DIR", authority.Path("no-such-folder").c_str(), 1);
  EXPECT_EQ(ReadThroughFileSystem("https://localhost:" + std::to_string(server.Port()) + "/sealed.txt"),
            "sealed");
  unsetenv("SSL_CERT_FILE");
  unsetenv("SSL_CERT_DIR");
  EXPECT_EQ(server.Kept("raw0").find("sealed.txt"), std::string::npos);
}
} // namespace
} // namespace Tolvarine
