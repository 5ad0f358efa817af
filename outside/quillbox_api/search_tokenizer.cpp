#include "outside/quillbox_api/search_tokenizer.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace book {
namespace {

// Letters of scripts written without spaces between words (and Hangul, whose words carry their
// endings): Han, Hiragana, Katakana, half-width Katakana, Hangul syllables.
bool IsLetterOfItsOwn(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) ||
         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// The code point at `at` and the length of its UTF-8 sequence (1 for a stray byte).
char32_t CodePointAt(std::string_view text, std::size_t at, int& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (at + static_cast<std::size_t>(length) > text.size()) length = 1;
  if (length == 1) return lead;
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return c;
}

bool HoldsLetterOfItsOwn(std::string_view text) {
  // Every letter of its own is written from U+3040 on, with a lead byte of 0xE3 or more.
  bool possible = false;
  for (char c : text) possible |= static_cast<unsigned char>(c) >= 0xE3;
  if (!possible) return false;
  for (std::size_t at = 0; at < text.size();) {
    int length = 1;
    if (IsLetterOfItsOwn(CodePointAt(text, at, length))) return true;
    at += static_cast<std::size_t>(length);
  }
  return false;
}

struct Splitter {
  fts5_tokenizer parent{};
  Fts5Tokenizer* parentInstance = nullptr;
};

struct Pass {
  Splitter* splitter;
  int flags;
  const char* input;  // the whole text being split
  void* context;
  int (*emit)(void*, int, const char*, int, int, int);
  int offset = 0;  // where the piece handed to the parent starts in `input`
};

int OnParentToken(void* raw, int tokenFlags, const char* token, int length, int start, int end);

// A word of the parent that holds letters of their own: those letters are words, and every run
// between them is handed to the parent again (for its case and accent folding).
int SplitWord(Pass& pass, int start, int end, int tokenFlags) {
  const std::string_view word(pass.input + start, static_cast<std::size_t>(end - start));
  std::size_t runBegin = 0;
  auto flushRun = [&](std::size_t runEnd) -> int {
    if (runEnd <= runBegin) return SQLITE_OK;
    Pass inner = pass;
    inner.offset = start + static_cast<int>(runBegin);
    return pass.splitter->parent.xTokenize(pass.splitter->parentInstance, &inner, pass.flags,
                                           pass.input + inner.offset,
                                           static_cast<int>(runEnd - runBegin), OnParentToken);
  };
  for (std::size_t at = 0; at < word.size();) {
    int length = 1;
    const char32_t c = CodePointAt(word, at, length);
    if (IsLetterOfItsOwn(c)) {
      if (int rc = flushRun(at); rc != SQLITE_OK) return rc;
      const int from = start + static_cast<int>(at);
      if (int rc = pass.emit(pass.context, tokenFlags, pass.input + from, length, from, from + length);
          rc != SQLITE_OK) {
        return rc;
      }
      tokenFlags &= ~FTS5_TOKEN_COLOCATED;
      runBegin = at + static_cast<std::size_t>(length);
    }
    at += static_cast<std::size_t>(length);
  }
  return flushRun(word.size());
}

int OnParentToken(void* raw, int tokenFlags, const char* token, int length, int start, int end) {
  Pass& pass = *static_cast<Pass*>(raw);
  start += pass.offset;
  end += pass.offset;
  if (HoldsLetterOfItsOwn(std::string_view(pass.input + start, static_cast<std::size_t>(end - start))))
    return SplitWord(pass, start, end, tokenFlags);
  return pass.emit(pass.context, tokenFlags, token, length, start, end);
}

int Create(void* api, const char** args, int argCount, Fts5Tokenizer** out) {
  if (argCount < 1) return SQLITE_ERROR;
  auto* fts = static_cast<fts5_api*>(api);
  void* parentContext = nullptr;
  auto splitter = std::make_unique<Splitter>();
  if (fts->xFindTokenizer(fts, args[0], &parentContext, &splitter->parent) != SQLITE_OK)
    return SQLITE_ERROR;
  if (splitter->parent.xCreate(parentContext, args + 1, argCount - 1, &splitter->parentInstance) !=
      SQLITE_OK) {
    return SQLITE_ERROR;
  }
  *out = reinterpret_cast<Fts5Tokenizer*>(splitter.release());
  return SQLITE_OK;
}

void Delete(Fts5Tokenizer* instance) {
  auto* splitter = reinterpret_cast<Splitter*>(instance);
  splitter->parent.xDelete(splitter->parentInstance);
  delete splitter;
}

int Tokenize(Fts5Tokenizer* instance, void* context, int flags, const char* text, int length,
             int (*emit)(void*, int, const char*, int, int, int)) {
  auto* splitter = reinterpret_cast<Splitter*>(instance);
  Pass pass{splitter, flags, text, context, emit};
  return splitter->parent.xTokenize(splitter->parentInstance, &pass, flags, text, length,
                                    OnParentToken);
}

fts5_api* Fts5Of(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) return nullptr;
  sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
  sqlite3_step(statement);
  sqlite3_finalize(statement);
  return api;
}

}  // namespace

bool RegisterSearchTokenizer(sqlite3* db) {
  fts5_api* api = Fts5Of(db);
  if (!api) return false;
  static fts5_tokenizer tokenizer = {Create, Delete, Tokenize};
  return api->xCreateTokenizer(api, kSearchTokenizerName, api, &tokenizer, nullptr) == SQLITE_OK;
}

}  // namespace book
