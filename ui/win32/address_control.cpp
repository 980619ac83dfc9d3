// SPDX-License-Identifier: Apache-2.0
// The IPv4 address control's pastes, dots and editing keys, through a subclass of its fields.
#include "ui/win32/address_control.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/address_fields.h"
#include "ui/win32/wide_text.h"

namespace ui {

namespace {

constexpr UINT_PTR kFieldSubclass = 0x1A0D;

// The control's field edits from left to right.
std::vector<HWND> FieldsOf(HWND control) {
  std::vector<HWND> fields;
  for (HWND field = FindWindowExW(control, nullptr, L"Edit", nullptr); field;
       field = FindWindowExW(control, field, L"Edit", nullptr))
    fields.push_back(field);
  std::sort(fields.begin(), fields.end(), [](HWND a, HWND b) {
    RECT left{}, right{};
    GetWindowRect(a, &left);
    GetWindowRect(b, &right);
    return left.left < right.left;
  });
  return fields;
}

std::optional<std::wstring> ClipboardText(HWND owner) {
  if (!OpenClipboard(owner)) return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The data holds a NUL-terminated text within its size.
      const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
      text = std::wstring(chars, std::find(chars, chars + most, L'\0'));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// True when the paste was taken here (or refused), false to leave it to the field.
bool PasteAddress(HWND field) {
  const std::optional<std::wstring> text = ClipboardText(field);
  if (!text || text->find(L'.') == std::wstring::npos) return false;
  const std::vector<HWND> fields = FieldsOf(GetParent(field));
  const auto at = std::find(fields.begin(), fields.end(), field);
  if (fields.size() != kAddressFields || at == fields.end()) return false;
  const std::optional<PastedAddress> pasted = PastedAddressAt(Utf8Text(*text), static_cast<int>(at - fields.begin()));
  if (!pasted) return true;
  HWND last = field;
  for (std::size_t k = 0; k < pasted->octets.size(); ++k) {
    last = fields[static_cast<std::size_t>(pasted->first) + k];
    SetWindowTextW(last, std::to_wstring(pasted->octets[k]).c_str());
  }
  SetFocus(last);
  const int end = GetWindowTextLengthW(last);
  SendMessageW(last, EM_SETSEL, static_cast<WPARAM>(end), end);
  return true;
}

// What the control's fields share: the field that a third digit has just
// moved the caret into, where a dot typed next is that move's separator.
struct AddressState {
  HWND advancedInto = nullptr;
  int liveFields = 0;
};

HWND NextField(HWND field) {
  const std::vector<HWND> fields = FieldsOf(GetParent(field));
  const auto at = std::find(fields.begin(), fields.end(), field);
  return at != fields.end() && at + 1 != fields.end() ? *(at + 1) : nullptr;
}

void SelectField(HWND field) {
  SetFocus(field);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

bool ShiftOrControlDown() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0; }

// Home and End go to the start and the end of the whole address, as in any
// one-line field; with Shift or Ctrl they are the field edit's own.
bool MoveToAddressEdge(HWND field, bool end) {
  if (ShiftOrControlDown()) return false;
  const std::vector<HWND> fields = FieldsOf(GetParent(field));
  if (fields.empty()) return false;
  HWND target = end ? fields.back() : fields.front();
  SetFocus(target);
  const int position = end ? GetWindowTextLengthW(target) : 0;
  SendMessageW(target, EM_SETSEL, static_cast<WPARAM>(position), position);
  return true;
}

// Backspace at the start of a field deletes the last digit of the field
// before it, the caret going there: the separators are not characters to
// delete, so each press takes one digit until the address is empty.
bool DeleteBackIntoPreviousField(HWND field) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start != 0 || end != 0) return false;
  const std::vector<HWND> fields = FieldsOf(GetParent(field));
  const auto at = std::find(fields.begin(), fields.end(), field);
  if (at == fields.end() || at == fields.begin()) return false;
  HWND previous = *(at - 1);
  SetFocus(previous);
  const int length = GetWindowTextLengthW(previous);
  SendMessageW(previous, EM_SETSEL, static_cast<WPARAM>(std::max(length - 1, 0)), length);
  SendMessageW(previous, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
  return true;
}

LRESULT CALLBACK FieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                DWORD_PTR data) {
  auto* state = reinterpret_cast<AddressState*>(data);
  switch (message) {
    case WM_PASTE:
      if (PasteAddress(field)) return 0;
      break;
    case WM_KEYDOWN:
      if ((wParam == VK_HOME || wParam == VK_END) && MoveToAddressEdge(field, wParam == VK_END)) return 0;
      if (wParam == VK_BACK && DeleteBackIntoPreviousField(field)) return 0;
      break;
    case WM_CHAR: {
      const bool afterAdvance = state->advancedInto == field;
      state->advancedInto = nullptr;
      if (wParam == 0x16) {  // Ctrl+V
        SendMessageW(field, WM_PASTE, 0, 0);
        return 0;
      }
      if (wParam == L'.') {
        // A dot ends a field with digits; in an empty one it stays.
        if (!afterAdvance && GetWindowTextLengthW(field) > 0)
          if (HWND next = NextField(field)) SelectField(next);
        return 0;
      }
      const LRESULT result = DefSubclassProc(field, message, wParam, lParam);
      // A third digit has moved the caret on: typing goes on over the next
      // field's text, as over the first one's.
      HWND next = NextField(field);
      if (wParam >= L'0' && wParam <= L'9' && next && GetFocus() == next) {
        SendMessageW(next, EM_SETSEL, 0, -1);
        state->advancedInto = next;
      }
      return result;
    }
    case WM_KILLFOCUS:
      if (state->advancedInto == field) state->advancedInto = nullptr;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(field, FieldProcedure, kFieldSubclass);
      if (--state->liveFields == 0) delete state;
      return DefSubclassProc(field, message, wParam, lParam);
    default:
      break;
  }
  return DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace

void AttachAddressControl(HWND control) {
  const std::vector<HWND> fields = FieldsOf(control);
  if (fields.empty()) return;
  auto* state = new AddressState;  // deleted with the last field
  for (HWND field : fields)
    if (SetWindowSubclass(field, FieldProcedure, kFieldSubclass, reinterpret_cast<DWORD_PTR>(state)))
      ++state->liveFields;
  if (state->liveFields == 0) delete state;
}

std::string AddressText(HWND control) {
  if (SendMessageW(control, IPM_ISBLANK, 0, 0)) return {};
  DWORD address = 0;
  SendMessageW(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!text.empty()) text += '.';
    text += std::to_string((address >> shift) & 0xffu);
  }
  return text;
}

void SetAddressText(HWND control, std::string_view text) {
  const std::optional<std::vector<unsigned>> octets = AddressOctetsOf(text);
  if (!octets || octets->size() != kAddressFields) {
    SendMessageW(control, IPM_CLEARADDRESS, 0, 0);
    return;
  }
  DWORD address = 0;
  for (const unsigned octet : *octets) address = (address << 8) | octet;
  SendMessageW(control, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}

}  // namespace ui
