// Loads the built "Tagsift.DLL" from the program folder, as its callers do, and collects what
// ParseText hands to a handler.
#pragma once

#include "outside/tagsift/tagsift_functions.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class TagsiftLibrary final : public TagsiftFunctions {
 public:
  TagsiftLibrary() {
    // RTLD_NOW makes an unresolved symbol fail the load here instead of at a later call, and
    // RTLD_LOCAL keeps the library's symbols out of other lookups.
    handle_ = dlopen(QBX_PROGRAM_DIR "/Tagsift.DLL", RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    // Assigns the base part alone, so handle_ keeps its value.
    static_cast<TagsiftFunctions&>(*this) =
        BindTagsiftFunctions([this](const char* name) { return dlsym(handle_, name); });
  }
  ~TagsiftLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  // A copy would close the same handle a second time.
  TagsiftLibrary(const TagsiftLibrary&) = delete;
  TagsiftLibrary& operator=(const TagsiftLibrary&) = delete;

 private:
  void* handle_ = nullptr;
};

// One call the parser made: a tag (with its kind and name) or a piece of text.
struct ParsedPiece {
  bool isTag;
  std::string text;
  int kind;
  std::string name;
  bool operator==(const ParsedPiece&) const = default;
};

// Self casts the handler pointer back to the whole object, so base must stay the first member.
struct RecordingHandler {
  TagsiftHandler base{&kTable};
  std::vector<ParsedPiece> pieces;
  int endCalls = 0;
  // The -1 tells a missing end call from an empty page, which reports 0.
  int endLength = -1;

  std::string Joined() const {
    std::string all;
    for (const ParsedPiece& piece : pieces) all += piece.text;
    return all;
  }
  std::vector<ParsedPiece> Tags() const {
    std::vector<ParsedPiece> tags;
    for (const ParsedPiece& piece : pieces) {
      if (piece.isTag) tags.push_back(piece);
    }
    return tags;
  }

 private:
  static RecordingHandler* Self(TagsiftHandler* h) { return reinterpret_cast<RecordingHandler*>(h); }
  static int OnTag(TagsiftHandler* h, const char* text, int kind, const char* name) {
    // The strings copy the parser's text, so the record does not depend on its buffers after the
    // call.
    Self(h)->pieces.push_back({true, text, kind, name});
    return 0;
  }
  static int OnText(TagsiftHandler* h, const char* text) {
    Self(h)->pieces.push_back({false, text, 0, ""});
    return 0;
  }
  static int OnEnd(TagsiftHandler* h, int length) {
    Self(h)->endCalls++;
    Self(h)->endLength = length;
    return 0;
  }
  static constexpr TagsiftHandlerTable kTable{&OnTag, &OnText, &OnEnd, nullptr};
};
