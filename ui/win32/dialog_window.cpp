// SPDX-License-Identifier: Apache-2.0
// The Win32 backend of the dialog base: the window of a dialog, and the
// dialog base's control helpers over the native controls' messages.
#include "ui/win32/dialog_window.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "ui/win32/address_control.h"
#include "ui/win32/common_controls.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/key_hook.h"
#include "ui/win32/link_control.h"
#include "ui/win32/wide_text.h"

namespace ui {

namespace {

// The message that runs the calls posted to a dialog.
constexpr UINT kDeliverPosted = WM_APP + 1;

std::wstring WindowTextOf(HWND window) {
  if (!window) return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  if (window) GetClassNameW(window, name, 64);
  return name;
}

bool IsClass(HWND window, const wchar_t* name) { return window && lstrcmpiW(ClassOf(window).c_str(), name) == 0; }

LONG_PTR StyleOf(HWND window) { return window ? GetWindowLongPtrW(window, GWL_STYLE) : 0; }

bool IsEdit(HWND window) { return IsClass(window, L"Edit"); }
bool IsCombo(HWND window) { return IsClass(window, L"ComboBox"); }
bool IsStatic(HWND window) { return IsClass(window, L"Static"); }
bool IsAddressControl(HWND window) { return IsClass(window, WC_IPADDRESSW); }

// Byte offset into the UTF-8 form of `text` of UTF-16 position `position`, and back.
int Utf8Offset(const std::wstring& text, int position) {
  return static_cast<int>(Utf8Text(std::wstring_view(text).substr(0, static_cast<std::size_t>(position))).size());
}
int Utf16Offset(const std::string& text, int offset) {
  const std::size_t bytes = std::min(text.size(), static_cast<std::size_t>(std::max(offset, 0)));
  return static_cast<int>(WideText(std::string_view(text).substr(0, bytes)).size());
}

// The rectangle of `item` in the client coordinates of `dialog`.
RECT ClientRectOf(HWND dialog, HWND item) {
  RECT rect{};
  GetWindowRect(item, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND OwnerWindow(const Owner& owner) {
  if (owner.dialog) return owner.dialog->Window().Handle();
  return static_cast<HWND>(owner.nativeHandle);
}

bool IsRadio(HWND window) {
  return IsClass(window, L"Button") && (StyleOf(window) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// The radio buttons of the group that starts at `first`, in Tab order.
std::vector<HWND> RadioGroup(HWND first) {
  std::vector<HWND> group;
  if (!first) return group;
  for (HWND item = first; item; item = GetWindow(item, GW_HWNDNEXT)) {
    if (item != first && (StyleOf(item) & WS_GROUP)) break;
    if (IsRadio(item)) group.push_back(item);
  }
  return group;
}

}  // namespace

// --- The window ----------------------------------------------------------

int DialogWindow::Run(const std::vector<unsigned short>& dialogTemplate) {
  const CommonControlsScope commonControls;
  // The dialog's key hook sees the keys of the dialog and its controls.
  const KeyHook keys([this](const MSG& message) {
    const bool ours = window_ && (message.hwnd == window_ || IsChild(window_, message.hwnd));
    return ours && dialog_.PreTranslateKey(KeyPressOf(message));
  });
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()),
                              owner_, Procedure, reinterpret_cast<LPARAM>(this));
  {
    std::lock_guard lock(postedMutex_);  // Post reads it from other threads
    window_ = nullptr;
  }
  timers_.clear();
  ReleaseLists();
  ReleaseButtonBitmaps();
  return static_cast<int>(result);
}

void DialogWindow::End(int result) {
  if (window_) ::EndDialog(window_, result);
}

INT_PTR CALLBACK DialogWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    {
      std::lock_guard lock(self->postedMutex_);
      self->window_ = window;
    }
    self->Initialise();
    return FALSE;  // the focus is set by Initialise
  }
  auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

void DialogWindow::Initialise() {
  std::size_t waitingCalls = 0;
  {
    std::lock_guard lock(postedMutex_);
    waitingCalls = posted_.size();
  }
  PrepareLists();
  for (const ControlSpec& control : dialog_.template_.controls) {
    if (control.kind == ControlKind::IpAddress) AttachAddressControl(Item(control.id));
    if (control.kind == ControlKind::LinkStatic) AttachLink(Item(control.id));
  }
  // The dialog's base units, as MapDialogRect applies them.
  RECT base{0, 0, 4, 8};
  MapDialogRect(window_, &base);
  dialog_.units_ = {base.right, base.bottom};
  PlaceWindow();
  if (!dialog_.UpdateData(false) || !dialog_.OnInitDialog()) {
    ::EndDialog(window_, -1);
    return;
  }
  // Again after OnInitDialog, which may set the placement or resize the dialog.
  PlaceWindow();
  if (!GetFocus() || !IsChild(window_, GetFocus())) {
    if (HWND first = GetNextDlgTabItem(window_, nullptr, FALSE)) SetFocus(first);
  }
  // Calls posted before the window existed: one message each, as Post does.
  for (std::size_t i = 0; i < waitingCalls; ++i) PostMessageW(window_, kDeliverPosted, 0, 0);
}

void DialogWindow::PlaceWindow() {
  RECT frame{};
  GetWindowRect(window_, &frame);
  POINT topLeft{};
  if (dialog_.placement_) {
    topLeft = {dialog_.placement_->x, dialog_.placement_->y};
  } else {
    // Centred over the owner's window, or over the screen's work area.
    RECT area{};
    if (HWND top = owner_ ? GetAncestor(owner_, GA_ROOT) : nullptr)
      GetWindowRect(top, &area);
    else
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    topLeft = {area.left + ((area.right - area.left) - (frame.right - frame.left)) / 2,
               area.top + ((area.bottom - area.top) - (frame.bottom - frame.top)) / 2};
  }
  SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return TRUE;
    case WM_PRINTCLIENT:
      PaintOn(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      return Notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CLOSE:
      dialog_.OnClose();
      return TRUE;
    case WM_TIMER: {
      const auto found = timers_.find(static_cast<int>(wParam));
      if (found != timers_.end()) {
        const std::function<void()> handler = found->second.handler;  // may stop or restart its own timer
        handler();
      }
      return TRUE;
    }
    case kDeliverPosted:
      DeliverOnePosted();
      return TRUE;
    default:
      return FALSE;
  }
}

void DialogWindow::Command(int id, int code) {
  HWND control = Item(id);
  if (id == IDOK || id == IDCANCEL) {
    // The dialog manager sends these for Enter and Escape even while the
    // button is disabled or missing: they act only as the button would
    // (Escape without a button 2 still cancels).
    if (control ? !IsWindowEnabled(control) : id == IDOK) return;
  } else if (code == BN_CLICKED && !IsClass(control, L"Button")) {
    code = -1;
  }
  std::map<int, std::vector<std::function<void()>>>* handlers = nullptr;
  if (code == BN_CLICKED) {
    handlers = &clicked_;
  } else if ((code == EN_CHANGE && (IsEdit(control) || IsAddressControl(control))) ||
             (code == CBN_SELCHANGE && IsCombo(control))) {
    if (quiet_) return;
    if (code == EN_CHANGE && filters_.count(id)) ApplyFilter(id);
    handlers = &changed_;
  } else {
    return;
  }
  const auto found = handlers->find(id);
  if (found == handlers->end()) return;
  const std::vector<std::function<void()>> calls = found->second;  // a handler may register more
  for (const auto& call : calls) call();
}

INT_PTR DialogWindow::Notify(const NMHDR& notification) {
  // A click on a link, or Enter while it has the focus.
  if ((notification.code == NM_CLICK || notification.code == NM_RETURN) && IsLink(notification.hwndFrom)) {
    ActivateLink(notification.hwndFrom);
    return TRUE;
  }
  ListNotified(notification);
  return FALSE;
}

void DialogWindow::ApplyFilter(int id) {
  HWND edit = Item(id);
  const std::wstring wide = WindowTextOf(edit);
  DWORD selectionEnd = 0;
  SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  const std::string text = Utf8Text(wide);
  int cursor = Utf8Offset(wide, static_cast<int>(selectionEnd));
  const std::string kept = filters_[id](text, cursor);
  if (kept == text) return;
  const bool wasQuiet = quiet_;
  quiet_ = true;  // the correction itself raises EN_CHANGE
  SetWindowTextW(edit, WideText(kept).c_str());
  quiet_ = wasQuiet;
  const int position = Utf16Offset(kept, cursor);
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
}

void DialogWindow::SetTextQuietly(int id, const std::wstring& text) {
  HWND edit = Item(id);
  if (!edit) return;
  const bool wasQuiet = quiet_;
  quiet_ = true;
  SetWindowTextW(edit, text.c_str());
  quiet_ = wasQuiet;
  if (filters_.count(id)) ApplyFilter(id);
}

void DialogWindow::StartTimer(int id, int intervalMs, std::function<void()> handler) {
  timers_[id] = {intervalMs, std::move(handler)};
  if (window_) ::SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(intervalMs), nullptr);
}

void DialogWindow::StopTimer(int id) {
  if (timers_.erase(id) && window_) ::KillTimer(window_, static_cast<UINT_PTR>(id));
}

void DialogWindow::Post(std::function<void()> call) {
  HWND window = nullptr;
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(call));
    window = window_;
  }
  if (window) PostMessageW(window, kDeliverPosted, 0, 0);
}

void DialogWindow::DeliverOnePosted() {
  std::function<void()> call;
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return;  // DeliverPosted ran it already
    call = std::move(posted_.front());
    posted_.pop_front();
  }
  call();
}

void DialogWindow::DeliverPosted() {
  std::deque<std::function<void()>> calls;
  {
    std::lock_guard lock(postedMutex_);
    calls.swap(posted_);
  }
  for (auto& call : calls) call();
}

// --- The dialog ----------------------------------------------------------

CDialog::CDialog(const DialogTemplate& dialogTemplate, Owner owner)
    : template_(dialogTemplate), window_(std::make_unique<DialogWindow>(*this, OwnerWindow(owner))) {}

CDialog::~CDialog() = default;

void CDialog::build() {
  if (built_) return;
  built_ = true;
  OnClicked(IDOK, [this] { OnOK(); });
  OnClicked(IDCANCEL, [this] { OnCancel(); });
}

int CDialog::DoModal() {
  build();
  TemplateTexts texts{LayoutText(template_.captionString, template_.caption, language_.get()), {}};
  for (const ControlSpec& control : template_.controls)
    texts.controls.push_back(LayoutText(control.textString, control.templateText, language_.get()));
  return window_->Run(BuildDialogTemplate(template_, texts));
}

void CDialog::EndDialog(int result) { window_->End(result); }

void CDialog::EnableItem(int id, bool enable) {
  if (HWND item = window_->Item(id)) EnableWindow(item, enable);
}

bool CDialog::IsItemEnabled(int id) const {
  HWND item = window_->Item(id);
  return item && IsWindowEnabled(item);
}

void CDialog::ShowItem(int id, bool show) {
  if (HWND item = window_->Item(id)) ShowWindow(item, show ? SW_SHOWNA : SW_HIDE);
}

bool CDialog::IsItemVisible(int id) const { return (StyleOf(window_->Item(id)) & WS_VISIBLE) != 0; }

void CDialog::SetItemText(int id, const std::string& text) {
  HWND item = window_->Item(id);
  if (!item) return;
  if (IsCombo(item) && (StyleOf(item) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST) {
    const LRESULT found = SendMessageW(item, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(WideText(text).c_str()));
    SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return;
  }
  if (IsLink(item)) {
    SetLinkText(item, text);
    return;
  }
  if (IsAddressControl(item)) {
    SetAddressText(item, text);
    return;
  }
  const TextLines lines = IsStatic(item) ? TextLines::Multiple : TextLines::Single;
  SetWindowTextW(item, WideText(text, lines).c_str());
}

std::string CDialog::GetItemText(int id) const {
  HWND item = window_->Item(id);
  if (IsLink(item)) return LinkText(item);
  return IsAddressControl(item) ? AddressText(item) : Utf8Text(WindowTextOf(item));
}

void CDialog::SetEditTextQuietly(int id, std::string_view text) {
  HWND item = window_->Item(id);
  if (!IsEdit(item)) return;
  const std::wstring wide = WideText(text);
  if (WindowTextOf(item) == wide) return;
  window_->SetTextQuietly(id, wide);
}

int CDialog::ItemTextWidth(int id) const {
  HWND item = window_->Item(id);
  if (!item) return 0;
  std::wstring shown = IsLink(item) ? LinkShownText(item) : WindowTextOf(item);
  if (!IsEdit(item) && !IsLink(item) && !(IsStatic(item) && (StyleOf(item) & SS_NOPREFIX)))
    shown = WideText(StripMnemonic(Utf8Text(shown)));
  HDC context = GetDC(item);
  HGDIOBJ previous = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(item, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(context, shown.c_str(), static_cast<int>(shown.size()), &size);
  SelectObject(context, previous);
  ReleaseDC(item, context);
  return size.cx;
}

void CDialog::CheckDlgButton(int id, int state) {
  if (HWND item = window_->Item(id)) SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

int CDialog::IsDlgButtonChecked(int id) const {
  HWND item = window_->Item(id);
  return item ? static_cast<int>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

int CDialog::GetRadioGroupValue(int firstId) const {
  const std::vector<HWND> group = RadioGroup(window_->Item(firstId));
  for (std::size_t i = 0; i < group.size(); ++i)
    if (SendMessageW(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  return -1;
}

void CDialog::SetRadioGroupValue(int firstId, int index) {
  const std::vector<HWND> group = RadioGroup(window_->Item(firstId));
  for (std::size_t i = 0; i < group.size(); ++i)
    SendMessageW(group[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CDialog::SetFocusItem(int id) {
  HWND item = window_->Item(id);
  if (!item) return;
  // The dialog manager's way, which also moves the default button.
  SendMessageW(window_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
}

Rect CDialog::ItemRect(int id) const {
  HWND item = window_->Item(id);
  if (!item) return {};
  const RECT rect = ClientRectOf(window_->Handle(), item);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void CDialog::ResizeItem(int id, int width, int height) {
  if (HWND item = window_->Item(id)) SetWindowPos(item, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void CDialog::MoveItem(int id, Point topLeft) {
  if (HWND item = window_->Item(id)) SetWindowPos(item, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CDialog::SetItemRect(int id, const Rect& rect) {
  if (HWND item = window_->Item(id)) SetWindowPos(item, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER);
}

void CDialog::BringItemToFront(int id) {
  if (HWND item = window_->Item(id)) SetWindowPos(item, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CDialog::SendItemToBack(int id) {
  if (HWND item = window_->Item(id)) SetWindowPos(item, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CDialog::OnClicked(int id, std::function<void()> handler) { window_->AddClicked(id, std::move(handler)); }

void CDialog::OnChanged(int id, std::function<void()> handler) { window_->AddChanged(id, std::move(handler)); }

void CDialog::SetTextLimit(int id, int characters) {
  if (HWND item = window_->Item(id)) SendMessageW(item, EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

void CDialog::SetTextFilter(int id, TextFilter filter) { window_->SetFilter(id, std::move(filter)); }

void CDialog::SelectAllText(int id) {
  if (HWND item = window_->Item(id)) SendMessageW(item, EM_SETSEL, 0, -1);
}

void CDialog::ClearComboItems(int id) {
  if (HWND item = window_->Item(id)) SendMessageW(item, CB_RESETCONTENT, 0, 0);
}

void CDialog::AddComboItem(int id, const std::string& text) {
  if (HWND item = window_->Item(id))
    SendMessageW(item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(text).c_str()));
}

int CDialog::ComboSelection(int id) const {
  HWND item = window_->Item(id);
  return item ? static_cast<int>(SendMessageW(item, CB_GETCURSEL, 0, 0)) : -1;
}

void CDialog::SetComboSelection(int id, int index) {
  if (HWND item = window_->Item(id)) SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CDialog::GetAddress(int id, std::uint32_t& address) const {
  address = 0;
  HWND item = window_->Item(id);
  if (!item) return 0;
  DWORD value = 0;
  const int fields = static_cast<int>(SendMessageW(item, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)));
  address = value;
  return fields;
}

void CDialog::SetAddress(int id, std::uint32_t address) {
  if (HWND item = window_->Item(id)) SendMessageW(item, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}

void CDialog::SetWindowTitle(const std::string& title) {
  SetWindowTextW(window_->Handle(), WideText(title).c_str());
}

std::string CDialog::WindowTitle() const { return Utf8Text(WindowTextOf(window_->Handle())); }

void CDialog::SetClientSize(Size size) {
  HWND window = window_->Handle();
  RECT frame{0, 0, size.width, size.height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(StyleOf(window)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

Point CDialog::WindowTopLeft() const {
  RECT frame{};
  GetWindowRect(window_->Handle(), &frame);
  return {frame.left, frame.top};
}

Point CDialog::OwnerTopLeft() const {
  HWND top = window_->Owner() ? GetAncestor(window_->Owner(), GA_ROOT) : nullptr;
  if (!top) return {};
  RECT frame{};
  GetWindowRect(top, &frame);
  return {frame.left, frame.top};
}

void CDialog::Invalidate() { InvalidateRect(window_->Handle(), nullptr, TRUE); }

void CDialog::RepaintNow(const Rect& area) {
  const RECT rect{area.x, area.y, area.x + area.width, area.y + area.height};
  // Erased first: what is painted there (a frame of an animation with
  // transparent parts) replaces what was, rather than piling up on it.
  RedrawWindow(window_->Handle(), &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CDialog::SetTimer(int id, int intervalMs, std::function<void()> handler) {
  window_->StartTimer(id, intervalMs, std::move(handler));
}

void CDialog::KillTimer(int id) { window_->StopTimer(id); }

bool CDialog::IsTimerRunning(int id) const { return window_->TimerRunning(id); }

void CDialog::Post(std::function<void()> call) { window_->Post(std::move(call)); }

void CDialog::DeliverPosted() { window_->DeliverPosted(); }

int CDialog::MessageText(const std::string& text, const std::string& caption, unsigned flags) {
  return MessageBox(this, text, caption, flags);
}

int CDialog::LanguageLibraryMissing() { return MessageBox(this, util::kLoadFailedText, "", MB_OK); }

std::optional<int> ShowSystemMessageBox(const CDialog* owner, const std::string& text, const std::string& caption,
                                        unsigned flags) {
  HWND window = owner ? owner->Window().Handle() : nullptr;
  const int answer =
      MessageBoxW(window, WideText(text, TextLines::Multiple).c_str(), WideText(caption).c_str(), flags);
  if (answer == 0) return std::nullopt;  // no box could be shown
  return answer;
}

}  // namespace ui
