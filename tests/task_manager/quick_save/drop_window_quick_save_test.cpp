// The drop window's quick save in-process, on the headless desktop: the items loaded and
// registered at start-up with one box for the refused ones, a press handled, and message 2127.
#include "tests/task_manager/app/drop_window_fixture.h"

#include "platform/input/hot_key_press.h"
#include "platform/input/hot_keys.h"
#include "platform/ui/message_box.h"
#include "task_manager/quick_save/quick_save_action.h"
#include "task_manager/quick_save/quick_save_list.h"

#include <QApplication>

namespace {

class DropWindowQuickSaveTest : public DropWindowFixture {
 protected:
  void SetUp() override {
    DropWindowFixture::SetUp();
    previous_ = SetMessageBoxHook([this](const MessageBoxRequest& box) {
      boxes.push_back(box.text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(previous_);
    DropWindowFixture::TearDown();
  }
  void WriteItems(int count, int firstKey) {
    QuickSaveList list;
    for (int i = 0; i < count; ++i) {
      QuickSaveItem item;
      item.Name = "item " + std::to_string(i);
      item.HotKey = (firstKey + i % 26) | 0x4000;  // Ctrl and a letter, the 27th again the first
      item.FileName = Path("Quick.book");
      list.Add(item);
    }
    ASSERT_TRUE(list.Save(settingsFile_));
  }

  std::vector<std::string> boxes;

 private:
  MessageBoxHook previous_;
};

TEST_F(DropWindowQuickSaveTest, StartUpRegistersTheItemsAndNamesTheRefusedOnesInOneShortBox) {
  WriteItems(300, 'A');
  DropWindow& drop = Create();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& text = boxes[0];
  EXPECT_EQ(text.rfind(kQuickSaveFailureHeading, 0), 0u);
  EXPECT_NE(text.find("item 26 (Ctrl + A)\nitem 27 (Ctrl + B)\n"), std::string::npos);
  EXPECT_NE(text.find("item 50 (Ctrl + Y)\n(and 249 more)\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("item 51 ("), std::string::npos);

  // A press of a held combination reaches the item; no browser window is there to save from.
  ASSERT_TRUE(qbx::input::PressHeadlessHotKey(MOD_CONTROL, 'C'));
  for (int i = 0; i < 50 && boxes.size() < 2; ++i) Drain();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], kNoBrowserWindowText);

  // 2127: every hot key given up, the list read again and registered without a word.
  WriteItems(3, 'D');
  EXPECT_EQ(SendMessage(drop.Handle(), kMessageReloadQuickSave, 0, 0), 0);
  EXPECT_EQ(boxes.size(), 2u);
  // Ctrl+A is free again for anyone; Ctrl+D is held.
  EXPECT_TRUE(RegisterHotKey(drop.Handle(), 900, MOD_CONTROL, 'A'));
  EXPECT_FALSE(RegisterHotKey(drop.Handle(), 901, MOD_CONTROL, 'D'));
  UnregisterHotKey(drop.Handle(), 900);
}

TEST_F(DropWindowQuickSaveTest, NoItemsNoBox) {
  Create();
  EXPECT_TRUE(boxes.empty());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
