// The real "QuillboxAPI.DLL" of the program folder, loaded with dlopen and called by export
// name, as the system's client calls it.
#pragma once

#include "shared_capture/book_client/book_records.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// Loads the library from the given folder on construction, binds its exports to typed function
// pointers, and unloads it on destruction. A missing file or export throws, so a constructed
// object has its pointers filled and tests can call through them without checking. Nothing may be
// called through a copied pointer once the object is gone.
struct BookApi {
  void* handle = nullptr;
  EnumBookFn EnumBook = nullptr;
  ExtractArticleFn ExtractArticle = nullptr;
  GetDefaultBookFileNameFn GetDefaultBookFileName = nullptr;
  CreateFolderFn CreateFolder = nullptr;
  DeleteNodeFn DeleteNode = nullptr;
  MoveNodeFn MoveNode = nullptr;
  RenameNodeFn RenameNode = nullptr;
  SaveDocumentFn SaveDocument = nullptr;
  GetNodeInfoFn GetNodeInfo = nullptr;
  LoadQuillboxStringFn LoadQuillboxString = nullptr;
  OpenBookFileFn OpenBookFile = nullptr;

  explicit BookApi(const std::string& programFolder) {
    std::string path = programFolder + "/QuillboxAPI.DLL";
    // RTLD_NOW makes an unresolved symbol fail here instead of at the first call that needs it;
    // RTLD_LOCAL keeps the library's symbols from satisfying lookups by libraries loaded later.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    Look(EnumBook, "EnumBook");
    Look(ExtractArticle, "ExtractArticle");
    Look(GetDefaultBookFileName, "GetDefaultBookFileName");
    Look(CreateFolder, "CreateFolder");
    Look(DeleteNode, "DeleteNode");
    Look(MoveNode, "MoveNode");
    Look(RenameNode, "RenameNode");
    Look(SaveDocument, "SaveDocument");
    Look(GetNodeInfo, "GetNodeInfo");
    Look(LoadQuillboxString, "LoadQuillboxString");
    Look(OpenBookFile, "OpenBookFile");
  }
  ~BookApi() { dlclose(handle); }
  BookApi(const BookApi&) = delete;
  BookApi& operator=(const BookApi&) = delete;

 private:
  template <typename Function>
  void Look(Function& function, const char* name) {
    // The member's own type picks the cast, so the name passed must belong to that signature;
    // dlsym cannot check it.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function) throw std::runtime_error(std::string("missing export ") + name);
  }
};
