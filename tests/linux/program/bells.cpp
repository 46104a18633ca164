// zk_program_bells watch | mark
//
// watch: prints "ready" once it listens, then one line for each bell rung on the X
// display: "mark" for the bells that `mark` rings, "bell" for every other one. The
// program's beep is an X bell, which Xvfb never sounds but does announce.
// mark: rings one bell named ZK_PROGRAM_MARK. The server handles the requests of all
// clients in one order, so whatever bell was rung before a mark is listed before it.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    int opcode = 0, event_base = 0, error_base = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) return 4;
    const Atom mark = XInternAtom(display, "ZK_PROGRAM_MARK", False);

    if (std::strcmp(argv[1], "mark") == 0) {
        // Quiet, and never mistaken for the program's.
        if (!XkbBell(display, None, 0, mark)) return 5;
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    if (std::strcmp(argv[1], "watch") != 0) return 2;

    if (!XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) return 6;
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != event_base) continue;
        const auto& any = reinterpret_cast<const XkbAnyEvent&>(event);
        if (any.xkb_type != XkbBellNotify) continue;
        const auto& bell = reinterpret_cast<const XkbBellNotifyEvent&>(event);
        std::puts(bell.name == mark ? "mark" : "bell");
        std::fflush(stdout);
    }
}
