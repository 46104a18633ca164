#pragma once
// A real window built from a FormDesign: the top-level window and its panels are
// surfaces that paint their windowless controls back to front (double-buffered, under
// every child window) and turn pointer input into the classic events through the
// shared router; lists, buttons, panels and the progress bar are child windows.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls.h"
#include "forms/design.h"
#include "forms/lists.h"
#include "forms/lookup.h"
#include "forms/router.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/win32/gui/art.h"
#include "platform/win32/gui/handles.h"

namespace zk::win32 {

class FormWindow;

// One control of a built window, at run time.
class Item {
public:
    Item(FormWindow& form, const ControlDesign& design, int id)
        : form_(form), design_(design), id_(id) {}
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    const ControlDesign& Design() const { return design_; }
    int Id() const { return id_; }
    virtual HWND Hwnd() const { return nullptr; }
    virtual bool Visible() const = 0;
    // What the control is to the handlers: the interfaces it answers to.
    virtual ControlViews Views() = 0;

    // What the parent window hears from a child window.
    virtual void OnCommand(int /*code*/) {}
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*draw*/) { return false; }
    // A character typed in a list that keeps no strings: the row it leads to, or -1.
    virtual int OnCharToItem(wchar_t /*ch*/) { return -1; }
    // Enter while it holds the focus; true when it took the key.
    virtual bool OnEnter() { return false; }

protected:
    FormWindow& form_;
    const ControlDesign& design_;
    int id_;
};

// A surface: the window itself or a panel, with its own windowless controls.
struct Surface {
    FormWindow* form = nullptr;
    std::string_view name;
    HWND hwnd = nullptr;
    std::unique_ptr<PointerRouter> router;
    const ControlDesign* panel = nullptr;  // null for the window itself
    bool releasing = false;                // the capture is let go on purpose
};

struct FormHooks {
    // Every event of a control or of a surface, by name.
    EventSink events;
    // A folder list's request to open a folder (double-click or Enter on an item).
    std::function<void(std::string_view control, const std::string& path)> openFolder;
    // The window has been destroyed (closed by the user, or with its owner object).
    std::function<void()> destroyed;
};

class FormWindow final : public ControlLookup, public ControlHost {
public:
    // `folders` serves the location lists; designs without lists may pass nullptr.
    FormWindow(const FormDesign& design, Art& art, Folders* folders, FormHooks hooks);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // Shows and activates the window, the focus on the first control in tab order.
    void Show();
    HWND Hwnd() const { return hwnd_.get(); }
    bool IsOpen() const { return hwnd_.get() != nullptr; }
    const FormDesign& Design() const { return design_; }

    // Controls and labels by their design names (other kinds: forms/lookup.h); a name
    // the design lacks is a fault of the caller, and ends the program.
    Control& ControlNamed(std::string_view name);
    Label& LabelNamed(std::string_view name);
    ControlViews Find(std::string_view name) override;
    HWND ChildNamed(std::string_view name) const;  // null for windowless controls
    HWND ContainerHwnd(std::string_view container) const;
    HWND Tooltip() const { return tooltip_.get(); }

    // Tab and Shift+Tab between the controls that take the focus, and Enter on the
    // focused one. True when the message was taken.
    bool PreTranslate(const MSG& msg);
    // Moves the focus from `from` to the next (or previous) control that can take it.
    void FocusNext(HWND from, bool backwards = false);

    // For the controls themselves.
    Art& Pictures() { return art_; }
    SharedListing& Listing() override { return *listing_; }
    void Raise(std::string_view control, Event event) override { Raise(control, event, {}); }
    void Raise(std::string_view control, Event event, const MouseArgs& args);
    void OpenFolder(std::string_view control, const std::string& path) override;
    void Invalidate(const ControlDesign& control) override;
    RECT PixelRect(const ControlDesign& control) const;  // in its container
    RECT Reach(const ControlDesign& control) const;      // what its drawing may cover
    HBRUSH BrushFor(COLORREF color);
    static COLORREF Color(std::uint32_t designColor);

    // Draws a surface's client area into dc (no double buffer): all of it, or the
    // face and the controls that reach into `area`.
    void Draw(const Surface& surface, HDC dc, const RECT* area = nullptr);

    // Every window built and not yet destroyed, for the message loop.
    static const std::vector<FormWindow*>& All();
    // The built window one of whose surfaces `hwnd` is, and that surface's container;
    // null for any other window, or one destroyed.
    static FormWindow* OfSurface(HWND hwnd, std::string_view& container);

    LRESULT OnMessage(Surface& s, UINT msg, WPARAM wp, LPARAM lp);

private:
    Item* ItemNamed(std::string_view name) const;
    Item* ItemById(int id) const;
    Item* ItemOwning(HWND hwnd) const;  // the control whose window is or holds hwnd
    bool VisibleNamed(std::string_view name) const;
    void CreateTopLevel();
    void CreateChildren();
    void CreateTooltips();
    void DrawFace(const Surface& s, HDC dc, const RECT& client);
    void Blit(HDC dc, HBITMAP picture, int x, int y);  // at its own size
    HDC BackBuffer(HDC like, int w, int h);           // at least w x h pixels
    void DrawControl(HDC dc, const ControlDesign& c);
    bool OnSetCursor(Surface& s, HWND target, UINT hit);
    void OnMouse(Surface& s, UINT msg, WPARAM wp, LPARAM lp);
    void RestoreFocus();
    std::vector<Item*> TabOrder() const;

    const FormDesign& design_;
    Art& art_;
    Folders* folders_;
    std::unique_ptr<SharedListing> listing_;
    FormHooks hooks_;
    Window owner_;  // the borderless window's hidden owner; goes after it
    Window hwnd_;
    Window tooltip_;
    std::vector<std::unique_ptr<Surface>> surfaces_;
    std::vector<std::unique_ptr<Item>> items_;  // by design index
    std::map<COLORREF, Brush> brushes_;
    MemoryDC pictureDc_;  // the pictures' source
    // Where a surface is drawn before it is shown: kept, it is not made per paint.
    Bitmap backBitmap_;
    MemoryDC backDc_;
    std::unique_ptr<Selection> backKept_;  // backBitmap_ in backDc_
    SIZE backSize_{0, 0};
    HWND lastFocus_ = nullptr;
};

// The first control id: a control's id is this plus its design index.
inline constexpr int kFirstControlId = 100;

}  // namespace zk::win32
