/*
 * Maps real temporary files into memory and checks the views against the bytes on disk. A mapping
 * is built from an open TFile or from a name with open flags, either with a first view or without
 * one; further views are created, moved, shared by reference count and closed. Other tests write
 * through the mapping, grow the file and remap it, after which earlier addresses must not be used.
 * The last test covers constructors that throw and what they leave on disk.
 */
#include "core/files/TMemoryMappedFile.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
class TMemoryMappedFileTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  TFileName Name(char const* title) const { return TFileName(m_dir.filePath(title)); }
  // A file of n bytes, byte i holding i % 251.
  TFileName MakeFile(char const* title, int n) const
  {
    QByteArray bytes(n, 0);
    // 251 is below 256 and does not divide the page size, so bytes at page starts differ: offset 0
    // holds 0 and offset 4096 holds 80. A view that starts at the wrong page or offset therefore
    // shows a wrong value.
    for (int i = 0; i < n; ++i)
      bytes[i] = static_cast<char>(i % 251);
    QFile file(m_dir.filePath(title));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), n);
    return Name(title);
  }
  // Converts the UTF-16 text so that gtest can compare and print it.
  static std::string Message(TException const& e) { return QString::fromUtf16(e.GetMessage()).toStdString(); }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TMemoryMappedFileTest, MapsTheWholeFileOrTheGivenSize)
{
  TFileName const name = MakeFile("peaks.gpk", 10000);
  TFile file(name, TFile::kReadOnly);
  // A size of 0 maps the whole file, and true creates the first view at once.
  TMemoryMappedFile whole(file, true, 0);
  EXPECT_EQ(whole.GetKind(), TFileObject::EMemoryMappedFile);
  EXPECT_EQ(whole.GetFileSize(), 10000);
  EXPECT_EQ(whole.GetSize(), 10000);
  EXPECT_EQ(whole.GetFileName(), name.qString());
  ASSERT_NE(whole.GetStart(), nullptr);
  unsigned char const* bytes = static_cast<unsigned char const*>(whole.GetStart());
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[9999], 9999 % 251);

  // A second mapping of the same open file is allowed. Both sizes report the 300 bytes asked for,
  // not the file's 10000.
  TMemoryMappedFile part(file, true, 300);
  EXPECT_EQ(part.GetFileSize(), 300);
  EXPECT_EQ(part.GetSize(), 300);

  // Without a first view there is no start address and the size is 0.
  TMemoryMappedFile lazy(file, false, 0);
  EXPECT_EQ(lazy.GetStart(), nullptr);
  EXPECT_EQ(lazy.GetSize(), 0);
}

TEST_F(TMemoryMappedFileTest, ViewsAtUnalignedOffsetsSeeTheRightBytes)
{
  TFileName const name = MakeFile("data.bin", 20000);
  TMemoryMappedFile mapped(name, TFile::kReadOnly, false, 0);
  // The system maps from page boundaries, so the address has to be shifted to the requested byte.
  // The view still reports 4097 as its offset, and its first byte is 4097 % 251 = 81.
  TMemoryMappedFile::TPartialView* view = mapped.CreateView(4097, 100);
  EXPECT_EQ(view->GetOffset(), 4097);
  EXPECT_EQ(view->GetSize(), 100);
  EXPECT_EQ(view->GetEndOffset(), 4197);
  EXPECT_EQ(static_cast<unsigned char*>(view->GetAddress())[0], 4097 % 251);

  // Change moves the same view object to another range, so the address fetched before is stale.
  // The new range ends at 8193 + 50 = 8243, and its last byte, index 49, is file byte 8242.
  void* moved = view->Change(8193, 50);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(view->GetAddress(), moved);
  EXPECT_EQ(view->GetOffset(), 8193);
  EXPECT_EQ(view->GetEndOffset(), 8243);
  EXPECT_EQ(static_cast<unsigned char*>(moved)[49], 8242 % 251);

  // A range beyond the end of a read-only file cannot be mapped; the view keeps its range.
  EXPECT_EQ(view->Change(19990, 100), nullptr);
  EXPECT_EQ(view->GetOffset(), 8193);
  EXPECT_EQ(static_cast<unsigned char*>(view->GetAddress())[0], 8193 % 251);
  mapped.CloseView(view);
  // That was the only view, so no start address is left.
  EXPECT_EQ(mapped.GetStart(), nullptr);
}

TEST_F(TMemoryMappedFileTest, FindElseCreateSharesCoveringViewsByReferenceCount)
{
  TFileName const name = MakeFile("shared.bin", 8192);
  TFile file(name, TFile::kReadOnly);
  TMemoryMappedFile mapped(file, true, 0);
  // The constructor's view covers 100 to 300 and is handed out again instead of a new one. It
  // starts at offset 0, so a caller who wants byte 100 must allow for the view's own offset.
  TMemoryMappedFile::TPartialView* whole = mapped.FindElseCreate(100, 200);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetOffset(), 0);
  EXPECT_EQ(whole->GetRefCount(), 2);
  EXPECT_EQ(mapped.FindElseCreate(0, 8192), whole);
  EXPECT_EQ(whole->GetRefCount(), 3);

  // Not covered (it runs past the file's end): a new view that cannot be mapped gives null.
  EXPECT_EQ(mapped.FindElseCreate(8000, 500), nullptr);

  // Three references exist: one from the constructor and two from the lookups. Two releases leave
  // the view mapped; the third removes it, after which the pointer must not be used.
  mapped.Release(whole);
  mapped.Release(whole);
  EXPECT_EQ(mapped.GetStart(), whole->GetAddress());
  mapped.Release(whole);
  EXPECT_EQ(mapped.GetStart(), nullptr);
}

TEST_F(TMemoryMappedFileTest, CloseReleasesEveryViewAndClosesTheFile)
{
  TFileName const name = MakeFile("u.bin", 4096);
  TFile file(name, TFile::kReadOnly);
  TMemoryMappedFile mapped(file, true, 0);
  // Together with the constructor's view this makes two, neither of which is released by hand.
  // Close also closes the TFile passed in by the caller.
  ASSERT_NE(mapped.CreateView(0, 10), nullptr);
  mapped.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(mapped.GetStart(), nullptr);
}

TEST_F(TMemoryMappedFileTest, WritesThroughTheMappingReachTheFile)
{
  TFileName const name = MakeFile("w.bin", 5000);
  {
    // The block ends the mapping before the file is read back. Flags of 0 open an existing file
    // for reading and writing.
    TMemoryMappedFile mapped(name, 0, true, 0);
    std::memcpy(static_cast<char*>(mapped.GetStart()) + 4000, "mapped", 6);
    mapped.FlushViews();
  }
  QFile check(name.qString());
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  QByteArray const bytes = check.readAll();
  ASSERT_EQ(bytes.size(), 5000);
  EXPECT_EQ(bytes.mid(4000, 6), QByteArray("mapped"));
}

// The mapping shows the file that is open, not whatever file carries its name by then.
TEST_F(TMemoryMappedFileTest, MapsTheOpenFileEvenAfterAnotherTookItsName)
{
  for (int flags : {int(TFile::kReadOnly), int(TFile::kReadWrite), int(TFile::kWriteOnly)})
  {
    SCOPED_TRACE(flags);
    TFileName const name = MakeFile("open.bin", 300);
    TFile file(name, flags);
    // The open handle follows the renamed file, while a new file full of 'x' takes the old name.
    // Mapping by name would show 'x' at byte 7 instead of 7, or instead of 0 for the truncated
    // file.
    ASSERT_TRUE(QFile::rename(name.qString(), m_dir.filePath("moved.bin")));
    QFile other(name.qString());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(300, 'x'));
    other.close();

    // A write-only file is truncated on opening: it is grown to the view, with zeros.
    TMemoryMappedFile mapped(file, true, 300);
    ASSERT_NE(mapped.GetStart(), nullptr);
    auto const* bytes = static_cast<unsigned char const*>(mapped.GetStart());
    EXPECT_EQ(bytes[7], flags == TFile::kWriteOnly ? 0 : 7);
    EXPECT_NE(bytes[7], 'x');
    if (flags != TFile::kReadOnly)
    {
      static_cast<char*>(mapped.GetStart())[0] = 'm';
      mapped.FlushViews();
      // The write must arrive in the renamed file, which is the one that was opened.
      QFile moved(m_dir.filePath("moved.bin"));
      ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
      EXPECT_EQ(moved.read(1), QByteArray("m"));
    }
    // The next pass uses both names again, so the mapping is closed and both files are removed.
    mapped.Close();
    ASSERT_TRUE(QFile::remove(m_dir.filePath("moved.bin")));
    ASSERT_TRUE(QFile::remove(name.qString()));
  }
}

TEST_F(TMemoryMappedFileTest, ViewBeyondTheEndOfAWritableFileGrowsTheFile)
{
  // Pages past the end of a file are not backed: touching them would kill the process.
  TFileName const name = MakeFile("grow.bin", 100);
  TFile file(name, 0);
  TMemoryMappedFile mapped(file, true, 9000);
  ASSERT_NE(mapped.GetStart(), nullptr);
  EXPECT_GE(file.GetSize(), 9000);
  static_cast<char*>(mapped.GetStart())[8999] = 'z';
  // Growing keeps the old content: byte 50 still holds 50.
  EXPECT_EQ(static_cast<char*>(mapped.GetStart())[50], 50);
}

TEST_F(TMemoryMappedFileTest, SetFileSizeRemapsOneViewAndZeroFillsTheGrownPart)
{
  TFileName const name = MakeFile("resize.bin", 1000);
  TFile file(name, 0);
  TMemoryMappedFile mapped(file, true, 0);
  // Marks the old bytes, so the check at index 999 can tell kept content from content that was
  // cleared or read anew.
  std::memset(mapped.GetStart(), 0x55, 1000);

  // The view already has this size, so nothing is remapped and null comes back; null does not by
  // itself mean an error.
  EXPECT_EQ(mapped.SetFileSize(1000, true, true), nullptr);

  file.SetSize(5000);
  // Dirty the grown part through the file, so that only the zero fill can clear it.
  file.Seek(1000, TFile::ESeekBegin, ECanThrow);
  std::string const junk(4000, 'j');
  file.Write(junk.data(), static_cast<unsigned>(junk.size()));

  // The second argument asks for a new view, the third for zeros in the grown part, here bytes
  // 1000 to 4999. Pointers into the old view must be replaced by the returned address.
  void* address = mapped.SetFileSize(5000, true, true);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(mapped.GetStart(), address);
  EXPECT_EQ(mapped.GetFileSize(), 5000);
  unsigned char const* bytes = static_cast<unsigned char const*>(address);
  EXPECT_EQ(bytes[999], 0x55);
  for (int i = 1000; i < 5000; ++i)
    ASSERT_EQ(bytes[i], 0) << i;

  // Two views: nothing happens.
  TMemoryMappedFile::TPartialView* second = mapped.CreateView(0, 100);
  EXPECT_EQ(mapped.SetFileSize(6000, true, true), nullptr);
  EXPECT_EQ(mapped.GetStart(), address);
  // Back to one view, which the following call needs in order to act at all.
  mapped.CloseView(second);

  // Without remap the view goes and nothing is returned.
  EXPECT_EQ(mapped.SetFileSize(0, false, false), nullptr);
  EXPECT_EQ(mapped.GetStart(), nullptr);
}

TEST_F(TMemoryMappedFileTest, FailuresThrowAndLeaveNoCreatedFileBehind)
{
  // Constructed without a name, so it is not open.
  TFile closed;
  try
  {
    TMemoryMappedFile mapped(closed, true, 0);
    FAIL() << "a closed file was mapped";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), "\nAn error occurred. This file could not be opened.");
  }

  // An empty new file cannot be mapped: the file created for it disappears again.
  TFileName const created = Name("new.bin");
  try
  {
    TMemoryMappedFile mapped(created, TFile::kCreate, true, 0);
    FAIL() << "an empty file was mapped";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), "Unknown file error: Unable to create mapped file.");
  }
  EXPECT_FALSE(QFileInfo::exists(created.qString()));

  // An existing file stays.
  TFileName const existing = MakeFile("empty.bin", 0);
  // This constructor did not create the file, so its failure must not remove it.
  EXPECT_THROW(TMemoryMappedFile(existing, 0, true, 0), TException);
  EXPECT_TRUE(QFileInfo::exists(existing.qString()));

  // Without kCreate a missing file is an error too.
  EXPECT_THROW(TMemoryMappedFile(Name("missing.bin"), TFile::kReadOnly, true, 0), TException);
}
