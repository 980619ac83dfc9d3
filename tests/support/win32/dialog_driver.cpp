// SPDX-License-Identifier: Apache-2.0
// The dialog driver on the Win32 backend: mouse and key messages sent to
// the native control a user would reach, then the thread's messages pumped
// through the dialog manager (IsDialogMessage, as the modal loop does), so
// that Tab, Enter, Escape and mnemonics work as a keyboard's do. Pictures
// come from the dialog's own painting into a bitmap, saved by GDI+.
#include "tests/support/dialog_driver.h"

#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
// GDI+ needs the COM declarations of objidl.h, which WIN32_LEAN_AND_MEAN leaves out.
#include <gdiplus.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "ui/win32/dialog_window.h"
#include "ui/win32/wide_text.h"

namespace dialog_driver {

namespace {

HWND WindowOf(const ui::CDialog& dialog) { return dialog.Window().Handle(); }
HWND ItemOf(const ui::CDialog& dialog, int id) { return dialog.Window().Item(id); }

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  if (window) GetClassNameW(window, name, 64);
  return name;
}
bool IsClass(HWND window, const wchar_t* name) { return window && lstrcmpiW(ClassOf(window).c_str(), name) == 0; }

// The dialog that `window` belongs to (the dialog class's window it is in).
HWND DialogWindowOf(HWND window) {
  for (HWND w = window; w; w = GetParent(w))
    if (IsClass(w, L"#32770")) return w;
  return nullptr;
}

// Dispatches the thread's waiting messages as a dialog's modal loop does:
// the message filter hooks see each first, then a dialog's dialog manager.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (CallMsgFilterW(&message, MSGF_DIALOGBOX)) continue;  // a dialog's key hook took it
    HWND dialog = DialogWindowOf(message.hwnd);
    if (dialog && IsDialogMessageW(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The control (or part of one) that has the focus; the dialog when none.
HWND FocusTarget(const ui::CDialog& dialog) {
  HWND focused = GetFocus();
  return focused ? focused : WindowOf(dialog);
}

LPARAM KeyData(UINT scanCode, bool up, bool alt) {
  LPARAM data = 1 | (static_cast<LPARAM>(scanCode) << 16);
  if (alt) data |= LPARAM{1} << 29;
  if (up) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return data;
}

// Posts a key press and release of `virtualKey` to `target` as the keyboard
// does, and lets the dialog manager and the control take it.
void PostKey(HWND target, UINT virtualKey, bool alt = false) {
  const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, KeyData(scan, false, alt));
  PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, KeyData(scan, true, alt));
  Pump();
}

UINT VirtualKey(Key key) {
  switch (key) {
    case Key::Tab: return VK_TAB;
    case Key::Enter: return VK_RETURN;
    case Key::Escape: return VK_ESCAPE;
    case Key::Space: return VK_SPACE;
    case Key::Backspace: return VK_BACK;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::Home: return VK_HOME;
    case Key::End: return VK_END;
    case Key::F1: return VK_F1;
  }
  return 0;
}

// The edit window of the focus (an edit, or the edit of a combo box).
HWND FocusedEdit() {
  HWND focused = GetFocus();
  return IsClass(focused, L"Edit") ? focused : nullptr;
}

bool IsCheckOrRadio(HWND button) {
  switch (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
  }
}

// A left click at `where` (client coordinates of `control`), pressed and
// released as the mouse sends them.
void ClickAt(HWND control, POINT where) {
  const LPARAM position = MAKELPARAM(where.x, where.y);
  SendMessageW(control, WM_MOUSEMOVE, 0, position);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, position);
  SendMessageW(control, WM_LBUTTONUP, 0, position);
  Pump();
}

// The height of a line of text in `control`'s font.
int TextLineHeight(HWND control) {
  HDC context = GetDC(control);
  const HGDIOBJ previous = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(context, &metrics);
  SelectObject(context, previous);
  ReleaseDC(control, context);
  return metrics.tmHeight;
}

HWND EnabledControl(const ui::CDialog& dialog, int id) {
  HWND control = ItemOf(dialog, id);
  if (!control) {
    ADD_FAILURE() << "no control " << id;
    return nullptr;
  }
  if (!IsWindowEnabled(control)) {
    ADD_FAILURE() << "control " << id << " is disabled";
    return nullptr;
  }
  return control;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

namespace {

// Runs the script once its dialog is on screen, from a thread timer that
// the dialog's modal loop dispatches.
struct PendingScript {
  ui::CDialog* dialog = nullptr;
  std::function<void()> script;
  std::chrono::steady_clock::time_point deadline;
  UINT_PTR timer = 0;
};
PendingScript* g_pending = nullptr;

void CALLBACK RunPendingScript(HWND, UINT, UINT_PTR, DWORD) {
  PendingScript* pending = g_pending;
  if (!pending) return;
  HWND window = WindowOf(*pending->dialog);
  if (!window || !IsWindowVisible(window)) {
    if (std::chrono::steady_clock::now() < pending->deadline) return;
    ADD_FAILURE() << "the dialog did not open";
  } else {
    KillTimer(nullptr, pending->timer);
    g_pending = nullptr;
    // The active window, as a dialog a user opens is: the dialog manager
    // gives the focus back to its control, and keys reach it.
    SetForegroundWindow(window);
    SetActiveWindow(window);
    WaitFor([window] { return GetFocus() && IsChild(window, GetFocus()); }, 2000);
    pending->script();
    if (WindowOf(*pending->dialog) && IsWindowVisible(WindowOf(*pending->dialog)))
      pending->dialog->EndDialog(IDCANCEL);  // the value of ui::IDCANCEL
    return;
  }
  KillTimer(nullptr, pending->timer);
  g_pending = nullptr;
}

bool ClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  bool placed = false;
  if (memory) {
    auto* target = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, target);
    GlobalUnlock(memory);
    placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!placed) GlobalFree(memory);
  }
  CloseClipboard();
  return placed;
}

bool PngEncoder(CLSID& encoder) {
  UINT count = 0;
  UINT bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<unsigned char> memory(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(memory.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
      encoder = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// Saves `bitmap` as a PNG file at `path`.
bool SavePng(HBITMAP bitmap, const std::wstring& path) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool saved = false;
  {
    CLSID encoder{};
    Gdiplus::Bitmap picture(bitmap, nullptr);
    saved = PngEncoder(encoder) && picture.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
  }
  Gdiplus::GdiplusShutdown(token);
  return saved;
}

}  // namespace

bool Prepare() {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_INTERNET_CLASSES | ICC_LISTVIEW_CLASSES |
                                                    ICC_LINK_CLASS};
  return InitCommonControlsEx(&classes) != FALSE;
}

int RunModal(ui::CDialog& dialog, std::function<void()> script) {
  PendingScript pending{&dialog, std::move(script), std::chrono::steady_clock::now() + std::chrono::seconds(10), 0};
  PendingScript* outer = g_pending;
  g_pending = &pending;
  pending.timer = SetTimer(nullptr, 0, 10, RunPendingScript);
  const int result = dialog.DoModal();
  if (g_pending == &pending) {
    // The dialog ended (or never opened) before the script ran.
    KillTimer(nullptr, pending.timer);
    if (result != -1) ADD_FAILURE() << "the dialog ended before its script ran";
  }
  g_pending = outer;
  return result;
}

bool IsOpen(const ui::CDialog& dialog) {
  HWND window = WindowOf(dialog);
  return window && IsWindowVisible(window);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  return true;
}

bool HasControl(const ui::CDialog& dialog, int id) { return ItemOf(dialog, id) != nullptr; }

void Click(const ui::CDialog& dialog, int id) {
  HWND control = EnabledControl(dialog, id);
  if (!control) return;
  RECT client{};
  GetClientRect(control, &client);
  POINT where{client.right / 2, client.bottom / 2};
  // The indicator of a check box or radio button sits at its left edge; a
  // link's text starts at the top of its control, however high that is.
  if (IsClass(control, L"Button") && IsCheckOrRadio(control)) where.x = GetSystemMetrics(SM_CXMENUCHECK) / 2;
  if (IsClass(control, WC_LINK)) where.y = std::min<LONG>(where.y, TextLineHeight(control) / 2);
  ClickAt(control, where);
}

void ClickAcross(const ui::CDialog& dialog, int id, double fraction) {
  HWND control = EnabledControl(dialog, id);
  if (!control) return;
  RECT client{};
  GetClientRect(control, &client);
  const LONG x = std::min(client.right - 1, static_cast<LONG>(client.right * fraction));
  ClickAt(control, {x, client.bottom / 2});
}

void ClickCloseBox(const ui::CDialog& dialog) {
  // What the caption's close box sends its window.
  SendMessageW(WindowOf(dialog), WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
}

void Press(const ui::CDialog& dialog, Key key) { PostKey(FocusTarget(dialog), VirtualKey(key)); }

void PressAlt(const ui::CDialog& dialog, char letter) {
  HWND target = FocusTarget(dialog);
  const UINT virtualKey = (letter >= 'a' && letter <= 'z') ? static_cast<UINT>(letter - 'a' + 'A') : static_cast<UINT>(letter);
  const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  // The keyboard's Alt+letter: the key with the Alt bit, and the menu
  // character that TranslateMessage makes of it.
  PostMessageW(target, WM_SYSKEYDOWN, virtualKey, KeyData(scan, false, true));
  PostMessageW(target, WM_SYSCHAR, static_cast<WPARAM>(letter), KeyData(scan, false, true));
  PostMessageW(target, WM_SYSKEYUP, virtualKey, KeyData(scan, true, true));
  MSG message;
  // TranslateMessage would add a second WM_SYSCHAR; take the key messages
  // through the dialog manager without it.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (CallMsgFilterW(&message, MSGF_DIALOGBOX)) continue;
    HWND owner = DialogWindowOf(message.hwnd);
    if (owner && IsDialogMessageW(owner, &message)) continue;
    if (message.message != WM_SYSKEYDOWN) TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  Pump();
}

void TypeAtFocus(const ui::CDialog& dialog, std::string_view utf8) {
  for (const wchar_t unit : ui::WideText(utf8)) {
    HWND target = FocusTarget(dialog);
    const SHORT key = VkKeyScanW(unit);
    if (key != -1 && !(HIBYTE(key) & ~1)) {
      // A key of the keyboard (with Shift at most): its key messages, of
      // which TranslateMessage makes the character, as typing does.
      BYTE state[256] = {};
      GetKeyboardState(state);
      const BYTE shift = state[VK_SHIFT];
      if (HIBYTE(key) & 1) state[VK_SHIFT] = 0x80;
      SetKeyboardState(state);
      PostKey(target, LOBYTE(key));
      state[VK_SHIFT] = shift;
      SetKeyboardState(state);
      continue;
    }
    // A character no key makes here comes as an input method sends it.
    PostMessageW(target, WM_CHAR, unit, 1);
    Pump();
  }
}

void Type(const ui::CDialog& dialog, int id, std::string_view utf8) {
  HWND control = EnabledControl(dialog, id);
  if (!control) return;
  // A click into a field puts the focus there, the cursor at the click.
  SendMessageW(WindowOf(dialog), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  if (IsClass(control, L"Edit")) {
    const int end = GetWindowTextLengthW(control);
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), end);
  }
  Pump();
  TypeAtFocus(dialog, utf8);
}

void PasteAtFocus(const ui::CDialog& dialog, std::string_view utf8) {
  ASSERT_TRUE(ClipboardText(ui::WideText(utf8, ui::TextLines::Multiple)));
  SendMessageW(FocusTarget(dialog), WM_PASTE, 0, 0);
  Pump();
}

void PlaceCursor(const ui::CDialog& /*dialog*/, int position) {
  HWND edit = FocusedEdit();
  ASSERT_NE(edit, nullptr) << "the focus is in no field";
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(position), position);
}

int CursorPosition(const ui::CDialog& /*dialog*/) {
  HWND edit = FocusedEdit();
  if (!edit) return -1;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end);
}

std::string SelectedText(const ui::CDialog& dialog, int id) {
  HWND edit = ItemOf(dialog, id);
  if (!IsClass(edit, L"Edit")) return {};
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  if (start > end || end > text.size()) return {};
  return ui::Utf8Text(std::wstring_view(text).substr(start, end - start));
}

void Choose(const ui::CDialog& dialog, int id, int index) {
  HWND combo = EnabledControl(dialog, id);
  if (!combo) return;
  SendMessageW(WindowOf(dialog), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(combo), TRUE);
  Pump();
  const int current = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  for (int at = current; at < index; ++at) PostKey(FocusTarget(dialog), VK_DOWN);
  for (int at = current; at > index; --at) PostKey(FocusTarget(dialog), VK_UP);
}

int FocusedId(const ui::CDialog& dialog) {
  HWND window = WindowOf(dialog);
  for (HWND w = GetFocus(); w && w != window; w = GetParent(w))
    if (GetParent(w) == window) return GetDlgCtrlID(w);
  return 0;
}

EditTraits EditTraitsOf(const ui::CDialog& dialog, int id) {
  HWND edit = ItemOf(dialog, id);
  if (!IsClass(edit, L"Edit")) return {};
  const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
  return {(style & ES_PASSWORD) != 0, (style & ES_READONLY) != 0,
          static_cast<int>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0))};
}

std::vector<std::string> ComboItems(const ui::CDialog& dialog, int id) {
  std::vector<std::string> items;
  HWND combo = ItemOf(dialog, id);
  if (!IsClass(combo, L"ComboBox")) return items;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    items.push_back(ui::Utf8Text(text));
  }
  return items;
}

namespace {

HWND ListOf(const ui::CDialog& dialog, int id) {
  HWND list = ItemOf(dialog, id);
  return IsClass(list, WC_LISTVIEWW) ? list : nullptr;
}

bool HasListRow(HWND list, int row) { return list && row >= 0 && row < ListView_GetItemCount(list); }

}  // namespace

std::vector<ListColumn> ListColumns(const ui::CDialog& dialog, int id) {
  std::vector<ListColumn> columns;
  HWND list = ListOf(dialog, id);
  HWND header = list ? ListView_GetHeader(list) : nullptr;
  const int count = header ? Header_GetItemCount(header) : 0;
  for (int c = 0; c < count; ++c) {
    wchar_t text[260] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text;
    column.cchTextMax = 260;
    ListView_GetColumn(list, c, &column);
    columns.push_back({ui::Utf8Text(text), column.cx});
  }
  return columns;
}

int ListRowCount(const ui::CDialog& dialog, int id) {
  HWND list = ListOf(dialog, id);
  return list ? ListView_GetItemCount(list) : 0;
}

std::vector<std::string> ListRowTexts(const ui::CDialog& dialog, int id, int row) {
  std::vector<std::string> texts;
  HWND list = ListOf(dialog, id);
  if (!HasListRow(list, row)) return texts;
  const int columns = Header_GetItemCount(ListView_GetHeader(list));
  for (int c = 0; c < columns; ++c) texts.push_back(ui::Utf8Text(ui::ListItemText(list, row, c)));
  return texts;
}

int ListRowImage(const ui::CDialog& dialog, int id, int row) {
  HWND list = ListOf(dialog, id);
  if (!HasListRow(list, row)) return -1;
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  if (!ListView_GetItem(list, &item) || item.iImage < 0) return -1;
  // An index past the small images shows nothing.
  HIMAGELIST images = ListView_GetImageList(list, LVSIL_SMALL);
  return images && item.iImage < ImageList_GetImageCount(images) ? item.iImage : -1;
}

std::vector<int> SelectedListRows(const ui::CDialog& dialog, int id) {
  std::vector<int> rows;
  HWND list = ListOf(dialog, id);
  for (int row = list ? ListView_GetNextItem(list, -1, LVNI_SELECTED) : -1; row >= 0;
       row = ListView_GetNextItem(list, row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

void ClickListRow(const ui::CDialog& dialog, int id, int row) {
  HWND list = ListOf(dialog, id);
  ASSERT_NE(list, nullptr) << "no report list " << id;
  ASSERT_TRUE(HasListRow(list, row)) << "no row " << row << " in list " << id;
  ASSERT_TRUE(IsWindowEnabled(list)) << "list " << id << " is disabled";
  ListView_EnsureVisible(list, row, FALSE);
  RECT label{};
  ASSERT_TRUE(ListView_GetItemRect(list, row, &label, LVIR_LABEL));
  const LPARAM position = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
  // Posted, as the mouse's are: a list view may look for the button's
  // release in its queue before its press has been handled.
  PostMessageW(list, WM_MOUSEMOVE, 0, position);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, position);
  PostMessageW(list, WM_LBUTTONUP, 0, position);
  Pump();
}

int TimerInterval(const ui::CDialog& dialog, int id) { return dialog.Window().TimerInterval(id); }

// The watch subclasses the dialog's window: its handler has run once the
// window's own procedure returns from the timer's message.
struct TimerWatch::State {
  HWND window = nullptr;
  int id = 0;
  std::function<void()> tick;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data) {
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    const auto* state = reinterpret_cast<const State*>(data);
    if (message == WM_TIMER && static_cast<int>(wParam) == state->id) state->tick();
    return result;
  }
};

TimerWatch::TimerWatch(const ui::CDialog& dialog, int id, std::function<void()> tick)
    : state_(new State{WindowOf(dialog), id, std::move(tick)}) {
  if (!state_->window ||
      !SetWindowSubclass(state_->window, &State::Procedure, reinterpret_cast<UINT_PTR>(state_.get()),
                         reinterpret_cast<DWORD_PTR>(state_.get())))
    ADD_FAILURE() << "timer " << id << " cannot be watched";
}

TimerWatch::~TimerWatch() {
  if (state_->window && IsWindow(state_->window))
    RemoveWindowSubclass(state_->window, &State::Procedure, reinterpret_cast<UINT_PTR>(state_.get()));
}

int ClientHeight(const ui::CDialog& dialog) {
  RECT client{};
  GetClientRect(WindowOf(dialog), &client);
  return client.bottom;
}

std::string SaveScreenshot(const ui::CDialog& dialog, const std::string& name) {
  HWND window = WindowOf(dialog);
  if (!window) return {};
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  // The client area, as the Qt backend's picture of a dialog has it.
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right;
  const int height = client.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  HDC windowContext = GetDC(window);
  const bool copied = BitBlt(memory, 0, 0, width, height, windowContext, 0, 0, SRCCOPY) != FALSE;
  ReleaseDC(window, windowContext);
  SelectObject(memory, previous);
  const std::string path = ArtifactFolder() + "/" + name + "_windows.png";
  const bool saved = copied && SavePng(bitmap, ui::WideText(path));
  if (!saved) ADD_FAILURE() << "picture " << path << (copied ? " not saved" : " not copied");
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved ? path : std::string();
}

std::string ArtifactFolder() {
  // Beside the folder of the test program (<build>/bin): the environment's
  // DISCOVERY_TEST_BIN_DIR is the build machine's path, which a Windows
  // program under Wine does not see as such.
  std::wstring program(MAX_PATH, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  const std::filesystem::path folder = (std::filesystem::path(program).parent_path().parent_path() / "test-artifacts");
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::u8string text = folder.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace dialog_driver
