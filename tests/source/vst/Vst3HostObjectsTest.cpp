// The host objects as a plug-in sees them: through their interfaces only.
#include "source/vst/Vst3HostObjects.h"

#include "platform/tolvarine/IHostServices.h"

#include <QCoreApplication>
#include <QObject>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// An offset with its value. The recording plug-in further down uses it for edits as well and keeps
// the parameter's ID in offset.
struct TPoint
{
  int32 offset;
  double value;
};

// Reads a queue back through its interface, as a plug-in would, and checks that every index below
// the count answers.
std::vector<TPoint> Points(IParamValueQueue* queue)
{
  std::vector<TPoint> points;
  for (int32 i = 0; i < queue->getPointCount(); ++i)
  {
    TPoint p{};
    EXPECT_EQ(kResultOk, queue->getPoint(i, p.offset, p.value));
    points.push_back(p);
  }
  return points;
}

TEST(Vst3HostObjectsTest, ParamValueQueueKeepsOnePointPerOffsetInOrder)
{
  auto* queue = new TParamValueQueue(7);
  int32 index = -1;
  struct Step
  {
    int32 offset;
    double value;
    // The place of the point after the call. Offset 2 goes in before 5 and so takes 0, 9 goes to
    // the end at 2, and the second 5 replaces the value of the first, by then at 1.
    int32 index;
  } const steps[] = {{5, 0.5, 0}, {2, 0.2, 0}, {9, 0.9, 2}, {5, 0.55, 1}};
  for (Step const& s : steps)
  {
    EXPECT_EQ(kResultOk, queue->addPoint(s.offset, s.value, index));
    EXPECT_EQ(s.index, index) << s.offset;
  }
  std::vector<TPoint> const points = Points(queue);
  ASSERT_EQ(3u, points.size());
  EXPECT_EQ(2, points[0].offset);
  EXPECT_EQ(5, points[1].offset);
  EXPECT_EQ(0.55, points[1].value);
  EXPECT_EQ(9, points[2].offset);
  int32 offset = 0;
  double value = 0;
  // Three points, so index 3 is the first one outside.
  EXPECT_EQ(kResultFalse, queue->getPoint(3, offset, value));
  EXPECT_EQ(kResultFalse, queue->getPoint(-1, offset, value));
  EXPECT_EQ(7u, queue->getParameterId());
  EXPECT_EQ(0u, queue->release());
}

TEST(Vst3HostObjectsTest, ParameterChangesReuseTheirPool)
{
  auto* changes = new TParameterChanges;
  // Sets up two queues for later use; the count is of queues in use and stays 0.
  changes->Resize(2);
  EXPECT_EQ(0, changes->getParameterCount());

  int32 index = -1;
  IParamValueQueue* a = changes->addParameterData(4, index);
  EXPECT_EQ(0, index);
  // addPoint writes the point's place into index, here 0 again, so the queue's own index is
  // checked before this line.
  a->addPoint(0, 0.25, index);
  int32 again = -1;
  // One queue per parameter: a known ID gives back its queue and leaves the count alone.
  EXPECT_EQ(a, changes->addParameterData(4, again));
  EXPECT_EQ(0, again);
  EXPECT_EQ(1, changes->getParameterCount());
  EXPECT_EQ(a, changes->getParameterData(0));
  EXPECT_EQ(nullptr, changes->getParameterData(1));
  EXPECT_EQ(nullptr, changes->getParameterData(-1));

  changes->Clear();
  IParamValueQueue* reused = changes->addParameterData(9, index);
  // The same object under a new ID. Its old point must be gone, or a change of parameter 4 would
  // be sent as one of parameter 9.
  EXPECT_EQ(a, reused);
  EXPECT_EQ(9u, reused->getParameterId());
  EXPECT_EQ(0, reused->getPointCount());

  // Beyond the pool a queue is added; shrinking cuts the used count.
  changes->addParameterData(10, index);
  changes->addParameterData(11, index);
  // Parameters 9, 10 and 11 take the places 0, 1 and 2, one more than the pool was made for.
  EXPECT_EQ(2, index);
  changes->Resize(1);
  EXPECT_EQ(1, changes->getParameterCount());
  // A negative size is ignored, and the count stays at 1.
  changes->Resize(-1);
  EXPECT_EQ(1, changes->getParameterCount());
  EXPECT_EQ(0u, changes->release());
}

TEST(Vst3HostObjectsTest, AttributeListAnswersByKindAndTellsAbsentFromEmpty)
{
  TVstHostApplication* host = GetVstHostApplication();
  void* object = nullptr;
  TUID messageIid;
  IMessage::iid.toTUID(messageIid);
  ASSERT_EQ(kResultOk, host->createInstance(messageIid, messageIid, &object));
  auto* message = static_cast<IMessage*>(object);
  EXPECT_STREQ("", message->getMessageID());
  message->setMessageID("activated");
  EXPECT_STREQ("activated", message->getMessageID());
  IAttributeList* list = message->getAttributes();
  ASSERT_NE(nullptr, list);

  list->setFloat("rate", 44100.7);
  list->setInt("count", 3);
  list->setString("name", u"Gain");
  list->setString("empty", u"");
  char const bytes[] = {1, 2, 3};
  list->setBinary("blob", bytes, 3);

  int64 i = -1;
  EXPECT_EQ(kResultOk, list->getInt("rate", i));
  // A float read as an integer is rounded, not cut: 44100.7 gives 44101.
  EXPECT_EQ(44101, i);
  EXPECT_EQ(kResultFalse, list->getInt("missing", i));
  // A missing integer also sets the output to 0, so the 44101 read just before does not linger.
  EXPECT_EQ(0, i);
  double d = -1;
  EXPECT_EQ(kResultOk, list->getFloat("count", d));
  EXPECT_EQ(3.0, d);

  struct StringCase
  {
    char const* id;
    // The buffer's size in bytes, not characters, with two bytes to a char16_t. Six bytes hold
    // "Ga" and the terminator, two hold the terminator alone, and with none the buffer is left as
    // it was.
    uint32 bytes;
    tresult result;
    std::u16string text; // what the buffer holds afterwards
  } const strings[] = {{"name", 256, kResultOk, u"Gain"},  {"name", 6, kResultOk, u"Ga"},
                       {"name", 2, kResultOk, u""},        {"name", 0, kResultOk, u"xx"},
                       {"count", 256, kResultOk, u"3"},    {"empty", 256, kResultOk, u""},
                       {"missing", 256, kResultFalse, u""}};
  for (StringCase const& c : strings)
  {
    // Filled beforehand, so that an untouched buffer, "xx", can be told from one that was emptied.
    char16_t buffer[128] = {u'x', u'x', 0};
    EXPECT_EQ(c.result, list->getString(c.id, buffer, c.bytes)) << c.id << " " << c.bytes;
    EXPECT_EQ(c.text, std::u16string(buffer)) << c.id << " " << c.bytes;
  }

  void const* data = nullptr;
  uint32 size = 0;
  ASSERT_EQ(kResultOk, list->getBinary("blob", data, size));
  EXPECT_EQ(3u, size);
  EXPECT_EQ(0, std::memcmp(data, bytes, 3));
  // Any address that is not the blob's will do: the failing call has to leave the pointer as it
  // is, unlike getInt, which resets its output.
  data = &size;
  EXPECT_EQ(kResultFalse, list->getBinary("missing", data, size));
  EXPECT_EQ(&size, data);
  EXPECT_EQ(kResultFalse, list->getBinary("count", data, size));
  // Any kind replaces any other.
  list->setInt("blob", 1);
  EXPECT_EQ(kResultFalse, list->getBinary("blob", data, size));
  // The message owns its list: a plug-in's stray release frees nothing.
  EXPECT_EQ(1u, list->release());
  // The message itself is counted, unlike its list: the last release below returns 0.
  EXPECT_EQ(2u, message->addRef());
  EXPECT_EQ(1u, message->release());
  EXPECT_EQ(0u, message->release());
}

TEST(Vst3HostObjectsTest, HostApplicationAnswers)
{
  TVstHostApplication* host = GetVstHostApplication();
  String128 name = {};
  EXPECT_EQ(kResultOk, host->getName(name));
  EXPECT_EQ(std::u16string(u"Varnelo 4"), std::u16string(name));
  // The count stays at 1 in both directions: the application object is shared, and no plug-in's
  // release can end it.
  EXPECT_EQ(1u, host->addRef());
  EXPECT_EQ(1u, host->release());

  // Not null beforehand, so the null checked below has to be written by the failing call.
  void* object = &name;
  TUID attributesIid;
  IAttributeList::iid.toTUID(attributesIid);
  // Attribute lists are not made on their own here; a plug-in gets one from a message.
  EXPECT_EQ(kResultFalse, host->createInstance(attributesIid, attributesIid, &object));
  EXPECT_EQ(nullptr, object);

  struct QueryCase
  {
    char const* what;
    FUID iid;
    tresult result;
  } const queries[] = {{"FUnknown", FUnknown::iid, kResultOk},
                       {"IHostApplication", IHostApplication::iid, kResultOk},
                       {"IPlatform2", IPlatform2::iid, kResultOk},
                       {"IComponentHandler", IComponentHandler::iid, kNoInterface},
                       {"IAttributeList", IAttributeList::iid, kNoInterface}};
  for (QueryCase const& c : queries)
  {
    object = &name;
    EXPECT_EQ(c.result, host->queryInterface(c.iid.data, &object)) << c.what;
    EXPECT_EQ(c.result == kResultOk, object != nullptr) << c.what;
    // This answer is released because it was handed out with a reference. For the application
    // itself a release would change nothing, as its count above shows.
    if (c.iid == IPlatform2::iid && object)
      static_cast<FUnknown*>(object)->release();
  }
}

TEST(Vst3HostObjectsTest, BinaryStreamReadsWritesAndSeeks)
{
  QByteArray bytes("abcdef");
  TBinaryStream in(&bytes, QIODevice::ReadOnly);
  char buffer[8] = {};
  int32 n = -1;
  EXPECT_EQ(kResultOk, in.read(buffer, 4, &n));
  EXPECT_EQ(4, n);
  // Two of the six bytes are left. A short read reports kResultFalse but still delivers them and
  // their number, so a caller has to look at the number too.
  EXPECT_EQ(kResultFalse, in.read(buffer, 4, &n));
  EXPECT_EQ(2, n);
  int64 pos = -1;
  struct SeekCase
  {
    int64 pos;
    int32 mode;
    tresult result;
    // The cases build on each other. A position before the start is brought to 0, 2 further on is
    // 2, and 1 before the end of six bytes is 5. A stream for reading has nothing at 7, so that
    // seek fails and the position stays at 5.
    int64 reached;
  } const seeks[] = {{-5, IBStream::kIBSeekSet, kResultOk, 0},
                     {2, IBStream::kIBSeekCur, kResultOk, 2},
                     {-1, IBStream::kIBSeekEnd, kResultOk, 5},
                     {7, IBStream::kIBSeekSet, kResultFalse, 5}};
  for (SeekCase const& c : seeks)
  {
    EXPECT_EQ(c.result, in.seek(c.pos, c.mode, &pos)) << c.pos;
    EXPECT_EQ(kResultOk, in.tell(&pos));
    EXPECT_EQ(c.reached, pos) << c.pos;
  }
  char x = 'x';
  EXPECT_EQ(kResultFalse, in.write(&x, 1, &n));
  EXPECT_EQ(0, n);

  TBinaryStream out(QIODevice::ReadWrite);
  // The const_cast is needed because the interface takes the bytes as a pointer to non-const.
  EXPECT_EQ(kResultOk, out.write(const_cast<char*>("12"), 2, &n));
  // A writable stream grows with zeros to a position past its end.
  EXPECT_EQ(kResultOk, out.seek(4, IBStream::kIBSeekSet, &pos));
  // The count of written bytes is optional: null is accepted.
  EXPECT_EQ(kResultOk, out.write(&x, 1, nullptr));
  // The length is given because the bytes hold zeros, at which the array would otherwise end.
  EXPECT_EQ(QByteArray("12\0\0x", 5), out.GetBytes());
}

class TRecordingPlugin : public IVst3Plugin
{
public:
  tresult PerformEdit(uint32 id, double value) override
  {
    // Keeps the edit in the order it came, with the ID in the offset field.
    edits.push_back({int32(id), value});
    return kResultOk;
  }
  void EndEdit(uint32 id) override { ends.push_back(id); }

  std::vector<TPoint> edits;
  std::vector<uint32> ends;
};

TEST(Vst3HostObjectsTest, ComponentHandlerPassesEditsOnAndNeverRestarts)
{
  TRecordingPlugin plugin;
  auto* handler = new TComponentHandler2(&plugin, TPluginRef());
  void* object = nullptr;
  ASSERT_EQ(kResultOk, handler->queryInterface(IComponentHandler2::iid.data, &object));
  auto* second = static_cast<IComponentHandler2*>(object);
  EXPECT_EQ(kResultOk, second->setDirty(true));
  EXPECT_EQ(kNotImplemented, second->requestOpenEditor("editor"));
  EXPECT_EQ(kNotImplemented, second->startGroupEdit());
  // The query added a reference, so 1 is left for the handler's creator.
  EXPECT_EQ(1u, second->release());
  object = &plugin;
  EXPECT_EQ(kNoInterface, handler->queryInterface(IBStream::iid.data, &object));
  EXPECT_EQ(nullptr, object);

  IComponentHandler* first = handler;
  // Accepted, but nothing of it is recorded: what reaches the plug-in here is the one edit and its
  // end.
  EXPECT_EQ(kResultOk, first->beginEdit(3));
  EXPECT_EQ(kResultOk, first->performEdit(3, 0.75));
  EXPECT_EQ(kResultOk, first->endEdit(3));
  EXPECT_EQ(kNotImplemented, first->restartComponent(1));
  ASSERT_EQ(1u, plugin.edits.size());
  EXPECT_EQ(3, plugin.edits[0].offset);
  EXPECT_EQ(0.75, plugin.edits[0].value);
  EXPECT_EQ(std::vector<uint32>{3}, plugin.ends);
  EXPECT_EQ(0u, first->release());
}

class TResizedWindow : public QObject
{
  Q_OBJECT
public:
  QList<QSize> sizes;
public slots:
  void _PluginHasResizedItself(QSize size) { sizes << size; }
};

TEST(Vst3HostObjectsTest, SizeListenerReportsOnlyToALiveEditor)
{
  TResizedWindow window;
  auto* live = new TPluginSizeListener(&window);
  ViewRect resized{10, 20, 410, 320};
  EXPECT_EQ(kResultOk, live->resizeView(nullptr, &resized));
  // The call returns before the window knows. A plug-in can therefore ask from anywhere in its own
  // code without the window being resized under it.
  EXPECT_TRUE(window.sizes.isEmpty()); // queued, later on the window's thread
  QCoreApplication::processEvents();
  EXPECT_EQ(QList<QSize>{QSize(400, 300)}, window.sizes);
  EXPECT_EQ(400, live->GetLastWidth());
  live->release();

  ViewRect rect{10, 20, 410, 320};
  auto* orphan = new TPluginSizeListener(nullptr);
  EXPECT_EQ(kResultFalse, orphan->resizeView(nullptr, &rect));
  EXPECT_EQ(-1, orphan->GetLastWidth());
  orphan->release();

  // The editor goes while the listener lives on, as when a plug-in holds its frame longer than the
  // window exists. The listener must notice this and not call the destroyed object.
  auto editor = std::make_unique<QObject>();
  auto* listener = new TPluginSizeListener(editor.get());
  editor.reset();
  EXPECT_EQ(kResultFalse, listener->resizeView(nullptr, &rect));
  // A refused request leaves no size behind, so the value is the -1 it started with.
  EXPECT_EQ(-1, listener->GetLastHeight());
  listener->release();
}
} // namespace

#include "Vst3HostObjectsTest.moc"
