// Starts a program and reports, in milliseconds, how long it took until its window titled
// TITLE showed the colour RRGGBB at the window-relative point X,Y: the first painted frame.
//
//   first_paint TITLE X Y RRGGBB -- PROGRAM [ARGS...]
//
// Polls the X server every half millisecond; the figure is the program's own start-up plus at
// most that polling delay.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {

// The window titled pszTitle that holds the point nX,nY: Qt gives its 1x1 leader window the
// same title, and a picture of that one would never show the colour.
Window FindTitled(Display* pDisplay, Window window, const char* pszTitle, int nX, int nY) {
    char* pszName = nullptr;
    if (XFetchName(pDisplay, window, &pszName) && pszName != nullptr) {
        bool bMatch = std::strcmp(pszName, pszTitle) == 0;
        XFree(pszName);
        XWindowAttributes attributes{};
        bMatch = bMatch && XGetWindowAttributes(pDisplay, window, &attributes) &&
                 attributes.width > nX && attributes.height > nY;
        if (bMatch) {
            return window;
        }
    }
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    Window found = 0;
    if (XQueryTree(pDisplay, window, &root, &parent, &pChildren, &nChildren)) {
        for (unsigned i = 0; i < nChildren && found == 0; ++i) {
            found = FindTitled(pDisplay, pChildren[i], pszTitle, nX, nY);
        }
        if (pChildren != nullptr) {
            XFree(pChildren);
        }
    }
    return found;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr, "usage: first_paint TITLE X Y RRGGBB -- PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* pszTitle = argv[1];
    const int nX = std::atoi(argv[2]);
    const int nY = std::atoi(argv[3]);
    const unsigned long nColour = std::strtoul(argv[4], nullptr, 16);
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr) {
        std::fprintf(stderr, "first_paint: no X display\n");
        return 1;
    }
    XSetErrorHandler(&IgnoreErrors);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[6], nullptr, nullptr, argv + 6, environ) != 0) {
        std::perror("first_paint: spawn");
        return 1;
    }
    double fMs = -1;
    Window window = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (window == 0) {
            window = FindTitled(pDisplay, DefaultRootWindow(pDisplay), pszTitle, nX, nY);
        }
        if (window != 0) {
            XImage* pImage = XGetImage(pDisplay, window, nX, nY, 1, 1, AllPlanes, ZPixmap);
            if (pImage != nullptr) {
                const unsigned long nPixel = XGetPixel(pImage, 0, 0) & 0xFFFFFF;
                XDestroyImage(pImage);
                if (nPixel == nColour) {
                    fMs = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
                    break;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(pDisplay);
    if (fMs < 0) {
        std::fprintf(stderr, "first_paint: the window was not painted within 20 s\n");
        return 1;
    }
    std::printf("%.1f\n", fMs);
    return 0;
}
