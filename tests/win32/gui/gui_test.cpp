// The Win32 backend under Wine: the windows it builds from the designs, what they
// show, and how they answer to pointer and keyboard messages; the program file's
// version information and icon.

#include <windows.h>
#include <oleacc.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "about_window/frm_about.h"
#include "engine/messages.h"
#include "forms/controls.h"
#include "forms/strokes.h"
#include "forms/text_fit.h"
#include "main_window/form1.h"
#include "platform/system.h"
#include "platform/win32/gui/application_win32.h"
#include "platform/win32/gui/art.h"
#include "platform/win32/gui/handles.h"
#include "platform/win32/gui/main_window_win32.h"
#include "platform/win32/gui/resource_ids.h"
#include "platform/win32/gui/text.h"
#include "platform/win32/owners_win32.h"
#include "tests/fakes/long_messages.h"
#include "tests/win32/msaa.h"

namespace zk::win32 {
namespace {

// Builds the program's real windows, works them with pointer and keyboard messages, and checks
// styles, captions, model state and captured pixels. MainWindowTest makes a folder of known files,
// enters it and opens the main window there; AboutWindowTest goes on from that to the About
// window. Sent messages are handled before the call returns, while posted ones wait until DoEvents
// runs the queue. The ProgramFile tests use no fixture: they read the built executable's resources
// and headers, and one starts it. main must fill both paths here before the tests run.
std::string gZerkane;  // Windows path of the built Zerkane.exe
std::string gArt;      // Windows path of the artwork folder

// A Unix path as Wine's Z: drive shows it.
std::string FromUnix(const std::string& unix) {
    // Puts the drive in front without looking for a leading slash, so the path has to be absolute:
    // "/tmp/a" becomes "Z:\tmp\a".
    std::string p = "Z:" + unix;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// ---------------------------------------------------------------------------------
// Pixels

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;  // 0x00RRGGBB, top-down
    COLORREF At(int x, int y) const {
        // Rows follow each other without padding, so pixel (x, y) is at y * w + x. No bounds are
        // checked; callers keep within the shot.
        const std::uint32_t v = px[static_cast<std::size_t>(y) * w + x];
        // A COLORREF has red in its low byte while px has it in bits 16 to 23, so the two forms
        // cannot be compared directly: 0x00C0E0FF here becomes 0x00FFE0C0.
        return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    }
    // Right and bottom are exclusive, as in other Win32 rectangles, so Rect(40, 272, 401, 8)
    // counts rows 272 to 279.
    int Count(RECT r, COLORREF c) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
        return n;
    }
};

// The pixel memory returned through bits belongs to the bitmap, so it may be read only while the
// returned Bitmap lives.
Bitmap TopDownDib(HDC dc, int w, int h, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first in memory. With a positive one the rows would run
    // bottom up and the y of each lookup would be mirrored.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return Bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

// What the window shows on the screen: its client area, children included.
Shot Capture(HWND hwnd) {
    // Paints whatever is still due, children included, so that the copy does not show the state
    // before the last change.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rc;
    GetClientRect(hwnd, &rc);
    Shot s;
    s.w = rc.right;
    s.h = rc.bottom;
    ClientDC dc(hwnd);
    MemoryDC mem(CreateCompatibleDC(dc.dc()));
    void* bits = nullptr;
    Bitmap dib = TopDownDib(dc.dc(), s.w, s.h, &bits);
    {
        Selection sel(mem.get(), dib.get());
        BitBlt(mem.get(), 0, 0, s.w, s.h, dc.dc(), 0, 0, SRCCOPY);
        // GDI may hold drawing calls back in a batch. The pixels are read straight from memory
        // below, so the batch has to be finished first.
        GdiFlush();
    }
    const auto* p = static_cast<const std::uint32_t*>(bits);
    s.px.assign(p, p + static_cast<std::size_t>(s.w) * s.h);
    // The top byte of a 32-bit BI_RGB pixel has no defined content. Clearing it leaves colours
    // that can be compared as whole numbers.
    for (auto& v : s.px) v &= 0x00FFFFFF;
    return s;
}

// Where a horizontal line shows against where the shared pixel rule puts it, its
// container's top-left at (dx, dy): every pixel of it in its colour, none of that colour
// in the rows just above and below it or in the column past its second end.
std::string HorizontalLineFaults(const Shot& s, const ControlDesign& d, int dx, int dy) {
    const Strokes strokes = StrokesOf(d);
    // The checks below are made for one rectangle, so a line made of none or several is reported
    // as a fault, not measured.
    if (strokes.count != 1) return "not one box";
    const PixelBox& b = strokes.boxes[0];
    // The design gives the line within its container and the shot covers the whole window, hence
    // the shift.
    const RECT box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    const COLORREF colour = d.foreColor;
    std::ostringstream faults;
    // With in true, each pixel of r must have the line's colour; with in false, none may. Faults
    // are collected as text, so an empty result is a pass and a failure lists the places.
    const auto expect = [&](RECT r, bool in, const char* where) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((s.At(x, y) == colour) != in) faults << where << " (" << x << ", " << y << ") ";
    };
    expect(box, true, "missing at");
    expect(RECT{box.left, box.top - 1, box.right, box.top}, false, "above at");
    expect(RECT{box.left, box.bottom, box.right, box.bottom + 1}, false, "below at");
    // The second end is on the right only when x2 is greater than left. For a box from 10 to 20
    // the column looked at is 20 when drawn rightwards, and 9 when drawn leftwards.
    const int past = d.x2 > d.left ? box.right : box.left - 1;
    expect(RECT{past, box.top, past + 1, box.bottom}, false, "past the end at");
    return faults.str();
}

// A bitmap's own pixels, in the same form as a Shot.
Shot PixelsOf(HBITMAP bitmap) {
    // Reads the size from the bitmap itself, so pictures of different sizes can be compared
    // without a table of their dimensions.
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    Shot s;
    s.w = bm.bmWidth;
    s.h = bm.bmHeight;
    s.px.resize(static_cast<std::size_t>(s.w) * s.h);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = s.w;
    // Top row first again, so the result lines up with what Capture returns.
    info.bmiHeader.biHeight = -s.h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ClientDC screen(nullptr);
    // GetDIBits converts to the 32-bit form asked for in info, whatever depth the bitmap has. The
    // bitmap must not be selected into a device context during the call.
    GetDIBits(screen.dc(), bitmap, 0, static_cast<UINT>(s.h), s.px.data(), &info, DIB_RGB_COLORS);
    for (auto& v : s.px) v &= 0x00FFFFFF;
    return s;
}

// An icon drawn at 32 x 32 over a flat colour.
Shot IconOver(HICON icon, COLORREF ground) {
    ClientDC screen(nullptr);
    MemoryDC mem(CreateCompatibleDC(screen.dc()));
    void* bits = nullptr;
    Bitmap dib = TopDownDib(screen.dc(), 32, 32, &bits);
    Shot s;
    {
        Selection sel(mem.get(), dib.get());
        RECT r{0, 0, 32, 32};
        Brush b(CreateSolidBrush(ground));
        // The ground is painted first because DrawIconEx leaves it showing wherever the icon's
        // mask is clear. Two icons compare fairly only over the same ground.
        FillRect(mem.get(), &r, b.get());
        DrawIconEx(mem.get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
        // As in Capture, the drawing must be finished before the memory is read.
        GdiFlush();
    }
    s.w = s.h = 32;
    const auto* p = static_cast<const std::uint32_t*>(bits);
    s.px.assign(p, p + 32 * 32);
    for (auto& v : s.px) v &= 0x00FFFFFF;
    return s;
}

// How many pixels of `region` (at `x`, `y` in the shot) differ from `picture`.
int Differences(const Shot& shot, int x, int y, const Shot& picture) {
    // The picture's size sets the region, which must lie wholly inside the shot, as nothing here
    // checks it. A result of 0 means an exact match.
    int n = 0;
    for (int j = 0; j < picture.h; ++j)
        for (int i = 0; i < picture.w; ++i)
            n += shot.px[static_cast<std::size_t>(y + j) * shot.w + x + i] !=
                 picture.px[static_cast<std::size_t>(j) * picture.w + i];
    return n;
}

// Turns a position and a size into edges: Rect(40, 280, 401, 65) ends at 441 and 345, both
// exclusive.
RECT Rect(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// ---------------------------------------------------------------------------------
// Input

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Goes straight to the window procedure and has been handled on return. The real pointer stays
// where it was.
void Move(HWND hwnd, int x, int y, WPARAM keys = 0) {
    SendMessageW(hwnd, WM_MOUSEMOVE, keys, At(x, y));
}
// The point is in client coordinates of hwnd. The release carries no button flag, as the button is
// no longer down by then.
void LeftClick(HWND hwnd, int x, int y) {
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, At(x, y));
}
// Windows reports a double-click as press, release, double-click, release. The window therefore
// sees a full single click first, and tests that count clicks must allow for it.
void LeftDoubleClick(HWND hwnd, int x, int y) {
    LeftClick(hwnd, x, y);
    SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, At(x, y));
}
// Posted, not sent, so that the key passes through the message loop and whatever it does with keys
// such as Tab and Enter. Nothing happens until the caller runs DoEvents.
void Key(HWND hwnd, WPARAM vk) {
    PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
    // The low word is a repeat count of 1; the two top bits say that the key was down before and
    // is now being released.
    PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
}

// The cursor that the window under `screen` puts there.
HCURSOR CursorAt(HWND hwnd, POINT client) {
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    // Moves the real pointer, so that a handler asking the system for its position finds this same
    // point.
    SetCursorPos(screen.x, screen.y);
    // Clears the current shape, so that one left from an earlier call cannot pass for the window's
    // answer.
    SetCursor(nullptr);
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

// A file that cannot be opened reads as an empty string. The wait for the log further down relies
// on this, as the log may not exist yet.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    // The stream is a temporary, closed at the end of the statement, so the content can be read by
    // others once this returns.
    std::ofstream(path, std::ios::binary) << content;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ---------------------------------------------------------------------------------
// The main window over the real services, in a folder of its own.

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // Static, so it goes on counting across tests; together with the process id it gives each
        // test a folder name of its own.
        static int count = 0;
        folder_ = std::string(temp) + "zkgui" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(++count);
        CreateDirectoryA(folder_.c_str(), nullptr);
        CreateDirectoryA((folder_ + "\\sub").c_str(), nullptr);
        // The tests depend on these files: two in the folder, in this order by name, and 11 bytes
        // in beta.txt.
        WriteFile(folder_ + "\\alpha.txt", "hello");
        WriteFile(folder_ + "\\beta.txt", "secret data");
        WriteFile(folder_ + "\\sub\\inner.txt", "x");
        GetCurrentDirectoryA(MAX_PATH, previous_);
        // Has to come before the window is built, because its lists start on the current folder.
        SetCurrentDirectoryA(folder_.c_str());
        files_ = MakeSystemFiles();
        shell_ = MakeSystemShell();
        folders_ = MakeSystemFolders();
        main_ = std::make_unique<MainWindow>(art_, app_, *files_, *shell_, *folders_);
        main_->Show();
        // Lets the messages caused by showing the window run, so each test begins from a settled
        // state.
        app_.DoEvents();
        hwnd_ = main_->Form().Hwnd();
    }
    void TearDown() override {
        // The window goes first, while the objects passed to it by reference are still there.
        main_.reset();
        // One test ends with the hourglass showing; without this the application would still be
        // set to it as the fixture is taken down.
        app_.SetPointer(Pointer::Default);
        app_.DoEvents();
        SetCurrentDirectoryA(previous_);
    }

    FormWindow& Form() { return main_->Form(); }
    HWND Child(const char* name) { return Form().ChildNamed(name); }
    // Both conditions are needed: the design name picks the kind of window, and IsOpen leaves out
    // one that has been closed. Gives null when none is open.
    FormWindow* About() {
        for (FormWindow* w : FormWindow::All())
            if (w->Design().name == "frmAbout" && w->IsOpen()) return w;
        return nullptr;
    }
    int OpenAboutWindows() {
        int n = 0;
        // Each comparison adds 0 or 1. The total is what tells a window that was reused from a
        // second one that was opened.
        for (FormWindow* w : FormWindow::All()) n += w->Design().name == "frmAbout" && w->IsOpen();
        return n;
    }
    // Lights a command and clicks its hover picture, as the pointer would.
    void Command(int x, int y) {
        // Starting from the bare surface puts back any command lit earlier. The second move then
        // uncovers the hover picture, which is the one that takes the click.
        Move(hwnd_, 20, 200);
        Move(hwnd_, x, y);
        LeftClick(hwnd_, x, y);
        app_.DoEvents();
    }
    void SelectFile(int index) {
        // A list box does not notify its parent when the selection is set by message, so the
        // notification a user's choice would cause is sent by hand. Without it the handlers would
        // never learn of the file.
        SendMessageW(Child("File1"), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Child("File1")), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Child("File1")));
    }
    HWND Button(const char* name) { return Child(name); }

    // Client points. The first three fall inside the resting pictures drawn from (40, 32), (287,
    // 312) and (413, 32); kSurface lies left of the lists, which begin at x = 40.
    static constexpr POINT kAbout{70, 47}, kDestroy{337, 327}, kQuit{428, 47}, kSurface{20, 200};

    Art art_;
    Win32Application app_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Folders> folders_;
    // Declared after the objects it refers to, so it is destroyed before them even when TearDown
    // has not reset it.
    std::unique_ptr<MainWindow> main_;
    HWND hwnd_ = nullptr;
    std::string folder_;
    char previous_[MAX_PATH] = {};
};

TEST_F(MainWindowTest, IsABorderlessFixedWindowWithoutTaskBarButton) {
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    const LONG ex = GetWindowLongW(hwnd_, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    // A tool window gets no task bar button, and WS_EX_APPWINDOW would force one, so both bits
    // matter.
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);
    EXPECT_FALSE(ex & WS_EX_TOPMOST) << "not topmost before the first press";
    RECT client, window;
    GetClientRect(hwnd_, &client);
    GetWindowRect(hwnd_, &window);
    EXPECT_EQ(client.right, 469);
    EXPECT_EQ(client.bottom, 379);
    // The outer size equals the client size, which proves that no border or caption takes any
    // room.
    EXPECT_EQ(window.right - window.left, 469);
    EXPECT_EQ(window.bottom - window.top, 379);
    wchar_t title[32] = {};
    GetWindowTextW(hwnd_, title, 32);
    EXPECT_STREQ(title, L"Form1");
    // Without CS_DBLCLKS the second press would arrive as an ordinary press and WM_LBUTTONDBLCLK
    // would not be sent.
    EXPECT_TRUE(GetClassLongW(hwnd_, GCL_STYLE) & CS_DBLCLKS);
    EXPECT_NE(GetClassLongPtrW(hwnd_, GCLP_HICON), 0);
}

// The pixel rectangles of the child windows, in their containers.
TEST_F(MainWindowTest, ChildWindowsLieWhereTheDesignPutsThem) {
    struct Case {
        const char* name;
        RECT expected;
    } cases[] = {
        {"Frame1", Rect(40, 280, 401, 65)},  {"ProgressBar1", Rect(40, 280, 401, 17)},
        {"File1", Rect(232, 80, 209, 188)},  {"Drive1", Rect(40, 80, 177, 21)},
        {"Dir1", Rect(40, 112, 177, 156)},   {"Command1", Rect(328, 40, 57, 17)},
        {"CmdOUI", Rect(328, 16, 57, 17)},
    };
    for (const auto& c : cases) {
        const HWND h = Child(c.name);
        ASSERT_TRUE(h) << c.name;
        RECT r;
        GetWindowRect(h, &r);
        // Treats the rectangle as two points and moves both from screen to parent coordinates. The
        // panel's buttons are thus measured within the panel: CmdOUI at (328, 16) in a frame at
        // (40, 280) is at (368, 296) in the form.
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
    EXPECT_EQ(GetParent(Child("CmdOUI")), Child("Frame1"));
    EXPECT_EQ(GetParent(Child("Frame1")), hwnd_);
}

TEST_F(MainWindowTest, ChildWindowsStackFrontToBackAsDesigned) {
    std::vector<HWND> expected = {Child("Frame1"), Child("ProgressBar1"), Child("File1"),
                                  Child("Drive1"), Child("Dir1")};
    std::vector<HWND> got;
    // GW_CHILD gives the child at the front and GW_HWNDNEXT the one behind it, so the vector runs
    // front to back. This decides what covers what where children overlap.
    for (HWND h = GetWindow(hwnd_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) got.push_back(h);
    EXPECT_EQ(got, expected);
    got.clear();
    for (HWND h = GetWindow(Child("Frame1"), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        got.push_back(h);
    EXPECT_EQ(got, (std::vector<HWND>{Child("Command1"), Child("CmdOUI")}));
}

TEST_F(MainWindowTest, StartsWithPanelProgressAndStatusHidden) {
    // IsWindowVisible is also false when a parent is hidden, so it cannot show a button's own
    // state inside the closed panel. The loop over the buttons below reads the WS_VISIBLE bit for
    // that reason.
    EXPECT_FALSE(IsWindowVisible(Child("Frame1")));
    EXPECT_FALSE(IsWindowVisible(Child("ProgressBar1")));
    EXPECT_FALSE(Form().LabelNamed("Label1").Visible());
    for (const char* name : {"File1", "Drive1", "Dir1"}) EXPECT_TRUE(IsWindowVisible(Child(name))) << name;
    for (const char* name : {"ImAlire1", "ImaDetruit1", "Imquit1", "ImAlire2", "LblTitre1"})
        EXPECT_TRUE(Form().ControlNamed(name).Visible()) << name;
    // Shown inside the hidden panel; plain push buttons, neither default nor cancel.
    for (const char* name : {"CmdOUI", "Command1"}) {
        const LONG style = GetWindowLongW(Button(name), GWL_STYLE);
        EXPECT_TRUE(style & WS_VISIBLE) << name;
        // A default button would have a different type value here, so equality with the plain type
        // rules it out.
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << name;
    }
    wchar_t text[8];
    GetWindowTextW(Button("CmdOUI"), text, 8);
    EXPECT_STREQ(text, L"OUI");
    GetWindowTextW(Button("Command1"), text, 8);
    EXPECT_STREQ(text, L"NON");
    // The combo box kind is a number in the two low bits, not a set of flags, so it is masked out
    // and compared whole.
    EXPECT_EQ(GetWindowLongW(Child("Drive1"), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_FALSE(GetWindowLongW(Child("File1"), GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
}

TEST_F(MainWindowTest, ControlsUseBoldMsSansSerifAtTheirSizes) {
    struct Case {
        const char* name;
        LONG height;
    } cases[] = {{"File1", -11}, {"Drive1", -11}, {"Dir1", -11}, {"CmdOUI", -13}, {"Command1", -13}};
    // A negative height is the character height in pixels. At 96 dots per inch, 8.25 points give
    // 8.25 * 96 / 72 = 11, and 9.75 points give 13.
    for (const auto& c : cases) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(Child(c.name), WM_GETFONT, 0, 0));
        ASSERT_TRUE(font) << c.name;
        LOGFONTW lf{};
        GetObjectW(font, sizeof lf, &lf);
        EXPECT_STREQ(lf.lfFaceName, L"MS Sans Serif") << c.name;
        EXPECT_EQ(lf.lfHeight, c.height) << c.name;
        EXPECT_EQ(lf.lfWeight, FW_BOLD) << c.name;
        EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET) << c.name;
        EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut) << c.name;
    }
}

TEST_F(MainWindowTest, ListsStartOnTheCurrentFolder) {
    EXPECT_EQ(zk::DirListNamed(Form(), "Dir1").Path(), folder_);
    EXPECT_EQ(zk::FileListNamed(Form(), "File1").Path(), folder_);
    // alpha.txt and beta.txt; the subfolder is no file and does not count.
    EXPECT_EQ(SendMessageW(Child("File1"), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(Child("File1"), LB_GETCURSEL, 0, 0), LB_ERR) << "none selected";
    EXPECT_EQ(zk::FileListNamed(Form(), "File1").FileName(), "");
    // The folder tree ends with the current folder's subfolder.
    // The list box holds a count alone; its rows are drawn from the model's items.
    const auto n = SendMessageW(Child("Dir1"), LB_GETCOUNT, 0, 0);
    // The cast to a reference throws if the control is of another class, so a wrong type ends the
    // test here.
    const auto& items = dynamic_cast<zk::DirListControl&>(zk::DirListNamed(Form(), "Dir1")).Model().Items();
    ASSERT_EQ(n, static_cast<LRESULT>(items.size()));
    EXPECT_EQ(items.back().text, "sub");
    const std::string drive = zk::DriveListNamed(Form(), "Drive1").Drive();
    ASSERT_FALSE(drive.empty());
    EXPECT_TRUE(drive[0] == 'c' || drive[0] == 'C') << drive;
    // The handlers' own record of the folder is still empty at the start. Later tests find it
    // filled after a folder or drive has been chosen.
    EXPECT_TRUE(main_->Handlers().module.state.CurrentFolder.empty());
}

// What a screen reader gets from the system's accessible objects of the windowed
// controls: their names (the drop-down list reads its value; the painted commands
// have no window of their own). Wine's objects give every control the client role.
TEST_F(MainWindowTest, WindowedControlsHaveFrenchAccessibleNames) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"Dir1", L"Dossiers"}, {"File1", L"Fichiers"}, {"CmdOUI", L"OUI"}, {"Command1", L"NON"}};
    for (const auto& [control, want] : cases) {
        SCOPED_TRACE(control);
        IAccessible* acc = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(Child(control), OBJID_CLIENT, IID_IAccessible,
                                             reinterpret_cast<void**>(&acc)),
                  S_OK);
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        EXPECT_EQ(acc->get_accName(self, &name), S_OK);
        EXPECT_EQ(std::wstring(name ? name : L""), want);
        SysFreeString(name);
        acc->Release();
    }
}

// What a screen reader reads of a surface through its own object: each painted
// element's name and role by number, and how many child windows follow them.
std::string Narrow(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

struct ReadOut {
    std::map<std::wstring, long> roles;  // by name
    std::map<std::wstring, long> ids;
    long statusId = 0;
    int windows = 0;
};

ReadOut ReadSurface(IAccessible* acc) {
    ReadOut out;
    long count = 0;
    EXPECT_EQ(acc->get_accChildCount(&count), S_OK);
    for (long i = 1; i <= count; ++i) {
        IDispatch* window = nullptr;
        if (acc->get_accChild(test::ChildId(i), &window) == S_OK && window) {
            ++out.windows;
            window->Release();
            continue;
        }
        const std::wstring n = test::AccName(acc, i);
        const long role = test::AccRole(acc, i);
        out.roles[n] = role;
        out.ids[n] = i;
        if (role == ROLE_SYSTEM_STATUSBAR) out.statusId = i;
    }
    return out;
}

IAccessible* ClientObject(HWND hwnd) {
    IAccessible* acc = test::ClientObjectOf(hwnd);
    EXPECT_NE(acc, nullptr);
    return acc;
}

// The events a screen reader would hear of the window's elements: kind and number.
std::vector<std::pair<DWORD, LONG>>& Heard() {
    static std::vector<std::pair<DWORD, LONG>> heard;
    return heard;
}
void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_CLIENT && child > 0) Heard().push_back({event, child});
}

// The painted commands, the title and the status text have no window of their own:
// the window's object tells them, with French names, before its child windows. The
// action on Détruire does what a click does: with no file chosen the status says so,
// with one the panel opens, and the panel reads its question beside OUI and NON.
TEST_F(MainWindowTest, PaintedControlsAreReadAndActedOnAsAScreenReaderDoes) {
    IAccessible* acc = ClientObject(hwnd_);
    ASSERT_NE(acc, nullptr);
    ReadOut main = ReadSurface(acc);
    const std::pair<const wchar_t*, long> cases[] = {{L"Détruire", ROLE_SYSTEM_PUSHBUTTON},
                                                     {L"A lire", ROLE_SYSTEM_PUSHBUTTON},
                                                     {L"Quitter", ROLE_SYSTEM_PUSHBUTTON},
                                                     {L"Zerkane", ROLE_SYSTEM_STATICTEXT}};
    for (const auto& [name, role] : cases) {
        ASSERT_EQ(main.roles.count(name), 1u) << "no element named " << Narrow(name);
        EXPECT_EQ(main.roles[name], role) << Narrow(name);
    }
    ASSERT_NE(main.statusId, 0) << "no status text";
    EXPECT_GE(main.windows, 3) << "the lists";
    BSTR action = nullptr;
    EXPECT_EQ(acc->get_accDefaultAction(test::ChildId(main.ids[L"Détruire"]), &action), S_OK);
    SysFreeString(action);
    long x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(acc->accLocation(&x, &y, &w, &h, test::ChildId(main.ids[L"Détruire"])), S_OK);
    VARIANT hit;
    ASSERT_EQ(acc->accHitTest(x + w / 2, y + h / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(test::AccName(acc, hit.lVal), L"Détruire") << "what lies under the middle of its place";

    VARIANT state;
    ASSERT_EQ(acc->get_accState(test::ChildId(main.statusId), &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_INVISIBLE) << "the status shows nothing yet";
    // A screen reader hears the status change: a hook as it sets one.
    std::vector<std::pair<DWORD, LONG>>& heard = Heard();
    heard.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE, nullptr, &Hear,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    ASSERT_EQ(acc->accDoDefaultAction(test::ChildId(main.ids[L"Détruire"])), S_OK);
    app_.DoEvents();
    app_.DoEvents();
    UnhookWinEvent(hook);
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::pair<DWORD, LONG>{EVENT_OBJECT_NAMECHANGE, main.statusId}),
              heard.end())
        << "no name change of the status heard";
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::pair<DWORD, LONG>{EVENT_OBJECT_SHOW, main.statusId}),
              heard.end())
        << "the status not heard shown";
    EXPECT_FALSE(Form().ControlNamed("Frame1").Visible());
    ASSERT_EQ(acc->get_accState(test::ChildId(main.statusId), &state), S_OK);
    EXPECT_FALSE(state.lVal & STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(test::AccName(acc, main.statusId), Wide(text::kChooseFile));

    SelectFile(1);
    ASSERT_EQ(acc->accDoDefaultAction(test::ChildId(main.ids[L"Détruire"])), S_OK);
    app_.DoEvents();
    EXPECT_TRUE(Form().ControlNamed("Frame1").Visible()) << "the action opens the panel";
    acc->Release();

    IAccessible* panel = ClientObject(Child("Frame1"));
    ASSERT_NE(panel, nullptr);
    const ReadOut question = ReadSurface(panel);
    EXPECT_EQ(question.roles.count(L"Etes-vous toujours d'accord pour détruire ce fichier définitivement ?"), 1u);
    EXPECT_EQ(question.windows, 2) << "OUI and NON";
    panel->Release();

    // A lire's action opens the About window, whose link is read as one.
    acc = ClientObject(hwnd_);
    ASSERT_NE(acc, nullptr);
    ASSERT_EQ(acc->accDoDefaultAction(test::ChildId(main.ids[L"A lire"])), S_OK);
    app_.DoEvents();
    acc->Release();
    ASSERT_TRUE(About()) << "A lire's action opened no About window";
    IAccessible* about = ClientObject(About()->Hwnd());
    ASSERT_NE(about, nullptr);
    const ReadOut texts = ReadSurface(about);
    about->Release();
    const auto link = std::find_if(texts.roles.begin(), texts.roles.end(),
                                   [](const auto& r) { return r.second == ROLE_SYSTEM_LINK; });
    ASSERT_NE(link, texts.roles.end()) << "no link in the About window";
    EXPECT_FALSE(link->first.empty());
}

TEST_F(MainWindowTest, FocusStartsOnTheFolderList) { EXPECT_EQ(GetFocus(), Child("Dir1")); }

TEST_F(MainWindowTest, PointerShapesFollowTheControlUnderIt) {
    // The system's predefined cursors are shared, so loading one again gives the same handle and
    // shapes can be compared by handle.
    const HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    const HCURSOR wait = LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(art_.Hand(), &info));
    EXPECT_EQ(info.xHotspot, 12u);
    EXPECT_EQ(info.yHotspot, 1u);
    // GetIconInfo makes two new bitmaps that the caller has to delete, so they are handed to
    // owners at once.
    Bitmap mask(info.hbmMask), color(info.hbmColor);

    EXPECT_EQ(CursorAt(hwnd_, kSurface), arrow);
    EXPECT_EQ(CursorAt(hwnd_, kAbout), arrow) << "the resting picture takes the pointer";
    EXPECT_EQ(CursorAt(Child("Dir1"), {20, 20}), art_.Hand());
    EXPECT_EQ(CursorAt(Child("File1"), {20, 20}), art_.Hand());
    EXPECT_EQ(CursorAt(Child("Drive1"), {20, 10}), art_.Hand());
    Move(hwnd_, kAbout.x, kAbout.y);
    EXPECT_EQ(CursorAt(hwnd_, kAbout), art_.Hand()) << "the hover picture, once uncovered";

    // The hourglass must show without waiting for a pointer move, which is why the next line reads
    // the cursor before any WM_SETCURSOR is sent.
    app_.SetPointer(Pointer::Hourglass);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(CursorAt(hwnd_, kAbout), wait);
    EXPECT_EQ(CursorAt(Child("File1"), {20, 20}), wait);
    app_.SetPointer(Pointer::Default);
    // Taking the hourglass away has to give each place its own shape back.
    EXPECT_EQ(CursorAt(hwnd_, kSurface), arrow);
}

TEST_F(MainWindowTest, StartPictureShowsBackgroundCommandsListsAndTitle) {
    const Shot s = Capture(hwnd_);
    EXPECT_EQ(s.At(235, 20), RGB(192, 192, 192)) << "the silver face";
    EXPECT_LE(GetRValue(s.At(1, 190)), 40) << "the dark outer edge";
    struct Picture {
        const char* name;
        int x, y;
    } pictures[] = {{"about_rest", 40, 32}, {"quit_rest", 413, 32}, {"destroy_rest", 287, 312}};
    // Compared pixel for pixel with the art, so a shift by one pixel or any scaling would fail.
    for (const auto& p : pictures)
        EXPECT_EQ(Differences(s, p.x, p.y, PixelsOf(art_.BitmapNamed(p.name))), 0) << p.name;
    EXPECT_EQ(s.At(330, 250), RGB(0x40, 0x40, 0x40)) << "the file list's dark ground";
    // Text is checked by a minimum count of pixels in its colour, which leaves the exact letter
    // shapes free.
    EXPECT_GT(s.Count(Rect(236, 82, 100, 13), RGB(0xC0, 0xFF, 0xFF)), 10) << "light cyan names";
    // The title: grey letters with a light edge above and left of them.
    const RECT title = Rect(72, 304, 130, 41);
    EXPECT_GT(s.Count(title, RGB(128, 128, 128)), 50);
    EXPECT_GT(s.Count(title, RGB(224, 224, 224)), 20);
    EXPECT_EQ(s.Count(Rect(40, 272, 401, 8), RGB(0xC0, 0xFF, 0xFF)), 0) << "no status text";
}

TEST_F(MainWindowTest, PointerLightsEachCommandAndTheSurfacePutsThemBack) {
    struct Case {
        const char* rest;
        const char* hover;
        POINT at;
        int x, y;
    } cases[] = {{"ImAlire1", "about_hover", kAbout, 40, 32},
                 {"Imquit1", "quit_hover", kQuit, 413, 32},
                 {"ImaDetruit1", "destroy_hover", kDestroy, 287, 312}};
    for (const auto& c : cases) {
        // The light stays on the last command reached, so each round also moves straight from one
        // command to the next without crossing the surface.
        Move(hwnd_, c.at.x, c.at.y);
        EXPECT_FALSE(Form().ControlNamed(c.rest).Visible()) << c.rest;
        EXPECT_EQ(Differences(Capture(hwnd_), c.x, c.y, PixelsOf(art_.BitmapNamed(c.hover))), 0)
            << c.hover;
    }
    // One move over the surface must bring back all three resting pictures, whichever was lit
    // last.
    Move(hwnd_, kSurface.x, kSurface.y);
    for (const auto& c : cases) EXPECT_TRUE(Form().ControlNamed(c.rest).Visible()) << c.rest;
}

TEST_F(MainWindowTest, ReachingDestroyHidesTheStatusButAboutAndQuitDoNot) {
    Label& label1 = Form().LabelNamed("Label1");
    label1.SetCaption("message");
    label1.SetVisible(true);
    // Lighting these two must leave a message standing, so the pair is passed before the command
    // that hides it.
    Move(hwnd_, kAbout.x, kAbout.y);
    Move(hwnd_, kQuit.x, kQuit.y);
    EXPECT_TRUE(label1.Visible());
    Move(hwnd_, kDestroy.x, kDestroy.y);
    EXPECT_FALSE(label1.Visible());
    // The label is hidden, not emptied.
    EXPECT_EQ(label1.Caption(), "message");
}

TEST_F(MainWindowTest, AboutCommandOpensOneAboutWindow) {
    // Clicks without a move before it, so the resting picture is still in place.
    LeftClick(hwnd_, kAbout.x, kAbout.y);
    EXPECT_EQ(OpenAboutWindows(), 0) << "the resting picture takes no click";
    Command(kAbout.x, kAbout.y);
    EXPECT_EQ(OpenAboutWindows(), 1);
    // The second use must find the window already open and not add another.
    Command(kAbout.x, kAbout.y);
    EXPECT_EQ(OpenAboutWindows(), 1);
    ASSERT_TRUE(About());
    EXPECT_EQ(GetWindow(About()->Hwnd(), GW_OWNER), nullptr);
}

TEST_F(MainWindowTest, DestroyWithoutSelectionAsksForAFile) {
    // No file is chosen yet, so the command must answer with the message and keep the panel
    // closed.
    Command(kDestroy.x, kDestroy.y);
    EXPECT_FALSE(IsWindowVisible(Child("Frame1")));
    Label& label1 = Form().LabelNamed("Label1");
    EXPECT_TRUE(label1.Visible());
    EXPECT_EQ(label1.Caption(), "Vous devez choisir un fichier");
    const Shot s = Capture(hwnd_);
    EXPECT_GT(s.Count(Rect(40, 272, 401, 20), RGB(0xC0, 0xFF, 0xFF)), 50) << "the text is drawn";
}

TEST_F(MainWindowTest, KeyboardChoosesFilesInTheFileList) {
    SetFocus(Child("File1"));
    // With nothing selected, the first Down goes to the first row; the second, below, goes on from
    // there.
    Key(Child("File1"), VK_DOWN);
    app_.DoEvents();
    EXPECT_EQ(zk::FileListNamed(Form(), "File1").FileName(), "alpha.txt");
    EXPECT_EQ(main_->Handlers().module.state.SelectedFileName, "alpha.txt");
    Key(Child("File1"), VK_DOWN);
    app_.DoEvents();
    EXPECT_EQ(main_->Handlers().module.state.SelectedFileName, "beta.txt");
}

// The list keeps no strings: a typed letter still goes to the next name that starts
// with it, case aside, round to the top.
TEST_F(MainWindowTest, ATypedLetterChoosesTheNextFileStartingWithIt) {
    SetFocus(Child("File1"));
    // The rows run in order, each from the selection the last one left. From nothing, b finds
    // beta.txt; A wraps round to alpha.txt; a finds only the row it is on; z matches nothing and
    // changes nothing.
    const struct {
        wchar_t ch;
        const char* chosen;
    } cases[] = {{L'b', "beta.txt"}, {L'A', "alpha.txt"}, {L'a', "alpha.txt"}, {L'z', "alpha.txt"}};
    for (const auto& c : cases) {
        PostMessageW(Child("File1"), WM_CHAR, c.ch, 1);
        app_.DoEvents();
        EXPECT_EQ(main_->Handlers().module.state.SelectedFileName, c.chosen) << char(c.ch);
    }
}

TEST_F(MainWindowTest, PanelOpensOverTheDestroyCommandAndNonClosesIt) {
    // Row 1 is beta.txt, whose content is read again at the end to show that NON left it alone.
    SelectFile(1);
    Command(kDestroy.x, kDestroy.y);
    ASSERT_TRUE(IsWindowVisible(Child("Frame1")));
    EXPECT_TRUE(IsWindowVisible(Button("CmdOUI")));
    const Shot s = Capture(hwnd_);
    const COLORREF face = RGB(0xE0, 0xE0, 0xE0);
    EXPECT_EQ(s.At(300, 335), face) << "the Destroy picture is covered";
    EXPECT_EQ(s.At(100, 340), face) << "the title is covered";
    EXPECT_GT(s.Count(Rect(150, 280, 120, 13), RGB(255, 0, 0)), 20) << "the red caption";
    // The two rules carry the border under the caption's leading blanks.
    EXPECT_EQ(s.At(60, 288), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(s.At(60, 289), RGB(0xFF, 0xFF, 0xFF));
    // Both end to the pixel where the shared rule puts them.
    const ControlDesign& panel = *Form1Design().Find("Frame1");
    for (const char* rule : {"Line1", "Line2"})
        EXPECT_EQ(HorizontalLineFaults(s, *Form1Design().Find(rule), Px(panel.left), Px(panel.top)), "")
            << rule;
    EXPECT_GT(s.Count(Rect(72, 296, 290, 41), GetSysColor(COLOR_BTNTEXT)), 100) << "the question";

    // The button's own client area gives the point, as the click is sent to the button and not to
    // the form.
    RECT r;
    GetClientRect(Button("Command1"), &r);
    LeftClick(Button("Command1"), r.right / 2, r.bottom / 2);
    app_.DoEvents();
    EXPECT_FALSE(IsWindowVisible(Child("Frame1")));
    // Closing the panel is not enough; the file must also be unchanged.
    EXPECT_EQ(ReadAll(folder_ + "\\beta.txt"), "secret data");
}

TEST_F(MainWindowTest, OuiDestroysTheSelectedFileIntoTheTrash) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(xdg) << "wine-run gives the tests a Trash of their own";
    // The folder is known by its Unix path, while the file calls below need the path on drive Z:.
    const std::string trash = FromUnix(std::string(xdg) + "/Trash/files");
    SelectFile(1);
    Command(kDestroy.x, kDestroy.y);
    RECT r;
    GetClientRect(Button("CmdOUI"), &r);
    LeftClick(Button("CmdOUI"), r.right / 2, r.bottom / 2);
    app_.DoEvents();

    EXPECT_FALSE(Exists(folder_ + "\\beta.txt"));
    // The name the file ends under must not stay behind in its old folder either.
    EXPECT_FALSE(Exists(folder_ + "\\a1"));
    EXPECT_EQ(Form().LabelNamed("Label1").Caption(), "beta.txt a été détruit");
    EXPECT_TRUE(Form().LabelNamed("Label1").Visible());
    EXPECT_FALSE(IsWindowVisible(Child("ProgressBar1")));
    EXPECT_EQ(SendMessageW(Child("File1"), LB_GETCOUNT, 0, 0), 1) << "the list was read again";
    // The bar's maximum is the length of the file: "secret data" has 11 bytes.
    EXPECT_EQ(zk::ProgressBarNamed(Form(), "ProgressBar1").Max(), 11.0);
    // Wine's Recycle Bin is the freedesktop Trash; it may number a name it already holds.
    bool found = false;
    WIN32_FIND_DATAA fd;
    // The star after a1 also takes in numbered names, and every match is read until one fits.
    HANDLE h = FindFirstFileA((trash + "\\a1*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // Eleven blanks, one for each byte of "secret data": the content was replaced at its
            // full length before the file reached the Trash.
            if (ReadAll(trash + "\\" + fd.cFileName) == std::string(11, ' ')) found = true;
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    EXPECT_TRUE(found) << "an a1 of 11 spaces in " << trash;
}

// Clicks and keys that came in while a destruction ran are dropped at its end: the
// list's rows may have moved meanwhile. Paints and other messages stay.
TEST_F(MainWindowTest, InputQueuedDuringARunIsDroppedAndPaintsStay) {
    const HWND list = Child("File1");
    // A precondition: only if no row is chosen now can a row chosen later be blamed on the queued
    // input.
    ASSERT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Numbers from WM_APP up are left to applications, so this message stands for any other that
    // must survive.
    constexpr UINT kOther = WM_APP + 77;
    // From here to EndRun the test plays a user who clicks and types during a destruction. The
    // posts only fill the queue, as nothing runs it in between.
    app_.BeginRun();
    const LPARAM row = MAKELPARAM(10, 5);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, row);
    PostMessageW(list, WM_LBUTTONUP, 0, row);
    PostMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(list, WM_CHAR, L' ', 1);
    PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(20, 20));
    PostMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(20, 20));
    PostMessageW(hwnd_, kOther, 1, 2);
    // Marks the window for painting without painting it, so that EndRun has a pending paint to
    // keep.
    InvalidateRect(hwnd_, nullptr, FALSE);
    app_.EndRun();

    MSG msg;
    // A null window looks through the messages of all this thread's windows, and PM_NOREMOVE
    // leaves the queue as it is for the checks that follow.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    // The posted clicks and the wheel are gone. (Moves are left out of the look: the
    // system makes one of its own whenever the real pointer stands elsewhere.)
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_LBUTTONDOWN, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_NCLBUTTONDOWN, WM_NCXBUTTONDBLCLK, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, hwnd_, kOther, kOther, PM_NOREMOVE));
    EXPECT_TRUE(GetUpdateRect(hwnd_, nullptr, FALSE)) << "the paint is still due";
    app_.DoEvents();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR) << "no row the user did not choose";
    // The paint that was kept has now been carried out.
    EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE));
}

TEST_F(MainWindowTest, TabWalksTheFocusOrderAndPanelButtonsOnlyWhileShown) {
    // Presses Tab in the window that has the focus and returns the one that has it afterwards, so
    // each call goes on from the last.
    auto tab = [&](bool shift = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        // Posted keys do not change the keyboard state, so Shift is set in it by hand; the high
        // bit, 0x80, means down. Both values are written, so a plain Tab is never taken for a
        // shifted one.
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        Key(GetFocus(), VK_TAB);
        app_.DoEvents();
        // Releases Shift again, or the keys of later steps would still count as shifted.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        return GetFocus();
    };
    EXPECT_EQ(tab(), Child("Drive1"));
    EXPECT_EQ(tab(), Child("File1"));
    EXPECT_EQ(tab(), Child("Dir1")) << "the hidden panel's buttons are skipped";
    EXPECT_EQ(tab(true), Child("File1"));
    SelectFile(0);
    Command(kDestroy.x, kDestroy.y);
    // Sets a known starting point, since the command just used may have moved the focus. From the
    // file list the order now leads through the two buttons before it comes round.
    SetFocus(Child("File1"));
    EXPECT_EQ(tab(), Button("CmdOUI"));
    EXPECT_EQ(tab(), Button("Command1"));
    EXPECT_EQ(tab(), Child("Dir1"));
}

TEST_F(MainWindowTest, EscPressesNothingAndEnterOnlyTheFocusedButton) {
    SelectFile(1);
    Command(kDestroy.x, kDestroy.y);
    // OUI has the focus on purpose: if Esc pressed the focused button, the panel would close and
    // the file would be lost.
    SetFocus(Button("CmdOUI"));
    Key(Button("CmdOUI"), VK_ESCAPE);
    app_.DoEvents();
    EXPECT_TRUE(IsWindowVisible(Child("Frame1")));
    SetFocus(Child("File1"));
    // The focus is on a list, so a default button, if there were one, would answer this Enter.
    Key(Child("File1"), VK_RETURN);
    app_.DoEvents();
    EXPECT_TRUE(IsWindowVisible(Child("Frame1"))) << "Enter on a list answers nothing";
    SetFocus(Button("Command1"));
    Key(Button("Command1"), VK_RETURN);
    app_.DoEvents();
    EXPECT_FALSE(IsWindowVisible(Child("Frame1")));
    // The panel closes after either answer, so the file's content is what tells which button was
    // pressed.
    EXPECT_EQ(ReadAll(folder_ + "\\beta.txt"), "secret data") << "NON was pressed, not OUI";
    EXPECT_EQ(GetFocus(), Child("Dir1")) << "the focus goes on from the hidden button";
}

TEST_F(MainWindowTest, FolderListOpensByEnterAndByDoubleClick) {
    const HWND dir1 = Child("Dir1");
    SetFocus(dir1);
    Key(dir1, VK_DOWN);  // from the current folder to its subfolder
    Key(dir1, VK_RETURN);
    app_.DoEvents();
    // One key action must reach three places: the folder list, the file list and the handlers'
    // record of the folder.
    EXPECT_EQ(zk::DirListNamed(Form(), "Dir1").Path(), folder_ + "\\sub");
    EXPECT_EQ(zk::FileListNamed(Form(), "File1").Path(), folder_ + "\\sub");
    EXPECT_EQ(main_->Handlers().module.state.CurrentFolder, folder_ + "\\sub");
    // A single click only selects; a double-click on the parent opens it.
    const auto parent = SendMessageW(dir1, LB_GETCURSEL, 0, 0) - 1;
    RECT item;
    // Asks for the row's place, so the click falls on it however far the list has scrolled.
    SendMessageW(dir1, LB_GETITEMRECT, static_cast<WPARAM>(parent), reinterpret_cast<LPARAM>(&item));
    LeftClick(dir1, item.left + 40, item.top + 5);
    app_.DoEvents();
    EXPECT_EQ(zk::DirListNamed(Form(), "Dir1").Path(), folder_ + "\\sub");
    // The folder must change here and not at the single click before it; that difference is what
    // separates selecting from opening.
    LeftDoubleClick(dir1, item.left + 40, item.top + 5);
    app_.DoEvents();
    EXPECT_EQ(zk::DirListNamed(Form(), "Dir1").Path(), folder_);
}

// The folder list keeps no strings either: a typed letter goes to the next folder
// that starts with it, case aside, round to the top; a letter none starts with
// leaves the selection where it is.
TEST_F(MainWindowTest, ATypedLetterMovesInTheFolderList) {
    const HWND dir1 = Child("Dir1");
    SetFocus(dir1);
    const auto& items = dynamic_cast<zk::DirListControl&>(zk::DirListNamed(Form(), "Dir1")).Model().Items();
    ASSERT_GE(items.size(), 2u);
    // The current folder has one subfolder, listed last, so its row is the item count less one.
    const auto sub = static_cast<LRESULT>(items.size()) - 1;
    // Returns the selected row after the letter. The selection carries over, so the order of the
    // calls below matters.
    auto typed = [&](wchar_t ch) {
        PostMessageW(dir1, WM_CHAR, ch, 1);
        app_.DoEvents();
        return SendMessageW(dir1, LB_GETCURSEL, 0, 0);
    };
    EXPECT_EQ(typed(L'S'), sub) << "from the current folder to its subfolder";
    // The search starts below the last row and so has to wrap to the top. The fixture's folder
    // name begins with z, so there is always a match above.
    const LRESULT z = typed(L'z');  // the current folder's initial, above
    ASSERT_GE(z, 0);
    EXPECT_LT(z, sub);
    // Only the first letter is checked, because another folder higher up may start with it too and
    // be reached first.
    EXPECT_TRUE(items[static_cast<std::size_t>(z)].text[0] == 'z' || items[static_cast<std::size_t>(z)].text[0] == 'Z');
    EXPECT_EQ(typed(L'#'), z);
    EXPECT_EQ(zk::DirListNamed(Form(), "Dir1").Path(), folder_) << "a letter only moves the selection";
}

TEST_F(MainWindowTest, ChoosingAnotherDriveMovesTheFolderList) {
    const HWND drive1 = Child("Drive1");
    const auto start = SendMessageW(drive1, CB_GETCURSEL, 0, 0);
    // With a single drive there would be nothing to change to, so the test stops here.
    ASSERT_GT(SendMessageW(drive1, CB_GETCOUNT, 0, 0), 1);
    SetFocus(drive1);
    // Goes up unless the first row is selected, and down in that case, so the key always has a row
    // to move to.
    Key(drive1, start > 0 ? VK_UP : VK_DOWN);
    app_.DoEvents();
    const std::string drive = zk::DriveListNamed(Form(), "Drive1").Drive();
    ASSERT_NE(SendMessageW(drive1, CB_GETCURSEL, 0, 0), start);
    const std::string path = zk::DirListNamed(Form(), "Dir1").Path();
    // Compares the drive letter and colon only, without regard to case: "Z:\" and "z:" count as
    // equal.
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), 2, drive.c_str(), 2),
              CSTR_EQUAL)
        << path << " on " << drive;
    EXPECT_EQ(main_->Handlers().module.state.CurrentFolder, path);
}

TEST_F(MainWindowTest, StatusLabelWrapsCentresAndCutsAtItsHeight) {
    Label& label1 = Form().LabelNamed("Label1");
    const COLORREF cyan = RGB(0xC0, 0xFF, 0xFF);
    label1.SetCaption("abc");
    label1.SetVisible(true);
    Shot s = Capture(hwnd_);
    // Averages the x of each text pixel. The label spans 401 pixels from x = 40, so its middle is
    // 40 + 401 / 2 = 240.5; a few pixels are allowed because letters are not symmetrical.
    long sum = 0, n = 0;
    for (int y = 272; y < 290; ++y)
        for (int x = 40; x < 441; ++x)
            if (s.At(x, y) == cyan) sum += x, ++n;
    ASSERT_GT(n, 0);
    EXPECT_NEAR(static_cast<double>(sum) / n, 240.5, 3) << "centred";

    // The running text: 85 blanks fill the first line, the words show on the second.
    label1.SetCaption(std::string(85, ' ') + "Destruction en cours");
    s = Capture(hwnd_);
    // Blanks leave no pixels, so an empty first line together with text on the second shows that
    // the blanks took up a line and were not trimmed.
    EXPECT_EQ(s.Count(Rect(40, 272, 401, 14), cyan), 0);
    EXPECT_GT(s.Count(Rect(40, 288, 401, 16), cyan), 50);

    std::string longText;
    // Forty times four characters is 160, more than the label has room for, so the end of the text
    // must be cut off.
    for (int i = 0; i < 40; ++i) longText += "mot ";
    label1.SetCaption(longText);
    s = Capture(hwnd_);
    EXPECT_GT(s.Count(Rect(40, 272, 401, 30), cyan), 200);
    EXPECT_EQ(s.Count(Rect(40, 309, 401, 12), cyan), 0) << "nothing below the label's height";
}

// The label's font draws no character wider than the shared budget gives it, and
// every engine text fitted to that budget takes at most two lines of the label, as
// DrawText breaks them.
TEST_F(MainWindowTest, StatusLabelHoldsTheTextBudget) {
    const ControlDesign& design = *Form1Design().Find("Label1");
    HDC dc = GetDC(hwnd_);
    const HGDIOBJ old = SelectObject(dc, art_.FontFor(design.fontSize, design.bold));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    std::vector<wchar_t> points;
    for (wchar_t c = 0x20; c < 0x7F; ++c) points.push_back(c);
    for (wchar_t c = 0xA0; c <= 0xFF; ++c) points.push_back(c);
    for (const wchar_t c : {L'\x2026', L'\x20AC', L'\x2122', L'\x2030', L'\x0152', L'\x4E2D'})
        points.push_back(c);
    for (const wchar_t c : points) {
        SIZE size{};
        GetTextExtentPoint32W(dc, &c, 1, &size);
        EXPECT_LE(size.cx, BudgetWidth(static_cast<char32_t>(c))) << "U+" << std::hex << int(c);
    }
    for (const auto& [kind, name] : fake::LongNames())
        for (const auto& [what, make] : fake::NameMessages()) {
            const std::wstring text = Wide(FitName(make(name), name, kStatusLabel));
            RECT box{0, 0, kStatusLabel.width, 0};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_TOP | DT_CENTER);
            EXPECT_LE(box.bottom, 2 * tm.tmHeight) << kind << ", " << what;
            EXPECT_LE(box.right, kStatusLabel.width) << kind << ", " << what;
        }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
}

TEST_F(MainWindowTest, RightPressOnTheSurfaceNeitherRaisesNorMoves) {
    RECT before, after;
    GetWindowRect(hwnd_, &before);
    // The right button has to do nothing at all: the window keeps its place and does not become
    // topmost.
    SendMessageW(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON, At(kSurface.x, kSurface.y));
    SendMessageW(hwnd_, WM_RBUTTONUP, 0, At(kSurface.x, kSurface.y));
    app_.DoEvents();
    GetWindowRect(hwnd_, &after);
    EXPECT_FALSE(GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(EqualRect(&before, &after));
}

// ---------------------------------------------------------------------------------
// The progress bar's scaled range.

TEST_F(MainWindowTest, ProgressBarScalesItsRangeAndOutlivesAShorterMaximum) {
    ProgressBar& bar = zk::ProgressBarNamed(Form(), "ProgressBar1");
    const HWND h = Child("ProgressBar1");
    // With FALSE, the control returns its upper limit.
    EXPECT_EQ(SendMessageW(h, PBM_GETRANGE, FALSE, 0), 100) << "the design's range";
    struct Case {
        double max, value;
        // Only the ratio is compared, so the control may use any range. The values around 5e9 do
        // not fit the 32-bit numbers it works with and have to be scaled.
        double shown;  // position / range
    } cases[] = {
        {100, 50, 0.5}, {1, 1, 1.0}, {5e9, 2.5e9, 0.5}, {4e9, 4e9, 1.0},
        // A shorter file after a longer one: the value passes the maximum for a moment.
        {10, 50, 1.0},
    };
    for (const auto& c : cases) {
        // Set before the maximum as well as after. In the last row, 50 arrives while the maximum
        // is still 4e9, and then the maximum falls to 10 below it.
        bar.SetValue(c.value);
        bar.SetMax(c.max);
        bar.SetValue(c.value);
        const auto range = SendMessageW(h, PBM_GETRANGE, FALSE, 0);
        const auto pos = SendMessageW(h, PBM_GETPOS, 0, 0);
        EXPECT_GT(range, 0);
        EXPECT_NEAR(static_cast<double>(pos) / static_cast<double>(range), c.shown, 1e-6)
            << c.max << " " << c.value;
        EXPECT_EQ(bar.Max(), c.max);
        // The control shows a full bar for 50 out of 10, but the value reads back as it was given
        // and is not cut to the maximum.
        EXPECT_EQ(bar.Value(), c.value);
    }
}

// ---------------------------------------------------------------------------------
// The About window

class AboutWindowTest : public MainWindowTest {
protected:
    // The About window is opened by the same command a user would use, so the tests here depend on
    // that path working. The inherited TearDown closes the main window.
    void SetUp() override {
        MainWindowTest::SetUp();
        Command(kAbout.x, kAbout.y);
        ASSERT_TRUE(About());
        about_ = About()->Hwnd();
    }
    // In client pixels: x from 232 to 328 and y from 376 to 392. The points the tests click and
    // read are chosen by these edges.
    RECT LinkRect() { return Rect(232, 376, 97, 17); }
    HWND about_ = nullptr;
};

TEST_F(AboutWindowTest, IsAFixedToolWindowAtItsPlace) {
    const LONG style = GetWindowLongW(about_, GWL_STYLE);
    // WS_CAPTION is made of two bits, one shared with plain borders, so the whole value is
    // compared; a simple test would accept either bit alone.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(GetWindowLongW(about_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(about_, GW_OWNER), nullptr);
    // Starts with a letter, so that the empty title is seen to have been written and not just left
    // over.
    wchar_t title[8] = {L'x'};
    GetWindowTextW(about_, title, 8);
    EXPECT_STREQ(title, L"");
    RECT client;
    GetClientRect(about_, &client);
    EXPECT_EQ(client.right, 560);
    EXPECT_EQ(client.bottom, 400);
    // The place is checked at the client area's corner, which leaves the height of the caption out
    // of it.
    POINT origin{0, 0};
    ClientToScreen(about_, &origin);
    EXPECT_EQ(origin.x, 156);
    EXPECT_EQ(origin.y, 121);
}

TEST_F(AboutWindowTest, ShowsItsItemsInTheirColours) {
    const Shot s = Capture(about_);
    EXPECT_EQ(s.At(5, 5), RGB(224, 224, 224));
    EXPECT_EQ(s.At(234, 391), RGB(128, 255, 128)) << "the link's ground";
    // Column 231 is the last one left of the link, so only the frame can have coloured it.
    EXPECT_EQ(s.At(231, 391), RGB(0, 255, 0)) << "the frame outside the link";
    EXPECT_EQ(s.At(232, 391), RGB(128, 255, 128)) << "the link covers the frame's inner half";
    EXPECT_GT(s.Count(Rect(200, 8, 169, 33), RGB(255, 255, 255)), 30) << "white title";
    EXPECT_GT(s.Count(Rect(224, 8, 137, 41), RGB(128, 128, 128)), 30) << "grey title";
    EXPECT_GT(s.Count(Rect(72, 288, 417, 17), RGB(128, 0, 0)), 30) << "dark red disclaimer";
    EXPECT_EQ(s.At(300, 312), RGB(255, 255, 255)) << "separator, white above";
    EXPECT_EQ(s.At(300, 314), RGB(128, 128, 128)) << "separator, grey below";
    // These lines lie directly on the form, so no container offset is added.
    for (const char* line : {"Line1", "Line2"})
        EXPECT_EQ(HorizontalLineFaults(s, *FrmAboutDesign().Find(line), 0, 0), "") << line;
    // The skull, unstretched, its mask letting the ground through.
    Shot skull = IconOver(art_.IconNamed("skull"), RGB(224, 224, 224));
    // The icon was drawn over the window's own ground colour, so pixels where the mask is clear
    // match as well.
    EXPECT_EQ(Differences(s, 272, 248, skull), 0);
}

// The author line shows whole: one line, and nothing of it reaches the label's top
// row, where the label's edge would cut it (an accent on a capital letter would).
TEST_F(AboutWindowTest, AuthorLineShowsWhole) {
    const ControlDesign* d = FrmAboutDesign().Find("Label13");
    ASSERT_TRUE(d);
    const RECT r = About()->PixelRect(*d);
    // The line above shares that row, and its descenders reach it.
    About()->LabelNamed("Label10").SetVisible(false);
    const Shot s = Capture(about_);
    const COLORREF face = RGB(224, 224, 224);
    const int width = r.right - r.left;
    // The top row must hold nothing but ground. The label above was hidden first, because its
    // letters would count here.
    EXPECT_EQ(s.Count(RECT{r.left, r.top, r.right, r.top + 1}, face), width);
    // Fewer ground pixels than the area less 50 means that more than 50 belong to letters. Without
    // this an empty label would pass the other two checks.
    EXPECT_LT(s.Count(RECT{r.left, r.top + 1, r.right, r.bottom}, face), width * (r.bottom - r.top - 1) - 50)
        << "the line is drawn";
    // One line: nothing below the first line's height.
    const int line = 13;  // the 8.25 pt font's cell
    // Looks from row 14 of the label to its end, which is the height less 14 rows; a second line
    // of text would leave marks there.
    EXPECT_EQ(s.Count(RECT{r.left, r.top + line + 1, r.right, r.bottom}, face),
              width * (r.bottom - r.top - line - 1));
}

// Every small label in the weight its design gives it: shown alone on the window, it
// is its text drawn in that weight, pixel for pixel, and not in the other one.
TEST_F(AboutWindowTest, SmallLabelsAreDrawnInTheirDesignWeight) {
    const FormDesign& design = FrmAboutDesign();
    int bold = 0;
    for (const ControlDesign& c : design.controls) {
        if (c.kind != Kind::Label || c.fontSize > 9) continue;
        SCOPED_TRACE(std::string(c.name));
        bold += c.bold;
        for (const ControlDesign& other : design.controls)
            About()->ControlNamed(other.name).SetVisible(other.name == c.name);
        const Shot shown = Capture(about_);
        const RECT r = About()->PixelRect(c);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const auto drawn = [&](int weight) {
            ClientDC screen(nullptr);
            MemoryDC mem(CreateCompatibleDC(screen.dc()));
            void* bits = nullptr;
            Bitmap dib = TopDownDib(screen.dc(), w, h, &bits);
            Font font(CreateFontW(-FontHeight(c.fontSize), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                  ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
            {
                Selection sel(mem.get(), dib.get());
                Selection f(mem.get(), font.get());
                RECT box{0, 0, w, h};
                Brush ground(CreateSolidBrush(
                    FormWindow::Color(c.backColor != kNoColor ? c.backColor : design.backColor)));
                FillRect(mem.get(), &box, ground.get());
                SetBkMode(mem.get(), TRANSPARENT);
                SetTextColor(mem.get(), FormWindow::Color(c.foreColor));
                const std::wstring text = Wide(c.text);
                const UINT align = c.align == Align::Center ? DT_CENTER : c.align == Align::Right ? DT_RIGHT : DT_LEFT;
                DrawTextW(mem.get(), text.c_str(), static_cast<int>(text.size()), &box,
                          DT_WORDBREAK | DT_NOPREFIX | DT_TOP | align);
                GdiFlush();
            }
            Shot s;
            s.w = w;
            s.h = h;
            const auto* p = static_cast<const std::uint32_t*>(bits);
            s.px.assign(p, p + static_cast<std::size_t>(w) * h);
            for (auto& v : s.px) v &= 0x00FFFFFF;
            return s;
        };
        const int asBold = Differences(shown, r.left, r.top, drawn(FW_BOLD));
        const int asRegular = Differences(shown, r.left, r.top, drawn(FW_NORMAL));
        EXPECT_EQ(c.bold ? asBold : asRegular, 0) << "bold: " << asBold << ", regular: " << asRegular;
        EXPECT_GT(c.bold ? asRegular : asBold, 20);
    }
    EXPECT_EQ(bold, 9) << "Label2 to 5, 10, 12 to 14 and Lblqelvo";
}

TEST_F(AboutWindowTest, LinkLightsUnderThePointerAndTheSurfaceTakesTheFrameAway) {
    Move(about_, 280, 388);
    Shot s = Capture(about_);
    EXPECT_EQ(s.At(234, 391), RGB(192, 255, 192));
    EXPECT_EQ(s.At(231, 391), RGB(0, 255, 0)) << "the frame stays";
    // Row 399 is below the link, which ends at 392, and is the last row of a client area 400 high.
    Move(about_, 280, 399);
    s = Capture(about_);
    EXPECT_EQ(s.At(234, 391), RGB(128, 255, 128));
    EXPECT_EQ(s.At(231, 391), RGB(224, 224, 224)) << "the frame is gone";
    // Returning to the link lights it again but must not bring the frame back.
    Move(about_, 280, 388);
    EXPECT_EQ(Capture(about_).At(231, 391), RGB(224, 224, 224)) << "and stays gone";
    // Closed and opened again: the design state comes back.
    SendMessageW(about_, WM_CLOSE, 0, 0);
    app_.DoEvents();
    EXPECT_EQ(OpenAboutWindows(), 0);
    Command(kAbout.x, kAbout.y);
    ASSERT_TRUE(About());
    // The frame was gone when the window closed, so seeing it now shows that the state did not
    // carry over.
    EXPECT_EQ(Capture(About()->Hwnd()).At(231, 391), RGB(0, 255, 0));
}

TEST_F(AboutWindowTest, LinkHasItsTooltip) {
    const HWND tip = About()->Tooltip();
    ASSERT_TRUE(tip);
    ASSERT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[64] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The control copies the tool's text into this buffer. cbSize has to be set before the call,
    // as the control uses it to tell which form of the structure it was given.
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(text, L" Bienvenu !  ");
    const RECT link = LinkRect();
    // The tooltip answers for exactly the link's area and no more of the window.
    EXPECT_TRUE(EqualRect(&tool.rect, &link));
    EXPECT_EQ(tool.hwnd, about_);
}

TEST_F(AboutWindowTest, HourglassCoversItToo) {
    // Set while the About window is open, to show that it covers all windows. It is left on, and
    // TearDown takes it away.
    app_.SetPointer(Pointer::Hourglass);
    EXPECT_EQ(CursorAt(about_, {280, 388}), LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
}

TEST_F(AboutWindowTest, EachClickOnTheLinkStartsExplorerOnce) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string log = std::string(temp) + "zk-explorer-" + std::to_string(GetCurrentProcessId());
    // A log left by an earlier run with the same process id would spoil the counts.
    DeleteFileA(log.c_str());
    // A new process takes over its parent's environment as it is when it starts, so this must come
    // before the first click.
    SetEnvironmentVariableA("ZK_EXPLORER_LOG", log.c_str());
    // The started program writes in its own time, so the log is polled every 100 ms for about ten
    // seconds at most. It returns early once want lines are there, and otherwise with what it has,
    // leaving the verdict to the caller.
    auto lines = [&](std::size_t want) {
        std::vector<std::string> got;
        for (int i = 0; i < 100; ++i) {
            std::istringstream in(ReadAll(log));
            // The whole log is read again each round, so the lines of the round before must go or
            // they would count twice.
            got.clear();
            for (std::string l; std::getline(in, l);) got.push_back(l);
            if (got.size() >= want) break;
            Sleep(100);
        }
        return got;
    };
    Move(about_, 280, 388);
    LeftClick(about_, 280, 388);
    auto got = lines(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("explorer.exe " + std::string(AuthorSiteAddress())), std::string::npos)
        << got[0];
    EXPECT_EQ(got[0].substr(got[0].size() - 4), "|1|2") << "minimised, activated";
    // The second press of a double-click has no handler.
    LeftDoubleClick(about_, 280, 388);
    EXPECT_EQ(lines(2).size(), 2u);
    // Waiting for two lines would return before a late third one arrived, so the absence of a
    // third needs a fixed pause.
    Sleep(1500);  // and no third start on its way
    EXPECT_EQ(lines(2).size(), 2u);
    EXPECT_EQ(OpenAboutWindows(), 1) << "the window stays";
    DeleteFileA(log.c_str());
}

// ---------------------------------------------------------------------------------
// The program file.

TEST(ProgramFile, VersionInformationReadsBack) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(gZerkane.c_str(), &ignored);
    // A size of zero means that the file has no version block or could not be read.
    ASSERT_GT(size, 0u) << gZerkane;
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(gZerkane.c_str(), 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    // The pointer that comes back leads into data and is good only while that buffer exists.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    // The high word is the major number and the low word the minor one, so this reads 1.1, which
    // the text fields below write as 1.01.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &len));
    // A language and code page pair is two words, four bytes; a second pair would make it eight.
    ASSERT_EQ(len, 4u) << "one block";
    EXPECT_EQ(translation[0], 0x040C);
    // The two numbers together name the text block: 040C and 04B0 give the key 040C04B0 used
    // below.
    EXPECT_EQ(translation[1], 0x04B0);

    struct Case {
        const char* name;
        const char* utf8;
    } cases[] = {
        {"FileVersion", "1.01"},
        {"ProductVersion", "1.01"},
        {"ProductName", "Zerkane"},
        {"InternalName", "Zerkane"},
        {"OriginalFilename", "Zerkane.exe"},
        {"FileDescription", "Anti-restauration de fichiers"},
        {"Comments", "Zerkane de fichiers"},
        {"CompanyName", "Zerkane"},
        {"LegalCopyright", "© 2026 Zerkane"},
    };
    for (const auto& c : cases) {
        const std::wstring expected = Wide(c.utf8);
        const std::wstring key = L"\\StringFileInfo\\040C04B0\\" + Wide(c.name);
        wchar_t* wide = nullptr;
        ASSERT_TRUE(VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&wide), &len))
            << c.name;
        EXPECT_EQ(std::wstring(wide), expected) << c.name;
        // The ANSI reading, in the system's code page.
        const std::string akey = std::string("\\StringFileInfo\\040C04B0\\") + c.name;
        char* ansi = nullptr;
        ASSERT_TRUE(VerQueryValueA(data.data(), akey.c_str(), reinterpret_cast<void**>(&ansi), &len))
            << c.name;
        wchar_t back[128] = {};
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, 128);
        EXPECT_EQ(std::wstring(back), expected) << c.name << " (ANSI)";
    }
}

// Every resource the system finds in a module, by type ("#3") and language.
struct ResourceWalk {
    struct Resource {
        std::string type;
        LANGID language;
    };
    std::vector<std::string> types;
    std::vector<Resource> found;
    std::string type;  // the type being walked

    // A type is either a small number passed in place of a pointer or a real string. The number
    // must be recognised first, as following it as a pointer would crash; type 3 becomes "#3".
    static std::string TypeName(LPCWSTR type) {
        std::string ascii;
        if (IS_INTRESOURCE(type)) return ascii.append("#").append(std::to_string(reinterpret_cast<ULONG_PTR>(type)));
        for (const wchar_t* c = type; *c; ++c) ascii += static_cast<char>(*c);
        return ascii;
    }
    // The walk is nested: each type lists its names and each name its languages, with the
    // ResourceWalk passed along as p.
    static BOOL CALLBACK OnType(HMODULE m, LPWSTR t, LONG_PTR p) {
        auto* w = reinterpret_cast<ResourceWalk*>(p);
        // Stored before going deeper, because OnLanguage takes the type from here for the entries
        // it records.
        w->type = TypeName(t);
        w->types.push_back(w->type);
        EnumResourceNamesW(m, t, OnName, p);
        // TRUE asks for the next item. FALSE would end the walk and leave resources unchecked.
        return TRUE;
    }
    static BOOL CALLBACK OnName(HMODULE m, LPCWSTR t, LPWSTR name, LONG_PTR p) {
        EnumResourceLanguagesW(m, t, name, OnLanguage, p);
        return TRUE;
    }
    static BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR p) {
        auto* w = reinterpret_cast<ResourceWalk*>(p);
        w->found.push_back({w->type, language});
        return TRUE;
    }
};

// The delivered file, read back as it lies on the disk: stripped (no debug sections,
// no symbol table) and every resource filed under French, as its version block is.
TEST(ProgramFile, IsStrippedAndItsResourcesAreFrench) {
    const std::string image = ReadAll(gZerkane);
    // Makes sure there are bytes to look at before the header is read from them.
    ASSERT_GT(image.size(), 0x200u) << gZerkane;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // The offset comes from the file, so the whole header is checked to lie within it before it is
    // read.
    ASSERT_LT(static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32), image.size());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.NumberOfSymbols, 0u);
    // Names longer than eight characters ("/4") are offsets into the string table,
    // which follows the symbols.
    const std::size_t strings = nt->FileHeader.PointerToSymbolTable +
                                std::size_t(nt->FileHeader.NumberOfSymbols) * IMAGE_SIZEOF_SYMBOL;
    const auto* section = IMAGE_FIRST_SECTION(nt);
    std::vector<std::string> names;
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        const auto* raw = reinterpret_cast<const char*>(section[i].Name);
        // A name of exactly eight characters has no terminating zero, so the length is capped at
        // the field's size.
        std::string name(raw, strnlen(raw, IMAGE_SIZEOF_SHORT_NAME));
        if (name.size() > 1 && name[0] == '/') {
            // The table's first four bytes hold its size, so "/4" is the first name in it. The
            // assertion below keeps the lookup within the file.
            const std::size_t at = strings + std::stoul(name.substr(1));
            ASSERT_TRUE(nt->FileHeader.PointerToSymbolTable && at < image.size()) << name;
            name = image.c_str() + at;
        }
        names.push_back(name);
    }
    // rfind from position 0 gives 0 only for a name that begins with ".debug", so this also covers
    // the longer names in that family.
    for (const std::string& name : names) EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
    EXPECT_NE(std::find(names.begin(), names.end(), ".rsrc"), names.end());
    // This name has nine characters and is found only if the string table was read correctly. That
    // guards the check above, which unread names would pass.
    EXPECT_NE(std::find(names.begin(), names.end(), ".eh_frame"), names.end()) << "long names read";

    ResourceWalk walk;
    const std::wstring exe = Wide(gZerkane);
    // Loaded as data, so none of the program's code runs.
    const HMODULE file = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(file);
    EnumResourceTypesW(file, ResourceWalk::OnType, reinterpret_cast<LONG_PTR>(&walk));
    // Can be let go here, since the walk kept copies of the type names and no pointers into the
    // module.
    FreeLibrary(file);

    for (LPCWSTR wanted : {RT_ICON, RT_GROUP_ICON, RT_CURSOR, RT_GROUP_CURSOR, RT_BITMAP, RT_VERSION})
        EXPECT_NE(std::find(walk.types.begin(), walk.types.end(), ResourceWalk::TypeName(wanted)),
                  walk.types.end())
            << "no resource of type " << ResourceWalk::TypeName(wanted);
    // An empty list would let the language loop pass without checking anything.
    ASSERT_FALSE(walk.found.empty());
    for (const ResourceWalk::Resource& r : walk.found)
        EXPECT_EQ(r.language, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)) << "a resource of type " << r.type;
}

TEST(ProgramFile, FirstIconIsTheShredder) {
    const std::wstring exe = Wide(gZerkane);
    // An index of -1 asks for the number of icons instead of an icon.
    EXPECT_EQ(ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 2u);
    HICON large = nullptr;
    ASSERT_EQ(ExtractIconExW(exe.c_str(), 0, &large, nullptr, 1), 1u);
    // The caller has to destroy an extracted icon, so it goes to an owner straight away.
    Icon first(large);
    const std::wstring dir = Wide(gArt);
    Icon shredder(static_cast<HICON>(
        LoadImageW(nullptr, (dir + L"\\shredder.ico").c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE)));
    Icon skull(static_cast<HICON>(
        LoadImageW(nullptr, (dir + L"\\skull.ico").c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE)));
    ASSERT_TRUE(shredder && skull);
    // Two grounds are used because a mask fault can hide on one: a black pixel that should be
    // clear looks right over black but not over magenta.
    for (COLORREF ground : {RGB(255, 0, 255), RGB(0, 0, 0)}) {
        const Shot got = IconOver(first.get(), ground);
        EXPECT_EQ(Differences(got, 0, 0, IconOver(shredder.get(), ground)), 0);
        // Shows that the comparison can tell icons apart: the other picture must differ in more
        // than 50 of the 1024 pixels.
        EXPECT_GT(Differences(got, 0, 0, IconOver(skull.get(), ground)), 50);
    }
}

// One resource of a module, as its bytes.
std::string ResourceOf(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return data ? std::string(data, SizeofResource(module, found)) : std::string();
}

// Run with the rights of the user who starts it: a 32-bit program without a manifest
// has its refused writes in protected folders sent to a per-user copy. Windows 7 to
// 11 named; no DPI awareness, so that the system scales the 96 dpi design.
TEST(ProgramFile, ManifestAsksForTheUsersRightsOnWindows7To11) {
    const Module file(LoadLibraryExW(Wide(gZerkane).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(file);
    const std::string xml = ResourceOf(file.get(), RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    ASSERT_FALSE(xml.empty());
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<requestedExecutionLevel "), 1);
    EXPECT_EQ(count("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), 1);
    std::vector<std::string> systems;
    const std::string tag = "<supportedOS Id=\"";
    for (std::size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
        const std::size_t from = at + tag.size();
        systems.push_back(xml.substr(from, xml.find('"', from) - from));
    }
    EXPECT_EQ(systems, (std::vector<std::string>{"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    // 7
                                                 "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    // 8
                                                 "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    // 8.1
                                                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}));  // 10, 11
    EXPECT_EQ(count("dpiAware"), 0) << "dpiAware and dpiAwareness";
    EXPECT_EQ(count("gdiScaling"), 0);

    // The loader reads it so: the activation context made from the file's manifest
    // runs as the invoker and names those four systems.
    const std::wstring exe = Wide(gZerkane);
    ACTCTXW made{};
    made.cbSize = sizeof made;
    made.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    made.lpSource = exe.c_str();
    made.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    const HANDLE context = CreateActCtxW(&made);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    EXPECT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level,
                             sizeof level, nullptr));
    EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level.UiAccess, 0u);
    std::vector<DWORD> compatibility(64);
    EXPECT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                             compatibility.data(), compatibility.size() * sizeof(DWORD), nullptr));
    EXPECT_EQ(compatibility[0], systems.size()) << "elements";
    const auto* bytes = reinterpret_cast<const unsigned char*>(compatibility.data());
    for (const std::string& id : systems) {
        GUID guid{};
        const std::wstring text = Wide(id);
        ASSERT_EQ(CLSIDFromString(text.c_str(), &guid), S_OK) << id;
        const bool found = std::search(bytes, bytes + compatibility.size() * sizeof(DWORD),
                                       reinterpret_cast<const unsigned char*>(&guid),
                                       reinterpret_cast<const unsigned char*>(&guid) + sizeof guid) !=
                           bytes + compatibility.size() * sizeof(DWORD);
        EXPECT_TRUE(found) << id;
    }
    ReleaseActCtx(context);
}

// Explorer's views and the taskbar take the size they show from the program file's
// icon group: each size there as its own picture, the largest stored as PNG.
TEST(ProgramFile, IconGroupHoldsEverySizeExplorerShows) {
    const Module file(LoadLibraryExW(Wide(gZerkane).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(file);
    const std::string group = ResourceOf(file.get(), RT_GROUP_ICON, MAKEINTRESOURCEW(ZK_ICON_SHREDDER));
#pragma pack(push, 2)
    struct Entry {
        BYTE width, height, colours, reserved;
        WORD planes, bits;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    ASSERT_GE(group.size(), 6u);
    WORD head[3];
    std::memcpy(head, group.data(), sizeof head);
    EXPECT_EQ(head[1], 1) << "an icon group";
    ASSERT_EQ(group.size(), 6 + head[2] * sizeof(Entry));
    std::vector<int> sizes;
    for (WORD i = 0; i < head[2]; ++i) {
        Entry e;
        std::memcpy(&e, group.data() + 6 + i * sizeof(Entry), sizeof e);
        const int size = e.width ? e.width : 256;
        SCOPED_TRACE(size);
        sizes.push_back(size);
        EXPECT_EQ(e.height, e.width);
        const std::string image = ResourceOf(file.get(), RT_ICON, MAKEINTRESOURCEW(e.id));
        ASSERT_EQ(image.size(), e.bytes);
        if (size == 256) {
            EXPECT_EQ(image.rfind("\x89PNG\r\n\x1a\n", 0), 0u) << "stored as PNG";
        } else {
            BITMAPINFOHEADER dib{};
            ASSERT_GE(image.size(), sizeof dib);
            std::memcpy(&dib, image.data(), sizeof dib);
            EXPECT_EQ(dib.biWidth, size);
            EXPECT_EQ(dib.biHeight, 2 * size) << "the picture and its mask";
        }
        // The system makes an icon of that size from it.
        Icon icon(CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(image.data())),
                                           static_cast<DWORD>(image.size()), TRUE, 0x00030000, size,
                                           size, LR_DEFAULTCOLOR));
        ASSERT_TRUE(icon);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        Bitmap colour(info.hbmColor), mask(info.hbmMask);
        BITMAP bm{};
        GetObjectW(colour ? colour.get() : mask.get(), sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
}

struct FindMainWindow {
    DWORD pid;
    HWND found = nullptr;
    // Called by EnumWindows for each top-level window. It keeps the first visible one with the
    // right process and class, and returns FALSE to stop there; the process check passes over the
    // main windows of other runs.
    static BOOL CALLBACK Visit(HWND h, LPARAM p) {
        auto* f = reinterpret_cast<FindMainWindow*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 32);
        if (pid == f->pid && std::wstring(cls) == L"ZkForm1" && IsWindowVisible(h)) {
            f->found = h;
            return FALSE;
        }
        return TRUE;
    }
};

// Quit ends the process at once, with exit code 0.
TEST(ProgramFile, QuitCommandEndsTheProgram) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The quotes keep a path with blanks together as one program name.
    std::string line = "\"" + gZerkane + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started));
    Handle process(started.hProcess), thread(started.hThread);
    WaitForInputIdle(process.get(), 20000);
    FindMainWindow find{started.dwProcessId};
    // The window may appear some time after the process starts, so it is looked for every 100 ms,
    // for about 20 seconds at most.
    for (int i = 0; i < 200 && !find.found; ++i) {
        EnumWindows(FindMainWindow::Visit, reinterpret_cast<LPARAM>(&find));
        if (!find.found) Sleep(100);
    }
    ASSERT_TRUE(find.found);
    // The move must come first, as it uncovers the picture that takes the click. Posting means
    // that this test does not wait on a window that ends its own process.
    PostMessageW(find.found, WM_MOUSEMOVE, 0, At(428, 47));
    PostMessageW(find.found, WM_LBUTTONDOWN, MK_LBUTTON, At(428, 47));
    PostMessageW(find.found, WM_LBUTTONUP, 0, At(428, 47));
    ASSERT_EQ(WaitForSingleObject(process.get(), 20000), WAIT_OBJECT_0);
    // Preset to a value other than 0, so that a failed call below cannot look like a clean exit.
    DWORD code = 99;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace
}  // namespace zk::win32

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The ten characters of "--zerkane=" are cut off and the rest is the path; "--art=" below
        // has six. Both are Unix paths and are converted before the tests use them.
        if (a.rfind("--zerkane=", 0) == 0) zk::win32::gZerkane = zk::win32::FromUnix(a.substr(10));
        if (a.rfind("--art=", 0) == 0) zk::win32::gArt = zk::win32::FromUnix(a.substr(6));
    }
    // The progress bar's window class has to be registered before a fixture builds the main
    // window, so this comes before the tests run.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    return RUN_ALL_TESTS();
}
