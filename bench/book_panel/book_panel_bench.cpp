// The book panel showing the book of 100,000 nodes as its default book (the band given its site,
// the panel made, the book read into its tree), beside the book tree's own OpenBook of the same
// book.
#include "bench/book_library/large_book.h"
#include "bench/book_tree/book_tree_fill.h"
#include "browser_toolbar/panel_band/book_panel.h"
#include "browser_toolbar/panel_band/panel_band.h"
#include "platform/com/class_factory.h"
#include "platform/ui/system_window.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/book_tree/book_tree.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace bench_books;

// The least of a site: the window the band lives in and the place it reports focus to.
class BenchSite final : public IOleWindow, public IInputObjectSite {
 public:
  explicit BenchSite(HWND window) : window_(window) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleWindow) {
      *object = static_cast<IOleWindow*>(this);
    } else if (riid == IID_IInputObjectSite) {
      *object = static_cast<IInputObjectSite*>(this);
    } else {
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetWindow(HWND* window) override {
    *window = window_;
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT OnFocusChangeIS(IUnknown*, BOOL) override { return S_OK; }
  IUnknown* Unknown() { return static_cast<IOleWindow*>(this); }

 private:
  HWND window_;
};

// The large book as the panel's default book (the client's fallback without the main
// application).
const std::string& DefaultLargeBook() {
  static const std::string path = [] {
    const std::string book = BookClient::DefaultBook();
    fs::copy_file(LargeBook(), book, fs::copy_options::overwrite_existing);
    return book;
  }();
  return path;
}

void BookTreeOpenBook(benchmark::State& state) { FillBookTree(state, DefaultLargeBook()); }

void PanelShowsTheDefaultBook(benchmark::State& state) {
  DefaultLargeBook();
  QWidget siteWidget;
  SystemWindow siteWindow(siteWidget, "site", "ReBarWindow32");
  BenchSite site(siteWindow.Handle());
  for (auto _ : state) {
    IDeskBand* band = nullptr;
    CreateUnaggregated<PanelBand>(nullptr, IID_IDeskBand, reinterpret_cast<void**>(&band));
    auto* panelBand = static_cast<PanelBand*>(band);
    if (static_cast<IObjectWithSite*>(panelBand)->SetSite(site.Unknown()) != S_OK)
      return state.SkipWithError("the band refused its site");
    auto* panel = panelBand->Dialog()->findChild<BookPanel*>();
    if (!panel || panel->Tree().topLevelItemCount() != 1 ||
        panel->Tree().topLevelItem(0)->childCount() != kTopFolders + 1)
      return state.SkipWithError("the panel did not show the book");
    state.PauseTiming();
    band->CloseDW(0);
    static_cast<IObjectWithSite*>(panelBand)->SetSite(nullptr);
    band->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kNodes + 1));
}

BENCHMARK(BookTreeOpenBook)->Unit(benchmark::kMillisecond);
BENCHMARK(PanelShowsTheDefaultBook)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The default book lies in the books folder: a home of the run's own, never the user's.
  const fs::path home = Folder() / "home";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
  QApplication app(argc, argv);
  // The library without the main application beside it.
  const fs::path programs = Folder() / "programs";
  fs::create_directories(programs);
  for (const char* file : {"QuillboxAPI.DLL", "QuillboxAPI.en.ini"}) {
    fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / file, programs / file);
  }
  BookClient::SetProgramFolderForTesting(programs.string() + "/");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
