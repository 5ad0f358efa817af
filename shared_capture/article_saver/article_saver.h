// The main application's saving object as its callers see it: class and interface identifiers and
// the function table. The interface derives from IDispatch; its operations are numbered from 1
// after the seven of IUnknown and IDispatch, and only the numbered ones below are called. The
// others hold their places in the table and answer E_NOTIMPL.
#pragma once

#include "platform/html/dispatch.h"

// {6C994DBA-FE83-4B0E-8028-0A9F21381557}
inline constexpr CLSID CLSID_ArticleSaver = {
    0x6C994DBA, 0xFE83, 0x4B0E, {0x80, 0x28, 0x0A, 0x9F, 0x21, 0x38, 0x15, 0x57}};
// {A8E0A253-8732-47C5-8FCF-FDB1652B9DFB}
inline constexpr IID IID_IArticleSaver = {
    0xA8E0A253, 0x8732, 0x47C5, {0x8F, 0xCF, 0xFD, 0xB1, 0x65, 0x2B, 0x9D, 0xFB}};

class IArticleSaver : public IDispatch {
 public:
  virtual HRESULT Unused1() = 0;                              // 1
  virtual HRESULT SetBookFile(BSTR bookPath) = 0;             // 2
  virtual HRESULT Unused3() = 0;                              // 3
  virtual HRESULT SetFlagA(LONG value) = 0;                   // 4
  virtual HRESULT Unused5() = 0;                              // 5
  virtual HRESULT Unused6() = 0;                              // 6
  virtual HRESULT Unused7() = 0;                              // 7
  virtual HRESULT SetFolderID(LONG folderId) = 0;             // 8
  virtual HRESULT Unused9() = 0;                              // 9
  virtual HRESULT Unused10() = 0;                             // 10
  virtual HRESULT Unused11() = 0;                             // 11
  virtual HRESULT SetTitle(BSTR title) = 0;                   // 12
  virtual HRESULT Unused13() = 0;                             // 13
  virtual HRESULT SetURL(BSTR url) = 0;                       // 14
  virtual HRESULT Unused15() = 0;                             // 15
  virtual HRESULT Unused16() = 0;                             // 16
  virtual HRESULT Unused17() = 0;                             // 17
  virtual HRESULT SetFlagB(LONG value) = 0;                   // 18
  virtual HRESULT Unused19() = 0;                             // 19
  virtual HRESULT SetProfileName(BSTR profile) = 0;           // 20
  virtual HRESULT SaveWholeDocument(IDispatch* document) = 0; // 21
  virtual HRESULT SaveHtmlText(BSTR html) = 0;                // 22
  virtual HRESULT SaveSelection(IDispatch* document) = 0;     // 23
  virtual HRESULT SaveMoreItems(IDispatch* document, LONG first, LONG second) = 0;  // 24

 protected:
  ~IArticleSaver() = default;
};

// Beside the saving interface, on the same object: why the last save call failed, so that a
// caller can tell its user. The saving interface's own results stay as they are.
// {307AD0CD-D74F-4EDA-BCE1-505656566EE9}
inline constexpr IID IID_IArticleSaverError = {
    0x307AD0CD, 0xD74F, 0x4EDA, {0xBC, 0xE1, 0x50, 0x56, 0x56, 0x56, 0x6E, 0xE9}};

class IArticleSaverError : public IUnknown {
 public:
  // S_OK and a new BSTR (freed by the caller) with the cause when the last save call failed;
  // S_FALSE and null when it did not fail or none was made.
  virtual HRESULT GetErrorText(BSTR* text) = 0;

 protected:
  ~IArticleSaverError() = default;
};
