#include "platform/linux/qt/x11.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/linux/owners_linux.h"

namespace zk::qtui {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const linuxfs::Malloced<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The name the running window manager gives itself (EWMH), empty without one.
QByteArray WindowManagerName(xcb_connection_t* c, xcb_window_t root) {
    auto checkWindow = [c](xcb_window_t on) -> xcb_window_t {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, on, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        xcb_window_t id = XCB_WINDOW_NONE;
        if (r && xcb_get_property_value_length(r) == 4)
            id = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
        std::free(r);
        return id;
    };
    const xcb_window_t check = checkWindow(root);
    // A check window left behind by a window manager that has gone does not name itself.
    if (check == XCB_WINDOW_NONE || checkWindow(check) != check) return {};
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, check, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 64),
        nullptr);
    QByteArray name;
    if (r)
        name = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                          xcb_get_property_value_length(r));
    std::free(r);
    return name;
}

}  // namespace

void KeepOffTaskbar(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Before the window is mapped the state is a plain property; Qt adds its own
    // states to what it finds there when it shows the window.
    const xcb_atom_t states[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        2, states);
    xcb_flush(c);
}

void ClearTitle(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // One blank: openbox writes "Unnamed Window" in a title bar whose title is empty.
    const char blank = ' ';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1,
                        &blank);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_NAME"),
                        Atom(c, "UTF8_STRING"), 8, 1, &blank);
    xcb_flush(c);
}

void MakeToolWindow(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    xcb_window_t root = XCB_WINDOW_NONE;
    if (tree) root = tree->root;
    std::free(tree);

    // Motif hints: move and close only; border, title and window menu, no minimise or
    // maximise button. Most window managers draw their title bar from these.
    constexpr std::uint32_t kFunctions = 1u << 0, kDecorations = 1u << 1;
    constexpr std::uint32_t kFuncMove = 1u << 2, kFuncClose = 1u << 5;
    constexpr std::uint32_t kDecorBorder = 1u << 1, kDecorTitle = 1u << 3, kDecorMenu = 1u << 4;
    const std::uint32_t motif[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose,
                                    kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    const xcb_atom_t motifAtom = Atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motifAtom, motifAtom, 32, 5, motif);

    // A small utility window. Openbox ignores the Motif functions and takes minimise
    // away only from a toolbar, the floating tool window of the X desktops; fluxbox
    // draws a toolbar without any button, so the toolbar is for openbox alone.
    std::vector<xcb_atom_t> types;
    if (WindowManagerName(c, root) == "Openbox")
        types.push_back(Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"));
    types.push_back(Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY"));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, static_cast<std::uint32_t>(types.size()), types.data());

    // Openbox lifts a utility or toolbar window above every other window of its
    // application, a main window kept on top included. This one has no owner: it
    // leaves the application's window group, and with it the client leader.
    xcb_get_property_reply_t* wm = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    if (wm && xcb_get_property_value_length(wm) == 9 * 4) {
        constexpr std::uint32_t kWindowGroupHint = 1u << 6;
        std::uint32_t hints[9];
        std::memcpy(hints, xcb_get_property_value(wm), sizeof hints);
        hints[0] &= ~kWindowGroupHint;
        hints[8] = XCB_WINDOW_NONE;  // the group leader
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            9, hints);
    }
    std::free(wm);
    xcb_delete_property(c, id, Atom(c, "WM_CLIENT_LEADER"));
    xcb_flush(c);
}

void FlushDisplay() {
    if (xcb_connection_t* c = Connection()) xcb_flush(c);
}

}  // namespace zk::qtui

namespace zk::qtui {

void SyncDisplay() {
    xcb_connection_t* c = Connection();
    if (!c) return;
    // The reply comes after every event the server had for us when it was asked.
    const linuxfs::Malloced<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace zk::qtui
