// zk_cover X Y W H MS
//   Maps a window of one plain colour (magenta) over the rectangle, above every
//   other, waits until the screen shows it, keeps it there MS milliseconds, takes it
//   away and returns once the server has done so.
// zk_cover --check X Y W H SECONDS
//   Waits until no pixel of the rectangle shows the cover's colour any more: exit 0,
//   or 1 with the count left when SECONDS have passed.

#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const unsigned long kCover = 0xFF00FF;

static void Pause(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static long Covered(Display* d, int x, int y, int w, int h) {
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) return -1;
    long n = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) n += (XGetPixel(img, i, j) & 0xFFFFFF) == kCover;
    XDestroyImage(img);
    return n;
}

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    if (argc == 7 && strcmp(argv[1], "--check") == 0) {
        const int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
        const long tries = (long)(atof(argv[6]) * 50);
        long n = 0;
        for (long i = 0; i <= tries; ++i) {
            if ((n = Covered(d, x, y, w, h)) == 0) return 0;
            Pause(20);
        }
        fprintf(stderr, "%ld pixels still show the cover\n", n);
        return 1;
    }
    if (argc != 6) return 2;
    const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.override_redirect = True;
    a.background_pixel = kCover;
    const Window cover = XCreateWindow(d, DefaultRootWindow(d), x, y, (unsigned)w, (unsigned)h, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, cover);
    XSync(d, False);
    for (int i = 0; i < 200 && Covered(d, x + w / 2, y + h / 2, 1, 1) != 1; ++i) Pause(10);
    Pause(atol(argv[5]));
    XUnmapWindow(d, cover);
    XDestroyWindow(d, cover);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
