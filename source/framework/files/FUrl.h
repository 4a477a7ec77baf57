// The framework's URL: a path that also holds the parts protocol://user:password@host:port/file. It
// parses URL texts with its own rules (not QUrl's), composes its folder, name and kind from the parts,
// escapes names, persists itself without the password and finds the handler of its protocol in the
// URL handler registry (FUrlHandler.h). Counted like every path; one thread at a time.
#pragma once

#include "source/framework/objects/FPath.h"

namespace Tolvarine
{
class FUrlHandler;

class FUrl : public FPath
{
public:
  // Parses the text; parsing never fails, missing parts stay empty.
  explicit FUrl(String const& text = String());
  // Copies the parts and the kind; the copy resolves a handler of its own when the other has one.
  FUrl(FUrl const& other);
  // Host and file are trimmed of white space, then the path parts are composed.
  FUrl(char8 const* protocol, char8 const* host, uint16 port, String const& file, String const& user,
       String const& password);
  FUrl& operator=(FUrl const&) = delete;
  ~FUrl() override;

  FClassID className() const override { return "FUrl"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FUrl") || (askBaseClass && FPath::isTypeOf(s, true));
  }
  // All six parts equal, case-sensitive; only against another URL.
  bool IsEqual(CmObject const* other) const override;
  // The archive and attribute forms never hold the password.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FUrl* Clone() const override { return new FUrl(*this); }

  // The name is escaped first.
  void setName(String const& name) override;
  // Appends the escaped name to the file ("/" after a folder), then composes again.
  void descend(String const& name, int16 kind) override;
  // Cuts the file after its last "/" but one; false with an empty file.
  bool ascend() override;
  bool isRoot() const override { return m_file.isEmpty(); }
  // The URL text: never the user or the password.
  void getFullPath(String& fullPath) const override;

  // The first registry entry of this protocol whose create function gives a handler; true when the
  // URL has one. A URL whose port was refused gets none.
  bool resolveHandler();
  // Null until resolved; owned by the URL.
  FUrlHandler* getHandler() const { return m_handler; }

  String const& getProtocol() const { return m_protocol; }
  String const& getHost() const { return m_host; }
  uint16 getPort() const { return m_port; }
  String const& getFile() const { return m_file; }
  String const& getUser() const { return m_user; }
  String const& getPassword() const { return m_password; }
  // A port outside 1-65535 in the parsed text: the port is 0 and every open of the URL fails.
  bool portRefused() const { return m_portRefused; }

  // Letters, digits and "-./_~&+=?" stay; every other UTF-8 byte becomes "%" and two lower-case hex
  // digits. The result is trimmed.
  static void escape(String& text);
  // "%" and two hex digits become that byte; a "%" not followed by two hex digits, and "%00", stay.
  static void unescape(String& text);

  static MetaClass metaClass;

private:
  void parse(String const& text);
  void composePath();

  FUrlHandler* m_handler = nullptr;
  String m_protocol;
  String m_host;
  uint16 m_port = 0;
  String m_file;
  String m_user;
  String m_password;
  bool m_portRefused = false;
};
} // namespace Tolvarine
