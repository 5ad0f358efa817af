// The browser's HTML document object model, as far as the system uses it: a document, its
// elements and their styles, element collections, frames and their windows, the selection and
// its text range, and the few element kinds that content blocking looks at. Every interface is a
// COM-style abstract class derived from IDispatch; texts cross as BSTR (UTF-16). Two
// implementations exist: a snapshot held in memory (document_snapshot.h) and the live page of the
// browser engine (platform/html/live).
#pragma once

#include "platform/html/dispatch.h"

class IHTMLStyle;
class IHTMLElement;
class IHTMLElementCollection;
class IHTMLFramesCollection2;
class IHTMLWindow2;
class IHTMLSelectionObject;

// {C153849B-BF51-4542-820F-41687504A7F0}
inline constexpr IID IID_IHTMLDocument2 = {
    0xC153849B, 0xBF51, 0x4542, {0x82, 0x0F, 0x41, 0x68, 0x75, 0x04, 0xA7, 0xF0}};
// {C4EACD3A-2CB0-43AC-96C0-75ED53310B75}
inline constexpr IID IID_IHTMLElement = {
    0xC4EACD3A, 0x2CB0, 0x43AC, {0x96, 0xC0, 0x75, 0xED, 0x53, 0x31, 0x0B, 0x75}};
// {7B99CDEE-6EF5-40C2-8C3A-3321C3B89B59}
inline constexpr IID IID_IHTMLElement2 = {
    0x7B99CDEE, 0x6EF5, 0x40C2, {0x8C, 0x3A, 0x33, 0x21, 0xC3, 0xB8, 0x9B, 0x59}};
// {CEC776B2-C20A-49AF-808D-38F3E892BEE0}
inline constexpr IID IID_IHTMLStyle = {
    0xCEC776B2, 0xC20A, 0x49AF, {0x80, 0x8D, 0x38, 0xF3, 0xE8, 0x92, 0xBE, 0xE0}};
// {4FBAE157-7585-4A8B-92D1-2A6ED1EF4707}
inline constexpr IID IID_IHTMLElementCollection = {
    0x4FBAE157, 0x7585, 0x4A8B, {0x92, 0xD1, 0x2A, 0x6E, 0xD1, 0xEF, 0x47, 0x07}};
// {08B756F4-5B58-41FB-AD4C-6A4984DD9C42}
inline constexpr IID IID_IHTMLFramesCollection2 = {
    0x08B756F4, 0x5B58, 0x41FB, {0xAD, 0x4C, 0x6A, 0x49, 0x84, 0xDD, 0x9C, 0x42}};
// {2E774B03-B375-4C9F-AF3A-4E974E2F23C2}
inline constexpr IID IID_IHTMLWindow2 = {
    0x2E774B03, 0xB375, 0x4C9F, {0xAF, 0x3A, 0x4E, 0x97, 0x4E, 0x2F, 0x23, 0xC2}};
// {AEB76DDF-5EC0-4E3D-8B46-BEFE2BB75374}
inline constexpr IID IID_IHTMLWindow3 = {
    0xAEB76DDF, 0x5EC0, 0x4E3D, {0x8B, 0x46, 0xBE, 0xFE, 0x2B, 0xB7, 0x53, 0x74}};
// {F926BC84-0791-4144-AD36-F56C79A31F39}
inline constexpr IID IID_IHTMLSelectionObject = {
    0xF926BC84, 0x0791, 0x4144, {0xAD, 0x36, 0xF5, 0x6C, 0x79, 0xA3, 0x1F, 0x39}};
// {FF6DE0BD-D94A-446D-AC4C-33DA3F5572C2}
inline constexpr IID IID_IHTMLTxtRange = {
    0xFF6DE0BD, 0xD94A, 0x446D, {0xAC, 0x4C, 0x33, 0xDA, 0x3F, 0x55, 0x72, 0xC2}};
// {F223E2A0-52B7-4279-8182-6169F3D104B7}
inline constexpr IID IID_IHTMLObjectElement = {
    0xF223E2A0, 0x52B7, 0x4279, {0x81, 0x82, 0x61, 0x69, 0xF3, 0xD1, 0x04, 0xB7}};
// {3F313E67-B5B0-4ED0-BB03-51E8444C7086}
inline constexpr IID IID_IHTMLEmbedElement = {
    0x3F313E67, 0xB5B0, 0x4ED0, {0xBB, 0x03, 0x51, 0xE8, 0x44, 0x4C, 0x70, 0x86}};
// {CD15E85C-6873-4612-B372-61042F652C36}
inline constexpr IID IID_IHTMLImgElement = {
    0xCD15E85C, 0x6873, 0x4612, {0xB3, 0x72, 0x61, 0x04, 0x2F, 0x65, 0x2C, 0x36}};
// {5B0A3E51-3C6B-4D2A-A0D4-6E1F2C7B9A13}
inline constexpr IID IID_IHTMLDocument3 = {
    0x5B0A3E51, 0x3C6B, 0x4D2A, {0xA0, 0xD4, 0x6E, 0x1F, 0x2C, 0x7B, 0x9A, 0x13}};
// {9C4E2D77-8A1B-4F3C-B5E6-0D7A8B9C1F25}
inline constexpr IID IID_IHTMLDocument5 = {
    0x9C4E2D77, 0x8A1B, 0x4F3C, {0xB5, 0xE6, 0x0D, 0x7A, 0x8B, 0x9C, 0x1F, 0x25}};
// {2BFDED8B-1510-4FCD-93DD-3AB589915133}
inline constexpr IID IID_IHTMLEventObj = {
    0x2BFDED8B, 0x1510, 0x4FCD, {0x93, 0xDD, 0x3A, 0xB5, 0x89, 0x91, 0x51, 0x33}};

class IHTMLStyle : public IDispatch {
 public:
  virtual HRESULT put_visibility(BSTR value) = 0;
  virtual HRESULT get_visibility(BSTR* value) = 0;
  virtual HRESULT put_display(BSTR value) = 0;
  virtual HRESULT get_display(BSTR* value) = 0;
  virtual HRESULT put_cursor(BSTR value) = 0;
  virtual HRESULT get_cursor(BSTR* value) = 0;

 protected:
  ~IHTMLStyle() = default;
};

class IHTMLElement : public IDispatch {
 public:
  // flags are ignored; the value is a VT_BSTR, or VT_EMPTY when the attribute is absent.
  virtual HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) = 0;
  virtual HRESULT get_tagName(BSTR* value) = 0;  // upper case, as the browser reports it
  virtual HRESULT get_innerHTML(BSTR* value) = 0;
  virtual HRESULT get_outerHTML(BSTR* value) = 0;
  virtual HRESULT get_innerText(BSTR* value) = 0;
  virtual HRESULT get_style(IHTMLStyle** style) = 0;

 protected:
  ~IHTMLElement() = default;
};

class IHTMLElement2 : public IDispatch {
 public:
  virtual HRESULT get_scrollTop(LONG* value) = 0;
  virtual HRESULT put_scrollTop(LONG value) = 0;
  virtual HRESULT get_scrollHeight(LONG* value) = 0;
  virtual HRESULT get_clientHeight(LONG* value) = 0;
  virtual HRESULT get_clientWidth(LONG* value) = 0;

 protected:
  ~IHTMLElement2() = default;
};

class IHTMLElementCollection : public IDispatch {
 public:
  virtual HRESULT get_length(LONG* length) = 0;
  // The element at the index (a VT_I4 in `index`, or in `name` when `index` is empty).
  virtual HRESULT item(VARIANT name, VARIANT index, IDispatch** element) = 0;
  // The sub-collection of elements whose tag name equals the VT_BSTR without regard to case;
  // the result answers IHTMLElementCollection.
  virtual HRESULT tags(VARIANT tagName, IDispatch** collection) = 0;

 protected:
  ~IHTMLElementCollection() = default;
};

class IHTMLFramesCollection2 : public IDispatch {
 public:
  // `result` receives the frame's window (VT_DISPATCH answering IHTMLWindow2).
  virtual HRESULT item(VARIANT* index, VARIANT* result) = 0;
  virtual HRESULT get_length(LONG* length) = 0;

 protected:
  ~IHTMLFramesCollection2() = default;
};

class IHTMLWindow2 : public IHTMLFramesCollection2 {
 public:
  virtual HRESULT get_frames(IHTMLFramesCollection2** frames) = 0;
  virtual HRESULT get_document(class IHTMLDocument2** document) = 0;

 protected:
  ~IHTMLWindow2() = default;
};

class IHTMLWindow3 : public IDispatch {
 public:
  virtual HRESULT get_screenLeft(LONG* value) = 0;
  virtual HRESULT get_screenTop(LONG* value) = 0;

 protected:
  ~IHTMLWindow3() = default;
};

class IHTMLTxtRange : public IDispatch {
 public:
  virtual HRESULT get_htmlText(BSTR* value) = 0;
  virtual HRESULT get_text(BSTR* value) = 0;

 protected:
  ~IHTMLTxtRange() = default;
};

class IHTMLSelectionObject : public IDispatch {
 public:
  // The range answers IHTMLTxtRange.
  virtual HRESULT createRange(IDispatch** range) = 0;
  virtual HRESULT get_type(BSTR* value) = 0;  // "None" or "Text"

 protected:
  ~IHTMLSelectionObject() = default;
};

class IHTMLDocument2 : public IDispatch {
 public:
  virtual HRESULT get_all(IHTMLElementCollection** all) = 0;
  virtual HRESULT get_body(IHTMLElement** body) = 0;
  virtual HRESULT get_title(BSTR* value) = 0;
  virtual HRESULT get_URL(BSTR* value) = 0;
  virtual HRESULT get_charset(BSTR* value) = 0;
  virtual HRESULT get_selection(IHTMLSelectionObject** selection) = 0;
  virtual HRESULT get_frames(IHTMLFramesCollection2** frames) = 0;
  virtual HRESULT get_parentWindow(IHTMLWindow2** window) = 0;
  virtual HRESULT put_onselectstart(VARIANT handler) = 0;
  virtual HRESULT get_onselectstart(VARIANT* handler) = 0;

 protected:
  ~IHTMLDocument2() = default;
};

// Answered by live documents only.
class IHTMLDocument3 : public IDispatch {
 public:
  virtual HRESULT get_documentElement(IHTMLElement** element) = 0;

 protected:
  ~IHTMLDocument3() = default;
};

// Answered by live documents only.
class IHTMLDocument5 : public IDispatch {
 public:
  // "CSS1Compat" for a standards-mode document, "BackCompat" for a quirks-mode one.
  virtual HRESULT get_compatMode(BSTR* value) = 0;

 protected:
  ~IHTMLDocument5() = default;
};

class IHTMLObjectElement : public IDispatch {
 public:
  virtual HRESULT get_classid(BSTR* value) = 0;

 protected:
  ~IHTMLObjectElement() = default;
};

class IHTMLEmbedElement : public IDispatch {
 public:
  virtual HRESULT get_src(BSTR* value) = 0;

 protected:
  ~IHTMLEmbedElement() = default;
};

class IHTMLImgElement : public IDispatch {
 public:
  virtual HRESULT get_src(BSTR* value) = 0;
  virtual HRESULT get_width(LONG* value) = 0;
  virtual HRESULT get_height(LONG* value) = 0;

 protected:
  ~IHTMLImgElement() = default;
};

class IHTMLEventObj : public IDispatch {
 public:
  virtual HRESULT get_button(LONG* value) = 0;

 protected:
  ~IHTMLEventObj() = default;
};
