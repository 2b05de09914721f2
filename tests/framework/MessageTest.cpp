#include "framework/CommandTarget.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quorliner {
namespace {

// Messages of a window under test, numbered as the program's own are.
constexpr int kStatusMessage = kFirstUserMessage + 0x65;
constexpr int kFileMessage = kFirstUserMessage + 0x66;
constexpr int kDoneMessage = kFirstUserMessage + 0x67;
constexpr int kShowMessage = kFirstUserMessage + 0x6e;
constexpr int kEndMessage = kFirstUserMessage + 0x70;

// A payload that counts its destructions, so a leak or a double free shows.
struct Record {
    static inline std::atomic<int> alive{0};
    explicit Record(int value) : value(value) { ++alive; }
    ~Record() { --alive; }
    int value;
};

class Receiver : public CommandWidget<QWidget> {
public:
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Record>> kept;

protected:
    const DispatchTable* dispatchTable() const override
    {
        static const auto table = CommandMap<Receiver>()
                                      .message(kStatusMessage, &Receiver::onStatus)
                                      .message(kFileMessage, &Receiver::onFile)
                                      .message(kDoneMessage, &Receiver::onDone)
                                      .message(kShowMessage, &Receiver::onShowHit);
        return &table;
    }

private:
    void onStatus(Message& message)
    {
        if (std::unique_ptr<std::string> text = message.takePayload<std::string>())
            log.push_back("status " + *text);
    }
    void onFile(Message& message)
    {
        std::unique_ptr<Record> record = message.takePayload<Record>();
        log.push_back("file " + std::to_string(record ? record->value : -1));
        kept.push_back(std::move(record));
    }
    void onDone(Message&) { log.push_back("done"); }
    void onShowHit(Message& message)
    {
        Record* record = message.payload<Record>();
        log.push_back("show " + std::to_string(record->value) + " hit " + std::to_string(message.param()));
        // A borrowed payload cannot be taken.
        EXPECT_EQ(message.takePayload<Record>(), nullptr);
        message.setResult(record->value + message.param());
    }
};

void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

TEST(Messages, EventTypeFollowsTheMessageNumber)
{
    for (int number : {kStatusMessage, kFileMessage, kDoneMessage, kShowMessage, kEndMessage}) {
        const QEvent::Type type = MessageEvent::typeFor(number);
        EXPECT_GE(type, QEvent::User);
        EXPECT_EQ(MessageEvent::messageNumberOf(type), number);
    }
    EXPECT_NE(MessageEvent::typeFor(kFileMessage), MessageEvent::typeFor(kDoneMessage));
    EXPECT_FALSE(MessageEvent::messageNumberOf(QEvent::KeyPress));
}

TEST(Messages, PostedMessagesArriveInOrderFromAWorkerThread)
{
    Receiver receiver;
    const WindowHandle handle = receiver.handle();
    std::thread worker([handle] {
        handle.post(Message::owning(kStatusMessage, std::make_unique<std::string>("/src")));
        for (int i = 1; i <= 50; ++i)
            handle.post(Message::owning(kFileMessage, std::make_unique<Record>(i)));
        handle.post(Message(kDoneMessage));
        handle.post(Message::owning(kStatusMessage, std::make_unique<std::string>("finished")));
    });
    worker.join();
    EXPECT_TRUE(receiver.log.empty()); // nothing runs before the event loop gets to it
    deliverPosted();

    std::vector<std::string> expected = {"status /src"};
    for (int i = 1; i <= 50; ++i)
        expected.push_back("file " + std::to_string(i));
    expected.push_back("done");
    expected.push_back("status finished");
    EXPECT_EQ(receiver.log, expected);
    EXPECT_EQ(Record::alive, 50); // all owned by the receiver now
    receiver.kept.clear();
    EXPECT_EQ(Record::alive, 0);
}

TEST(Messages, PayloadsPostedToAWindowThatIsGoneAreFreed)
{
    WindowHandle handle;
    {
        Receiver receiver;
        handle = receiver.handle();
        // Queued while the window exists, never handled.
        EXPECT_TRUE(handle.post(Message::owning(kFileMessage, std::make_unique<Record>(1))));
        EXPECT_TRUE(handle.post(Message::owning(kStatusMessage, std::make_unique<std::string>("queued text"))));
        EXPECT_EQ(Record::alive, 1);
    }
    EXPECT_EQ(Record::alive, 0);

    // Posted after the window is gone, from another thread.
    EXPECT_FALSE(handle.isWindow());
    std::thread worker([handle] {
        EXPECT_FALSE(handle.post(Message::owning(kFileMessage, std::make_unique<Record>(2))));
    });
    worker.join();
    EXPECT_EQ(Record::alive, 0);
    deliverPosted();
}

TEST(Messages, AWindowBeingDestroyedDropsWhatIsStillQueued)
{
    auto* receiver = new Receiver;
    QPointer<Receiver> watch(receiver);
    const WindowHandle handle = receiver->handle();
    handle.post(Message::owning(kFileMessage, std::make_unique<Record>(7)));
    receiver->destroyWindow();
    EXPECT_FALSE(handle.post(Message::owning(kFileMessage, std::make_unique<Record>(8))));
    EXPECT_EQ(Record::alive, 1);

    deliverPosted();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(Record::alive, 0);
}

TEST(Messages, SendDispatchesAtOnceAndLeavesABorrowedPayloadWithItsOwner)
{
    Receiver receiver;
    Record record(40);
    EXPECT_EQ(receiver.sendMessage(Message::borrowing(kShowMessage, &record, 2)), 42);
    EXPECT_EQ(receiver.log, std::vector<std::string>{"show 40 hit 2"});
    EXPECT_EQ(Record::alive, 1);

    // A message no handler takes frees its owned payload.
    receiver.sendMessage(Message::owning(kEndMessage, std::make_unique<Record>(3)));
    EXPECT_EQ(Record::alive, 1);
}

TEST(Messages, PayloadOfAnotherTypeIsNotHandedOut)
{
    Message message = Message::owning(kStatusMessage, std::make_unique<std::string>("text"));
    EXPECT_EQ(message.payload<Record>(), nullptr);
    EXPECT_EQ(message.takePayload<Record>(), nullptr);
    ASSERT_NE(message.payload<std::string>(), nullptr);
    EXPECT_EQ(*message.takePayload<std::string>(), "text");
    EXPECT_FALSE(message.hasPayload());
}

} // namespace
} // namespace quorliner
