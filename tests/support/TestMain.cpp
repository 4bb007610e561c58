// The main of every test executable: GoogleTest's, and a test that logs an error with no sink
// set fails. A test that means to cause an error takes the log with a sink (and checks it).
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

class UnheardErrors : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { before_ = Engine::Log::UnheardErrorCount(); }
  // Listeners hear the end of a test in reverse order: this one before the result printer.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const int unheard = Engine::Log::UnheardErrorCount() - before_;
    if (unheard > 0)
      ADD_FAILURE() << unheard
                    << " error(s) logged that the test did not take with a sink (see \"error:\" above)";
  }
  int before_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnheardErrors);
  return RUN_ALL_TESTS();
}
