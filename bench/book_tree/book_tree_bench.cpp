// The book tree filled with a book of 100,000 nodes, beside EnumBook of the same book alone
// through the same client; and the batch dialog queueing a range of 10,000 numbers.
#include "bench/book_library/large_book.h"
#include "bench/book_tree/book_tree_fill.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/modal_dialog.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/book_tree/book_tree.h"
#include "task_manager/dialogs/batch_tasks_dialog.h"
#include "task_manager/task_list/task_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace bench_books;

// Stops with an error if the call fails or the callback counts anything other than kNodes + 1, so
// a partial enumeration can't pass for a fast one.
void EnumBookAlone(benchmark::State& state) {
  const std::string& path = LargeBook();
  for (auto _ : state) {
    CountingCallback callback;
    if (!BookClient::EnumBook(path.c_str(), &callback, 0, 0) || callback.nodes != kNodes + 1)
      return state.SkipWithError("EnumBook did not deliver every node");
  }
  state.SetItemsProcessed(state.iterations() * (kNodes + 1));
}

void BookTreeOpenBook(benchmark::State& state) { FillBookTree(state, LargeBook()); }

// OK pressed with the range 1 to 10,000 typed: the time until all are queued.
void BatchOf10000Numbers(benchmark::State& state) {
  // The poster answers TRUE without posting, so the list needs no window to notify.
  TaskList tasks((Folder() / "settings.ini").string(), [](HWND, UINT, WPARAM, LPARAM) {
    return TRUE;
  });
  for (auto _ : state) {
    // Drops the previous iteration's tasks, so the count checked below belongs to this round
    // alone.
    tasks.RemoveAll();
    double seconds = 0;
    // Must be in place before DoModal, since it fills in the dialog and presses its button. It
    // writes to seconds by reference, so it is cleared before that local goes out of scope.
    SetModalDialogHook([&seconds](QDialog& dialog) {
      qobject_cast<QLineEdit*>(FindControl(&dialog, 1006))->setText("https://example.org/page(*).htm");
      qobject_cast<QLineEdit*>(FindControl(&dialog, 1021))->setText("1");
      qobject_cast<QLineEdit*>(FindControl(&dialog, 1023))->setText("10000");
      qobject_cast<QLineEdit*>(FindControl(&dialog, 1019))->setText("5");
      // The clock starts once the fields are filled, leaving the typing out of the measure.
      const auto start = std::chrono::steady_clock::now();
      qobject_cast<QAbstractButton*>(FindControl(&dialog, 1))->click();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    BatchTasksDialog dialog(tasks, nullptr);
    dialog.DoModal();
    SetModalDialogHook({});
    // The range includes both ends: 1 to 10000 gives 10000 tasks.
    if (tasks.Count() != 10000) return state.SkipWithError("not every task was queued");
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

BENCHMARK(EnumBookAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BookTreeOpenBook)->Unit(benchmark::kMillisecond);
// Manual time reports the seconds given to SetIterationTime, which leaves out emptying the list
// and building the dialog.
BENCHMARK(BatchOf10000Numbers)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when QApplication is constructed, so this has to come first. A
  // value already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BookClient::SetProgramFolderForTesting(QBX_PROGRAM_DIR "/");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
