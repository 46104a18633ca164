/* grab_watch WINDOW: prints "ready" once it listens to the pointer leaving the X
 * window WINDOW, then "taken" when another client's grab takes the pointer from it
 * (a window manager that starts to move the window), and ends. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    XSelectInput(display, window, LeaveWindowMask);
    XSync(display, False);
    puts("ready");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == LeaveNotify && event.xcrossing.mode == NotifyGrab) {
            puts("taken");
            fflush(stdout);
            return 0;
        }
    }
}
