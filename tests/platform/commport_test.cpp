// The serial port object over a pseudo-terminal: what the program writes
// reaches the instrument byte for byte, the instrument's reply comes back,
// and a closed or vanished line never fails the caller.
#include <gtest/gtest.h>

#include "platform/commport.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"

using namespace tv;
using tvtest::InstrumentSim;
using tvtest::SimAnswer;

namespace {

// Each test starts with port number 3 mapped to the simulator's pseudo-terminal but with the port
// still closed, so a test that needs the line opens it itself and one about a closed port can
// begin at once.
class CommPortTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(sim.isOpen());
    PortDevices::setDevice(3, sim.device());
    port.setCommPort(3);
  }
  void TearDown() override {
    port.close();
    ProgramTest::TearDown();
  }
  // Writes through the port and lets the instrument read it.
  void write(const QByteArray& bytes) {
    // The simulator is told the byte count before the port writes, and pump() comes last, once
    // there is something to read.
    sim.expectFromProgram(static_cast<int>(bytes.size()));
    port.output(bytes);
    sim.pump();
  }
  // Members are destroyed in reverse order, so the port goes before the simulator that holds the
  // other end of its line.
  InstrumentSim sim;
  CommPort port;
};

TEST_F(CommPortTest, CommandOutReplyInAckOut) {
  sim.answer("R0", SimAnswer::line("240315 0930 0012 012.5 0002.5"));
  ASSERT_TRUE(port.open()) << port.lastError().toStdString();
  EXPECT_TRUE(port.portOpen());

  write("R0\r");
  EXPECT_EQ(sim.commands, QList<QByteArray>{"R0"});
  EXPECT_EQ(sim.received, QByteArray("R0\r"));
  // The reply is 29 characters and the simulator's line form ends it with a carriage return, which
  // makes 30.
  EXPECT_EQ(port.inBufferCount(), 30);
  EXPECT_EQ(port.input(), QByteArray("240315 0930 0012 012.5 0002.5\r"));
  EXPECT_EQ(port.inBufferCount(), 0);

  write(QByteArray(1, '\x06'));
  EXPECT_EQ(sim.acks, 1);
  EXPECT_EQ(sim.received, QByteArray("R0\r\x06"));
}

TEST_F(CommPortTest, EveryByteValueCrossesTheLineUnchanged) {
  QByteArray all;
  // The range takes in bytes a terminal in its usual mode would act on or translate, such as 0x03,
  // 0x0D, 0x11 and 0x13.
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  ASSERT_TRUE(port.open());
  sim.send(all);
  QByteArray got;
  // The 256 bytes may come in several pieces; the limit of ten reads makes lost bytes fail the
  // test instead of hanging it.
  for (int i = 0; i < 10 && got.size() < all.size(); ++i) got += port.input();
  EXPECT_EQ(got, all);
}

TEST_F(CommPortTest, ClosedPortReportsNothingWaitingAndIgnoresOutput) {
  EXPECT_FALSE(port.portOpen());
  EXPECT_EQ(port.inBufferCount(), 0);
  EXPECT_TRUE(port.input().isEmpty());
  port.output("R0\r");
  sim.pump();
  EXPECT_TRUE(sim.received.isEmpty());

  ASSERT_TRUE(port.open());
  port.close();
  sim.send("stale\r");
  EXPECT_FALSE(port.portOpen());
  EXPECT_EQ(port.inBufferCount(), 0);
  port.close();   // closing a closed port is harmless
}

TEST_F(CommPortTest, OpenFailsForAMissingDeviceAndTellsWhy) {
  PortDevices::setDevice(4, QStringLiteral("/dev/no-such-serial-line"));
  CommPort missing;
  missing.setCommPort(4);
  EXPECT_FALSE(missing.open());
  EXPECT_FALSE(missing.portOpen());
  EXPECT_FALSE(missing.lastError().isEmpty());
  EXPECT_EQ(missing.inBufferCount(), 0);
}

TEST_F(CommPortTest, SettingsAreKeptAsValuesAndParityReadsBackInLowerCase) {
  EXPECT_EQ(port.settings(), "19200,n,8,1");
  EXPECT_TRUE(port.setSettings("9600,E,7,2"));
  EXPECT_EQ(port.settings(), "9600,e,7,2");
  // A refused text changes nothing: the settings stay "9600,e,7,2" as a whole.
  EXPECT_FALSE(port.setSettings("fast,n,8,1"));
  EXPECT_EQ(port.settings(), "9600,e,7,2");
  // A line that takes only 8N1 still opens; the text stays as set.
  ASSERT_TRUE(port.open());
  EXPECT_EQ(port.settings(), "9600,e,7,2");
  EXPECT_TRUE(port.setSettings("19200,n,8,1"));
}

TEST_F(CommPortTest, LineHeldByAnotherPortObjectCannotBeOpened) {
  ASSERT_TRUE(port.open());
  CommPort other;
  other.setCommPort(3);
  EXPECT_FALSE(other.open());
  EXPECT_FALSE(other.portOpen());
  port.close();
  EXPECT_TRUE(other.open());
}

TEST_F(CommPortTest, PortNumberOfAnOpenLineStaysUntilClosed) {
  ASSERT_TRUE(port.open());
  // The new number is dropped, not kept for later: after close() it has to be set again to take
  // effect.
  port.setCommPort(5);
  EXPECT_EQ(port.commPort(), 3);
  port.close();
  port.setCommPort(5);
  EXPECT_EQ(port.commPort(), 5);
}

TEST_F(CommPortTest, ReplyArrivingInPiecesIsReadAsItComes) {
  ASSERT_TRUE(port.open());
  sim.send("2403");
  EXPECT_EQ(port.input(), QByteArray("2403"));
  sim.send("15 0930\r");
  // The first four bytes were already taken by input(), so only the 8 of the second piece count.
  EXPECT_EQ(port.inBufferCount(), 8);
  EXPECT_EQ(port.input(), QByteArray("15 0930\r"));
}

TEST_F(CommPortTest, HungUpLineClosesThePortInsteadOfFailing) {
  auto far = std::make_unique<InstrumentSim>();
  ASSERT_TRUE(far->isOpen());
  PortDevices::setDevice(6, far->device());
  CommPort line;
  line.setCommPort(6);
  ASSERT_TRUE(line.open());
  far.reset();   // the other end goes away
  // Asking three times covers both the call that meets the hang-up and the calls that come after
  // it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(line.inBufferCount(), 0);
  EXPECT_TRUE(line.input().isEmpty());
  EXPECT_FALSE(line.portOpen());
  line.output("R0\r");
  line.close();
  EXPECT_FALSE(line.portOpen());
}

}  // namespace
