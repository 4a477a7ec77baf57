// The attribute persistence of the Cm object classes below the attribute trees: their headers cannot
// see FAttributes, so their Store and Restore live here.
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/modules/FComponentRegistry.h"
#include "source/framework/objects/CmContainer.h"
#include "source/framework/objects/CmRegularExpression.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/objects/CmUID.h"
#include "source/framework/objects/FFileType.h"
#include "source/framework/objects/FNPath.h"

namespace Tolvarine
{
namespace
{
bool StoreClassID(FAttributes* attributes, FUID const& id)
{
  char hex[33] = {};
  id.toString(hex);
  String wide(hex);
  wide.toWideString(kCP_Utf8);
  return attributes->SetString16("GUID", wide.text16(), true);
}

bool RestoreClassID(FAttributes* attributes, FUID& id)
{
  char16 const* text = attributes->GetStringData("GUID");
  if (!text)
    return false;
  String narrow(text);
  return narrow.toMultiByte(kCP_Utf8) && id.fromString(narrow.text8());
}

IPersistent* PersistenceOf(FUnknown* delegate)
{
  return delegate ? QueryInterface<IPersistent>(delegate) : nullptr;
}
} // namespace

bool CmContainer::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  if (m_ownership != kReferencing)
    attributes->SetInt("ownership", m_ownership);
  bool appended = true;
  std::unique_ptr<CmIterator> it(NewIterator());
  while (appended && !it->IsDone())
    appended = attributes->AppendObject("obj", it->Next(), false);
  return appended;
}

bool CmContainer::Restore(FAttributes* attributes)
{
  if (!attributes)
    return false;
  m_ownership = kReferencing;
  int16 mode = 0;
  if (!attributes->GetInt16("ownership", mode))
    mode = 0;
  while (CmObject* object = attributes->NextObject("obj"))
  {
    // The reference NextObject added passes to a counting container; a referencing one holds none.
    bool const added = Add(object);
    if (!added || (mode != kOwning && mode != kShared))
      object->release();
  }
  m_ownership = uint16(mode);
  return true;
}

bool CmString::Store(FAttributes* attributes) const
{
  return attributes && attributes->SetString("s", *this, false);
}

bool CmString::Restore(FAttributes* attributes)
{
  return attributes && attributes->GetString("s", *this);
}

bool CmRegularExpression::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  String wide(m_expression);
  if (!wide.isEmpty())
    attributes->SetString16("Expression", wide.text16(), true);
  attributes->SetInt("CaseSensitive", m_caseSensitive ? 1 : 0);
  return true;
}

bool CmRegularExpression::Restore(FAttributes* attributes)
{
  if (!attributes)
    return false;
  if (char16 const* text = attributes->GetStringData("Expression"))
    m_expression.assign(text);
  attributes->GetBool("CaseSensitive", m_caseSensitive);
  return true;
}

bool CmUID::Store(FAttributes* attributes) const
{
  return attributes && StoreClassID(attributes, *this);
}

bool CmUID::Restore(FAttributes* attributes)
{
  return attributes && RestoreClassID(attributes, *this);
}

bool CmDelegatingUnknown::Store(FAttributes* attributes) const
{
  IPersistent* persistent = attributes ? PersistenceOf(m_delegate) : nullptr;
  if (!persistent)
    return false;
  TUID id = {};
  bool stored = persistent->getClassID(id) == kResultOk;
  if (stored)
  {
    StoreClassID(attributes, FUID::FromBytes(id));
    auto* tree = new FAttributes;
    stored =
        persistent->saveAttributes(tree) == kResultOk && attributes->SetAttributes("ObjData", tree, true);
    if (!stored)
      tree->release();
  }
  persistent->release();
  return stored;
}

bool CmDelegatingUnknown::Restore(FAttributes* attributes)
{
  FUID id;
  if (!attributes || !RestoreClassID(attributes, id))
    return false;
  AdoptDelegate(FComponentRegistry::Instance()->createByClassID(id));
  IPersistent* persistent = PersistenceOf(m_delegate);
  if (!persistent)
    return false;
  FAttributes* data = attributes->GetAttributes("ObjData");
  bool const restored = data && persistent->loadAttributes(data) == kResultOk;
  persistent->release();
  return restored;
}

bool CmDate::Store(FAttributes* attributes) const
{
  return attributes && attributes->SetInt("Julian", m_julian);
}

bool CmDate::Restore(FAttributes* attributes)
{
  return attributes && attributes->GetUInt32("Julian", m_julian);
}

bool CmTime::Store(FAttributes* attributes) const
{
  return attributes && attributes->SetInt("Seconds", m_seconds);
}

bool CmTime::Restore(FAttributes* attributes)
{
  return attributes && attributes->GetInt64("Seconds", m_seconds);
}
bool FFileType::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  if (macType != 0)
    attributes->SetInt("MacType", int64(macType));
  if (!dosType.isEmpty())
    attributes->SetString("DosType", dosType, true);
  if (!unixType.isEmpty())
    attributes->SetString("UnixType", unixType, true);
  if (!displayName.isEmpty())
    attributes->SetString("Name", displayName, true);
  return true;
}

bool FFileType::Restore(FAttributes* attributes)
{
  if (!attributes)
    return false;
  attributes->GetUInt32("MacType", macType);
  attributes->GetString("DosType", dosType);
  attributes->GetString("UnixType", unixType);
  attributes->GetString("Name", displayName);
  return true;
}

namespace
{
// A stored folder of path type 1 used "\" as its separator.
void ConvertStoredFolder(String& folder, int32 pathType)
{
  folder.toWideString(kCP_Default);
  if (pathType == 1)
    folder.replaceChars16(u"\\", u'/');
}
} // namespace

bool FUrl::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  attributes->SetString("Protocol", m_protocol, true);
  attributes->SetString("Host", m_host, true);
  attributes->SetInt("Port", m_port);
  if (!m_file.isEmpty())
    attributes->SetString("File", m_file, true);
  if (!m_user.isEmpty())
    attributes->SetString("User", m_user, true);
  // The password is never stored.
  return true;
}

bool FUrl::Restore(FAttributes* attributes)
{
  if (!attributes)
    return false;
  attributes->GetString("Protocol", m_protocol);
  attributes->GetString("Host", m_host);
  attributes->GetString("File", m_file);
  attributes->GetString("User", m_user);
  attributes->GetString("Password", m_password);
  int32 port = m_port;
  if (attributes->GetInt32("Port", port))
  {
    // Outside 16 bits the stored number would name another port.
    m_portRefused = port < 0 || port > 65535;
    m_port = m_portRefused ? uint16(0) : uint16(port);
  }
  composePath();
  return true;
}

bool FNPath::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  if (!m_name.isEmpty())
    attributes->SetString("Name", m_name, true);
  if (!m_folder.isEmpty())
    attributes->SetString("Path", m_folder, true);
  if (m_kind != 0)
    attributes->SetInt("Type", m_kind);
  if (!isFolder() && m_fileType.isKnown())
    attributes->SetMember("FileType", &m_fileType);
  attributes->SetInt("PathType", 2);
  return true;
}

bool FNPath::Restore(FAttributes* attributes)
{
  if (!attributes)
    return false;
  m_name = String();
  m_folder = String();
  attributes->GetString("Name", m_name);
  attributes->GetString("Path", m_folder);
  m_kind = 0;
  attributes->GetInt16("Type", m_kind);
  if (!isFolder())
    attributes->RestoreMember("FileType", &m_fileType);
  int32 pathType = 1;
  attributes->GetInt32("PathType", pathType);
  ConvertStoredFolder(m_folder, pathType);
  m_name.toWideString(kCP_Default);
  closeFolder();
  return true;
}
} // namespace Tolvarine
