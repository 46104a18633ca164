#pragma once
// The main window as the backend draws it, built from its design and shown off
// screen at the program's size: the reference the screen's pixels are held to.

#include <QWidget>

#include "main_window/form1.h"
#include "platform/linux/qt/form_window.h"
#include "platform/linux/qt/look.h"

namespace zk::qtui {

inline QWidget& ShowOffscreen(FormWindow& form) {
    QWidget& window = form.Window();
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setFixedSize(Px(Form1Design().clientWidth), Px(Form1Design().clientHeight));
    window.show();
    return window;
}

}  // namespace zk::qtui
