// A pattern the user keeps: 登録… writes a launcher beside vyrel.exe, the
// launcher run by cmd opens the dialog with the saved entries and draws what
// the dialog drew; names that cannot be launchers are refused, an existing
// one is asked about; an argument that cannot be read opens the start state
// with a warning. A scanner's hold of the launcher or of its working file is
// waited out, and one beyond the retries is told as what it is. And the size
// fields with texts longer than they show.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/resource.h"
#include "run/pattern_argument.h"
#include "run/saved_launcher.h"
#include "run/user_texts.h"
#include "tests/e2e/holder.h"
#include "tests/e2e/state.h"
#include "tests/e2e/texts.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;
namespace fs = std::filesystem;

std::string Cp932(const std::wstring& text) {
  char bytes[512] = {};
  const int n = WideCharToMultiByte(932, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
  return std::string(bytes, static_cast<std::size_t>(n > 0 ? n - 1 : 0));
}

// UTF-8 text of any length in code page 932.
std::string Cp932Of(const std::string& utf8) {
  const std::wstring wide = Wide(utf8);
  const int n = WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

// A file of the folder by its wide name; nullopt: none.
std::optional<std::string> ReadNamed(const fs::path& dir, const std::wstring& name) {
  std::ifstream in(dir / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The text of the name dialog's field, once the whole of it is selected, so
// that typing replaces it; "(not selected)" after it otherwise.
std::wstring NameOffered(HWND dialog) {
  wchar_t text[128] = {};
  GetDlgItemTextW(dialog, VYREL_NAME_FIELD, text, 128);
  // The other process's selection from the result, not through pointers.
  const auto selection = static_cast<DWORD>(SendDlgItemMessageW(dialog, VYREL_NAME_FIELD, EM_GETSEL, 0, 0));
  const DWORD from = LOWORD(selection), to = HIWORD(selection);
  const std::wstring name = text;
  return from == 0 && to == name.size() ? name : name + L" (not selected)";
}

// A box's text with its lines joined, as the texts break them.
std::wstring OneLine(std::wstring text) {
  std::erase(text, L'\n');
  return text;
}

// vyrel.exe installed in a folder of its own, as the user keeps it beside
// the launchers, on the line (0, 0) to (900, 0).
class Saving : public VyrelTest {
 protected:
  void Install() {
    exe_ = dir_.path() / L"vyrel.exe";
    fs::copy_file(VyrelExe(), exe_, fs::copy_options::overwrite_existing);
    dir_.Write("jwc_temp.txt", ExchangeFile("0", "0", "900", "0"));
  }
  void Start(const std::wstring& arguments = L"") {
    vyrel_ = std::make_unique<Vyrel>(dir_.path(), exe_.wstring(), true, arguments);
    ASSERT_TRUE(vyrel_->started());
  }

  // 登録…, the name typed into its dialog and OK pressed: the box that
  // follows, or nullopt. The name dialog is *dialog, opened first if null.
  std::optional<WarningBox> SaveAs(const std::wstring& name, HWND* dialog) {
    Vyrel& v = *vyrel_;
    if (!*dialog) {
      v.PostClick(kSaveCommand);
      auto box = v.FindWarningBox(5s);
      if (!box) return std::nullopt;
      *dialog = box->hwnd;
    }
    SendMessageW(GetDlgItem(*dialog, VYREL_NAME_FIELD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PostMessageW(*dialog, WM_COMMAND, IDOK, 0);
    WarningBox next;
    WaitUntil(
        [&] {
          for (HWND box : TopWindows(v.processId(), L"#32770", true)) {
            if (box != *dialog) next.hwnd = box;
          }
          return next.hwnd != nullptr;
        },
        10s);  // beyond the retries of a held file
    if (!next.hwnd) return std::nullopt;
    wchar_t text[512] = {};
    GetDlgItemTextW(next.hwnd, 0xFFFF, text, 512);
    next.text = text;
    return next;
  }

  // The box after `box` (a question answered, a notice or a warning
  // closed) other than the name dialog, or nullopt when none comes within
  // `wait` (longer than the retries of a held file).
  std::optional<WarningBox> Press(const WarningBox& box, int button, HWND dialog,
                                  std::chrono::milliseconds wait = 10s) {
    Vyrel& v = *vyrel_;
    PostMessageW(box.hwnd, WM_COMMAND, button, 0);
    if (!WaitUntil([&] { return !IsWindow(box.hwnd); }, 5s)) return std::nullopt;
    WarningBox next;
    WaitUntil(
        [&] {
          for (HWND b : TopWindows(v.processId(), L"#32770", true)) {
            if (b != dialog) next.hwnd = b;
          }
          return next.hwnd != nullptr;
        },
        wait);
    if (!next.hwnd) return std::nullopt;
    wchar_t text[512] = {};
    GetDlgItemTextW(next.hwnd, 0xFFFF, text, 512);
    next.text = text;
    return next;
  }

  fs::path exe_;
};

// タイル300角: W 300 x H 300, the outline only, in two rows of 振分 with a
// joint of 3 between them and a stagger of 1/2, kept as a launcher, which
// cmd runs as the host would: the dialog it opens shows exactly the saved
// entries, read from outside, and its draw command writes the very bytes of
// the original dialog's.
TEST_F(Saving, ASavedLauncherOpensTheEntriesAndDrawsTheSame) {
  Install();
  Start();
  Vyrel& v = *vyrel_;
  for (int n : {5, 6, 15, 16, 21}) v.Click(Check(n));
  v.Type(Text(1), L"300");
  v.Type(Text(2), L"300");
  v.Click(Option(3));
  v.Click(Option(kFirstRowEndsOption + 2));
  v.Type(kRowJointField, L"3");
  v.Type(kRowCountField, L"2");
  v.Click(Option(kFirstStaggerOption + 1));
  HWND dialog = nullptr;
  auto notice = SaveAs(L"タイル300角", &dialog);
  ASSERT_TRUE(notice.has_value()) << "no notice of the saved file";
  EXPECT_NE(notice->text.find(L"「タイル300角.BAT」を\nvyrel.exe のあるフォルダ"), std::wstring::npos)
      << Narrow(notice->text);
  PostMessageW(notice->hwnd, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return TopWindows(v.processId(), L"#32770", true).empty(); }, 5s));

  const auto saved = ReadNamed(dir_.path(), L"タイル300角.BAT");
  ASSERT_TRUE(saved.has_value()) << "no launcher beside vyrel.exe";
  EXPECT_EQ(saved->rfind(Cp932(L"REM タイル300角（Vyrel）\r\n@echo off\r\n"), 0), 0u);
  // The program started with the launcher's own path, which reads its
  // pattern from the file's last line.
  EXPECT_NE(saved->find("start \"\" /w \"%~dp0vyrel.exe\" \"/launcher:%~f0\"\r\n"), std::string::npos);
  const std::string patternLine = Cp932(L"\r\nrem /pattern:lines=1,2,3,4 circle=0 w=300 h=300 base=3 copy=0 "
                                        L"count=1 along=0 across=0 ends=通常 joint=0 join=0 cutline=0 rows=振分 "
                                        L"rowjoint=3 rowcount=2 stagger=1/2 corners=重ね\r\n");
  ASSERT_GE(saved->size(), patternLine.size());
  EXPECT_EQ(saved->substr(saved->size() - patternLine.size()), patternLine);

  v.PostClick(kDrawCommand);
  ASSERT_TRUE(v.WaitForExit(10s));
  const auto original = dir_.Read("temp.txt");
  ASSERT_TRUE(original.has_value() && !original->empty());
  fs::remove(dir_.path() / "temp.txt");
  vyrel_.reset();

  // cmd /c, in the folder, as the host starts an external program.
  const std::vector<DWORD> before = Vyrel::Shown();
  std::wstring command = L"cmd.exe /c \"タイル300角.BAT\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION cmd{};
  const std::wstring cwd = dir_.path().wstring();
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, cwd.c_str(),
                             &si, &cmd));
  auto launched = Vyrel::Appearing(before, 15s);
  ASSERT_NE(launched, nullptr) << "the launcher opened no dialog";
  Expected e;
  e.on = {1, 2, 3, 4};
  e.disabled = {Text(3)};
  e.text1 = L"300";
  e.text2 = L"300";
  e.option = 3;
  ExpectControls(*launched, e, "opened by the saved launcher");
  EXPECT_TRUE(launched->Checked(Option(kFirstRowEndsOption + 2))) << "段の端部 振分";
  EXPECT_FALSE(launched->Checked(Option(kFirstRowEndsOption))) << "段の端部 通常";
  EXPECT_EQ(launched->Text(kRowJointField), L"3");
  EXPECT_EQ(launched->Text(kRowCountField), L"2");
  EXPECT_TRUE(launched->Checked(Option(kFirstStaggerOption + 1))) << "ずらし 1/2";
  EXPECT_FALSE(launched->Checked(Option(kFirstStaggerOption))) << "ずらし なし";
  EXPECT_TRUE(TopWindows(launched->processId(), L"#32770", true).empty()) << "a warning on a good argument";
  // 登録… offers the launcher's own name, selected, to be saved over.
  launched->PostClick(kSaveCommand);
  auto nameBox = launched->FindWarningBox(5s);
  ASSERT_TRUE(nameBox.has_value()) << "no name dialog";
  EXPECT_EQ(NameOffered(nameBox->hwnd), L"タイル300角");
  PostMessageW(nameBox->hwnd, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(nameBox->hwnd); }, 5s));
  launched->PostClick(kDrawCommand);
  EXPECT_EQ(WaitForSingleObject(cmd.hProcess, 20000), WAIT_OBJECT_0) << "the launcher did not end";
  CloseHandle(cmd.hThread);
  CloseHandle(cmd.hProcess);
  EXPECT_EQ(dir_.Read("JWC_TEMP.TXT"), original) << "the launcher's drawing differs from the dialog's";
}

// 登録… saves the launcher of the run it is pressed in, up to the end of its
// commands byte for byte as the assembler makes it: the two-point run's asks
// for two points, the path's goes on asking for them, and the area's asks
// for a third (#3-) and starts the program with /area.
TEST_F(Saving, EachRunSavesALauncherOfItsOwnRun) {
  Install();
  const struct {
    const wchar_t* argument;
    vyrel::RunKind kind;
    const char* name;
  } runs[] = {
      {L"", vyrel::RunKind::TwoPoints, "two points"},
      {L"/path", vyrel::RunKind::AlongPath, "a path"},
      {L"/area", vyrel::RunKind::OverArea, "an area"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    Start(run.argument);
    Vyrel& v = *vyrel_;
    HWND dialog = nullptr;
    auto notice = SaveAs(Wide(run.name), &dialog);
    ASSERT_TRUE(notice.has_value()) << "no notice of the saved file";
    PostMessageW(notice->hwnd, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return TopWindows(v.processId(), L"#32770", true).empty(); }, 5s));
    const auto saved = ReadNamed(dir_.path(), Wide(run.name) + L".BAT");
    ASSERT_TRUE(saved.has_value()) << "no launcher beside vyrel.exe";
    const std::string commands = Cp932Of(vyrel::SavedLauncherCommands(run.name, run.kind));
    EXPECT_TRUE(saved->starts_with(commands)) << *saved;
    EXPECT_EQ(saved->find(Cp932Of("REM #3-奥行きを決める点を指示してください\r\n")) != std::string::npos,
              run.kind == vyrel::RunKind::OverArea);
    v.PostClick(kCancelCommand);
    ASSERT_TRUE(v.WaitForExit(10s));
    vyrel_.reset();
  }
}

// The name dialog opens over the window with its caption, the name field
// focused and a name made from the entries in it, selected; キャンセル
// writes nothing and leaves the window as it was.
TEST_F(Saving, TheNameDialogAtEachDpi) {
  Install();
  for (const UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    LogPixels pixels(dpi);
    Start();
    Vyrel& v = *vyrel_;
    v.Type(Text(1), L"300");
    v.Type(Text(2), L"300");
    v.Type(Text(4), L"3");
    v.PostClick(kSaveCommand);
    auto box = v.FindWarningBox(5s);
    ASSERT_TRUE(box.has_value()) << "no name dialog";
    wchar_t caption[128] = {};
    GetWindowTextW(v.window(), caption, 128);
    EXPECT_EQ(box->caption, caption);
    ASSERT_TRUE(WaitUntil([&] { return v.Focus() == GetDlgItem(box->hwnd, VYREL_NAME_FIELD); }, 2s))
        << "the name field has no focus";
    EXPECT_EQ(NameOffered(box->hwnd), L"300×300 目地3");
    Sleep(200);
    Screenshot(box->hwnd).SavePng(ArtifactDir() / ("name-dialog-" + std::to_string(dpi) + ".png"));
    PostMessageW(box->hwnd, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); }, 5s));
    EXPECT_TRUE(v.Running());
    Expected typed = StartState();
    typed.text1 = L"300";
    typed.text2 = L"300";
    ExpectControls(v, typed, "after キャンセル");
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      EXPECT_NE(entry.path().extension(), ".BAT") << Narrow(entry.path().wstring());
    }
    vyrel_.reset();
  }
}

// Each name either writes its launcher, or is refused with the reason, or,
// for an existing file, asked about with no the default; a refusal and no
// leave the name dialog open with the name kept.
TEST_F(Saving, NamesAreWrittenRefusedOrAskedAbout) {
  Install();
  dir_.Write("exists.BAT", "keep");
  const struct {
    const wchar_t* name;
    const wchar_t* box;  // the start of the box that follows
    int answer;          // to a question
    bool written;
  } cases[] = {
      {L"tiles", L"「tiles.BAT」を", 0, true},
      {L"タイル 300角", L"「タイル 300角.BAT」を", 0, true},
      {L"300*300", L"名前に「*」は使えません", 0, false},
      {L"NUL", L"「NUL」は Windows の装置名", 0, false},
      {L"exists", L"「exists.BAT」は\nすでにあります。上書きしますか？", IDNO, false},
      {L"exists", L"「exists.BAT」は\nすでにあります。上書きしますか？", IDYES, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.name) + (c.answer == IDYES ? ", yes" : ""));
    Start();
    Vyrel& v = *vyrel_;
    HWND dialog = nullptr;
    auto box = SaveAs(c.name, &dialog);
    ASSERT_TRUE(box.has_value()) << "no box after OK";
    EXPECT_EQ(box->text.rfind(c.box, 0), 0u) << Narrow(box->text);
    if (c.answer) {
      PostMessageW(box->hwnd, WM_COMMAND, c.answer, 0);
      if (c.answer == IDYES) {
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); }, 5s));
        HWND notice = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
              for (HWND b : TopWindows(v.processId(), L"#32770", true)) {
                if (b != dialog) notice = b;
              }
              return notice != nullptr;
            },
            5s));
        PostMessageW(notice, WM_COMMAND, IDOK, 0);
      }
    } else {
      PostMessageW(box->hwnd, WM_COMMAND, IDOK, 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); }, 5s));
    v.Settle();
    const bool dialogOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    EXPECT_EQ(dialogOpen, !c.written) << "the name dialog after the box";
    const auto file = ReadNamed(dir_.path(), std::wstring(c.name) + L".BAT");
    if (c.written) {
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(file->rfind(Cp932(std::wstring(L"REM ") + c.name + L"（Vyrel）\r\n"), 0), 0u);
    } else if (dialogOpen) {
      wchar_t kept[64] = {};
      GetDlgItemTextW(dialog, VYREL_NAME_FIELD, kept, 64);
      EXPECT_EQ(std::wstring(kept), c.name) << "the name is kept";
      if (std::wstring(c.name) == L"exists") {
        EXPECT_EQ(file, "keep") << "overwritten after no";
      }
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5s));
    }
    EXPECT_TRUE(v.Running()) << "the window stays open";
    vyrel_.reset();
  }
}

// A scanner, an indexer or a sync client holding tiles.BAT or its working
// file tiles.BAT.new (sharing reading and writing, never the removal) as the
// launcher is saved. A brief hold is waited out: the launcher is saved, and
// nothing is left beside it; tiles.BAT.new is held sharing nothing from its
// creation to its rename, so that a scanner watching the folder never gets
// it. A hold beyond the retries names the file that is held, leaves no
// tiles.BAT.new of ours and the old tiles.BAT as it was, and keeps the name
// dialog open, whose OK saves once the holder let go. A tiles.BAT that is
// a folder cannot be written over: the folder is named, and nothing is left.
// Each hold here once failed every save, told as a folder that cannot be
// written, and left tiles.BAT.new behind.
TEST_F(Saving, AHoldOfTheLauncherIsWaitedOutOrTold) {
  Install();
  enum Hold { OnEachChange, Brief, BeyondTheRetries, AFolder };
  const wchar_t* kSaved = L"「tiles.BAT」をvyrel.exe のあるフォルダ";
  const struct {
    const char* what;
    const char* held;
    bool leftBehind;  // the held file is there before the save
    Hold hold;
    const wchar_t* told;  // the start of the box after OK, its lines joined
  } cases[] = {
      {"tiles.BAT.new, on each change of the folder", "tiles.BAT.new", false, OnEachChange, kSaved},
      {"tiles.BAT.new left behind, for 2 s", "tiles.BAT.new", true, Brief, kSaved},
      {"tiles.BAT, for 2 s", "tiles.BAT", true, Brief, kSaved},
      {"tiles.BAT.new left behind, beyond the retries", "tiles.BAT.new", true, BeyondTheRetries,
       L"「tiles.BAT」を保存できませんでした。「tiles.BAT.new」を別のプログラムが使用中です。"},
      {"tiles.BAT, beyond the retries", "tiles.BAT", true, BeyondTheRetries,
       L"「tiles.BAT」を保存できませんでした。「tiles.BAT」を別のプログラムが使用中です。"},
      {"tiles.BAT a folder", "tiles.BAT", true, AFolder, L"「tiles.BAT」を保存できませんでした。vyrel.exe のあるフォルダ（"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.path() / "tiles.BAT");
    fs::remove(dir_.path() / "tiles.BAT.new");
    if (c.hold == AFolder) {
      fs::create_directory(dir_.path() / "tiles.BAT");
    } else if (c.leftBehind) {
      dir_.Write(c.held, "keep");
    }
    std::optional<Holder> scanner;
    if (c.hold == OnEachChange) scanner.emplace(dir_.path(), c.held, 500);
    if (c.hold == Brief) scanner.emplace(dir_.path(), c.held, 2000, std::vector<std::wstring>{L"now", L"once"});
    if (c.hold == BeyondTheRetries) scanner.emplace(dir_.path(), c.held, 600000, std::vector<std::wstring>{L"now"});
    if (scanner && c.hold != OnEachChange) {
      ASSERT_TRUE(scanner->WaitUntilHeld());
    }
    Start();
    HWND dialog = nullptr;
    std::optional<WarningBox> box = SaveAs(L"tiles", &dialog);
    ASSERT_TRUE(box.has_value()) << "no box after OK";
    if (box->text.find(L"上書きしますか") != std::wstring::npos) box = Press(*box, IDYES, dialog);
    ASSERT_TRUE(box.has_value()) << "no box after the question";
    EXPECT_EQ(OneLine(box->text).rfind(c.told, 0), 0u) << Narrow(box->text);
    if (c.hold == BeyondTheRetries) {
      if (std::string(c.held) == "tiles.BAT") {
        EXPECT_EQ(dir_.Read("tiles.BAT"), "keep");
        EXPECT_FALSE(dir_.Exists("tiles.BAT.new")) << "the working file is left";
        Sleep(300);  // painted
        Screenshot(box->hwnd).SavePng(ArtifactDir() / "save-held.png");
      }
      scanner.reset();  // lets go
      // The name dialog is still open: OK again saves.
      box = Press(*box, IDOK, dialog, 1s);
      ASSERT_FALSE(box.has_value()) << Narrow(box->text);
      ASSERT_TRUE(IsWindow(dialog)) << "the name dialog closed";
      box = SaveAs(L"tiles", &dialog);
      ASSERT_TRUE(box.has_value());
      if (box->text.find(L"上書きしますか") != std::wstring::npos) box = Press(*box, IDYES, dialog);
      ASSERT_TRUE(box.has_value());
      EXPECT_EQ(OneLine(box->text).rfind(kSaved, 0), 0u) << Narrow(box->text);
    }
    if (c.hold == AFolder) {
      Sleep(300);  // painted
      Screenshot(box->hwnd).SavePng(ArtifactDir() / "save-failed.png");
    } else {
      const auto saved = dir_.Read("tiles.BAT");
      ASSERT_TRUE(saved.has_value());
      EXPECT_EQ(saved->rfind("REM tiles", 0), 0u) << "not the launcher";
    }
    EXPECT_FALSE(dir_.Exists("tiles.BAT.new")) << "the working file is left";
    Press(*box, IDOK, dialog, 0s);
    scanner.reset();
    vyrel_.reset();
  }
}

// Not a test: the probe behind the figures of a save beside a scanner that
// holds tiles.BAT.new or tiles.BAT (sharing reading and writing): for 100 ms
// on each change of the folder, or for 500 ms from just before the save (a
// tiles.BAT.new left behind that it found), how many saves of 30 succeed and
// how many leave tiles.BAT.new, run by hand against any build (VYREL_EXE):
//   e2e_tests.exe --gtest_also_run_disabled_tests --gtest_filter=Saving.DISABLED_ProbeSavesBesideAScanner
TEST_F(Saving, DISABLED_ProbeSavesBesideAScanner) {
  Install();
  const struct {
    const char* held;
    bool beforeEachSave;  // else on each change of the folder
    int milliseconds;
  } cases[] = {{"tiles.BAT.new", false, 100}, {"tiles.BAT", false, 100}, {"tiles.BAT.new", true, 500}};
  for (const auto& c : cases) {
    fs::remove(dir_.path() / "tiles.BAT");
    fs::remove(dir_.path() / "tiles.BAT.new");
    dir_.Write("tiles.BAT", "keep");
    std::optional<Holder> scanner;
    if (!c.beforeEachSave) scanner.emplace(dir_.path(), c.held, c.milliseconds);
    Start();
    int saved = 0, left = 0, heldTold = 0;
    constexpr int kTries = 30;
    for (int i = 0; i < kTries; ++i) {
      if (c.beforeEachSave) {
        dir_.Write(c.held, "keep");
        scanner.emplace(dir_.path(), c.held, c.milliseconds, std::vector<std::wstring>{L"now", L"once"});
        scanner->WaitUntilHeld();
      }
      HWND dialog = nullptr;
      std::optional<WarningBox> box = SaveAs(L"tiles", &dialog);
      if (box && box->text.find(L"上書きしますか") != std::wstring::npos) box = Press(*box, IDYES, dialog);
      if (!box) continue;
      // The words of every build's notice and warnings, whatever their lines.
      const std::wstring told = OneLine(box->text);
      if (told.find(L"保存しました") != std::wstring::npos) ++saved;
      if (told.find(L"別のプログラムが使用中") != std::wstring::npos) ++heldTold;
      Press(*box, IDOK, dialog, 0s);
      if (IsWindow(dialog)) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        WaitUntil([&] { return !IsWindow(dialog); }, 5s);
      }
      Sleep(static_cast<DWORD>(c.milliseconds + 200));  // the scanner's hold of this save is over
      if (c.beforeEachSave) scanner.reset();
      if (dir_.Exists("tiles.BAT.new")) ++left;
      fs::remove(dir_.path() / "tiles.BAT.new");
    }
    std::printf("%s held %d ms %s: %d of %d saved, %d told as held, %d left tiles.BAT.new\n", c.held,
                c.milliseconds, c.beforeEachSave ? "from just before each save" : "on each change", saved, kTries,
                heldTold, left);
    vyrel_.reset();
  }
}

// An argument that cannot be read opens the start state and says which item
// is wrong; drawing then draws the start state, nothing of the argument.
TEST_F(Saving, ABadArgumentOpensTheStartStateWithAWarning) {
  Install();
  const std::wstring good = L"lines=1,2 circle=0 w=300 h=300 base=3 copy=0 count=1 along=0 across=0";
  std::wstring many = L"lines=";
  for (int n = 1; n <= 99; ++n) many += std::to_wstring(n) + (n < 99 ? L"," : L"");
  const struct {
    const char* name;
    std::wstring argument;
    const wchar_t* fault;
  } cases[] = {
      {"cut short", L"\"/pattern:lines=1,2 circle=0 w=300\"", L"「h」（高さ）がありません。"},
      {"a letter for a number", L"\"/pattern:" + good.substr(0, good.find(L"w=300")) + L"w=3O0" +
                                    good.substr(good.find(L" h=")) + L"\"",
       L"「w=3O0」：幅が数ではありません。"},
      {"99 switches", L"\"/pattern:" + many + L" circle=0\"", L"線の番号「21」は 1 から 20 の数ではありません。"},
      {"base point 7", L"\"/pattern:" + good.substr(0, good.find(L"base=3")) + L"base=7" +
                           good.substr(good.find(L" copy")) + L"\"",
       L"「base=7」：基準点は1 から 6 で指定します。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.argument);
    Vyrel& v = *vyrel_;
    auto box = v.FindWarningBox(5s);
    ASSERT_TRUE(box.has_value()) << "no warning";
    EXPECT_EQ(box->text.rfind(L"起動したバッチファイルの /pattern: の指定を\n読めないため、初期状態で開きます。", 0), 0u)
        << Narrow(box->text);
    EXPECT_NE(box->text.find(c.fault), std::wstring::npos) << Narrow(box->text);
    ExpectControls(v, StartState(), "behind the warning");
    ASSERT_TRUE(v.CloseWarningBox(*box));
    ExpectControls(v, StartState(), "after the warning");
    EXPECT_FALSE(dir_.Exists("temp.txt"));
    vyrel_.reset();
  }
}

// An argument the program does not know is named in the start box, and the
// dialog opens in its start state; with /path among them the run stays a
// path run, in the path run's caption. An item of 32,000 characters, the
// most a command line holds, is cut so that the box stays narrower than the
// screen. The pictures go to the artifacts.
TEST_F(Saving, AnUnknownArgumentIsNamedInTheStartBox) {
  Install();
  const struct {
    const char* name;
    std::wstring arguments;
    const wchar_t* named;
    bool path;
  } cases[] = {
      {"start-box-unknown", L"/path /zone", L"\n「/zone」\n", true},
      {"start-box-misspelt", L"\"/patern:lines=1,2 circle=0\"", L"\n「/patern:lines=1,2 circle=0」\n", false},
      {"start-box-long", L"/zone" + std::wstring(32000, L'x'), L"\n「/zonexxxxxxxxxxxxxxxxxxxxxxxxxxx…」\n", false},
  };
  for (const UINT dpi : {96u, 144u}) {
    LogPixels pixels(dpi);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
      Start(c.arguments);
      Vyrel& v = *vyrel_;
      auto box = v.FindWarningBox(5s);
      ASSERT_TRUE(box.has_value()) << "no box for an unknown argument";
      EXPECT_EQ(box->text.rfind(L"起動したバッチファイルの引数を読めないため、\n初期状態で開きます。", 0), 0u)
          << Narrow(box->text);
      EXPECT_NE(box->text.find(c.named), std::wstring::npos) << Narrow(box->text);
      EXPECT_EQ(box->caption, Wide(c.path ? vyrel::kPathCaption : vyrel::kCaption));
      RECT shown{};
      GetWindowRect(box->hwnd, &shown);
      EXPECT_LT(shown.right - shown.left, GetSystemMetrics(SM_CXSCREEN)) << "the box is wider than the screen";
      ExpectControls(v, StartState(), "behind the box");
      Sleep(200);
      Screenshot(box->hwnd).SavePng(ArtifactDir() / (std::string(c.name) + "-" + std::to_string(dpi) + ".png"));
      ASSERT_TRUE(v.CloseWarningBox(*box));
      ExpectControls(v, StartState(), "after the box");
      vyrel_.reset();
    }
  }
}

// The bytes of a UTF-8 text in code page 932, as the launchers are written.
std::string Cp932(const std::string& utf8) {
  const std::wstring wide = Wide(utf8);
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()),
                                                                 nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), static_cast<int>(bytes.size()),
                      nullptr, nullptr);
  return bytes;
}

// The saved launcher that started the run, saved over under its own name:
// where every byte before the end of its commands stays (its memo names it)
// it is saved; where they would change (a file renamed, whose memo names
// another), cmd, still running it, would read on in the middle of a line,
// so the box says that it is running and the file stays as it was.
TEST_F(Saving, TheRunningLauncherIsSavedOverOnlyWhereItsCommandsStay) {
  Install();
  vyrel::DialogEntries entries;
  entries.widthText = "300";
  entries.heightText = "300";
  entries.copyCountText = "1";
  for (int s : {1, 2, 3, 4}) entries.switches[static_cast<std::size_t>(s)] = 1;
  const std::string saved = Cp932(vyrel::SavedLauncherText("tiles", vyrel::RunKind::TwoPoints, vyrel::ValuesOf(entries)));
  const struct {
    const char* file;
    const wchar_t* name;
    bool savedOver;
  } cases[] = {{"tiles.BAT", L"tiles", true}, {"renamed.BAT", L"renamed", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dir_.Write(c.file, saved);
    Start(L"\"/launcher:" + (dir_.path() / c.file).wstring() + L"\"");
    HWND dialog = nullptr;
    std::optional<WarningBox> box = SaveAs(c.name, &dialog);
    ASSERT_TRUE(box.has_value()) << "no box after OK";
    ASSERT_NE(box->text.find(L"上書きしますか"), std::wstring::npos) << Narrow(box->text);
    box = Press(*box, IDYES, dialog);
    ASSERT_TRUE(box.has_value()) << "no box after yes";
    if (c.savedOver) {
      EXPECT_NE(box->text.find(L"保存しました"), std::wstring::npos) << Narrow(box->text);
    } else {
      EXPECT_EQ(box->text, Wide(vyrel::saving::RunningLauncherWarning(c.file)));
      EXPECT_EQ(dir_.Read(c.file), saved) << "the running launcher changed";
      Sleep(200);  // painted
      Screenshot(box->hwnd).SavePng(ArtifactDir() / "save-running-launcher.png");
    }
    PostMessageW(box->hwnd, WM_COMMAND, IDOK, 0);
    vyrel_.reset();
  }
}

// A launcher saved by release 1.2.0, its pattern on its start line, with
// the opening quote before /pattern: removed, run by cmd as the host runs it:
// the items arrive one by one, and the box says that the quotes are missing,
// not that 「circle」 is, which is on that very line. The dialog opens in its
// start state. The pictures go to the artifacts.
TEST_F(Saving, ASplitLauncherSaysTheQuotesAreMissing) {
  Install();
  vyrel::DialogEntries entries;
  entries.widthText = "300";
  entries.heightText = "300";
  entries.copyCountText = "1";
  for (int s : {1, 2, 3, 4}) entries.switches[static_cast<std::size_t>(s)] = 1;
  const std::string argument = vyrel::PatternArgument(vyrel::ValuesOf(entries));
  dir_.Write("split.BAT", Cp932(vyrel::AssembleLauncher(vyrel::RunKind::TwoPoints, "REM split（Vyrel）", " " + argument + "\"", {})));

  for (const UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    LogPixels pixels(dpi);
    const std::vector<DWORD> before = Vyrel::Shown();
    std::wstring command = L"cmd.exe /c \"split.BAT\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION cmd{};
    const std::wstring cwd = dir_.path().wstring();
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               cwd.c_str(), &si, &cmd));
    auto launched = Vyrel::Appearing(before, 15s);
    ASSERT_NE(launched, nullptr) << "the launcher opened no dialog";
    auto box = launched->FindWarningBox(5s);
    ASSERT_TRUE(box.has_value()) << "no box for the split argument";
    EXPECT_NE(box->text.find(Wide(vyrel::kPatternInPieces)), std::wstring::npos) << Narrow(box->text);
    EXPECT_EQ(box->text.find(L"がありません"), std::wstring::npos) << Narrow(box->text);
    EXPECT_NE(box->text.find(L"vyrel.exe を起動する行"), std::wstring::npos) << Narrow(box->text);
    Sleep(200);
    Screenshot(box->hwnd).SavePng(ArtifactDir() / ("start-box-split-" + std::to_string(dpi) + ".png"));
    ASSERT_TRUE(launched->CloseWarningBox(*box));
    ExpectControls(*launched, StartState(), "after the box");
    launched->PostClick(Command(2));
    EXPECT_EQ(WaitForSingleObject(cmd.hProcess, 20000), WAIT_OBJECT_0) << "the launcher did not end";
    CloseHandle(cmd.hThread);
    CloseHandle(cmd.hProcess);
  }
}

// The number fields with texts longer than they show, at 96 and 144 DPI:
// once they lose the focus each shows its text half-width and from its
// start, the joints and the row count as the width and the height (it once
// showed 「２．５」 as 「．５」 and 1.234567 as 「4567」). The pictures go to the
// artifacts.
TEST_F(Saving, LongSizesShowTheirStartOnceLeft) {
  Install();
  const struct {
    const wchar_t* width;
    const wchar_t* height;
    const wchar_t* joint;
    const wchar_t* rowJoint;
    const wchar_t* rowCount;
    const char* picture;
  } cases[] = {{L"1234.567", L"0.000001", L"1.234567", L"12.34567", L"12", "long-sizes"},
               {L"１２．５", L"100", L"２．５", L"１．５", L"１２", "full-width-size"}};
  for (const UINT dpi : {96u, 144u}) {
    LogPixels pixels(dpi);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.picture) + " at " + std::to_string(dpi));
      Start();
      Vyrel& v = *vyrel_;
      v.Type(Text(1), c.width);
      v.Type(Text(2), c.height);
      v.Type(Text(4), c.joint);
      v.Type(Text(5), c.rowJoint);
      v.Type(Text(6), c.rowCount);
      // Through every field, so that each loses the focus.
      ASSERT_TRUE(v.TabTo(kJointField));
      ASSERT_TRUE(v.TabTo(kRowCountField));
      ASSERT_TRUE(v.TabTo(kDrawCommand));
      v.Settle();
      if (std::wstring(c.width) == L"１２．５") {
        EXPECT_EQ(v.Text(Text(1)), L"12.5") << "shown half-width";
        EXPECT_EQ(v.Text(Text(4)), L"2.5") << "shown half-width";
        EXPECT_EQ(v.Text(Text(5)), L"1.5") << "shown half-width";
        EXPECT_EQ(v.Text(Text(6)), L"12") << "shown half-width";
      }
      for (int id : {Text(1), Text(2), Text(4), Text(5)}) {
        DWORD_PTR first = 0;
        SendMessageTimeoutW(v.Control(id), EM_POSFROMCHAR, 0, 0, SMTO_ABORTIFHUNG, 2000, &first);
        EXPECT_GE(static_cast<short>(LOWORD(first)), 0) << "field " << id << " does not show its first character";
      }
      Sleep(200);
      const Screenshot shot(v.window());
      shot.SavePng(ArtifactDir() / (std::string(c.picture) + "-" + std::to_string(dpi) + ".png"));
      vyrel_.reset();
    }
  }
}

}  // namespace
}  // namespace e2e
