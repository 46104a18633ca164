#include "platform/win32/gui/controls_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "forms/controls.h"
#include "platform/win32/gui/text.h"

namespace zk::win32 {
namespace {

constexpr int kDropRows = 8;  // rows the drive list shows when open

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

bool WindowVisible(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

HWND MakeChild(const wchar_t* cls, DWORD style, DWORD exStyle, const RECT& r, int extraHeight,
               HWND parent, int id, const ControlDesign& design) {
    // The window text of a list or the progress bar draws nothing: it is the name
    // screen readers read (the system's accessible objects take it).
    // A drop-down list's text is its value: it keeps none of its own.
    const std::wstring name = design.kind == Kind::DriveList ? L"" : Wide(design.accessibleName);
    return CreateWindowExW(exStyle, cls, name.empty() ? nullptr : name.c_str(),
                           WS_CHILD | WS_CLIPSIBLINGS | style | (design.visible ? WS_VISIBLE : 0),
                           r.left, r.top, r.right - r.left, r.bottom - r.top + extraHeight, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Self(), nullptr);
}

void SetFont(FormWindow& form, HWND hwnd, const ControlDesign& design) {
    SendMessageW(hwnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(form.Pictures().FontFor(design.fontSize, design.bold)),
                 FALSE);
}

// The folder and file lists: owner-drawn list boxes in the design's font.
HWND MakeListBox(FormWindow& form, const ControlDesign& design, int id, HWND parent) {
    HWND h = MakeChild(L"LISTBOX",
                       WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA |
                           LBS_WANTKEYBOARDINPUT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       WS_EX_CLIENTEDGE, form.PixelRect(design), 0, parent, id, design);
    SetFont(form, h, design);
    return h;
}

// Background and text of one row: the list's own colours, or the system's selection.
void RowColors(FormWindow& form, HDC dc, const DRAWITEMSTRUCT& d, const ControlDesign& design) {
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : FormWindow::Color(design.backColor);
    FillRect(dc, &d.rcItem, form.BrushFor(back));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : FormWindow::Color(design.foreColor));
}

void RowText(FormWindow& form, HDC dc, const ControlDesign& design, const std::wstring& text,
             RECT box) {
    Selection font(dc, form.Pictures().FontFor(design.fontSize, design.bold));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

void Outlined(HDC dc, COLORREF fill, COLORREF edge, const POINT* points, int n) {
    Brush brush(CreateSolidBrush(fill));
    Pen pen(CreatePen(PS_SOLID, 1, edge));
    Selection b(dc, brush.get());
    Selection p(dc, pen.get());
    Polygon(dc, points, n);
}

// A typed letter in a list that keeps no strings, answered as a list of strings
// answers it: the next row after the caret whose text starts with the letter, case
// aside, going round to the top; -1 when none does.
template <class TextOf>
int NextStartingWith(HWND list, wchar_t ch, int count, TextOf textOf) {
    // Not the message's caret: a word, too small for a long list.
    const auto caret = static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
    wchar_t wanted[2] = {ch, 0};
    CharUpperBuffW(wanted, 1);
    for (int step = 1; step <= count; ++step) {
        const int i = ((caret < 0 ? -1 : caret) + step) % count;
        std::wstring text = textOf(i);
        if (text.empty()) continue;
        CharUpperBuffW(text.data(), 1);
        if (text[0] == wanted[0]) return i;
    }
    return -1;
}

// A folder, 16 x 12 at (x, y): closed, or open with its front flap down.
void DrawFolder(HDC dc, int x, int y, bool open) {
    const COLORREF edge = RGB(128, 96, 0), body = RGB(255, 224, 128), back = RGB(224, 176, 64);
    const POINT shape[] = {{x, y + 1},      {x + 5, y + 1},   {x + 6, y + 2}, {x + 14, y + 2},
                           {x + 14, y + 11}, {x, y + 11}};
    Outlined(dc, open ? back : body, edge, shape, 6);
    if (open) {
        const POINT flap[] = {{x + 3, y + 5}, {x + 16, y + 5}, {x + 13, y + 11}, {x, y + 11}};
        Outlined(dc, body, edge, flap, 4);
    }
}

// A drive, 16 x 8 at (x, y), with its light.
void DrawDrive(HDC dc, int x, int y) {
    const POINT box[] = {{x, y}, {x + 15, y}, {x + 15, y + 7}, {x, y + 7}};
    Outlined(dc, RGB(192, 192, 192), RGB(64, 64, 64), box, 4);
    const POINT light[] = {{x + 11, y + 4}, {x + 13, y + 4}, {x + 13, y + 5}, {x + 11, y + 5}};
    Outlined(dc, RGB(0, 192, 0), RGB(0, 128, 0), light, 4);
}

class DriveListItem final : public Item, public Control, public DriveListControl {
public:
    DriveListItem(FormWindow& form, const ControlDesign& design, int id, HWND parent)
        : Item(form, design, id), DriveListControl(form, design) {
        const RECT r = form.PixelRect(design);
        hwnd_ = MakeChild(L"COMBOBOX",
                          WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                              CBS_HASSTRINGS,
                          0, r, kDropRows * kDriveRowHeight, parent, id, design);
        SetFont(form, hwnd_, design);
        FitFieldHeight(r.bottom - r.top);
        Start();
    }

    HWND Hwnd() const override { return hwnd_; }
    bool Visible() const override { return WindowVisible(hwnd_); }
    ControlViews Views() override { return {.control = this, .driveList = this}; }
    void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }

    void OnCommand(int code) override {
        // Arrow keys on the closed list choose at once; in the open list the choice is
        // made when it closes on an item.
        if (code == CBN_SELCHANGE && SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0)) return;
        if (code == CBN_SELCHANGE || code == CBN_SELENDOK || code == CBN_CLOSEUP)
            UserChose(static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
    }

    bool OnDrawItem(const DRAWITEMSTRUCT& d) override {
        const HDC dc = d.hDC;
        RowColors(form_, dc, d, design_);
        if (d.itemID != static_cast<UINT>(-1) && d.itemID < Items().size()) {
            DrawDrive(dc, d.rcItem.left + 2, d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - 8) / 2);
            RECT text = d.rcItem;
            text.left += kDriveTextLeft;
            RowText(form_, dc, design_, Wide(Items()[d.itemID].text), text);
        }
        if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &d.rcItem);
        return true;
    }

private:
    // The closed list is exactly as high as the design says. Systems differ in what
    // the field's height adds up to, so the height asked is corrected from the result.
    void FitFieldHeight(int want) {
        auto asked = static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        for (int k = 0; k < 4 && asked > 0; ++k) {
            RECT wr;
            GetWindowRect(hwnd_, &wr);
            const int have = wr.bottom - wr.top;
            if (have == want) return;
            asked += want - have;
            SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), asked);
        }
    }

    void ShowDrives() override {
        SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
        for (const auto& item : Items()) {
            const std::wstring text = Wide(item.text);
            SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(Chosen()), 0);
    }

    HWND hwnd_ = nullptr;
};

// The folder and file lists: owner-drawn list boxes with no data, which keep a count
// alone; each row is drawn from the model, and a typed letter is found there (wanting
// the keyboard brings typed letters to the list).
template <class ListControl>
class ListBoxItem : public Item, public Control, public ListControl {
public:
    ListBoxItem(FormWindow& form, const ControlDesign& design, int id, HWND parent)
        : Item(form, design, id),
          ListControl(form, design),
          hwnd_(MakeListBox(form, design, id, parent)) {}

    HWND Hwnd() const override { return hwnd_; }
    bool Visible() const override { return WindowVisible(hwnd_); }
    void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }

protected:
    int Current() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }

    // count rows from the top again, `row` selected, drawn once.
    void ShowRows(std::size_t count, int row) {
        SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
        SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
        SendMessageW(hwnd_, LB_SETCOUNT, count, 0);
        SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    const HWND hwnd_;
};

class DirListItem final : public ListBoxItem<DirListControl> {
public:
    DirListItem(FormWindow& form, const ControlDesign& design, int id, HWND parent)
        : ListBoxItem(form, design, id, parent) {
        // Here, not in the base: the rows are shown by this class's own overrides.
        Start(form.Listing().CurrentFolder());
    }

    void OnCommand(int code) override {
        if (code == LBN_DBLCLK) OpenSelected();
    }
    bool OnEnter() override {
        OpenSelected();
        return true;
    }

    bool OnDrawItem(const DRAWITEMSTRUCT& d) override {
        const HDC dc = d.hDC;
        RowColors(form_, dc, d, design_);
        const auto& items = Model().Items();
        if (d.itemID < items.size()) {
            const DirItem& item = items[d.itemID];
            const int x = d.rcItem.left + 2 + item.indent * kFolderIndent;
            DrawFolder(dc, x, d.rcItem.top + 2, item.opened);
            RECT text = d.rcItem;
            text.left = x + 20;
            RowText(form_, dc, design_, Wide(item.text), text);
        }
        if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &d.rcItem);
        return true;
    }

    int OnCharToItem(wchar_t ch) override {
        const auto& items = Model().Items();
        return NextStartingWith(hwnd_, ch, static_cast<int>(items.size()),
                                [&](int i) { return Wide(items[static_cast<std::size_t>(i)].text); });
    }

private:
    void OpenSelected() { UserOpened(Current()); }

    void ShowFolders() override { ShowRows(Model().Items().size(), Model().CurrentIndex()); }
    ControlViews Views() override { return {.control = this, .dirList = this}; }
};

class FileListItem final : public ListBoxItem<FileListControl> {
public:
    FileListItem(FormWindow& form, const ControlDesign& design, int id, HWND parent)
        : ListBoxItem(form, design, id, parent) {
        Start(form.Listing().CurrentFolder());
    }

    void OnCommand(int code) override {
        // A choice by mouse or keyboard.
        if (code == LBN_SELCHANGE) UserSelected(Current());
    }

    bool OnDrawItem(const DRAWITEMSTRUCT& d) override {
        const HDC dc = d.hDC;
        RowColors(form_, dc, d, design_);
        if (d.itemID < Model().Names().size()) {
            RECT text = d.rcItem;
            text.left += 2;
            RowText(form_, dc, design_, Wide(Model().Display(static_cast<int>(d.itemID))), text);
        }
        if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &d.rcItem);
        return true;
    }

    int OnCharToItem(wchar_t ch) override {
        return NextStartingWith(hwnd_, ch, static_cast<int>(Model().Names().size()),
                                [&](int i) { return Wide(Model().Display(i)); });
    }

private:
    // The list box starts again from its top, or from the selected row.
    void AfterRead(Read read) override {
        if (read == Read::Failed) return;
        ShowRows(Model().Names().size(), Model().Selected());
    }

    // LB_SETCURSEL sends no LBN_SELCHANGE: Choose raises the Click itself.
    void ShowChosen(int row) override { SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(row), 0); }
    ControlViews Views() override { return {.control = this, .fileList = this}; }
};

// The common controls' progress bar over an int range scaled from the design's
// floating-point maximum and value.
class ProgressItem final : public Item, public ProgressBar {
public:
    ProgressItem(FormWindow& form, const ControlDesign& design, int id, HWND parent)
        : Item(form, design, id) {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&icc);
        hwnd_ = MakeChild(PROGRESS_CLASSW, 0, 0, form.PixelRect(design), 0, parent, id, design);
        SetWindowSubclass(hwnd_, &ProgressItem::Pending, 0, reinterpret_cast<DWORD_PTR>(this));
        SendMessageW(hwnd_, PBM_SETRANGE32, 0, range_);
        SendMessageW(hwnd_, PBM_SETPOS, 0, 0);
    }

    HWND Hwnd() const override { return hwnd_; }
    bool Visible() const override { return WindowVisible(hwnd_); }
    ControlViews Views() override { return {.control = this, .progressBar = this}; }
    void SetVisible(bool visible) override {
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
        // Shown by a busy handler: no message loop will paint it. That picture is
        // the bar's latest for Pace, which waits its time before the next one.
        if (visible) {
            Repaint();
            lastPaint_ = GetTickCount64();
            painted_ = true;
        }
    }

    void SetMax(double max) override {
        max_ = max;
        Scale();
    }
    double Max() const override { return max_; }
    void SetValue(double value) override {
        value_ = value;
        Scale();
        Pace();
    }
    double Value() const override { return value_; }

    ~ProgressItem() override {
        if (IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, &ProgressItem::Pending, 0);
    }

private:
    // The control paints itself at once on every new position, and under Wine each
    // one costs about as much as writing a block of the run: the position is kept
    // here and handed over only when the control is painted or asked for it.
    static LRESULT CALLBACK Pending(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
        auto* bar = reinterpret_cast<ProgressItem*>(self);
        switch (msg) {
            case WM_PAINT:
                // The control's own picture of a position being handed over waits
                // for this one.
                if (bar->handing_) return 0;
                [[fallthrough]];
            case WM_PRINTCLIENT:
            case PBM_GETPOS:
            case PBM_GETRANGE:
            case PBM_DELTAPOS:
            case PBM_STEPIT: bar->HandOver(); break;
            default: break;
        }
        return DefSubclassProc(h, msg, wp, lp);
    }

    // A maximum below the value (a shorter file after a longer one) shows a full bar
    // and lets the run go on.
    void Scale() {
        const double max = std::max(max_, 0.0);
        double scale;
        if (max <= static_cast<double>(INT_MAX)) {
            wantRange_ = std::max(1, static_cast<int>(std::lround(max)));
            scale = max > 0 ? wantRange_ / max : 0.0;
        } else {
            wantRange_ = 1 << 30;
            scale = wantRange_ / max;
        }
        const double shown = std::clamp(value_, 0.0, max) * scale;
        wantPos_ = std::clamp(static_cast<int>(std::lround(shown)), 0, wantRange_);
    }

    void HandOver() {
        if (handing_ || (wantRange_ == range_ && wantPos_ == pos_)) return;
        handing_ = true;
        if (wantRange_ != range_) {
            range_ = wantRange_;
            SendMessageW(hwnd_, PBM_SETRANGE32, 0, range_);
        }
        pos_ = wantPos_;
        SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(pos_), 0);
        handing_ = false;
        // The control's picture of it was held back above.
        InvalidateRect(hwnd_, nullptr, FALSE);
    }

    // Repaints a few dozen times a second at most, and lets the system see the
    // program alive now and then, while the handler that sets the value is busy.
    void Pace() {
        const ULONGLONG now = GetTickCount64();
        if (!painted_ || now - lastPaint_ >= paintEvery_ || value_ >= max_) {
            Repaint();
            lastPaint_ = now;
            painted_ = true;
        }
        if (now - lastPeek_ >= kPeekEvery) {
            // A look for a message that is never posted: what other threads send
            // (a logoff's question, a close) is answered, refused during a run, and
            // the system sees the program alive; under Wine the window system's
            // events are read and, the queue holding nothing that matches, the
            // window's picture is shown again where it was exposed. The clicks and
            // whatever else was posted stay queued for the run's end.
            MSG msg;
            PeekMessageW(&msg, nullptr, kNeverPosted, kNeverPosted, PM_NOREMOVE);
            lastPeek_ = now;
        }
    }

    // The pause before the next picture grows with what this one cost: the bar
    // takes a small share of the run wherever it is drawn. Under Wine the control's
    // own picture costs some 6 ms.
    void Repaint() {
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        HandOver();
        const HWND root = GetAncestor(hwnd_, GA_ROOT);
        RedrawWindow(root ? root : hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        QueryPerformanceCounter(&end);
        const double ms = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
                          static_cast<double>(frequency.QuadPart);
        paintEvery_ = std::max(kPaintEvery, static_cast<ULONGLONG>(std::ceil(ms * kGapOverPaint)));
    }

    static constexpr ULONGLONG kPaintEvery = 40;  // ms at least between pictures
    static constexpr double kGapOverPaint = 20;   // pictures take 1/20 of the run at most
    static constexpr ULONGLONG kPeekEvery = 40;  // ms
    static constexpr UINT kNeverPosted = WM_APP + 0x3FFF;

    HWND hwnd_ = nullptr;
    double max_ = 100, value_ = 0;  // the design's range is 0 to 100
    int range_ = 100, pos_ = 0;          // what the control holds
    int wantRange_ = 100, wantPos_ = 0;  // what it is to show
    bool painted_ = false;
    bool handing_ = false;
    ULONGLONG lastPaint_ = 0, lastPeek_ = 0;
    ULONGLONG paintEvery_ = kPaintEvery;
};

}  // namespace

std::unique_ptr<Item> MakeDriveList(FormWindow& form, const ControlDesign& design, int id,
                                    HWND parent) {
    return std::make_unique<DriveListItem>(form, design, id, parent);
}
std::unique_ptr<Item> MakeDirList(FormWindow& form, const ControlDesign& design, int id,
                                  HWND parent) {
    return std::make_unique<DirListItem>(form, design, id, parent);
}
std::unique_ptr<Item> MakeFileList(FormWindow& form, const ControlDesign& design, int id,
                                   HWND parent) {
    return std::make_unique<FileListItem>(form, design, id, parent);
}
std::unique_ptr<Item> MakeProgressBar(FormWindow& form, const ControlDesign& design, int id,
                                      HWND parent) {
    return std::make_unique<ProgressItem>(form, design, id, parent);
}

}  // namespace zk::win32
