// The records and calls that cross the boundary to the book library "QuillboxAPI.DLL": node
// records, save requests, the book summary and properties, the enumeration callback table, and
// the signature of every export. Shared by the client and by the library itself.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

class IDispatch;

inline constexpr std::int32_t kBookTopLevelId = 0;
inline constexpr std::int32_t kRecycleBinId = 1000000000;
inline constexpr std::int32_t kSecondReservedId = 1000000001;
inline constexpr std::int32_t kArticleKind = 1;
inline constexpr std::int32_t kFolderKind = 0;

// One node of a book as the library hands it out (984 bytes). Bytes not named here belong to the
// library and are carried unchanged by the system.
struct NodeRecord {
  std::int32_t ID;
  std::int32_t ParentID;
  std::int32_t Kind;  // 1 = article, any other value = folder
  std::uint32_t OrderKey;
  std::uint8_t Reserved16[4];
  std::uint32_t SecondaryKey;
  std::uint8_t Reserved24[16];
  std::int32_t ChildSortMode;  // 0-4
  std::uint8_t Reserved44[276];
  char Name[128];
  char Password[536];  // empty = not protected
};
static_assert(sizeof(NodeRecord) == 984);
static_assert(offsetof(NodeRecord, ID) == 0);
static_assert(offsetof(NodeRecord, ParentID) == 4);
static_assert(offsetof(NodeRecord, Kind) == 8);
static_assert(offsetof(NodeRecord, OrderKey) == 12);
static_assert(offsetof(NodeRecord, SecondaryKey) == 20);
static_assert(offsetof(NodeRecord, ChildSortMode) == 40);
static_assert(offsetof(NodeRecord, Name) == 320);
static_assert(offsetof(NodeRecord, Password) == 448);

// 101 integers, all zero except the target folder; the library stores the new article's ID.
struct SaveRequest {
  static constexpr int kFolderIndex = 1;
  static constexpr int kNewArticleIndex = 2;
  std::int32_t Values[101];
};
static_assert(sizeof(SaveRequest) == 404);

// Nine texts; entry 1 is the book title, entry 6 is not used.
struct BookSummary {
  static constexpr int kTitle = 1;
  const char* Entries[9];
};
static_assert(sizeof(BookSummary) == 9 * sizeof(const char*));

// Seven words stored whole; word 3 is the sort mode of the book's top level.
struct BookProperties {
  static constexpr int kTopLevelSortMode = 3;
  std::uint32_t Words[7];
};
static_assert(sizeof(BookProperties) == 28);
static_assert(offsetof(BookProperties, Words) + BookProperties::kTopLevelSortMode * 4 == 12);

// Opaque value chosen by the receiver of an enumeration. Pointer-sized, so that a receiver can
// use its item pointers as tokens.
using BookToken = std::uintptr_t;

struct EnumBookCallback;

// The operations EnumBook calls back, each receiving the callback object first; each returns 0.
struct EnumBookCallbackTable {
  int (*AddFolder)(EnumBookCallback* self, const NodeRecord* record, BookToken parent,
                   BookToken* newFolderToken);
  int (*AddArticle)(EnumBookCallback* self, const NodeRecord* record, BookToken parent);
  int (*SetBookSummary)(EnumBookCallback* self, const BookSummary* summary);
  // `buffer` holds kBookPasswordBufferSize bytes, zeroed; filled only when the user confirmed.
  int (*AskBookPassword)(EnumBookCallback* self, char* buffer);
  int (*SetBookProperties)(EnumBookCallback* self, const BookProperties* properties);
};
inline constexpr int kBookPasswordBufferSize = 256;

struct EnumBookCallback {
  const EnumBookCallbackTable* Table;
};

inline constexpr int kBookPathBufferSize = 1024;
inline constexpr int kBookTextBufferSize = 4096;

// The exports of the book library, by name, as the client looks them up.
extern "C" {
using EnumBookFn = int (*)(const char* book, EnumBookCallback* callback, std::int32_t folderId,
                           BookToken parentToken);
using ExtractArticleFn = int (*)(const char* book, std::int32_t articleId, const char* htmlPath);
using GetDefaultBookFileNameFn = int (*)(char* buffer);  // kBookPathBufferSize bytes
using CreateFolderFn = int (*)(const char* book, std::int32_t parentId, const char* name);
using DeleteNodeFn = int (*)(const char* book, std::int32_t nodeId);
using MoveNodeFn = int (*)(const char* book, std::int32_t nodeId, std::int32_t targetFolderId);
using RenameNodeFn = int (*)(const char* book, std::int32_t nodeId, const char* newName);
using SaveDocumentFn = int (*)(const char* book, IDispatch* document, SaveRequest* request);
using GetNodeInfoFn = int (*)(const char* book, std::int32_t nodeId, NodeRecord* record);
using LoadQuillboxStringFn = int (*)(const char* key, char* buffer,  // kBookTextBufferSize
                                     const char* defaultText);
using OpenBookFileFn = int (*)(HWND owner, char* buffer);  // kBookPathBufferSize bytes
}
