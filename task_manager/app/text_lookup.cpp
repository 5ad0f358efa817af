#include "task_manager/app/text_lookup.h"

#include "shared_capture/book_client/book_client.h"

namespace {

enum class LibraryState { kUnknown, kAsking, kLoaded, kMissing };

LibraryState g_state = LibraryState::kUnknown;

}  // namespace

TextLookup BookLibraryTextLookup() {
  return [](const char* key) -> std::string {
    if (g_state == LibraryState::kUnknown) {
      // The failure box runs a nested event loop in which the tray may ask again: those
      // lookups answer "" instead of showing a second box.
      g_state = LibraryState::kAsking;
      g_state = BookClient::EnsureLoaded() ? LibraryState::kLoaded : LibraryState::kMissing;
    }
    if (g_state != LibraryState::kLoaded) return {};
    return BookClient::LoadText(key);
  };
}
