// Small fixtures for the book library tests: a private folder, snapshot pages, and a callback
// that records what EnumBook delivers.
#pragma once

#include "outside/quillbox_api/book_file.h"
#include "platform/html/document_snapshot.h"
#include "shared_capture/book_client/book_records.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

// Whatever an earlier run left under this name is deleted first, so two tests that may run at the
// same time need different names. A folder that does not exist yet is no error for remove_all.
inline std::filesystem::path FreshFolder(const std::string& name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string, the
// same answer as an empty file.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// bytes can be read back as soon as this returns.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The charset is fixed to utf-8, so markup with characters beyond ASCII has to be passed in that
// encoding.
inline IHTMLDocument2* Page(const std::string& url, const std::string& title,
                            const std::string& markup,
                            std::vector<PageResource> resources = {}) {
  DocumentSnapshot snapshot;
  snapshot.url = url;
  snapshot.title = title;
  snapshot.charset = "utf-8";
  snapshot.markup = markup;
  snapshot.resources = std::move(resources);
  return CreateSnapshotDocument(std::move(snapshot));
}

// Records every callback; gives each folder the next token number, starting at 1000.
struct RecordingCallback : EnumBookCallback {
  struct Delivered {
    NodeRecord record;
    BookToken parent;
    BookToken token;  // folders only
  };
  // Folders and other nodes share this list in the order they were delivered; the token is 0 for
  // those that are not folders.
  std::vector<Delivered> nodes;
  std::vector<std::string> summary;
  std::vector<std::uint32_t> properties;
  std::string passwordAnswer;
  int passwordQuestions = 0;
  BookToken nextToken = 1000;

  RecordingCallback() {
    // One table serves all instances: the lambdas capture nothing, so they convert to plain
    // function pointers and find their recorder through self. Their order must match the order of
    // the members in EnumBookCallbackTable.
    static const EnumBookCallbackTable table = {
        [](EnumBookCallback* self, const NodeRecord* record, BookToken parent, BookToken* token) {
          // The token goes back to the caller and into the record, so a test can match a child's
          // parent value to its folder: the first folder gets 1000, the next 1001.
          auto* me = static_cast<RecordingCallback*>(self);
          *token = me->nextToken++;
          me->nodes.push_back({*record, parent, *token});
          return 0;
        },
        [](EnumBookCallback* self, const NodeRecord* record, BookToken parent) {
          static_cast<RecordingCallback*>(self)->nodes.push_back({*record, parent, 0});
          return 0;
        },
        [](EnumBookCallback* self, const BookSummary* summary) {
          auto* me = static_cast<RecordingCallback*>(self);
          me->summary.clear();
          // A null entry is kept as an empty string, so the later entries stay at their own
          // positions.
          for (const char* entry : summary->Entries) me->summary.emplace_back(entry ? entry : "");
          return 0;
        },
        [](EnumBookCallback* self, char* buffer) {
          auto* me = static_cast<RecordingCallback*>(self);
          ++me->passwordQuestions;
          std::strcpy(buffer, me->passwordAnswer.c_str());
          return 0;
        },
        [](EnumBookCallback* self, const BookProperties* properties) {
          auto* me = static_cast<RecordingCallback*>(self);
          me->properties.assign(std::begin(properties->Words), std::end(properties->Words));
          return 0;
        },
    };
    Table = &table;
  }

  // Returns the first delivery with this ID, or null. The pointer leads into nodes, so a further
  // callback that adds a node can invalidate it.
  const Delivered* Find(std::int32_t id) const {
    for (const Delivered& node : nodes) {
      if (node.record.ID == id) return &node;
    }
    return nullptr;
  }
};

// Starts two save helpers, tagged "first" and "second", each saving `count` pages into the book.
inline void StartSavers(const std::string& path, const char* count, pid_t (&children)[2]) {
  const std::string helper = std::string(QBX_TEST_BIN_DIR) + "/quillbox_api_save_helper";
  const char* tags[2] = {"first", "second"};
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      execl(helper.c_str(), helper.c_str(), QBX_PROGRAM_DIR, path.c_str(), count, tags[i],
            static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child without running the test program's exit
      // handlers or flushing its copied buffers, and the 127 makes WhileSaversRun report the
      // failure.
      _exit(127);
    }
  }
}

// Calls `meanwhile` again and again while the savers run (once more after the last has ended),
// then expects both to have succeeded.
inline void WhileSaversRun(pid_t (&children)[2], const std::function<void()>& meanwhile) {
  int running = 2;
  int statuses[2] = {0, 0};
  while (running > 0) {
    for (int i = 0; i < 2; ++i) {
      // WNOHANG makes waitpid return 0 for a helper that is still running, so the loop goes on to
      // call meanwhile instead of blocking. A finished helper's pid is set to 0 so that it is not
      // waited for or counted twice.
      if (children[i] > 0 && waitpid(children[i], &statuses[i], WNOHANG) == children[i]) {
        children[i] = 0;
        --running;
      }
    }
    meanwhile();
  }
  // The exit code has meaning only after a normal exit, so a helper killed by a signal fails the
  // first half of the test.
  for (int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "helper status " << status;
  }
}

// The answer of SQLite's own full check of the file ("ok" when sound), read without the library.
inline std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite can hand out a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return "cannot open";
  }
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  // The text belongs to the statement, so it is copied before the finalize below. Only the first
  // row is read: a sound file gives the single row "ok", a damaged one its first problem. If the
  // prepare failed, the statement is null, the step yields no row and the result is "no answer".
  std::string answer = sqlite3_step(check) == SQLITE_ROW
                           ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                           : "no answer";
  sqlite3_finalize(check);
  sqlite3_close(db);
  return answer;
}
