#pragma once
// Resource numbers, shared by the resource script and the code. Plain macros: the
// resource compiler reads this file too.

// The shredder comes first: the first icon group is the program file's icon.
#define ZK_ICON_SHREDDER 1
#define ZK_ICON_SKULL 2

#define ZK_CURSOR_HAND 10

#define ZK_BMP_QUIT_REST 20
#define ZK_BMP_QUIT_HOVER 21
#define ZK_BMP_DESTROY_REST 22
#define ZK_BMP_DESTROY_HOVER 23
#define ZK_BMP_ABOUT_REST 24
#define ZK_BMP_ABOUT_HOVER 25

// The window background, kept as the GIF it is drawn in and decoded at start.
#define ZK_GIF_BACKGROUND 30
#define ZK_RT_GIF 256
