/*
 * Runs a desk band whose visible part is a dialog widget inside the host's window. SetSite finds
 * that window and the host's input site, creates the dialog and has CreateContents fill it. Show
 * and activate calls from the host then act on the dialog, while its focus events travel back
 * through OnDialogFocus to the site. The dialog exists only between SetSite and CloseDW or
 * destruction, so methods test for it first.
 */
#include "browser_toolbar/band_common/dialog_band.h"

#include "browser_toolbar/server/module_counts.h"
#include "platform/ui/window_widget.h"

#include <QEvent>

BandDialog::BandDialog(DialogBand& band, const std::string& name, QWidget* parent)
    : QWidget(parent), band_(band), window_(*this, "", "#32770") {
  setObjectName(QString::fromStdString(name));
}

bool BandDialog::event(QEvent* event) {
  if (event->type() == QEvent::FocusIn) band_.OnDialogFocus(true);
  if (event->type() == QEvent::FocusOut) band_.OnDialogFocus(false);
  return QWidget::event(event);
}

DialogBand::DialogBand(const BandInfoRow& info, bool remembersBand, bool reportsFocus,
                       std::string dialogName)
    : info_(info),
      remembersBand_(remembersBand),
      reportsFocus_(reportsFocus),
      dialogName_(std::move(dialogName)),
      counted_(ModuleCounts()) {}

DialogBand::~DialogBand() { delete dialog_.data(); }

ULONG DialogBand::AddRef() { return ++references_; }

ULONG DialogBand::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT DialogBand::GetWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = dialog_ ? dialog_->Handle() : nullptr;
  return S_OK;
}

HRESULT DialogBand::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT DialogBand::ShowDW(BOOL show) {
  if (dialog_) dialog_->setVisible(show != FALSE);
  return S_OK;
}

HRESULT DialogBand::CloseDW(DWORD) {
  ShowDW(FALSE);
  delete dialog_.data();
  return S_OK;
}

HRESULT DialogBand::ResizeBorderDW(const RECT*, IUnknown*, BOOL) { return E_NOTIMPL; }

HRESULT DialogBand::GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) {
  if (!info) return E_INVALIDARG;
  // Bands built without this flag ignore both values and still get their row filled in.
  if (remembersBand_) {
    bandId_ = bandId;
    viewMode_ = viewMode;
  }
  return FillBandInfo(info_, info);
}

HRESULT DialogBand::UIActivateIO(BOOL activate, MSG*) {
  if (activate && dialog_) dialog_->setFocus(Qt::OtherFocusReason);
  return S_OK;
}

// S_FALSE is also a success code, so callers must compare with S_OK.
HRESULT DialogBand::HasFocusIO() { return hasFocus_ ? S_OK : S_FALSE; }

// S_FALSE says the key was not used, leaving it to the host.
HRESULT DialogBand::TranslateAcceleratorIO(MSG*) { return S_FALSE; }

HRESULT DialogBand::SetSite(IUnknown* site) {
  // The old site is let go however the call ends; a null site stops at the next line and leaves
  // the dialog in place.
  site_.Reset();
  if (!site || dialog_) return S_OK;
  if (auto window = ComPtr<IOleWindow>::QueryFrom(site, IID_IOleWindow)) {
    window->GetWindow(&siteWindow_);
  }
  if (!siteWindow_) return E_FAIL;
  // Checked before the dialog is created, so a site that cannot take focus reports leaves no
  // widget behind.
  auto inputSite = ComPtr<IInputObjectSite>::QueryFrom(site, IID_IInputObjectSite);
  if (!inputSite) return E_FAIL;
  dialog_ = new BandDialog(*this, dialogName_, WidgetOfWindow(siteWindow_));
  if (!dialog_->Handle()) {
    delete dialog_.data();
    return E_FAIL;
  }
  CreateContents(*dialog_);
  // Set last, so focus changes while the contents are being built are not reported to the host.
  site_ = inputSite;
  return S_OK;
}

HRESULT DialogBand::GetSite(REFIID riid, void** site) {
  if (!site) return E_POINTER;
  *site = nullptr;
  if (!site_) return E_FAIL;
  return site_->QueryInterface(riid, site);
}

void DialogBand::OnDialogFocus(bool hasFocus) {
  // Stored before the report, so a host that calls HasFocusIO in response gets the new state.
  hasFocus_ = hasFocus;
  if (reportsFocus_ && site_) {
    site_->OnFocusChangeIS(static_cast<IDeskBand*>(this), hasFocus ? TRUE : FALSE);
  }
}
