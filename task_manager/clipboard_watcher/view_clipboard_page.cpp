/*
 * Shows the watcher's settings on an options page and writes them back on OK. ParseIntegerField is
 * the single test of the size edit: OnKillActive uses it to hold the user on the page, and OnOK
 * uses it again to get the number to store.
 */
#include "task_manager/clipboard_watcher/view_clipboard_page.h"

#include "platform/ui/message_box.h"
#include "shared_capture/book_client/dialog_text.h"
#include "task_manager/clipboard_watcher/view_clipboard_settings.h"
#include "ui_1016.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The platform's own text for an edit that takes integers only.
constexpr char kEnterIntegerText[] = "Please enter an integer.";

}  // namespace

std::optional<int> ParseIntegerField(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  // Cannot fail here, since a non-blank was found above. For "  -20 " begin is 2 and end is 5,
  // which leaves "-20".
  std::size_t end = text.find_last_not_of(" \t") + 1;
  const std::string number = text.substr(begin, end - begin);
  std::size_t digits = (number[0] == '-' || number[0] == '+') ? 1 : 0;
  // A sign with no digits after it is refused.
  if (digits == number.size()) return std::nullopt;
  // strtoll would stop at the first other character and read "20x" as 20, so the characters are
  // checked first.
  for (std::size_t i = digits; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return std::nullopt;
  }
  // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  // 3000000000 fits a long long and is refused by the INT_MAX test; still longer numbers are
  // caught by ERANGE.
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

CConfigViewClipboardDlg::CConfigViewClipboardDlg(std::string settingsFile)
    : ui_(std::make_unique<Ui::Dialog1016>()), settingsFile_(std::move(settingsFile)) {
  ui_->setupUi(this);
  FinishTemplate();
}

// Defined here, where Ui::Dialog1016 is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
CConfigViewClipboardDlg::~CConfigViewClipboardDlg() = default;

void CConfigViewClipboardDlg::OnInitPage() {
  const HWND self = Handle();
  BookClient::SetDialogItemText(self, 1052, "strMinSizeOfText");
  BookClient::SetDialogItemText(self, 1029, "strCollectLink");
  BookClient::SetDialogItemText(self, 1028, "strCollectText");
  const ViewClipboardSettings values = ReadViewClipboardSettings(settingsFile_);
  ui_->check1028->setChecked(values.collectText);
  ui_->check1029->setChecked(values.collectLinks);
  ui_->edit1030->setText(QString::number(values.textMinSize));
}

bool CConfigViewClipboardDlg::OnKillActive() {
  if (ParseIntegerField(ui_->edit1030->text().toStdString())) return true;
  MessageBox(Handle(), kEnterIntegerText, "", MB_OK | MB_ICONWARNING);
  ui_->edit1030->setFocus();
  ui_->edit1030->selectAll();
  return false;
}

void CConfigViewClipboardDlg::OnOK() {
  const std::optional<int> size = ParseIntegerField(ui_->edit1030->text().toStdString());
  if (!size) return;  // never left invalid: the sheet asked OnKillActive first
  ViewClipboardSettings values;
  values.collectText = ui_->check1028->isChecked();
  values.collectLinks = ui_->check1029->isChecked();
  values.textMinSize = *size;
  WriteViewClipboardSettings(settingsFile_, values);
}
