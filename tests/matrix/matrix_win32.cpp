// The Windows part of the matrix: ANSI paths as the program speaks them, wide ones
// for looking at what is really on disk, Wine's Recycle Bin (a freedesktop Trash
// under XDG_DATA_HOME), and the program started again as the child of each case.

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "engine/messages.h"
#include "tests/matrix/matrix.h"

namespace zk::matrix {

namespace sys {

namespace {

// 16 MiB, or 16,777,216 bytes. Take still reads a file of exactly this size; one byte more and
// only its size, attributes and id are recorded.
constexpr std::int64_t kKeepLimit = std::int64_t{16} << 20;
// Take masks attributes with this, so a changed archive bit, for instance, makes no difference
// between two snapshots.
constexpr DWORD kModeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Sole owner of a Win32 handle. CreateFile reports failure as INVALID_HANDLE_VALUE while other
// calls leave null; both are stored as null, so one bool test covers them and Close never sees
// either.
class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Closes the old handle before taking the new one, so it must not be given the handle it
    // already owns.
    Handle& operator=(HANDLE h) {
        Close();
        h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
        return *this;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Harmless to repeat, because the handle is nulled after closing. Holder relies on this when
    // Release is called by hand and again by the destructor.
    void Close() {
        if (h_) CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_;
};

// The first call measures, the second fills. The length is passed explicitly, so no terminator is
// counted or stored. Empty text returns early because the API treats a zero length as an error.
std::wstring Widen(const std::string& text, UINT codePage = CP_ACP) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// Lossy with CP_ACP: a character the code page lacks becomes a lookalike or the default character.
// CP_UTF8 keeps such names distinct, which is why snapshot keys use it.
std::string Narrow(const std::wstring& wide, UINT codePage) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                        nullptr);
    return text;
}

std::wstring JoinW(const std::wstring& folder, const std::wstring& name) {
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

// Shares everything, so reading does not get in the way of other openers, yet it still fails when
// someone holds the file without sharing. A link is opened itself, not its target, and devices are
// refused. An empty file gives an empty string, a failed open gives nullopt.
std::optional<std::string> ReadW(const std::wstring& path) {
    Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h || GetFileType(h.get()) != FILE_TYPE_DISK) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

// The file index identifies a file apart from its name, so a renamed file can be recognised. High
// part 1 and low part 2 give 0x100000002. Backup semantics are needed to open folders at all; 0
// means the item could not be opened or queried.
std::uint64_t IndexOf(const std::wstring& path) {
    Handle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h || !GetFileInformationByHandle(h.get(), &info)) return 0;
    return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

// Works depth first, since RemoveDirectoryW accepts only an empty folder. Failures are ignored, so
// a tree with a file still in use is left partly standing.
void RemoveTreeW(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(JoinW(path, L"*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring item = JoinW(path, name);
            // A read-only file refuses DeleteFileW, so the attributes go first.
            SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTreeW(item);
            else DeleteFileW(item.c_str());
        } while (FindNextFileW(find, &found));
        // The search handle keeps the folder open and must be closed before the folder itself is
        // removed.
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

// Wine's own export: the Unix path behind a Windows one.
using UnixName = char*(CDECL*)(LPCWSTR);
// Looked up once and kept. Null when kernel32 lacks the export, as on real Windows; UnixPath and
// TrashVisible both build on that.
UnixName WineUnixName() {
    static const auto f = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    return f;
}

std::string UnixPath(const std::string& path) {
    const UnixName f = WineUnixName();
    if (!f) return {};
    char* unix = f(Widen(path).c_str());
    if (!unix) return {};
    std::string out = unix;
    // Wine allocates the name on the process heap, so it is copied to a string first and then
    // freed here.
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// A result as long as the buffer means the path was cut, so the buffer doubles and the call is
// repeated: 260, 520, 1040 characters. A shorter result is the true length without terminator.
std::wstring SelfPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// RunChild later reads this status and recognises a crash by its top four bits. The return value
// only matters to satisfy the signature, since the process has ended by then.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* info) {
    // The exception's code becomes the exit status, without any debugger or box.
    TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

char Separator() { return '\\'; }

// Creating the folder is itself the test that the name is free, so two runs cannot share one.
// Process 1234 tries zk-matrix-1234-0, then -1, up to -99; an empty string means no root could be
// made.
std::string NewRoot() {
    char temp[MAX_PATH + 1] = {};
    if (!GetTempPathA(sizeof temp, temp)) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = std::string(temp) + "zk-matrix-" + std::to_string(GetCurrentProcessId()) +
                                 "-" + std::to_string(attempt);
        if (CreateDirectoryA(path.c_str(), nullptr)) return path;
    }
    return {};
}

// Makes only the last level, so the parent must exist. A folder left from before counts as
// success.
bool MakeFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Replaces existing content. With no bytes, creating the file is enough and the write is skipped;
// otherwise a short write counts as failure.
bool Put(const std::string& path, const std::string& bytes) {
    Handle h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return false;
    DWORD done = 0;
    return bytes.empty() ||
           (WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
            done == bytes.size());
}

// Opens the existing file without cutting it, so it stays the same file with the same index: 3
// bytes written over 10 leave the last 7 in place. A missing file gives false, not a new one.
bool Overwrite(const std::string& path, const std::string& bytes) {
    Handle h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD done = 0;
    return h && WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
           done == bytes.size();
}

// DeleteFileA refuses folders, so RemoveDirectoryA gets the second try, and that takes only an
// empty one. Attributes are cleared first because read-only blocks deletion.
bool Remove(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path.c_str()) || RemoveDirectoryA(path.c_str());
}

// Without flags the move neither replaces an existing target nor copies a file to another volume;
// both return false.
bool Move(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), 0) != FALSE;
}

void RemoveTree(const std::string& path) { RemoveTreeW(Widen(path)); }

// Sets the whole attribute set, so hidden or system bits the file had are dropped.
bool SetReadOnly(const std::string& path) {
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
}

std::optional<std::string> Read(const std::string& path) { return ReadW(Widen(path)); }

// Adds one entry for each item inside the folder, but none for the folder itself. Entries go into
// the caller's map, so several watches can fill one snapshot. A folder that cannot be listed adds
// nothing.
void Take(const Watch& watch, Snapshot& into) {
    const std::wstring folder = Widen(watch.path);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(JoinW(folder, L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    // The listing is gathered and its handle closed before any item is opened, so recursion does
    // not hold a search open at each level.
    std::vector<WIN32_FIND_DATAW> items;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") items.push_back(found);
    } while (FindNextFileW(find, &found));
    FindClose(find);

    for (const WIN32_FIND_DATAW& item : items) {
        const std::wstring path = JoinW(folder, item.cFileName);
        const DWORD a = item.dwFileAttributes;
        Entry e;
        // The link test comes first because a link to a folder carries both bits. As a Link it is
        // not descended into, which keeps the walk inside the watched tree and out of loops.
        e.kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? Kind::Link
                 : (a & FILE_ATTRIBUTE_DIRECTORY)   ? Kind::Folder
                                                    : Kind::Regular;
        e.mode = a & kModeBits;
        e.id = IndexOf(path);
        if (e.kind == Kind::Regular) {
            // The size arrives in two halves: high 1 and low 0 mean 4 GiB.
            e.size = static_cast<std::int64_t>((std::uint64_t{item.nFileSizeHigh} << 32) | item.nFileSizeLow);
            const auto bytes = e.size <= kKeepLimit ? ReadW(path) : std::nullopt;
            // False for a file over the limit or one that could not be opened; hash and bytes then
            // keep their defaults and say nothing about the content.
            e.complete = bytes.has_value();
            if (bytes) {
                e.hash = Hash(*bytes);
                e.bytes = *bytes;
            }
        }
        // Keys are UTF-8 so that two names the ANSI code page would merge, such as fő.txt and
        // fo.txt, stay two entries.
        const std::string key = Narrow(path, CP_UTF8);
        into[key] = e;
        // The path goes back to ANSI because Take widens watch.path with the ANSI code page.
        if (e.kind == Kind::Folder && watch.recursive) Take({Narrow(path, CP_ACP), true}, into);
    }
}

// Turns a program's ANSI path into the spelling Take uses for its keys, so that a case can name
// its file in a snapshot.
std::string Key(const std::string& path) { return Narrow(Widen(path), CP_UTF8); }

// Without a backslash, rfind gives npos and adding 1 wraps to 0, so the whole key comes back.
// Searching bytes works because UTF-8 never uses the backslash byte inside a longer character.
std::string Leaf(const std::string& key) { return key.substr(key.rfind('\\') + 1); }

// Returns the Windows path where deleted files should turn up. It must run before the process
// first deletes anything.
std::string PrepareChild(const std::string& caseDir) {
    // Wine's shell32 takes its Trash from XDG_DATA_HOME at its first deletion.
    const std::string data = caseDir + "\\xdg";
    MakeFolder(data);
    const std::string unix = UnixPath(data);
    // Without Wine there is no Unix path, and the variable stays as it was.
    if (!unix.empty()) SetEnvironmentVariableA("XDG_DATA_HOME", unix.c_str());
    return data + "\\Trash\\files";
}

std::vector<Watch> FallbackTrashes(const std::string&) { return {}; }

// Windows has no file kind that the engine could write into by mistake.
void GuardStart(const std::string&) {}
std::string GuardVerdict(const std::string&) { return {}; }

// An empty End means a clean exit. The flag is true when the child could not start, hung or
// crashed, and false with a text when it merely ended with a nonzero status.
End RunChild(int index, const std::string& caseDir, bool probes) {
    // Pushes out the parent's buffered lines so that they appear before the child's output.
    std::fflush(stdout);
    const std::wstring self = SelfPath();
    // Quoted because either path may contain spaces. caseDir must not end in a backslash, which
    // would escape the closing quote when the child splits its command line.
    std::wstring line = L"\"" + self + L"\" --case " + std::to_wstring(index) + L" \"" + Widen(caseDir) + L"\"";
    if (probes) line += L" probes";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return {true, "could not start: error " + std::to_string(GetLastError())};
    Handle process(started.hProcess), thread(started.hThread);
    if (WaitForSingleObject(process.get(), kHangSeconds * 1000) == WAIT_TIMEOUT) {
        TerminateProcess(process.get(), 1);
        // Termination is asynchronous; this wait ensures the child has let go of its files before
        // the caller goes on.
        WaitForSingleObject(process.get(), INFINITE);
        return {true, "hung: still running after " + std::to_string(kHangSeconds) + " s"};
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    // Error-severity exception codes begin with hex C: 0xC0000005 matches and is a crash, while
    // status 3 falls through to the next test.
    if ((code & 0xF0000000u) == 0xC0000000u) {
        char text[48];
        std::snprintf(text, sizeof text, "crashed: exception 0x%08lX", static_cast<unsigned long>(code));
        return {true, text};
    }
    if (code != 0) return {false, "ended with status " + std::to_string(code)};
    return {};
}

// Ends the process with the access violation code by way of the unhandled exception filter.
// ExitProcess gives the same status should control ever come back.
void Crash() {
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ExitProcess(EXCEPTION_ACCESS_VIOLATION);
}

// Must run before the case does. An error box would wait for a click nobody makes, and RunChild
// would report a hang in place of the crash.
void EnterChild() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnFault);
}

bool TrashVisible() { return WineUnixName() != nullptr; }

// Ignores main's arguments and splits the wide command line itself, dropping the program name and
// converting the rest to ANSI like the other paths here.
std::vector<std::string> Arguments(int, char**) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> args;
    for (int i = 1; i < n; ++i) args.push_back(Narrow(wide[i], CP_ACP));
    LocalFree(wide);
    return args;
}

// "--hold PATH": opens PATH sharing nothing, says so on stdout, and keeps it open
// until its stdin closes, as another program holding the file would.
int HelperMain(const std::vector<std::string>& args) {
    // -1 tells the caller that these are not helper arguments; a helper run ends with 0 or 1.
    if (args.size() != 2 || args[0] != "--hold") return -1;
    Handle held(CreateFileA(args[1].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const char* said = held ? "held\n" : "failed\n";
    DWORD done = 0;
    // Written straight to the pipe, with no stdio buffer to delay it and no line-end translation,
    // since Holder blocks until this line arrives and compares it exactly.
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), said, static_cast<DWORD>(std::strlen(said)), &done, nullptr);
    char c = 0;
    // Blocks until the other end of the pipe closes; bytes that arrive are discarded.
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &done, nullptr) && done > 0) {
    }
    return held ? 0 : 1;
}

}  // namespace sys

namespace {

const std::string kDoc = "rapport.doc";
const std::string kBody = Pattern("rapport", 40);
// All three bits are within kModeBits, so setting them shows up in an entry's mode.
constexpr DWORD kHiddenAway = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Hidden and system before read-only: Wine, run by an ordinary user, cannot record
// them on a file it has already made read-only.
bool HideAway(const std::string& path) {
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) &&
           SetFileAttributesA(path.c_str(), kHiddenAway) &&
           (GetFileAttributesA(path.c_str()) & kHiddenAway) == kHiddenAway;
}

// Returns a function because the path shown in the message is known only once the case has its
// context.
std::function<std::string(const Ctx&)> Destroyed() {
    return [](const Ctx& c) { return c.Shown() + text::kDestroyed; };
}

// Another process that holds a file open, sharing nothing, until released.
class Holder {
public:
    // Starts this same program with --hold, joined by two pipes: one whose closing tells the child
    // to let go, one on which it reports. Whatever fails on the way, holding stays false, and
    // callers must check it.
    explicit Holder(const std::string& path) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
        if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) return;
        if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) return;
        sys::Handle childIn(inRead), childOut(outWrite);
        toChild_ = inWrite;
        fromChild_ = outRead;
        // The parent's ends must not be inherited. A child holding a copy of its own stdin's write
        // end would never see that stdin close, and Release would wait forever.
        SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);

        const std::wstring self = sys::SelfPath();
        std::wstring line = L"\"" + self + L"\" --hold \"" + sys::Widen(path) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &started))
            return;
        process_ = started.hProcess;
        CloseHandle(started.hThread);
        // The parent drops its copies of the child's ends. With childOut still open here, the read
        // below would never end if the child died without a word.
        childIn.Close();
        childOut.Close();
        // Its first line says whether it holds the file; reading it waits for that.
        std::string said;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(fromChild_.get(), &c, 1, &got, nullptr) && got == 1 && c != '\n') said.push_back(c);
        holding = said == "held";
    }
    ~Holder() { Release(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // The order matters: closing the pipe is what makes the child exit, so waiting first would
    // never return.
    void Release() {
        toChild_.Close();  // its stdin ends: it lets go and exits
        if (process_) WaitForSingleObject(process_.get(), INFINITE);
        process_.Close();
    }
    bool holding = false;

private:
    sys::Handle toChild_, fromChild_, process_;
};

// A character the ANSI code page lacks but whose best-fit spelling is a plain letter.
bool BestFitPair(std::wstring& odd, std::string& fit) {
    for (const wchar_t c : {L'\u0151', L'\u0142', L'\u0107', L'\u0161', L'\u03a9'}) {
        const wchar_t one[2] = {c, 0};
        char exact[8] = {}, loose[8] = {};
        BOOL lossy = FALSE;
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, one, 1, exact, sizeof exact, nullptr, &lossy);
        const int n = WideCharToMultiByte(CP_ACP, 0, one, 1, loose, sizeof loose, nullptr, nullptr);
        if (lossy && n == 1 && loose[0] != '?') {
            odd = std::wstring(1, c);
            fit = std::string(1, loose[0]);
            return true;
        }
    }
    return false;
}

// Wide counterpart of sys::Put, for names ANSI cannot spell. CREATE_NEW refuses to replace an
// existing file.
bool PutW(const std::wstring& path, const std::string& bytes) {
    sys::Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    DWORD done = 0;
    return h && WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

}  // namespace

std::vector<Case> SystemCases() {
    return {
        // The Recycle Bin call names a path, so a folder renamed after the click
        // cannot be followed: the run is refused.
        FolderRenamedAfterTheClick(false),
        {"name outside the code page, twin beside", Expect::Kept,
         [](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(Fault::BadName)); },
         [](Ctx& c) {
             std::wstring odd;
             std::string fit;
             if (!BestFitPair(odd, fit)) c.Skip("the ANSI code page has every candidate character");
             const std::wstring folder = sys::Widen(c.Sandbox());
             const std::wstring oddPath = sys::JoinW(folder, L"f" + odd + L".txt");
             PutW(oddPath, Pattern("unicode", 40));
             sys::Put(c.In("f" + fit + ".txt"), Pattern("jumeau", 30));
             // The file list spells the missing character '?', a name no file can carry.
             c.Choose(sys::Narrow(oddPath, CP_UTF8), c.Sandbox(), "f?.txt");
             c.Standard();
         }},
        {"read-only+hidden+system: not listed", Expect::Kept,
         [](const Ctx&) { return std::string(text::kChooseFile); },
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             if (!HideAway(c.In(kDoc))) c.Skip("the file cannot be made read-only, hidden and system");
             c.Begin();
             c.Open(c.Sandbox());
             c.Click(kDoc);
             c.Destroy();
         }},
        {"read-only+hidden+system after the click", Expect::Trashed, Destroyed(),
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.Begin();
             c.Open(c.Sandbox());
             c.Click(kDoc);
             c.World([&] { HideAway(c.In(kDoc)); });
             c.Destroy();
         }},
        {"held open by another program", Expect::Kept,
         [](const Ctx& c) { return text::NotDestroyed(c.Shown(), Fail(Fault::Busy)); },
         [](Ctx& c) {
             c.Chosen(kDoc, kBody);
             c.Begin();
             c.Open(c.Sandbox());
             c.Click(kDoc);
             std::unique_ptr<Holder> holder;
             // Holding changes no byte; its snapshot would fail, as the file is shut to others.
             c.World([&] { holder = std::make_unique<Holder>(c.In(kDoc)); }, false);
             if (!holder->holding) c.Skip("the holder could not open the file");
             c.Destroy();
             c.World([&] { holder->Release(); }, false);
         }},
        {"file in the root folder C:\\", Expect::Trashed, Destroyed(),
         [](Ctx& c) {
             const std::string name = "zk-matrix-" + std::to_string(GetCurrentProcessId()) + ".txt";
             // The temporary name must be free: an aN left in C:\ is someone else's.
             int n = 1;
             while (GetFileAttributesA(("C:\\a" + std::to_string(n)).c_str()) != INVALID_FILE_ATTRIBUTES) ++n;
             c.counter = static_cast<std::int16_t>(n - 1);
             const std::string path = "C:\\" + name, temporary = "C:\\a" + std::to_string(n);
             c.Undo([path, temporary] {
                 sys::Remove(path);
                 sys::Remove(temporary);
             });
             if (!sys::Put(path, kBody)) c.Skip("C:\\ cannot be written");
             c.WatchAlso("C:\\", false);
             c.Choose(sys::Key(path), "C:\\", name);
             c.Standard();
         }},
        {"drive letter pointing nowhere", Expect::Nothing,
         [](const Ctx&) { return std::string("périphérique non disponible"); },
         [](Ctx& c) {
             // The test command links the prefix's q: to a missing folder; run alone,
             // the drive is defined here to one.
             if (!(GetLogicalDrives() & (1u << ('Q' - 'A')))) {
                 const std::string missing = c.In(c.Dir(), "absent");
                 if (!DefineDosDeviceA(0, "Q:", missing.c_str())) c.Skip("cannot define a drive letter");
                 c.Undo([missing] { DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, "Q:",
                                                     missing.c_str()); });
                 c.Note("q: defined by DefineDosDevice");
             }
             c.Begin();
             c.Open(c.Sandbox());
             c.ChangeDrive("q:");
         }},
        {"drive unreadable (injected)", Expect::Nothing,
         [](const Ctx&) { return std::string("périphérique non disponible"); },
         [](Ctx& c) {
             c.plan.deadDrives = {"c:"};
             c.Begin();
             c.Open(c.Sandbox());
             c.ChangeDrive("c:");
         }},
        {"Trash cannot be made", Expect::Gone, Destroyed(),
         [](Ctx& c) {
             // A data folder below a plain file: Wine's shell cannot make its Trash, and
             // with no question allowed it deletes for good.
             const std::string blocker = c.In(c.Dir(), "bloque");
             sys::Put(blocker, "x");
             SetEnvironmentVariableA("XDG_DATA_HOME", (sys::UnixPath(blocker) + "/data").c_str());
             c.Chosen(kDoc, kBody);
             c.Standard();
         }},
    };
}

}  // namespace zk::matrix
