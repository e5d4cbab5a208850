#include "app/save_command.h"

#include <string>

#include "app/resource.h"
#include "app/unicode.h"
#include "platform/files.h"
#include "run/saved_launcher.h"
#include "run/user_texts.h"

namespace vyrel::app {
namespace {

struct SaveContext {
  const wchar_t* caption;
  const EntryValues* entries;
  RunKind kind;
  const std::string* launcher;  // the saved launcher that started the run, or empty
};

// The whole of a small file, or nothing when it cannot be read.
std::optional<std::string> SmallFileBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  // A launcher is a few kilobytes; a file much larger is none.
  std::string bytes(1 << 20, '\0');
  DWORD read = 0;
  const bool ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) != FALSE;
  CloseHandle(file);
  if (!ok) return std::nullopt;
  bytes.resize(read);
  return bytes;
}

// Whether two paths name the same file, as Windows compares names.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// The folder of the running vyrel.exe, with its closing backslash, where the
// shipped launchers lie and start it from (%~dp0).
std::wstring ModuleFolder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// How a save ended: written, or another program still holds `held` (the
// launcher or its working file) after the retries, or the file could not
// be written at all.
struct LauncherWrite {
  enum { Saved, Held, Failed } outcome;
  std::string held;
};

// The bytes go to NAME.BAT.new beside the launcher first, held sharing
// nothing from its creation to its rename, so that no scanner gets it in
// between; flushed to the disk, since a launcher is kept for years; then it
// takes the launcher's place in one step, so that a failed write never
// leaves a broken launcher behind. A scanner's brief hold of either file is
// waited out as temp.txt's is; whatever fails, NAME.BAT.new goes (one that
// another program holds was never ours).
LauncherWrite WriteLauncher(const std::wstring& path, const std::string& fileName, const std::string& bytes) {
  const std::string target = Utf8(path);
  const std::string partial = target + ".new";
  ExclusiveFile file;
  switch (file.Open(partial.c_str())) {
    case OpenStatus::Opened: break;
    case OpenStatus::Taken:
      // Denied a file that is not there: the folder takes no new file.
      if (GetFileAttributesW(Utf16(partial).c_str()) == INVALID_FILE_ATTRIBUTES) return {LauncherWrite::Failed, {}};
      return {LauncherWrite::Held, fileName + ".new"};
    case OpenStatus::Failed: return {LauncherWrite::Failed, {}};
  }
  if (!file.Write(bytes.data(), bytes.size()) || !file.Flush()) {
    file.Remove();
    return {LauncherWrite::Failed, {}};
  }
  switch (file.MoveOver(target.c_str())) {
    case ReplaceStatus::Replaced: return {LauncherWrite::Saved, {}};
    case ReplaceStatus::Held: file.Remove(); return {LauncherWrite::Held, fileName};
    case ReplaceStatus::Failed: break;  // removed
  }
  return {LauncherWrite::Failed, {}};
}

void Warn(HWND owner, const wchar_t* caption, std::string_view message) {
  MessageBoxW(owner, Utf16(message).c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

// The name field focused with its whole text selected, for the correction.
void BackToName(HWND dialog) {
  HWND field = GetDlgItem(dialog, VYREL_NAME_FIELD);
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

// OK: the name checked, the question before an overwrite, the file written.
// True when the dialog may close.
bool OnNameOk(HWND dialog, const SaveContext& context) {
  HWND field = GetDlgItem(dialog, VYREL_NAME_FIELD);
  std::wstring name(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
  name.resize(static_cast<std::size_t>(GetWindowTextW(field, name.data(), static_cast<int>(name.size()))));
  const std::string utf8 = Utf8(name);
  if (const auto fault = LauncherNameFault(utf8, FitsCodePage932)) {
    Warn(dialog, context.caption, *fault);
    BackToName(dialog);
    return false;
  }
  const std::string fileName = LauncherFileName(utf8);
  const std::wstring folder = ModuleFolder();
  const std::wstring path = folder + Utf16(fileName);
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    const int answer = MessageBoxW(dialog, Utf16(saving::OverwriteQuestion(fileName)).c_str(), context.caption,
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES) {
      BackToName(dialog);
      return false;
    }
  }
  const std::string folderText = Utf8(folder.substr(0, folder.size() - 1));
  // cmd, still running the launcher that started the run, reads on in it at
  // its old place once the program has ended: a file whose bytes before
  // that place would change (its memo rewritten, or a launcher of release
  // 1.2.0, whose pattern stands on its start line) is not saved over.
  if (SameFile(Utf16(LongPathOf(Utf8(path))), Utf16(*context.launcher))) {
    const std::optional<std::string> running = SmallFileBytes(path);
    if (!running || !running->starts_with(CodePage932(SavedLauncherCommands(utf8, context.kind)))) {
      Warn(dialog, context.caption, saving::RunningLauncherWarning(fileName));
      BackToName(dialog);
      return false;
    }
  }
  const std::string text = SavedLauncherText(utf8, context.kind, *context.entries);
  switch (const LauncherWrite written = WriteLauncher(path, fileName, CodePage932(text)); written.outcome) {
    case LauncherWrite::Saved: break;
    case LauncherWrite::Held:
      Warn(dialog, context.caption, saving::SaveHeldWarning(fileName, written.held));
      BackToName(dialog);
      return false;
    case LauncherWrite::Failed:
      Warn(dialog, context.caption, saving::CannotSaveWarning(fileName, folderText));
      return true;
  }
  MessageBoxW(dialog, Utf16(saving::SavedNotice(fileName, folderText)).c_str(), context.caption,
              MB_OK | MB_ICONINFORMATION);
  return true;
}

INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const auto& context = *reinterpret_cast<const SaveContext*>(lParam);
      SetWindowTextW(dialog, context.caption);
      SetDlgItemTextW(dialog, VYREL_NAME_PROMPT, Utf16(saving::kNamePrompt).c_str());
      // The longest name a file in a deep folder still takes.
      SendDlgItemMessageW(dialog, VYREL_NAME_FIELD, EM_LIMITTEXT, 120, 0);
      // A name to start from, selected so that typing replaces it: the
      // launcher's that started the run, saved over with the new entries,
      // or one made from the entries.
      const std::string name = context.launcher->empty() ? SuggestedLauncherName(*context.entries)
                                                         : LauncherNameOfPath(*context.launcher);
      SetDlgItemTextW(dialog, VYREL_NAME_FIELD, Utf16(name).c_str());
      BackToName(dialog);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const auto& context = *reinterpret_cast<const SaveContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
      switch (LOWORD(wParam)) {
        case IDOK:
          if (OnNameOk(dialog, context)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

}  // namespace

std::string LongPathOf(const std::string& path) {
  const std::wstring wide = Utf16(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetLongPathNameW(wide.c_str(), full.data(), static_cast<DWORD>(full.size()));
  if (length >= full.size()) {
    full.resize(length);
    length = GetLongPathNameW(wide.c_str(), full.data(), static_cast<DWORD>(full.size()));
  }
  full.resize(length > 0 && length < full.size() ? length : 0);
  return full.empty() ? path : Utf8(full);
}

std::optional<std::string> PatternOfLauncherFile(const std::string& path) {
  const std::optional<std::string> bytes = SmallFileBytes(Utf16(path));
  if (!bytes || bytes->empty()) return std::nullopt;
  std::wstring wide(bytes->size(), L'\0');
  const int length = MultiByteToWideChar(932, 0, bytes->data(), static_cast<int>(bytes->size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length));
  return PatternOfLauncher(Utf8(wide));
}

bool FitsCodePage932(std::string_view utf8) {
  const std::wstring wide = Utf16(utf8);
  if (wide.empty()) return true;
  BOOL lost = FALSE;
  const int bytes = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                        0, nullptr, &lost);
  if (bytes <= 0 || lost) return false;
  // And back to the same characters, as some systems replace without telling.
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), narrow.data(), bytes,
                      nullptr, nullptr);
  std::wstring back(wide.size() * 2, L'\0');
  back.resize(static_cast<std::size_t>(
      MultiByteToWideChar(932, 0, narrow.data(), bytes, back.data(), static_cast<int>(back.size()))));
  return back == wide;
}

std::string CodePage932(std::string_view utf8) {
  const std::wstring wide = Utf16(utf8);
  if (wide.empty()) return {};
  const int bytes =
      WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

void SaveLauncher(HWND form, const wchar_t* caption, const EntryValues& entries, RunKind kind,
                  const std::string& launcher) {
  SaveContext context{caption, &entries, kind, &launcher};
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form, GWLP_HINSTANCE));
  DialogBoxParamW(instance, MAKEINTRESOURCEW(VYREL_NAME_DIALOG), form, NameDialogProc,
                  reinterpret_cast<LPARAM>(&context));
}

}  // namespace vyrel::app
