// Writing and reading a montage's content section "am" in the binary form: 2,000 clips on 32 tracks
// playing 500 media files, against the same tree of groups and values (as many values of the same
// types, under the same keys) written and read through the bare tagged stream, in one run. Each
// benchmark times both sides in the same iterations and prints ours, the reference, their ratio
// (goal: at most 1.5) and the machine's one-minute load.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageContent.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QXmlStreamReader>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
using bench::Load;

// Clip i gets track i % 32 and media i % 500, so each media is played by four clips, and tracks 0
// to 15 get 63 clips where the others get 62.
constexpr int kClips = 2000;
constexpr int kTracks = 32;
constexpr int kMedia = 500;
constexpr int kRate = 44100;

// Media without a file behind it: a name made from the index and a fixed length of 60 s, which
// covers the 10 s that a clip plays.
class TBenchMedia : public TAbstractMedia
{
public:
  explicit TBenchMedia(TAudioObject* document, int index)
      : TAbstractMedia(document), m_name(QString("/bench/media/take %1.wav").arg(index))
  {
  }
  // Each output may be null and is then skipped. The compact name is the same full path as the
  // first name, and m_name is also the key that the fixture's lookup uses when reading.
  void GetFileNames(TFileName* name, TFileName* secondName, TFileName const*, QString* compact) const override
  {
    if (name)
      *name = TFileName(m_name);
    if (secondName)
      *secondName = TFileName();
    if (compact)
      *compact = m_name;
  }
  frame_t GetMediaLength(int) const override { return 60 * kRate; }
  QString m_name;
};

// A node of the stored tree: a group with children, or one value of a type.
struct TNode
{
  // A new node starts as a group; ParseChildren turns it into a value once it has turned out to
  // have no children.
  enum EKind
  {
    kGroup,
    kInt,
    kLong,
    kDouble,
    kText
  } kind = kGroup;
  QByteArray tag;
  // Position among the siblings with the same tag, from 0. Tag and index together address the node
  // in the stream.
  int index = 0;
  // Holds the number for both kInt and kLong; the kind decides the width it is written and read
  // with.
  qlonglong integer = 0;
  double real = 0;
  QString text;
  std::vector<TNode> children;
};

// The tree the XML form of the section shows, each leaf typed by its text; repeated keys in a group
// take the next index.
void ParseChildren(QXmlStreamReader& xml, TNode& parent)
{
  // Local to the call, so the numbering restarts in each group. Three siblings with one tag get 0,
  // 1 and 2, as a tag not seen yet starts at 0.
  QHash<QByteArray, int> seen;
  while (xml.readNextStartElement())
  {
    TNode node;
    node.tag = xml.name().toUtf8();
    node.index = seen[node.tag]++;
    // The recursion reads up to the child's end element, which leaves the reader ready for the
    // next sibling. It must run before the node is moved into the parent.
    ParseChildren(xml, node);
    parent.children.push_back(std::move(node));
  }
  // The tag test keeps the root a group even when it is empty, since the fixture passes it in
  // without a tag.
  if (parent.children.empty() && parent.kind == TNode::kGroup && !parent.tag.isEmpty())
  {
    QString const text = xml.text().toString();
    bool ok = false;
    parent.integer = text.toLongLong(&ok);
    if (ok)
      parent.kind = parent.integer == qlonglong(int(parent.integer)) ? TNode::kInt : TNode::kLong;
    else if (parent.real = text.toDouble(&ok); ok)
      parent.kind = TNode::kDouble;
    else
    {
      parent.kind = TNode::kText;
      parent.text = text;
    }
  }
}

void WriteNode(TTaggedOutputStream& stream, TNode const& node)
{
  switch (node.kind)
  {
  case TNode::kGroup:
  {
    // The group stays open until the end of this block, so the children are written inside it.
    TTaggedOutputStream::TScopedGroup const group(stream, node.tag.constData(), node.index);
    for (TNode const& child : node.children)
      WriteNode(stream, child);
    break;
  }
  case TNode::kInt:
    // The cast loses nothing: ParseChildren gives kInt only to numbers that fit an int.
    stream.SetValue(int(node.integer), node.tag.constData(), node.index);
    break;
  case TNode::kLong:
    stream.SetValue(static_cast<long long>(node.integer), node.tag.constData(), node.index);
    break;
  case TNode::kDouble:
    stream.SetValue(node.real, node.tag.constData(), node.index);
    break;
  case TNode::kText:
    stream.SetValue(node.text, node.tag.constData(), node.index);
    break;
  }
}

// Uses the tree as the list of what to ask for, with the same tags, indexes and types that
// WriteNode used. The sum has no meaning of its own; it makes the result depend on every value
// read, with a text adding its length.
int64_t ReadNode(TTaggedInputStream& stream, TNode const& node)
{
  switch (node.kind)
  {
  case TNode::kGroup:
  {
    TTaggedInputStream::TScopedGroup const group(stream, node.tag.constData(), node.index);
    int64_t sum = 0;
    for (TNode const& child : node.children)
      sum += ReadNode(stream, child);
    return sum;
  }
  case TNode::kInt:
    return stream.GetValue(0, node.tag.constData(), node.index);
  case TNode::kLong:
    return stream.GetValue(static_cast<long long>(0), node.tag.constData(), node.index);
  case TNode::kDouble:
    return int64_t(stream.GetValue(0.0, node.tag.constData(), node.index));
  case TNode::kText:
    return stream.GetValue(QString(), node.tag.constData(), node.index).size();
  }
  return 0;
}

struct TFixture
{
  TFixture() : montage(TSamplePattern(0x8105, 2, true, kRate), 0, "Bench")
  {
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    // Counts up from whatever tracks a new montage has, so the clips below find all 32.
    while (montage.GetTrackCount() < kTracks)
      montage.InsertTrack(montage.GetTrackCount(),
                          TAudioTrack(&montage, montage.GetTrackCount(), 2, 0, dispatching), nullptr, false,
                          false);
    for (int i = 0; i < kMedia; ++i)
    {
      media.push_back(std::make_unique<TBenchMedia>(&document, i));
      byName.insert(media.back()->m_name, media.back().get());
    }
    for (int i = 0; i < kClips; ++i)
    {
      // Ten seconds per step along a track: clip 70 goes to track 6 at 2 * 441000 = frame 882000
      // and plays source frames 0 to 440999.
      frame_t const start = frame_t(i / kTracks) * 10 * kRate;
      montage.CreateClip(
          start, TMediaReference(static_cast<TAbstractMedia*>(media[size_t(i % kMedia)].get())),
          QString("Clip %1").arg(i), 3, TFrameRange{0, 10 * kRate - 1}, i % kTracks, false, true);
    }
    // The reference tree, from the XML form of the same content.
    TTaggedOutputStream xmlOut(EXmlMode, "AudioMontage", EAutoDeleteItems);
    // Has to come after the clips are made, as the tree copies what the montage holds now.
    montage.WriteContent(xmlOut, TMontageFileContext(), "am");
    QXmlStreamReader xml(xmlOut.GetAsByteArray());
    // Steps onto the document element, so that its children become the children of the untagged
    // tree. That is why the benchmarks write and read tree.children and not the tree itself.
    xml.readNextStartElement();
    ParseChildren(xml, tree);
  }

  TMontageFileContext ReadContext() const
  {
    TMontageFileContext context;
    // Finds media by the first name alone and gives null for an unknown one. The lambda keeps a
    // pointer to the fixture, so the context must not outlive it.
    context.media.find = [this](int32_t, TMediaFileNames const& names,
                                TSamplePattern const&) -> TAbstractMedia*
    { return byName.value(names.first.qString()); };
    return context;
  }

  // Members are destroyed in reverse order: the montage goes before the media its clips play, and
  // the media before the document they were made with. Keep this order.
  TMontage document;
  std::vector<std::unique_ptr<TBenchMedia>> media;
  QHash<QString, TAbstractMedia*> byName;
  TMontage montage;
  TNode tree;
};

using TClock = std::chrono::steady_clock;

// Groups count as nothing themselves, so the result is the number of leaves.
int CountValues(TNode const& node)
{
  if (node.kind != TNode::kGroup)
    return 1;
  int count = 0;
  for (TNode const& child : node.children)
    count += CountValues(child);
  return count;
}

// Takes the summed times of all iterations and reports means, so it belongs after the loop.
void Report(benchmark::State& state, TNode const& tree, TClock::duration ours, TClock::duration reference)
{
  state.counters["values"] = CountValues(tree);
  double const o = std::chrono::duration<double, std::milli>(ours).count() / double(state.iterations());
  double const r = std::chrono::duration<double, std::milli>(reference).count() / double(state.iterations());
  state.counters["ours_ms"] = o;
  state.counters["reference_ms"] = r;
  state.counters["ratio"] = r > 0 ? o / r : 0;
  state.counters["load"] = Load();
}

void BM_WriteContent(benchmark::State& state)
{
  TFixture fixture;
  TClock::duration ours{};
  TClock::duration reference{};
  for (auto _ : state)
  {
    // The inner blocks end before the next clock reading, so both sides pay for building, closing
    // and destroying their stream.
    auto const t0 = TClock::now();
    {
      TTaggedOutputStream out(ETaggedMode, "AudioMontage", EAutoDeleteItems);
      fixture.montage.WriteContent(out, TMontageFileContext(), "am");
      benchmark::DoNotOptimize(out.CloseWriting());
    }
    auto const t1 = TClock::now();
    {
      TTaggedOutputStream out(ETaggedMode, "AudioMontage", EAutoDeleteItems);
      for (TNode const& child : fixture.tree.children)
        WriteNode(out, child);
      benchmark::DoNotOptimize(out.CloseWriting());
    }
    auto const t2 = TClock::now();
    ours += t1 - t0;
    reference += t2 - t1;
  }
  Report(state, fixture.tree, ours, reference);
}
BENCHMARK(BM_WriteContent)->Unit(benchmark::kMillisecond);

void BM_ReadContent(benchmark::State& state)
{
  TFixture fixture;
  // Both byte arrays are made once before the loop, so no writing is timed here.
  TTaggedOutputStream ourOut(ETaggedMode, "AudioMontage", EAutoDeleteItems);
  fixture.montage.WriteContent(ourOut, TMontageFileContext(), "am");
  QByteArray const ourBytes = ourOut.GetAsByteArray();
  TTaggedOutputStream referenceOut(ETaggedMode, "AudioMontage", EAutoDeleteItems);
  for (TNode const& child : fixture.tree.children)
    WriteNode(referenceOut, child);
  QByteArray const referenceBytes = referenceOut.GetAsByteArray();
  TClock::duration ours{};
  TClock::duration reference{};
  for (auto _ : state)
  {
    // The empty montage and its context are made before the clock starts; the time covers the
    // stream and ReadContent.
    auto back = std::make_unique<TMontage>();
    TMontageFileContext context = fixture.ReadContext();
    auto const t0 = TClock::now();
    {
      TTaggedInputStream in(ETaggedMode, ourBytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      back->ReadContent(in, context, "am");
    }
    auto const t1 = TClock::now();
    // The count is taken while the montage still exists. Destroying it falls between t1 and t2 and
    // is charged to neither side.
    size_t const clips = back->GetClips().size();
    back.reset();
    auto const t2 = TClock::now();
    {
      // Same flags as for our stream, so the two sides differ in what they read and not in how the
      // stream is opened.
      TTaggedInputStream in(ETaggedMode, referenceBytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      int64_t sum = 0;
      for (TNode const& child : fixture.tree.children)
        sum += ReadNode(in, child);
      benchmark::DoNotOptimize(sum);
    }
    auto const t3 = TClock::now();
    ours += t1 - t0;
    reference += t3 - t2;
    if (clips != size_t(kClips))
      state.SkipWithError("the montage read back other clips");
  }
  Report(state, fixture.tree, ours, reference);
}
BENCHMARK(BM_ReadContent)->Unit(benchmark::kMillisecond);
} // namespace
