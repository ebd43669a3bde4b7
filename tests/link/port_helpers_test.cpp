// Opening and closing the instruments' ports: shared opening, exclusive
// opening, and the messages of a port that is held or missing.
#include <gtest/gtest.h>

#include "link/port_helpers.h"
#include "platform/commport.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"

using namespace tv;
using tvtest::InstrumentSim;

namespace {

const QString kTitle = QStringLiteral("ﾎﾟｰﾄのｵｰﾌﾟﾝ");
const QString kUnusable = QStringLiteral("このﾎﾟｰﾄは使用できません。別のﾎﾟｰﾄに設定してください。");
const QString kAlreadyOpen = QStringLiteral("ﾎﾟｰﾄは既に開かれています。");

class PortHelpersTest : public tvtest::ProgramTest {
 protected:
  // Port 1 leads to the simulator and is expected to open. Port 2 is mapped to a device path made
  // up for the test, so opening 'missing' fails without any hardware.
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(sim.isOpen());
    port = sim.port(1);
    PortDevices::setDevice(2, QStringLiteral("/dev/no-such-serial-line"));
    missing.setCommPort(2);
  }
  InstrumentSim sim;
  std::shared_ptr<SerialPort> port;
  CommPort missing;
};

TEST_F(PortHelpersTest, PortOpenOpensAClosedPortSilently) {
  EXPECT_TRUE(PortOpen(*port));
  EXPECT_TRUE(port->portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(PortHelpersTest, PortOpenSharesAnOpenPortWithoutAMessage) {
  ASSERT_TRUE(port->open());
  EXPECT_TRUE(PortOpen(*port));
  EXPECT_TRUE(port->portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(PortHelpersTest, PortOpenExOpensAClosedPortSilently) {
  EXPECT_TRUE(PortOpenEx(*port));
  EXPECT_TRUE(port->portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

// A refusal must not touch the port: it still reads as open afterwards, because whoever opened it
// is still using it.
TEST_F(PortHelpersTest, PortOpenExRefusesAnOpenPortAndLeavesItToItsHolder) {
  ASSERT_TRUE(port->open());
  EXPECT_FALSE(PortOpenEx(*port));
  EXPECT_TRUE(port->portOpen());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, kAlreadyOpen);
  EXPECT_EQ(messages->shown[0].style, 16);
  EXPECT_EQ(messages->shown[0].title, kTitle);
}

TEST_F(PortHelpersTest, MissingDeviceIsToldOnceAndLeftClosed) {
  // Both helpers have the same signature, so one loop puts the same checks to each. The messages
  // are cleared per round, or the first helper's message would be counted against the second.
  for (auto open : {&PortOpen, &PortOpenEx}) {
    messages->clear();
    EXPECT_FALSE(open(missing));
    EXPECT_FALSE(missing.portOpen());
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, kUnusable);
    EXPECT_EQ(messages->shown[0].style, 16);
    EXPECT_EQ(messages->shown[0].title, kTitle);
  }
}

// 'holder' and 'port' are two objects for port number 1. 'port' itself is still closed, so even
// the shared opening fails on the line that 'holder' has, and the text told is the unusable one,
// not the already-open one.
TEST_F(PortHelpersTest, LineHeldByAnotherPortObjectIsUnusable) {
  CommPort holder;
  holder.setCommPort(1);
  ASSERT_TRUE(holder.open());
  EXPECT_FALSE(PortOpen(*port));
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, kUnusable);
}

TEST_F(PortHelpersTest, PortCloseClosesAnOpenPortAndLeavesAClosedOneAlone) {
  ASSERT_TRUE(port->open());
  PortClose(*port);
  EXPECT_FALSE(port->portOpen());
  // Closing twice, or closing a port that was never opened, must do nothing and tell nothing, so
  // callers need not check the state first.
  PortClose(*port);
  PortClose(missing);
  EXPECT_FALSE(port->portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST(CommErrChk, AlwaysLetsTheScreenOpen) { EXPECT_TRUE(CommErrChk()); }

}  // namespace
