/*
 * Runs a table of tray states through ChooseTrayDisplay and checks the icon number, the tip text
 * and the next animation frame. Each TrayCase pairs inputs built by In with the three expected
 * results, and the one parameterized test body compares them. The rows set running against paused,
 * empty against waiting tasks, and failures against none, so a new rule needs a new row and not a
 * new test.
 */
#include "task_manager/app/tray_display.h"

#include <gtest/gtest.h>

namespace {

struct TrayCase {
  const char* name;
  TrayInputs in;
  int icon;
  std::string tip;
  int nextFrame;
};

// The defaults let a row name just what it varies. The log name is fixed to "Failed.log", which
// appears in the tip when failed is above zero.
TrayInputs In(bool running, int count, bool idle, int frame = 0, std::string finish = "Done",
              std::string pause = "Paused", int failed = 0) {
  return TrayInputs{running, count, idle, frame, std::move(finish), std::move(pause), failed,
                    "Failed.log"};
}

class TrayDisplayTable : public testing::TestWithParam<TrayCase> {};

TEST_P(TrayDisplayTable, ChoosesIconTipAndFrame) {
  const TrayCase& c = GetParam();
  const TrayDisplay out = ChooseTrayDisplay(c.in);
  EXPECT_EQ(out.iconNumber, c.icon);
  EXPECT_EQ(out.tip, c.tip);
  EXPECT_EQ(out.nextFrameIndex, c.nextFrame);
}

// The text before it, "Quillbox Express (", takes 18 characters, so a tip cut to 63 keeps 45 of
// these and loses the closing parenthesis.
const std::string k80(80, 'x');

// While tasks run, the icon is 1300 plus the frame and the frame then steps round a cycle of
// eight: frame 4 gives 1304 and next 5, frame 7 gives 1307 and next 0. Icons 131 and 132 leave the
// frame as it came in. The running count adds one for the task being fetched, so 2 waiting show as
// 3. The row names become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrayDisplayTable,
    testing::Values(
        TrayCase{"RunningEmptyIdleIsFinished", In(true, 0, true, 3), 131,
                 "Quillbox Express (Done)", 3},
        TrayCase{"RunningEmptyNotIdleAnimatesAndCountsTheFetch", In(true, 0, false, 0), 1300,
                 "Quillbox Express (1)", 1},
        TrayCase{"RunningWithTasksCountsWaitingPlusFetched", In(true, 2, true, 4), 1304,
                 "Quillbox Express (3)", 5},
        TrayCase{"FrameWrapsAfterTheEighth", In(true, 1, false, 7), 1307,
                 "Quillbox Express (2)", 0},
        TrayCase{"PausedEmptyIsFinished", In(false, 0, false, 2), 131,
                 "Quillbox Express (Done)", 2},
        TrayCase{"PausedWithTasksShowsPause", In(false, 5, true, 6), 132,
                 "Quillbox Express (Paused)", 6},
        TrayCase{"NoLocalizedTextLeavesEmptyParentheses", In(false, 1, false, 0, "", ""), 132,
                 "Quillbox Express ()", 0},
        TrayCase{"LongLocalizedTextIsCutTo63", In(false, 0, true, 0, k80), 131,
                 ("Quillbox Express (" + k80).substr(0, 63), 0},
        // Failed tasks never leave the tip claiming that all went well.
        TrayCase{"FinishedWithFailuresCountsThemAndNamesTheLog",
                 In(true, 0, true, 0, "All tasks finished", "Paused", 2), 131,
                 "Quillbox Express (All tasks finished; 2 failed: Failed.log)", 0},
        TrayCase{"RunningWithFailuresCountsThem", In(true, 2, false, 1, "Done", "Paused", 1), 1301,
                 "Quillbox Express (3; 1 failed: Failed.log)", 2},
        TrayCase{"PausedWithFailuresCountsThem", In(false, 1, false, 0, "Done", "Tasks paused", 12),
                 132, "Quillbox Express (Tasks paused; 12 failed: Failed.log)", 0}),
    [](const testing::TestParamInfo<TrayCase>& info) { return std::string(info.param.name); });

}  // namespace
