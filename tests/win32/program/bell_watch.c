/* bell_watch: prints "ready" once listening, then one line "bell" for each bell rung
 * on the X display ($DISPLAY). Wine rings the X bell for MessageBeep, which is how
 * the program's beep can be counted in Xvfb, where nothing is heard. */
#include <X11/XKBlib.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    int opcode = 0, event_base = 0, error_base = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) return 2;
    if (!XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) return 3;
    XSync(display, False);
    puts("ready");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == event_base && ((XkbAnyEvent*)&event)->xkb_type == XkbBellNotify) {
            puts("bell");
            fflush(stdout);
        }
    }
}
