// Deferred signals: a signal that comes while a step must not be cut in two
// is held back, and delivered once the step (the outermost one) is done.
// Interrupts asked about, and the notice a signal that ends the process
// leaves on standard error (in child processes: the handlers are the
// process's own).

#include "runtime/base/cleanup.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/testing/child_process.h"

namespace rt {
namespace {

volatile sig_atomic_t delivered = 0;
void Count(int) { delivered = delivered + 1; }

class DeferredSignalsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    delivered = 0;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = Count;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(GetParam(), &action, &previous_), 0);
  }
  void TearDown() override { sigaction(GetParam(), &previous_, nullptr); }

  struct sigaction previous_ {};
};

TEST_P(DeferredSignalsTest, HeldUntilTheOutermostStepEnds) {
  {
    DeferredSignals outer;
    {
      DeferredSignals inner;
      raise(GetParam());
      EXPECT_EQ(delivered, 0);
    }
    EXPECT_EQ(delivered, 0) << "delivered inside the outer step";
  }
  EXPECT_EQ(delivered, 1);
  raise(GetParam());
  EXPECT_EQ(delivered, 2) << "still deferred after the step";
}

INSTANTIATE_TEST_SUITE_P(Signals, DeferredSignalsTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// While interrupts are asked about, SIGINT is noted once and wakes a wait;
// afterwards it ends the process again, with the notice on standard error.
void InterruptAskedThenNot() {
  InstallSignalCleanup();
  AskOnInterrupt(true);
  raise(SIGINT);
  struct pollfd wake {RedrawWakeFd(), POLLIN, 0};
  const bool woken = poll(&wake, 1, 0) == 1;
  const bool noted = TakeInterrupt() && !TakeInterrupt();
  AskOnInterrupt(false);
  SetEndingNotice(woken && noted ? "noted and woken: 2 changes lost\n" : "not noted\n");
  raise(SIGINT);
  _exit(0);
}

void NoticeTakenBack() {
  InstallSignalCleanup();
  SetEndingNotice("gone\n");
  SetEndingNotice("");
  raise(SIGTERM);
  _exit(0);
}

TEST(AskOnInterrupt, SigintIsNotedThenEndsWithTheNotice) {
  const testing::ChildEnd asked = testing::RunInChild(InterruptAskedThenNot);
  EXPECT_TRUE(WIFSIGNALED(asked.status) && WTERMSIG(asked.status) == SIGINT) << asked.status;
  EXPECT_EQ(asked.err, "noted and woken: 2 changes lost\n");
  const testing::ChildEnd taken_back = testing::RunInChild(NoticeTakenBack);
  EXPECT_TRUE(WIFSIGNALED(taken_back.status) && WTERMSIG(taken_back.status) == SIGTERM)
      << taken_back.status;
  EXPECT_EQ(taken_back.err, "");
}

}  // namespace
}  // namespace rt
