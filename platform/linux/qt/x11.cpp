#include "platform/linux/qt/x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>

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
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_NAME"),
                        Atom(c, "UTF8_STRING"), 8, 0, nullptr);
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
