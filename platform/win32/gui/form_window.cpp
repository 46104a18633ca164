#include "platform/win32/gui/form_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <string>
#include <cstdlib>

#include "forms/accessible.h"
#include "forms/strokes.h"
#include "platform/win32/gui/accessible_win32.h"
#include "platform/win32/gui/application_win32.h"
#include "platform/win32/gui/controls_win32.h"
#include "platform/win32/gui/text.h"

namespace zk::win32 {
namespace {

constexpr wchar_t kPanelClass[] = L"ZkPanel";

// Built on first use and holding plain pointers it does not own: the constructor of a FormWindow
// adds itself and its destructor takes itself out again.
std::vector<FormWindow*>& Registry() {
    static std::vector<FormWindow*> all;
    return all;
}

// The creation parameter of a surface window must be its Surface. WM_NCCREATE stores it in the
// window's user data, and later messages find it there, so the Surface has to stay at one address
// for as long as the window lives; surfaces_ holds it by unique_ptr for that.
LRESULT CALLBACK SurfaceProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* s = static_cast<Surface*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        s->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    }
    auto* s = reinterpret_cast<Surface*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no Surface is stored yet.
    if (!s) return DefWindowProcW(hwnd, msg, wp, lp);
    return s->form->OnMessage(*s, msg, wp, lp);
}

void RegisterSurfaceClass(const wchar_t* name, HICON icon) {
    // A class lives until the program ends, past the windows and their pictures: it
    // keeps a copy of the icon of its own.
    static std::map<std::wstring, Icon> classIcons;
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc)) return;
    Icon own(icon ? CopyIcon(icon) : nullptr);
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;  // the router tells double-clicks from clicks
    wc.lpfnWndProc = SurfaceProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = own.get();
    wc.hCursor = nullptr;  // WM_SETCURSOR decides, control by control
    wc.hbrBackground = nullptr;
    wc.lpszClassName = name;
    if (RegisterClassExW(&wc)) classIcons[name] = std::move(own);
}

// Buttons held down according to a mouse message, as bits that add up. In a button-up message the
// released button is already missing, which OnMouse uses to tell when the last one goes up.
int Buttons(WPARAM wp) {
    int b = kNoButton;
    if (wp & MK_LBUTTON) b |= kLeftButton;
    if (wp & MK_RBUTTON) b |= kRightButton;
    if (wp & MK_MBUTTON) b |= kMiddleButton;
    return b;
}

// Shift is 1, Control 2 and Alt 4, so Shift with Alt gives 5. A mouse message carries no flag for
// Alt, so that key is asked for separately.
int Shift(WPARAM wp) {
    int s = 0;
    if (wp & MK_SHIFT) s |= 1;
    if (wp & MK_CONTROL) s |= 2;
    if (GetKeyState(VK_MENU) < 0) s |= 4;
    return s;
}

UINT AlignFlag(Align a) {
    switch (a) {
        case Align::Center: return DT_CENTER;
        case Align::Right: return DT_RIGHT;
        case Align::Left: break;
    }
    return DT_LEFT;
}

// Labels, pictures, lines and shapes: painted on their container, no window.
class PaintedItem final : public Item, public WindowlessControl {
public:
    PaintedItem(FormWindow& form, const ControlDesign& design, int id)
        : Item(form, design, id), WindowlessControl(form, design) {}
    using Item::Design;
    bool Visible() const override { return WindowlessControl::Visible(); }
    // Screen readers hear of what changes: Label1's words above all.
    void SetVisible(bool visible) override {
        const bool was = Visible();
        WindowlessControl::SetVisible(visible);
        if (was != visible) AnnouncePainted(form_, Design(), visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE);
    }
    void SetCaption(const std::string& caption) override {
        const bool changed = caption != Caption();
        WindowlessControl::SetCaption(caption);
        if (changed) AnnouncePainted(form_, Design(), EVENT_OBJECT_NAMECHANGE);
    }
    // Pictures, lines and shapes have a caption of no use: only a label is one.
    ControlViews Views() override {
        return {.control = this, .label = Design().kind == Kind::Label ? this : nullptr};
    }
};

// Push buttons: neither default nor cancel; Enter presses the focused one.
class ButtonItem final : public Item, public Control {
public:
    ButtonItem(FormWindow& form, const ControlDesign& design, int id, HWND parent)
        : Item(form, design, id) {
        const RECT r = form.PixelRect(design);
        const std::wstring text = Wide(design.text);
        hwnd_ = CreateWindowExW(0, L"BUTTON", text.c_str(),
                                WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON |
                                    (design.visible ? WS_VISIBLE : 0),
                                r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
        SendMessageW(hwnd_, WM_SETFONT,
                     reinterpret_cast<WPARAM>(form.Pictures().FontFor(design.fontSize, design.bold)),
                     FALSE);
    }
    HWND Hwnd() const override { return hwnd_; }
    bool Visible() const override { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
    ControlViews Views() override { return {.control = this}; }
    void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
    void OnCommand(int code) override {
        if (code == BN_CLICKED) form_.Raise(design_.name, Event::Click);
    }
    bool OnEnter() override {
        form_.Raise(design_.name, Event::Click);
        return true;
    }

private:
    HWND hwnd_ = nullptr;  // destroyed with its parent
};

// A panel (Frame): a surface of its own inside the window, with its caption and
// etched border; its contents are its child windows and windowless controls.
class PanelItem final : public Item, public Control {
public:
    PanelItem(FormWindow& form, const ControlDesign& design, int id, HWND hwnd)
        : Item(form, design, id), hwnd_(hwnd) {}
    HWND Hwnd() const override { return hwnd_; }
    bool Visible() const override { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
    ControlViews Views() override { return {.control = this}; }
    void SetVisible(bool visible) override {
        const HWND focus = GetFocus();
        const bool focusInside = focus && IsChild(hwnd_, focus);
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
        // The focus goes on in tab order rather than to the bare window.
        if (!visible && focusInside) form_.FocusNext(focus);
    }

private:
    HWND hwnd_;
};

}  // namespace

const std::vector<FormWindow*>& FormWindow::All() { return Registry(); }

COLORREF FormWindow::Color(std::uint32_t c) {
    // The classic light scheme's: the design draws them on fixed light backgrounds,
    // where a dark desktop scheme would make the texts vanish.
    if (c == kSystemText) return RGB(0, 0, 0);
    if (c == kSystemFace) return RGB(212, 208, 200);
    return static_cast<COLORREF>(c & 0x00FFFFFF);
}

// The top-level window must exist before the children, which use it as their parent. listing_ is
// made only when folders is given, and the folder and file lists ask the form for Listing() in
// their constructors, so a design that has them needs folders.
FormWindow::FormWindow(const FormDesign& design, Art& art, Folders* folders, FormHooks hooks)
    : design_(design),
      art_(art),
      folders_(folders),
      listing_(folders ? std::make_unique<SharedListing>(*folders) : nullptr),
      hooks_(std::move(hooks)) {
    Registry().push_back(this);
    CreateTopLevel();
    if (listing_) {
        // The lists start on one folder: it is read once.
        const SharedListing::Hold start(*listing_);
        CreateChildren();
    } else {
        CreateChildren();
    }
    CreateTooltips();
}

FormWindow::~FormWindow() {
    hooks_.destroyed = nullptr;  // nobody is left to hear it
    // Destroyed here rather than with the other members: WM_DESTROY and WM_NCDESTROY come back
    // into OnMessage during this call and still use the surfaces and the tooltip.
    hwnd_.Reset();
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Makes the window hidden; Show brings it up. Its Surface is stored first because messages reach
// OnMessage while CreateWindowExW is still running. A null panel marks it as the top-level one,
// and it carries the design's name so that ContainerHwnd and PaintOrder can find what lies
// directly on it.
void FormWindow::CreateTopLevel() {
    const std::wstring cls = L"Zk" + Wide(design_.name);
    RegisterSurfaceClass(cls.c_str(), art_.IconNamed(design_.icon));

    auto surface = std::make_unique<Surface>();
    surface->form = this;
    surface->name = design_.name;
    Surface* s = surface.get();
    surfaces_.push_back(std::move(surface));

    const int w = Px(design_.clientWidth), h = Px(design_.clientHeight);
    const std::wstring title = Wide(design_.title);
    HWND hwnd = nullptr;
    if (design_.border == Border::None) {
        // Made as an overlapped window for the system's default position, which
        // pop-ups do not get, then stripped of every frame. No task-bar button.
        // Owned by a hidden window: an unowned tool window is, for X window managers
        // (through Wine), an ordinary window left out of the task bar, which openbox
        // does not give the keyboard to when it opens; an owned one is a dialog, which
        // it does. The owner is never shown and changes nothing on Windows.
        owner_.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", nullptr, WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, cls.c_str(), title.c_str(),
                               WS_OVERLAPPED | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, w,
                               h, owner_.get(), nullptr, GetModuleHandleW(nullptr), s);
        // With no frame left, window and client area are the same size, so w and h are used
        // unadjusted. A style change takes effect on the frame only after SetWindowPos with
        // SWP_FRAMECHANGED; the position the system chose is kept.
        SetWindowLongW(hwnd, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
        SetWindowPos(hwnd, nullptr, 0, 0, w, h,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else {
        // A fixed tool window: thin border, small title bar with the close button only.
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        const DWORD ex = WS_EX_TOOLWINDOW;
        RECT r{0, 0, w, h};
        // Grows the client size to the whole window's. The rectangle starts at 0, 0, so its left
        // and top come out negative by the thickness of the frame and title bar.
        AdjustWindowRectEx(&r, style, FALSE, ex);
        int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
        // The design places the client area, not the frame: with Px(left) 100 and a border of 3, x
        // becomes 97. A negative left leaves both coordinates to the system.
        if (design_.left >= 0) {
            x = Px(design_.left) + r.left;
            y = Px(design_.top) + r.top;
        }
        hwnd = CreateWindowExW(ex, cls.c_str(), title.c_str(), style, x, y, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), s);
    }
    hwnd_.Reset(hwnd);
    if (!hwnd) std::abort();  // nothing of the program works without its window
}

// items_ runs parallel to the design's controls: the control at index i has the id kFirstControlId
// + i, and ItemById relies on it. Slots stay null until their pass fills them, and messages sent
// meanwhile may meet such slots. ItemNamed expects them all filled, so lookups by name have to
// wait for the end of both passes.
void FormWindow::CreateChildren() {
    RegisterSurfaceClass(kPanelClass, nullptr);
    const auto& controls = design_.controls;
    items_.resize(controls.size());

    // Panels first: their contents are made inside them.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlDesign& c = controls[i];
        if (c.kind != Kind::Frame) continue;
        auto surface = std::make_unique<Surface>();
        surface->form = this;
        surface->name = c.name;
        surface->panel = &c;
        const RECT r = PixelRect(c);
        const int id = kFirstControlId + static_cast<int>(i);
        // The parent is looked up among the surfaces made so far, so a panel inside another has to
        // come after it in the design; otherwise it lands on the top-level window. Moving the
        // unique_ptr into surfaces_ afterwards leaves the Surface's address, which the window now
        // holds, unchanged.
        HWND hwnd = CreateWindowExW(
            WS_EX_CONTROLPARENT, kPanelClass, nullptr,
            WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (c.visible ? WS_VISIBLE : 0), r.left,
            r.top, r.right - r.left, r.bottom - r.top, ContainerHwnd(c.container),
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
            surface.get());
        surfaces_.push_back(std::move(surface));
        items_[i] = std::make_unique<PanelItem>(*this, c, id, hwnd);
    }

    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlDesign& c = controls[i];
        const int id = kFirstControlId + static_cast<int>(i);
        const HWND parent = ContainerHwnd(c.container);
        switch (c.kind) {
            case Kind::Frame: break;
            case Kind::Button: items_[i] = std::make_unique<ButtonItem>(*this, c, id, parent); break;
            case Kind::ProgressBar: items_[i] = MakeProgressBar(*this, c, id, parent); break;
            case Kind::DriveList: items_[i] = MakeDriveList(*this, c, id, parent); break;
            case Kind::DirList: items_[i] = MakeDirList(*this, c, id, parent); break;
            case Kind::FileList: items_[i] = MakeFileList(*this, c, id, parent); break;
            case Kind::Label:
            case Kind::Picture:
            case Kind::Line:
            case Kind::Shape: items_[i] = std::make_unique<PaintedItem>(*this, c, id); break;
        }
    }

    // Child windows stack as the design lists them, front to back, per container.
    std::map<HWND, HWND> above;  // container -> the last child placed
    for (const auto& item : items_) {
        const HWND h = item->Hwnd();
        if (!h) continue;
        const HWND parent = GetParent(h);
        auto it = above.find(parent);
        // SetWindowPos puts a window behind the one named. For A, B, C in one container, A goes to
        // the top, B behind A and C behind B. The map keeps one such chain per container, as the
        // design may mix children of several.
        SetWindowPos(h, it == above.end() ? HWND_TOP : it->second, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above[parent] = h;
    }

    // Made last, since the callbacks look items up by name. Until Show the window is hidden, so no
    // mouse message needs a router earlier.
    for (auto& s : surfaces_) {
        s->router = std::make_unique<PointerRouter>(
            design_, s->name, [this](std::string_view name) { return VisibleNamed(name); },
            [this](std::string_view control, Event event, const MouseArgs& args) {
                Raise(control, event, args);
            });
    }
}

// A design without tooltips gets no tooltip window. Each tool is registered as a rectangle of its
// container rather than as a window, so painted items can have a tip too; TTF_SUBCLASS lets the
// tooltip control watch the container's mouse messages itself.
void FormWindow::CreateTooltips() {
    for (const auto& item : items_) {
        const ControlDesign& c = item->Design();
        if (c.tooltip.empty()) continue;
        if (!tooltip_) {
            tooltip_.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_.get(),
                                           nullptr, GetModuleHandleW(nullptr), nullptr));
            if (!tooltip_) return;
        }
        std::wstring text = Wide(c.tooltip);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = ContainerHwnd(c.container);
        tool.uId = static_cast<UINT_PTR>(item->Id());
        tool.rect = PixelRect(c);
        tool.hinst = nullptr;
        tool.lpszText = text.data();  // copied by the control
        SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// UpdateWindow paints at once, without waiting for the message loop. If no earlier focus is
// remembered, RestoreFocus picks the first usable control in tab order.
void FormWindow::Show() {
    ShowWindow(hwnd_.get(), SW_SHOW);
    UpdateWindow(hwnd_.get());
    RestoreFocus();
}

Item* FormWindow::ItemNamed(std::string_view name) const {
    for (const auto& item : items_)
        if (item->Design().name == name) return item.get();
    return nullptr;
}

// Undoes the numbering of CreateChildren: kFirstControlId + 2 gives index 2. Ids outside the
// design give null, and so does a slot that is not filled yet.
Item* FormWindow::ItemById(int id) const {
    const int i = id - kFirstControlId;
    if (i < 0 || i >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(i)].get();
}

// The walk goes from the inside out, so a control in a panel is found before the panel. It stops
// at the top-level window, which is no item. Null slots are passed over because lists send
// messages while they are being made.
Item* FormWindow::ItemOwning(HWND hwnd) const {
    // A combo box's field and drop-down list belong to it: walk up to a control.
    for (HWND h = hwnd; h && h != hwnd_.get(); h = GetParent(h))
        for (const auto& item : items_)
            if (item && item->Hwnd() == h) return item.get();
    return nullptr;
}

bool FormWindow::VisibleNamed(std::string_view name) const {
    const Item* item = ItemNamed(name);
    return item && item->Visible();
}

ControlViews FormWindow::Find(std::string_view name) {
    Item* item = ItemNamed(name);
    return item ? item->Views() : ControlViews{};
}

Control& FormWindow::ControlNamed(std::string_view name) { return zk::ControlNamed(*this, name); }
Label& FormWindow::LabelNamed(std::string_view name) { return zk::LabelNamed(*this, name); }

HWND FormWindow::ChildNamed(std::string_view name) const {
    const Item* item = ItemNamed(name);
    return item ? item->Hwnd() : nullptr;
}

// Null once the window is gone, because WM_NCDESTROY clears the surfaces' handles. A name that
// matches no surface means the top-level window.
HWND FormWindow::ContainerHwnd(std::string_view container) const {
    for (const auto& s : surfaces_)
        if (s->name == container) return s->hwnd;
    return hwnd_.get();
}

// While a run goes on, only its own repaints turn the messages; what a message sent
// from another thread or process meanwhile would raise runs no handler in the middle
// of the overwrite.
void FormWindow::Raise(std::string_view control, Event event, const MouseArgs& args) {
    if (hooks_.events && !RunGoingOn()) hooks_.events(control, event, args);
}

void FormWindow::OpenFolder(std::string_view control, const std::string& path) {
    if (hooks_.openFolder && !RunGoingOn()) hooks_.openFolder(control, path);
}

// Converts edges, not sizes: a control whose left plus width equals its neighbour's left ends on
// the very pixel where the neighbour begins, whatever the rounding.
RECT FormWindow::PixelRect(const ControlDesign& c) const {
    return {Px(c.left), Px(c.top), Px(c.left + c.width), Px(c.top + c.height)};
}

// The area a control may paint, wider than its box where needed. Invalidate marks it and Draw
// skips controls by it, so it must cover everything DrawControl draws, or old pixels stay behind.
// The margin is the line width plus one: 2 pixels on each side for a width of 1.
RECT FormWindow::Reach(const ControlDesign& c) const {
    RECT r = PixelRect(c);
    if (c.kind == Kind::Picture) {
        // Drawn at its own size from its box's corner, whatever the box.
        const SIZE size = art_.PictureSize(c.picture);
        r.right = std::max(r.right, r.left + static_cast<LONG>(size.cx));
        r.bottom = std::max(r.bottom, r.top + static_cast<LONG>(size.cy));
    }
    if (c.kind == Kind::Line || c.kind == Kind::Shape) {
        const PixelBox b = StrokeBounds(c);
        r = {b.left, b.top, b.right, b.bottom};
    }
    // A pixel or two to spare round what is drawn.
    InflateRect(&r, c.lineWidth + 1, c.lineWidth + 1);
    return r;
}

void FormWindow::Invalidate(const ControlDesign& c) {
    const HWND surface = ContainerHwnd(c.container);
    // InvalidateRect with a null window would repaint every window on the screen.
    if (!surface) return;
    const RECT r = Reach(c);
    InvalidateRect(surface, &r, FALSE);
}

void FormWindow::Blit(HDC dc, HBITMAP picture, int x, int y) {
    // One source DC for every picture, made once: under Wine each DC made and freed
    // costs about as much as the copy itself.
    if (!pictureDc_) pictureDc_.Reset(CreateCompatibleDC(nullptr));
    BITMAP bm{};
    // If the handle cannot be read, bm stays zero and the copy below is empty.
    GetObjectW(picture, sizeof bm, &bm);
    // Selected for this copy alone: a bitmap can be in only one DC at a time, and the pictures are
    // shared with other windows, which have source DCs of their own.
    Selection sel(pictureDc_.get(), picture);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, pictureDc_.get(), 0, 0, SRCCOPY);
}

// One brush per colour, made when first asked for and kept by the form. Callers must not delete
// it; the WM_CTLCOLOR answers depend on it outliving the message. The key is the resolved colour,
// so a changed system colour simply gets a brush of its own.
HBRUSH FormWindow::BrushFor(COLORREF color) {
    auto it = brushes_.find(color);
    if (it == brushes_.end()) it = brushes_.emplace(color, Brush(CreateSolidBrush(color))).first;
    return it->second.get();
}

HDC FormWindow::BackBuffer(HDC like, int w, int h) {
    // Kept from paint to paint, and grown when a paint needs more: the window's
    // size is fixed, so it is made once or twice in all.
    if (!backDc_ || w > backSize_.cx || h > backSize_.cy) {
        // Neither side ever shrinks: after a paint of 200 x 50, one of 100 x 300 makes the buffer
        // 200 x 300.
        backSize_ = {std::max<LONG>(w, backSize_.cx), std::max<LONG>(h, backSize_.cy)};
        // The old bitmap has to leave the old DC before either is replaced, as a bitmap still
        // selected cannot be deleted.
        backKept_.reset();
        backDc_.Reset(CreateCompatibleDC(like));
        // Made to match the window's DC. A fresh memory DC holds a one-pixel monochrome bitmap,
        // and one made to match that would have no colours.
        backBitmap_.Reset(CreateCompatibleBitmap(like, backSize_.cx, backSize_.cy));
        backKept_ = std::make_unique<Selection>(backDc_.get(), backBitmap_.get());
    }
    return backDc_.get();
}

void FormWindow::DrawFace(const Surface& s, HDC dc, const RECT& client) {
    if (!s.panel) {
        const COLORREF back =
            design_.backColor == kNoColor ? Color(kSystemFace) : Color(design_.backColor);
        FillRect(dc, &client, BrushFor(back));
        // Unscaled, from the top-left corner.
        if (HBITMAP picture = art_.BitmapNamed(design_.picture)) Blit(dc, picture, 0, 0);
        return;
    }
    const ControlDesign& p = *s.panel;
    const COLORREF back = p.backColor == kNoColor ? Color(kSystemFace) : Color(p.backColor);
    FillRect(dc, &client, BrushFor(back));
    Selection font(dc, art_.FontFor(p.fontSize, p.bold));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The etched border runs through the middle of the caption's line.
    RECT border = client;
    border.top = FrameBorderTop(tm.tmHeight);
    DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
    if (!p.text.empty()) {
        // Drawn opaque, the blanks included: the border breaks under the whole caption.
        const std::wstring caption = Wide(p.text);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, back);
        SetTextColor(dc, Color(p.foreColor));
        TextOutW(dc, kFrameCaptionLeft, 0, caption.c_str(), static_cast<int>(caption.size()));
    }
}

void FormWindow::DrawControl(HDC dc, const ControlDesign& c) {
    const RECT r = PixelRect(c);
    switch (c.kind) {
        case Kind::Label: {
            const Label& label = *ItemNamed(c.name)->Views().label;
            RECT box = r;
            const std::uint32_t back = label.BackColor();
            if (back != kNoColor) FillRect(dc, &box, BrushFor(Color(back)));
            const std::wstring text = Wide(label.Caption());
            if (text.empty()) return;
            Selection font(dc, art_.FontFor(c.fontSize, c.bold));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, Color(c.foreColor));
            // From the top edge, broken between words, clipped at the label's box.
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                      DT_WORDBREAK | DT_NOPREFIX | DT_TOP | AlignFlag(c.align));
            return;
        }
        case Kind::Picture: {
            if (HBITMAP picture = art_.BitmapNamed(c.picture)) {
                Blit(dc, picture, r.left, r.top);
            } else if (HICON icon = art_.IconNamed(c.picture)) {
                DrawIconEx(dc, r.left, r.top, icon, 32, 32, 0, nullptr, DI_NORMAL);
            }
            return;
        }
        case Kind::Line:
        case Kind::Shape: {
            const Strokes strokes = StrokesOf(c);
            const HBRUSH brush = BrushFor(Color(c.foreColor));
            for (int i = 0; i < strokes.count; ++i) {
                const PixelBox& b = strokes.boxes[i];
                const RECT box{b.left, b.top, b.right, b.bottom};
                FillRect(dc, &box, brush);
            }
            if (strokes.slanted) {
                Pen pen(CreatePen(PS_SOLID, strokes.width, Color(c.foreColor)));
                Selection sel(dc, pen.get());
                MoveToEx(dc, strokes.x1, strokes.y1, nullptr);
                LineTo(dc, strokes.x2, strokes.y2);
            }
            return;
        }
        default: return;
    }
}

// Paints the face, then the visible controls in PaintOrder's sequence. With an area, controls
// whose reach misses it are skipped; those that only touch it are drawn whole and cut by the clip
// region WM_PAINT sets. Without one, everything is drawn.
void FormWindow::Draw(const Surface& s, HDC dc, const RECT* area) {
    RECT client;
    GetClientRect(s.hwnd, &client);
    DrawFace(s, dc, client);
    for (const ControlDesign* c :
         PaintOrder(design_, s.name, [this](std::string_view n) { return VisibleNamed(n); })) {
        RECT meet;
        const RECT reach = Reach(*c);
        if (area && !IntersectRect(&meet, &reach, area)) continue;
        DrawControl(dc, *c);
    }
}

// Child windows pass WM_SETCURSOR up to their parent, so target may be the surface or a window on
// it. False leaves the choice to the default handling, as for a window's frame or a panel, which
// answers for itself. A busy pointer wins over every control's own cursor.
bool FormWindow::OnSetCursor(Surface& s, HWND target, UINT hit) {
    if (PointerBusy()) {
        SetCursor(Hourglass());
        return true;
    }
    Cursor shape;
    if (target == s.hwnd) {
        if (hit != HTCLIENT) return false;
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(s.hwnd, &p);
        shape = s.router->CursorAt(p.x * kTwipsPerPixel, p.y * kTwipsPerPixel);
    } else {
        const Item* item = ItemOwning(target);
        if (!item || item->Design().kind == Kind::Frame) return false;
        shape = item->Design().cursor;
    }
    SetCursor(shape == Cursor::Hand ? art_.Hand() : Arrow());
    return true;
}

void FormWindow::OnMouse(Surface& s, UINT msg, WPARAM wp, LPARAM lp) {
    // The router works in the design's twips. The signed macros matter while the mouse is
    // captured: 3 pixels left of the surface must read as -3, not 65533.
    const int x = GET_X_LPARAM(lp) * kTwipsPerPixel, y = GET_Y_LPARAM(lp) * kTwipsPerPixel;
    int button = kNoButton;
    bool down = false, dbl = false;
    switch (msg) {
        case WM_MOUSEMOVE: s.router->Move(x, y, Buttons(wp), Shift(wp)); return;
        // Only the left button reports a double-click; the second press of the others goes on as
        // an ordinary press.
        case WM_LBUTTONDBLCLK: dbl = true; [[fallthrough]];
        case WM_LBUTTONDOWN: button = kLeftButton; down = true; break;
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONDOWN: button = kRightButton; down = true; break;
        case WM_MBUTTONDBLCLK:
        case WM_MBUTTONDOWN: button = kMiddleButton; down = true; break;
        case WM_LBUTTONUP: button = kLeftButton; break;
        case WM_RBUTTONUP: button = kRightButton; break;
        case WM_MBUTTONUP: button = kMiddleButton; break;
        default: return;
    }
    if (down) {
        // The pressed control keeps the mouse until every button is up.
        if (GetCapture() != s.hwnd) SetCapture(s.hwnd);
        s.router->Press(x, y, button, dbl, Shift(wp));
        return;
    }
    if (Buttons(wp) == kNoButton && GetCapture() == s.hwnd) {
        // ReleaseCapture sends WM_CAPTURECHANGED before it returns. The flag tells OnMessage that
        // the loss is intended; without it the router would drop the press, and the Release below
        // would give no Click.
        s.releasing = true;
        ReleaseCapture();
        s.releasing = false;
    }
    s.router->Release(x, y, button, Shift(wp));
}

std::vector<Item*> FormWindow::TabOrder() const {
    std::vector<Item*> order;
    for (const ControlDesign* c : zk::TabOrder(design_))
        if (Item* item = ItemNamed(c->name); item && item->Hwnd()) order.push_back(item);
    return order;
}

// Moves the focus to the next usable control, round the ends of the tab order. The last step comes
// back to the starting control, so that one keeps the focus if no other can take it. If none can,
// nothing changes.
void FormWindow::FocusNext(HWND from, bool backwards) {
    const auto order = TabOrder();
    if (order.empty()) return;
    const int n = static_cast<int>(order.size());
    const Item* current = ItemOwning(from);
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (order[static_cast<std::size_t>(i)] == current) at = i;
    // Starting from no known control, the first step lands on an end of the order: with 3
    // controls, forwards from 2 gives 0, backwards from 0 gives 2.
    if (at < 0) at = backwards ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the second round: for -1
        // and n = 3, -1 + 3 gives 2.
        const int i = ((at + (backwards ? -step : step)) % n + n) % n;
        const HWND h = order[static_cast<std::size_t>(i)]->Hwnd();
        // IsWindowVisible also looks at the parents, so controls in a hidden panel are skipped.
        if (IsWindowVisible(h) && IsWindowEnabled(h)) {
            SetFocus(h);
            return;
        }
    }
}

void FormWindow::RestoreFocus() {
    // Since it was remembered, the control may have been hidden, disabled or destroyed, and its
    // handle may even belong to another window by now.
    if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_.get(), lastFocus_) &&
        IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return;
    }
    FocusNext(nullptr);
}

// Takes Tab and Enter before they reach the focused control; true means the key is used up. Keys
// for other windows, and any key after this window is gone, are left alone.
bool FormWindow::PreTranslate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !hwnd_) return false;
    if (msg.hwnd != hwnd_.get() && !IsChild(hwnd_.get(), msg.hwnd)) return false;
    if (msg.wParam == VK_TAB) {
        // Tab with Control or Alt is not a move between controls.
        if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
        // An open drop-down list closes, as it would on leaving it.
        if (Item* item = ItemOwning(GetFocus()); item && item->Design().kind == Kind::DriveList)
            SendMessageW(item->Hwnd(), CB_SHOWDROPDOWN, FALSE, 0);
        if (TabOrder().empty()) return false;
        FocusNext(GetFocus(), GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (msg.wParam == VK_RETURN) {
        Item* item = ItemOwning(GetFocus());
        return item && item->OnEnter();
    }
    return false;
}

FormWindow* FormWindow::OfSurface(HWND hwnd, std::string_view& container) {
    // Only live windows' surfaces are listed: a destroyed one's handle is let go.
    if (!hwnd) return nullptr;
    for (FormWindow* form : Registry())
        for (const auto& s : form->surfaces_)
            if (s->hwnd == hwnd) {
                container = s->name;
                return form;
            }
    return nullptr;
}

LRESULT FormWindow::OnMessage(Surface& s, UINT msg, WPARAM wp, LPARAM lp) {
    const bool top = s.panel == nullptr;
    switch (msg) {
        case WM_GETOBJECT:
            if (const LRESULT answer = AnswerGetObject(s.hwnd, wp, lp)) return answer;
            break;
        case kAccessibleAction:
            if (wp < design_.controls.size()) {
                const ControlDesign& c = design_.controls[wp];
                if (c.container == s.name && IsAccessible(c) && Acts(c) && VisibleNamed(c.name))
                    Raise(c.name, Event::Click);
            }
            return 0;
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
        case WM_PAINT: {
            PaintScope paint(s.hwnd);
            RECT client;
            GetClientRect(s.hwnd, &client);
            const int w = client.right, h = client.bottom;
            if (w <= 0 || h <= 0) return 0;
            // Only the part to paint is drawn, off screen, then shown at once: a label
            // that changes does not redraw the whole picture.
            RECT a = paint.area();
            if (!IntersectRect(&a, &a, &client)) return 0;
            const int aw = a.right - a.left, ah = a.bottom - a.top;
            const HDC mem = BackBuffer(paint.dc(), aw, ah);
            SetViewportOrgEx(mem, -a.left, -a.top, nullptr);
            // The buffer may be larger than the area: nothing is drawn past it.
            IntersectClipRect(mem, a.left, a.top, a.right, a.bottom);
            Draw(s, mem, &a);
            BitBlt(paint.dc(), a.left, a.top, aw, ah, mem, a.left, a.top, SRCCOPY);
            SelectClipRgn(mem, nullptr);
            return 0;
        }
        case WM_PRINTCLIENT: Draw(s, reinterpret_cast<HDC>(wp)); return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(s, reinterpret_cast<HWND>(wp), LOWORD(lp))) return TRUE;
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: OnMouse(s, msg, wp, lp); return 0;
        case WM_CAPTURECHANGED:
            // Taken by someone else (the window move, a list): no Click will follow.
            if (!s.releasing) s.router->ReleaseCapture();
            return 0;
        case WM_COMMAND:
            if (lp) {
                if (Item* item = ItemById(LOWORD(wp))) item->OnCommand(HIWORD(wp));
                return 0;
            }
            break;
        case WM_DRAWITEM:
            if (Item* item = ItemById(static_cast<int>(wp)))
                if (item->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
            break;
        case WM_CHARTOITEM:
            if (Item* item = ItemOwning(reinterpret_cast<HWND>(lp)))
                return item->OnCharToItem(static_cast<wchar_t>(LOWORD(wp)));
            return -1;
        case WM_VKEYTOITEM: return -1;  // the list's own handling of the key
        case WM_MEASUREITEM: {
            // Asked while the list's window is being made, before its item exists.
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            const int i = static_cast<int>(wp) - kFirstControlId;
            if (i >= 0 && i < static_cast<int>(design_.controls.size())) {
                m->itemHeight = static_cast<UINT>(
                    ListRowHeight(design_.controls[static_cast<std::size_t>(i)].kind));
                return TRUE;
            }
            break;
        }
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT:
            if (const Item* item = ItemOwning(reinterpret_cast<HWND>(lp))) {
                const ControlDesign& c = item->Design();
                if (c.backColor != kNoColor && c.backColor != kSystemFace) {
                    const HDC dc = reinterpret_cast<HDC>(wp);
                    SetTextColor(dc, Color(c.foreColor));
                    SetBkColor(dc, Color(c.backColor));
                    return reinterpret_cast<LRESULT>(BrushFor(Color(c.backColor)));
                }
            }
            break;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            if (s.panel && s.panel->backColor != kNoColor) {
                SetBkColor(reinterpret_cast<HDC>(wp), Color(s.panel->backColor));
                return reinterpret_cast<LRESULT>(BrushFor(Color(s.panel->backColor)));
            }
            break;
        case WM_ACTIVATE:
            if (!top || TabOrder().empty()) break;
            if (LOWORD(wp) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(s.hwnd, focus)) lastFocus_ = focus;
            } else if (!HIWORD(wp)) {
                RestoreFocus();
            }
            return 0;
        case WM_SETFOCUS:
            if (!top || TabOrder().empty()) break;
            RestoreFocus();
            return 0;
        // Sent by another thread or process, they reach the window while the run
        // peeks at its messages: the window stays, and a logoff waits for the end.
        case WM_CLOSE:
            if (top && RunGoingOn()) return 0;
            break;
        case WM_QUERYENDSESSION:
            if (top && RunGoingOn()) return FALSE;
            break;
        case WM_DESTROY:
            if (top && hooks_.destroyed) hooks_.destroyed();
            break;
        case WM_NCDESTROY:
            if (top) {
                // Owned windows and children are gone with it.
                tooltip_.Forget();
                hwnd_.Forget();
                for (auto& surface : surfaces_) surface->hwnd = nullptr;
            }
            break;
        default: break;
    }
    return DefWindowProcW(s.hwnd, msg, wp, lp);
}

}  // namespace zk::win32
