#include "source/framework/attributes/FMessenger.h"

#include "source/framework/attributes/FArchive.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/BitSet.h"
#include "source/framework/objects/CmString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Tolvarine
{
namespace
{
// Records the IDs it is handed, in order.
class Receiver : public CmObject
{
public:
  int32 HandleMessage(FMessage* message) override
  {
    seen.push_back(message->GetMessageID());
    return 1;
  }
  std::vector<std::string> seen;
};

class InterfaceReceiver : public IMessageReceiver
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int32 onMessage(IMessage2* message) override
  {
    seen.push_back(message->getMessageID());
    return 1;
  }
  std::vector<std::string> seen;
};

// Counts its releases through the attribute it is stored under.
int32 CountOf(FUnknown* object)
{
  object->addRef();
  return int32(object->release());
}

TEST(FMessageTest, ValuesAndTheEdgeCases)
{
  FMessage message("Changed");
  EXPECT_TRUE(message.IsMessageID("Changed"));
  EXPECT_FALSE(message.IsMessageID("changed"));
  EXPECT_STREQ(message.GetMessageID(), "Changed");
  int64 value = 7;
  EXPECT_EQ(message.GetInt("missing", &value), 1);
  EXPECT_EQ(value, 0);
  message.SetString8("n", "42");
  EXPECT_EQ(message.GetInt("n", &value), 0);
  EXPECT_EQ(value, 42);
  message.SetInt("i", -5);
  EXPECT_EQ(message.GetIntValue("i"), -5);
  double real = 0;
  message.SetFloat("f", 2.5);
  EXPECT_EQ(message.GetFloat("f", &real), 0);
  EXPECT_EQ(real, 2.5);
  message.SetString16("w", u"Grüße");
  EXPECT_EQ(std::u16string(message.GetString16("w")), u"Grüße");

  auto* text = new CmString("payload");
  message.SetInterface("obj", static_cast<CmObject*>(text));
  EXPECT_EQ(CountOf(static_cast<CmObject*>(text)), 2);
  EXPECT_EQ(message.GetObject("obj"), text);
  EXPECT_EQ(AsFObject(message.GetInterface("obj")), static_cast<FObject*>(text));
  message.SetInterface("obj", nullptr);
  EXPECT_EQ(CountOf(static_cast<CmObject*>(text)), 1);
  EXPECT_EQ(message.GetInterface("obj"), nullptr);
  text->release();

  // The flag 0x80 marks a value a copy leaves out.
  message.SetInt("kept", 1);
  FMessage* copy = message.Clone();
  EXPECT_TRUE(copy->IsMessageID("Changed"));
  EXPECT_EQ(copy->GetIntValue("kept"), 1);
  copy->release();

  IMessage2* asInterface = nullptr;
  for (FUID const& id : {FMessage::kMessageID, FMessage::kMessage2ID, IMessage::iid, IMessage2::iid})
  {
    ASSERT_EQ(message.queryInterface(id.data, reinterpret_cast<void**>(&asInterface)), kResultOk);
    EXPECT_EQ(asInterface, static_cast<IMessage2*>(&message));
    asInterface->release();
  }
  EXPECT_EQ(AsFMessage(static_cast<IMessage2*>(&message)), &message);
}

// The archive form is the ID and the attribute array: it reads back into the same values, and a
// transient value stays behind.
TEST(FMessageTest, ArchiveFormReadsBack)
{
  FMessage message("Hallo");
  message.SetInt("i", -5);
  message.SetFloat("f", 2.5);
  message.SetString8("s", "text");
  message.SetString16("w", u"Grüße");
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    EXPECT_TRUE(message.Write(&writer));
  }
  // The ID in the archive text form comes first.
  ASSERT_GE(stream.size(), 10);
  EXPECT_EQ(std::string(reinterpret_cast<char const*>(stream.data()) + 4, 6), std::string("Hallo\0", 6));

  stream.rewind();
  FSimpleArchive reader(&stream, false);
  FMessage read;
  ASSERT_TRUE(read.Read(&reader));
  EXPECT_TRUE(read.IsMessageID("Hallo"));
  EXPECT_EQ(read.GetIntValue("i"), -5);
  double real = 0;
  EXPECT_EQ(read.GetFloat("f", &real), 0);
  EXPECT_EQ(real, 2.5);
  EXPECT_STREQ(read.GetString8("s"), "text");
  EXPECT_EQ(std::u16string(read.GetString16("w")), u"Grüße");

  // A stream that ends inside the ID reads as false.
  FMemoryStream cut;
  cut.writeRaw(stream.data(), 6);
  cut.rewind();
  FSimpleArchive cutReader(&cut, false);
  FMessage partial;
  EXPECT_FALSE(partial.Read(&cutReader));
}

TEST(FMessengerTest, PostsUniquelyCancelsAndDeliversInOrder)
{
  FMessenger messenger;
  Receiver first;
  Receiver second;
  auto* duplicate = new FMessage("Unload");
  duplicate->addRef();
  messenger.Post(&first, new FMessage("Unload"), true, 100);
  messenger.Post(&first, duplicate, true, 100);
  EXPECT_EQ(CountOf(static_cast<CmObject*>(duplicate)), 1); // the messenger released its reference
  duplicate->release();
  messenger.Post(&second, new FMessage("Unload"), true, 100);
  messenger.Post(&first, new FMessage("PathChanged"), true, 0);
  messenger.Post(&first, new FMessage("PathChanged"), false, 0);
  EXPECT_TRUE(messenger.HasPendingMessages(nullptr, nullptr));
  EXPECT_TRUE(messenger.HasPendingMessages(&first, "PathChanged"));
  EXPECT_FALSE(messenger.HasPendingMessages(&second, "PathChanged"));
  Receiver idle;
  EXPECT_FALSE(messenger.HasPendingMessages(&idle, nullptr));

  FMessage pathChanged("PathChanged");
  messenger.CancelMessages(&first, &pathChanged);
  EXPECT_FALSE(messenger.HasPendingMessages(&first, "PathChanged"));
  EXPECT_TRUE(messenger.HasPendingMessages(&first, "Unload"));
  messenger.Post(&first, new FMessage("A"), false, 0);
  messenger.Post(&second, new FMessage("B"), false, 0);
  messenger.Post(&first, new FMessage("C"), false, 0);

  EXPECT_EQ(messenger.DeliverPendingMessages(), 5);
  EXPECT_EQ(first.seen, (std::vector<std::string>{"Unload", "A", "C"}));
  EXPECT_EQ(second.seen, (std::vector<std::string>{"Unload", "B"}));
  EXPECT_FALSE(messenger.HasPendingMessages(nullptr, nullptr));

  messenger.Post(&first, new FMessage("X"), false, 0);
  messenger.Post(&second, new FMessage("Y"), false, 0);
  messenger.CancelMessages(&first, nullptr);
  EXPECT_FALSE(messenger.HasPendingMessages(&first, nullptr));
  EXPECT_TRUE(messenger.HasPendingMessages(&second, nullptr));
  // The one left is released with the messenger.
}

// The unique check follows the queue: a message taken out by delivery, cancelling or unregistering no
// longer blocks the next one, and a copy posted any way blocks it until then.
TEST(FMessengerTest, UniquePostsFollowTheQueueThroughEveryWayOut)
{
  FMessenger messenger;
  Receiver first;
  Receiver second;
  auto pendingOf = [&](Receiver& receiver) { return messenger.HasPendingMessages(&receiver, "Changed"); };
  auto countOf = [&]
  {
    int32 n = 0;
    messenger.Post(&first, new FMessage("Changed"), true, 0);
    for (Receiver* receiver : {&first, &second})
      n += pendingOf(*receiver) ? 1 : 0;
    return n;
  };

  messenger.Post(&first, new FMessage("Changed"), false, 0);
  messenger.Post(&first, new FMessage("Changed"), false, 0);
  messenger.Post(&first, new FMessage("Changed"), true, 0);
  messenger.Post(&first, new FMessage("changed"), true, 0); // IDs compare case-sensitively
  messenger.Post(&second, new FMessage("Changed"), true, 0);
  EXPECT_EQ(messenger.DeliverPendingMessages(), 4);
  EXPECT_EQ(first.seen, (std::vector<std::string>{"Changed", "Changed", "changed"}));

  EXPECT_EQ(countOf(), 1);
  FMessage changed("Changed");
  messenger.CancelMessages(&first, &changed);
  EXPECT_FALSE(pendingOf(first));
  EXPECT_EQ(countOf(), 1);
  messenger.CancelMessages(nullptr, nullptr);

  messenger.RegisterReceiver("first", &first);
  EXPECT_EQ(countOf(), 1);
  EXPECT_TRUE(messenger.UnregisterReceiver("first"));
  EXPECT_EQ(countOf(), 1);

  // Through the interface too; the message keeps the ID it was posted under.
  InterfaceReceiver viaInterface;
  auto* message = new FMessage("Changed");
  // The messenger takes the caller's reference.
  EXPECT_EQ(messenger.PostMessage(&viaInterface, message), kResultOk);
  auto* duplicate = new FMessage("Changed");
  duplicate->addRef();
  messenger.Post(&viaInterface, duplicate, true, 0);
  EXPECT_EQ(CountOf(static_cast<CmObject*>(duplicate)), 1);
  duplicate->release();
  EXPECT_EQ(messenger.DeliverPendingMessages(), 2);
  messenger.Post(&viaInterface, new FMessage("Changed"), true, 0);
  EXPECT_TRUE(messenger.HasMessagesFor(&viaInterface));
}

TEST(FMessengerTest, ReceiversByNameAndChannels)
{
  FMessenger messenger;
  Receiver receiver;
  EXPECT_TRUE(messenger.RegisterReceiver("files", &receiver));
  EXPECT_FALSE(messenger.RegisterReceiver("files", nullptr));
  EXPECT_EQ(messenger.FindReceiver("files"), &receiver);
  EXPECT_EQ(messenger.FindReceiver("Files"), nullptr);
  messenger.Post(&receiver, new FMessage("PathChanged"), false, 0);
  EXPECT_FALSE(messenger.UnregisterReceiver("nothing"));
  EXPECT_TRUE(messenger.UnregisterReceiver("files"));
  EXPECT_FALSE(messenger.HasPendingMessages(&receiver, nullptr));
  EXPECT_EQ(messenger.DeliverPendingMessages(), 0);
  EXPECT_TRUE(receiver.seen.empty());

  EXPECT_FALSE(messenger.AddToChannel(1, &receiver));
  EXPECT_EQ(messenger.NewChannel(), 1);
  EXPECT_EQ(messenger.NewChannel(), 2);
  EXPECT_TRUE(messenger.AddToChannel(2, &receiver));
  EXPECT_FALSE(messenger.AddToChannel(0, &receiver));
  EXPECT_FALSE(messenger.AddToChannel(3, &receiver));
  EXPECT_TRUE(messenger.RemoveChannel(1));
  EXPECT_EQ(messenger.CountInChannel(1), 1); // the former channel 2
  EXPECT_TRUE(messenger.RemoveFromChannel(1, &receiver));
  EXPECT_FALSE(messenger.RemoveFromChannel(1, &receiver));
  EXPECT_FALSE(messenger.RemoveChannel(2));
  EXPECT_FALSE(messenger.RemoveChannel(-1));
}

TEST(FMessengerTest, TheInterfacePathAndTheGlobalMessenger)
{
  ASSERT_NE(gMessenger, nullptr);
  FUnknown* made = ClassFactory::Instance(false)->createInstance(FMessenger::kMessengerID);
  EXPECT_EQ(made, static_cast<FUnknown*>(static_cast<IMessenger*>(gMessenger)));
  EXPECT_EQ(MessageIDSet().firstID(), 1000u);
  EXPECT_EQ(MessageIDSet().wordCount(), 4u);

  FMessenger messenger;
  IMessenger* asInterface = nullptr;
  ASSERT_EQ(messenger.queryInterface(IMessenger::iid.data, reinterpret_cast<void**>(&asInterface)),
            kResultOk);
  InterfaceReceiver receiver;
  FUnknown* message = ClassFactory::Instance(false)->createInstance(FMessage::kMessage2ID);
  ASSERT_NE(message, nullptr);
  auto* message2 = static_cast<IMessage2*>(message);
  message2->setMessageID("Hello");
  EXPECT_EQ(asInterface->postMessage(&receiver, message2), kResultOk);
  EXPECT_TRUE(asInterface->hasMessages(&receiver));
  CmString notAMessage("x");
  EXPECT_NE(messenger.PostMessage(&receiver, nullptr), kResultOk);
  EXPECT_EQ(messenger.DeliverPendingMessages(), 1);
  EXPECT_EQ(receiver.seen, (std::vector<std::string>{"Hello"}));
  EXPECT_FALSE(messenger.HasMessagesFor(&receiver));
}

// Counts the messages alive, so a lost or doubled release shows.
class TCountedMessage : public FMessage
{
public:
  TCountedMessage(char8 const* id, int64 sequence) : FMessage(id)
  {
    SetInt("seq", sequence);
    ++s_live;
  }
  ~TCountedMessage() override { --s_live; }
  inline static std::atomic<int64> s_live{0};
};

// Records the sequence numbers it is handed; only the delivering thread writes.
class SequenceReceiver : public CmObject
{
public:
  int32 HandleMessage(FMessage* message) override
  {
    sequences.push_back(message->GetIntValue("seq"));
    return 1;
  }
  std::vector<int64> sequences;
};

// Eight threads post, cancel and register for ten seconds while one delivers; ThreadSanitizer judges
// the run and the lock-order check of debug builds watches every lock taken. The verdict never
// depends on timing: each thread posts to its own receiver in rising sequence, so whatever was
// cancelled, what arrives is in rising order, and every message is released exactly once.
TEST(FMessengerTest, ThreadsPostCancelRegisterAndDeliver)
{
  FMessenger messenger;
  SequenceReceiver receivers[8];
  std::atomic<bool> stop{false};
  std::atomic<int64> posted{0};
  auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back(
        [&, t]
        {
          std::string const name = "r" + std::to_string(t);
          int64 i = 0;
          for (; std::chrono::steady_clock::now() < until; ++i)
          {
            auto* message = new TCountedMessage(i % 2 ? "A" : "B", i);
            if (i % 5 == 4)
              messenger.PostMessage(nullptr, message);
            else
              messenger.Post(&receivers[t], message, i % 3 == 0, int32(i));
            if (i % 7 == 0)
              messenger.CancelMessages(&receivers[t], nullptr);
            if (i % 13 == 0)
            {
              TCountedMessage kind("A", 0);
              messenger.CancelMessages(&receivers[t], &kind);
            }
            if (i % 11 == 0)
            {
              messenger.RegisterReceiver(name.c_str(), &receivers[t]);
              messenger.UnregisterReceiver(name.c_str());
            }
            if (i % 17 == 0)
            {
              int32 const channel = messenger.NewChannel();
              messenger.AddToChannel(channel, &receivers[t]);
              messenger.CountInChannel(channel);
              messenger.RemoveChannel(channel);
            }
            messenger.HasPendingMessages(&receivers[(t + 1) % 8], "A");
          }
          posted += i;
        });
  std::thread deliverer(
      [&]
      {
        while (!stop.load())
          messenger.DeliverPendingMessages();
      });
  for (std::thread& thread : threads)
    thread.join();
  stop = true;
  deliverer.join();
  messenger.DeliverPendingMessages();
  EXPECT_FALSE(messenger.HasPendingMessages(nullptr, nullptr));
  EXPECT_GT(posted.load(), 0);
  EXPECT_EQ(TCountedMessage::s_live.load(), 0);
  for (SequenceReceiver const& receiver : receivers)
    EXPECT_TRUE(std::is_sorted(receiver.sequences.begin(), receiver.sequences.end()) &&
                std::adjacent_find(receiver.sequences.begin(), receiver.sequences.end()) ==
                    receiver.sequences.end());
}

TEST(FMessengerDeathTest, TakingTheLocksOutOfOrderAborts)
{
#ifdef NDEBUG
  GTEST_SKIP() << "the lock order is checked in debug builds";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int owner = 0;
  FOrderedLock receiver("receiver", 1, &owner);
  FOrderedLock delivery("delivery", 2, &owner);
  FOrderedLock queue("queue", 3, &owner);
  // In order, and a held lock taken again behind a later one: both fine.
  receiver.lock();
  delivery.lock();
  queue.lock();
  receiver.lock();
  receiver.unlock();
  queue.unlock();
  delivery.unlock();
  receiver.unlock();
  // Another owner's locks do not count against these.
  FOrderedLock otherQueue("queue", 3, &receiver);
  otherQueue.lock();
  receiver.lock();
  receiver.unlock();
  otherQueue.unlock();
  EXPECT_DEATH(
      {
        queue.lock();
        delivery.lock();
      },
      "the delivery lock taken while the queue lock is held");
  EXPECT_DEATH(
      {
        delivery.lock();
        receiver.lock();
      },
      "the receiver lock taken while the delivery lock is held");
#endif
}

// Objects of static storage, such as the process-wide file system, cancel their messages while the
// process exits, after the thread's own storage is gone; the debug bookkeeping must still hold.
TEST(FMessengerDeathTest, LocksTakenWhileTheProcessExitsAndDeepNestingStayChecked)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static int owner = 0;
        static FOrderedLock lock("queue", 3, &owner);
        struct TakenAtExit
        {
          ~TakenAtExit()
          {
            lock.lock();
            lock.unlock();
          }
        };
        static TakenAtExit atExit;
        lock.lock();
        lock.unlock();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");

  // More locks held at once than are tracked: taking and releasing them all stays balanced. (Fewer
  // than 64: ThreadSanitizer's deadlock detector holds no more per thread.)
  int owners[40];
  std::vector<std::unique_ptr<FOrderedLock>> many;
  for (int& owner : owners)
    many.push_back(std::make_unique<FOrderedLock>("receiver", 1, &owner));
  for (auto& held : many)
    held->lock();
  for (auto it = many.rbegin(); it != many.rend(); ++it)
    (*it)->unlock();
#ifndef NDEBUG
  int owner = 0;
  FOrderedLock delivery("delivery", 2, &owner);
  FOrderedLock queue("queue", 3, &owner);
  EXPECT_DEATH(
      {
        queue.lock();
        delivery.lock();
      },
      "the delivery lock taken while the queue lock is held");
#endif
}
} // namespace
} // namespace Tolvarine
