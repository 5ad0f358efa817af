// Fetchling gives up on a page that never comes after its 120-second time-out.
#include "fetchling_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

TEST_F(FetchlingTest, GivesUpAfter120SecondsOnAServerThatNeverAnswers) {
  RegisterRecordingSaver();
  server_->NeverAnswer("/never");
  WriteRequest({server_->Url("/never").toStdString(), "", "", "", "", "0"});
  QElapsedTimer clock;
  clock.start();
  QProcess& fetchling = Start();
  // The 200-second wait outlasts the 180-second bound below, so an exit after 190 seconds still
  // gets measured and reported.
  ASSERT_TRUE(WaitForExit(fetchling, 200000));
  // Division rounds down: 119,900 ms counts as 119, which the lower bound accepts.
  const qint64 seconds = clock.elapsed() / 1000;
  EXPECT_GE(seconds, 119);
  EXPECT_LE(seconds, 180);
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_EQ(RequestValue("Result"), "failed");
  EXPECT_EQ(RequestValue("ErrorText"),
            "timed out: the page did not finish loading within 120 seconds");
  // With a saver registered, an empty log means it was left uncalled, not that it was absent.
  EXPECT_TRUE(SaverLog().empty());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
