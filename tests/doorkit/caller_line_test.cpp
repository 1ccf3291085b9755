// The door kit's line over the serial port kit: the hang-up the BBS signals
// is reported whether or not a port is open, so that a local session ends
// on it too.
#include <gtest/gtest.h>

#include <csignal>

#include "doorkit/caller_line.h"
#include "platform/serial_line.h"
#include "platform/signals.h"

namespace {

TEST(SerialCallerLine, ReportsAHangUpSignalWithNoPortOpen) {
  platform::InstallHangupHandlers();
  platform::ForgetHangupSignals();
  platform::SerialLine port;
  doorkit::SerialCallerLine line(port);
  EXPECT_FALSE(line.HungUp());
  raise(SIGTERM);
  EXPECT_TRUE(line.HungUp());
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(line.CarrierLost(), 0);  // no port: no carrier to lose
  platform::ForgetHangupSignals();
}

}  // namespace
