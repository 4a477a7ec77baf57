/*
 * Checks that RunMappedRead runs a callback over mapped file bytes and returns false when they can
 * no longer be read, instead of letting the bus error end the process. The fixture maps a whole
 * file and then shortens it, so reads beyond the cut fault. The tests read before the cut, across
 * it, in a nested guarded call and without a guard.
 */
#include "core/files/MappedReads.h"
#include "core/files/TFile.h"
#include "core/files/TMemoryMappedFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace
{
constexpr int kSize = 64 * 1024;

struct TSum
{
  unsigned char const* bytes;
  int from;
  int to;
  // Grows in place during the loop, so after a fault it still shows how far the read came.
  long long sum = 0;
};

void Sum(void* context)
{
  auto& s = *static_cast<TSum*>(context);
  // Reading through volatile makes each byte a real load that the compiler may not drop or merge.
  for (int i = s.from; i < s.to; ++i)
    s.sum += static_cast<unsigned char const volatile*>(s.bytes)[i];
}

// A file mapped whole and then cut to one page behind the caller's back.
class MappedReadsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QFile out(m_dir.filePath("cut.raw"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Each byte is 1, so a sum equals the number of bytes read.
    ASSERT_EQ(out.write(QByteArray(kSize, '\x01')), kSize);
    out.close();
    m_file = std::make_unique<TFile>(TFileName(out.fileName()), TFile::kReadOnly);
    m_map = std::make_unique<TMemoryMappedFile>(*m_file, true, 0);
    m_bytes = static_cast<unsigned char const*>(m_map->GetStart());
    ASSERT_NE(m_bytes, nullptr);
    ASSERT_TRUE(QFile::resize(out.fileName(), 4096));
  }

  QTemporaryDir m_dir;
  // Members are destroyed in reverse order: the mapping goes first, then the file, then the
  // directory that holds it.
  std::unique_ptr<TFile> m_file;
  std::unique_ptr<TMemoryMappedFile> m_map;
  unsigned char const* m_bytes = nullptr;
};
} // namespace

TEST_F(MappedReadsTest, AReadPastTheCutEndsEarlyAndTheThreadReadsOn)
{
  TSum kept{m_bytes, 0, 4096};
  EXPECT_TRUE(RunMappedRead(Sum, &kept));
  EXPECT_EQ(kept.sum, 4096);

  // Twice: the first fault must leave the guard working for the next one.
  for (int round = 0; round < 2; ++round)
  {
    TSum lost{m_bytes, 0, kSize};
    EXPECT_FALSE(RunMappedRead(Sum, &lost)) << round;
    EXPECT_EQ(lost.sum, 4096) << round;
  }

  // An inner guarded read that faults leaves the outer one guarded and going.
  struct TNested
  {
    unsigned char const* bytes;
    bool inner = true;
  } nested{m_bytes};
  EXPECT_TRUE(RunMappedRead(
      [](void* context)
      {
        auto& n = *static_cast<TNested*>(context);
        // One byte well past the cut, so the inner read faults at once.
        TSum lost{n.bytes, 8192, 8193};
        n.inner = RunMappedRead(Sum, &lost);
      },
      &nested));
  EXPECT_FALSE(nested.inner);
}

TEST_F(MappedReadsTest, ABusErrorOutsideAGuardedReadStillEndsTheProcess)
{
  // A guarded read comes first, so the death check also covers the state that RunMappedRead leaves
  // behind. EXPECT_DEATH runs its statement in a child process, so this one survives.
  TSum warm{m_bytes, 0, 1};
  RunMappedRead(Sum, &warm);
  TSum lost{m_bytes, 8192, 8193};
  EXPECT_DEATH(Sum(&lost), "");
}
