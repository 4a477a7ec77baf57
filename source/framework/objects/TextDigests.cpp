#include "source/framework/objects/TextDigests.h"

#include "core/runtime/TextEncodings.h"

#include <QCryptographicHash>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace Tolvarine
{
bool Base64EncodeString(String& text)
{
  if (text.isEmpty())
    return false;
  // A copy, so that a failure leaves a 16-bit text in its own width.
  String narrow(text);
  char8 const* bytes = narrow.text8();
  auto const count = static_cast<unsigned int>(narrow.length());
  // Four characters for every three bytes begun; the String counts in int32.
  uint64_t const encodedSize = 4u * ((uint64_t(count) + 2u) / 3u);
  if (encodedSize > uint64_t(INT32_MAX))
    return false;
  std::unique_ptr<char[]> encoded(new (std::nothrow) char[ComputeBase64EncodeOutputBufferSize(count)]);
  if (!encoded)
    return false;
  unsigned int const written = EncodeBase64(bytes, count, encoded.get());
  text.assign(encoded.get(), static_cast<int32>(written), false);
  // assign keeps the old text when it finds no room.
  return text.length() == static_cast<int32>(written) && !text.isWide();
}

void MD5Digest(ConstString const& text, uint8_t digest[kMD5DigestSize])
{
  QCryptographicHash hash(QCryptographicHash::Md5);
  if (text.isWide())
  {
    String narrow(text);
    hash.addData(narrow.text8(), narrow.length());
  }
  else if (!text.isEmpty())
    hash.addData(text.text8(), text.length());
  QByteArray const result = hash.result();
  std::memcpy(digest, result.constData(), kMD5DigestSize);
}
} // namespace Tolvarine
