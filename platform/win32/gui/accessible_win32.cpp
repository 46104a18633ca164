#include "platform/win32/gui/accessible_win32.h"

#include <oleacc.h>

#include <string>
#include <string_view>
#include <vector>

#include "forms/accessible.h"
#include "platform/win32/gui/form_window.h"
#include "platform/win32/gui/text.h"

namespace zk::win32 {
namespace {

// The painted controls of a surface a screen reader is told of, by design index:
// element i + 1 is the i-th of them, whether shown or not, so that an element keeps
// its number; the surface's child windows follow.
std::vector<int> PaintedOf(const FormDesign& design, std::string_view container) {
    std::vector<int> painted;
    for (std::size_t i = 0; i < design.controls.size(); ++i)
        if (design.controls[i].container == container && IsAccessible(design.controls[i]))
            painted.push_back(static_cast<int>(i));
    return painted;
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) children.push_back(c);
    return children;
}

HRESULT Text(const std::string& utf8, BSTR* out) {
    *out = nullptr;
    if (utf8.empty()) return S_FALSE;
    const std::wstring w = Wide(utf8);
    *out = SysAllocString(w.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A surface's object. It holds only the window's handle and finds the window again on
// each call: a screen reader may keep it past the window's end.
class SurfaceAccessible final : public IAccessible {
public:
    explicit SurfaceAccessible(HWND hwnd) : hwnd_(hwnd) {
        CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&system_));
    }
    ~SurfaceAccessible() {
        if (system_) system_->Release();
    }
    SurfaceAccessible(const SurfaceAccessible&) = delete;
    SurfaceAccessible& operator=(const SurfaceAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: screen readers call the interface itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        return system_ ? system_->get_accParent(parent) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        *count = static_cast<long>(w.painted.size() + ChildWindows(hwnd_).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4 || child.lVal <= 0) return E_INVALIDARG;
        const auto index = static_cast<std::size_t>(child.lVal) - 1;
        if (index < w.painted.size()) return S_FALSE;  // an element: asked of this object
        const std::vector<HWND> windows = ChildWindows(hwnd_);
        if (index - w.painted.size() >= windows.size()) return E_INVALIDARG;
        return AccessibleObjectFromWindow(windows[index - w.painted.size()], OBJID_WINDOW, IID_IDispatch,
                                          reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        if (IsSelf(child)) {
            const FormDesign& d = w.form->Design();
            if (w.container == d.name) return Text(std::string(d.accessibleName), name);
            const ControlDesign* panel = d.Find(w.container);
            return Text(panel ? AccessibleName(*panel, std::string(panel->text)) : "", name);
        }
        const ControlDesign* c = Element(w, child);
        if (!c) return E_INVALIDARG;
        const ControlViews v = w.form->Find(c->name);
        return Text(AccessibleName(*c, v.label ? v.label->Caption() : std::string(c->text)), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        return IsSelf(child) && system_ ? system_->get_accValue(child, value) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        if (IsSelf(child)) return S_FALSE;
        const ControlDesign* c = Element(w, child);
        return c ? Text(AccessibleDescription(*c), text) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        role->vt = VT_I4;
        if (IsSelf(child)) {
            role->lVal = w.container == w.form->Design().name ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_GROUPING;
            return S_OK;
        }
        const ControlDesign* c = Element(w, child);
        if (!c) return E_INVALIDARG;
        switch (c->access) {
            case Access::Command: role->lVal = ROLE_SYSTEM_PUSHBUTTON; break;
            case Access::Status: role->lVal = ROLE_SYSTEM_STATUSBAR; break;
            case Access::Link: role->lVal = ROLE_SYSTEM_LINK; break;
            default: role->lVal = ROLE_SYSTEM_STATICTEXT; break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        if (IsSelf(child)) return system_ ? system_->get_accState(child, state) : S_FALSE;
        const ControlDesign* c = Element(w, child);
        if (!c) return E_INVALIDARG;
        const ControlViews v = w.form->Find(c->name);
        state->vt = VT_I4;
        state->lVal = (v.control && v.control->Visible() && IsWindowVisible(hwnd_)) ? 0 : STATE_SYSTEM_INVISIBLE;
        if (!Acts(*c)) state->lVal |= STATE_SYSTEM_READONLY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help) *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        if (keys) *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        return system_ ? system_->get_accFocus(focus) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        VariantInit(selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!action) return E_POINTER;
        *action = nullptr;
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        const ControlDesign* c = IsSelf(child) ? nullptr : Element(w, child);
        return c && Acts(*c) ? Text("Activer", action) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        if (IsSelf(child)) return system_ ? system_->accLocation(left, top, width, height, child) : S_FALSE;
        const ControlDesign* c = Element(w, child);
        if (!c) return E_INVALIDARG;
        const RECT r = w.form->PixelRect(*c);
        POINT at{r.left, r.top};
        ClientToScreen(hwnd_, &at);
        *left = at.x;
        *top = at.y;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        VariantInit(end);
        return IsSelf(start) && system_ ? system_->accNavigate(direction, start, end) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (!hit) return E_POINTER;
        VariantInit(hit);
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ScreenToClient(hwnd_, &p);
        // The design lists a container's controls front to back.
        for (std::size_t i = 0; i < w.painted.size(); ++i) {
            const ControlDesign& c = w.form->Design().controls[static_cast<std::size_t>(w.painted[i])];
            const ControlViews v = w.form->Find(c.name);
            const RECT r = w.form->PixelRect(c);
            if (v.control && v.control->Visible() && PtInRect(&r, p)) {
                hit->vt = VT_I4;
                hit->lVal = static_cast<long>(i) + 1;
                return S_OK;
            }
        }
        return system_ ? system_->accHitTest(x, y, hit) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const Where w = Find();
        if (!w.form) return RPC_E_DISCONNECTED;
        const ControlDesign* c = IsSelf(child) ? nullptr : Element(w, child);
        if (!c) return IsSelf(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
        const ControlViews v = w.form->Find(c->name);
        if (!Acts(*c) || !v.control || !v.control->Visible()) return DISP_E_MEMBERNOTFOUND;
        // As a click on it, once the caller has its answer: a handler may open a window.
        const auto index = static_cast<WPARAM>(c - w.form->Design().controls.data());
        return PostMessageW(hwnd_, kAccessibleAction, index, 0) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    struct Where {
        FormWindow* form = nullptr;
        std::string_view container;
        std::vector<int> painted;
    };
    Where Find() const {
        Where w;
        w.form = FormWindow::OfSurface(hwnd_, w.container);
        if (w.form) w.painted = PaintedOf(w.form->Design(), w.container);
        return w;
    }
    static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    static const ControlDesign* Element(const Where& w, const VARIANT& child) {
        if (child.vt != VT_I4 || child.lVal <= 0 || static_cast<std::size_t>(child.lVal) > w.painted.size())
            return nullptr;
        return &w.form->Design().controls[static_cast<std::size_t>(w.painted[static_cast<std::size_t>(child.lVal) - 1])];
    }

    HWND hwnd_;
    IAccessible* system_ = nullptr;
    LONG refs_ = 1;
};

}  // namespace

LRESULT AnswerGetObject(HWND hwnd, WPARAM wp, LPARAM lp) {
    if (static_cast<LONG>(lp) != OBJID_CLIENT) return 0;
    auto* object = new SurfaceAccessible(hwnd);
    const LRESULT answer = LresultFromObject(IID_IAccessible, wp, object);
    object->Release();
    return answer;
}

void AnnouncePainted(const FormWindow& form, const ControlDesign& control, DWORD event) {
    if (!IsAccessible(control)) return;
    const HWND surface = form.ContainerHwnd(control.container);
    if (!surface) return;
    const std::vector<int> painted = PaintedOf(form.Design(), control.container);
    for (std::size_t i = 0; i < painted.size(); ++i)
        if (&form.Design().controls[static_cast<std::size_t>(painted[i])] == &control)
            NotifyWinEvent(event, surface, OBJID_CLIENT, static_cast<LONG>(i) + 1);
}

}  // namespace zk::win32
