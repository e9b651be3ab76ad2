// The X and process probes of bench/side_by_side.sh, which measures programs that are not ours
// as well as ours and so can only watch them from outside:
//
//   side_by_side_probe tray
//       Becomes the screen's system tray, as a desktop's panel would be, so that a program that
//       shows nothing but a tray icon maps a window at all. Prints "ready" once it owns the
//       tray, then embeds every icon that asks to dock, in a strip at the top right.
//   side_by_side_probe start HOLD_MS -- PROGRAM [ARGS...]
//       Starts PROGRAM and prints "viewable MS WINDOW WxH NAME" when the first window the
//       process (its _NET_WM_PID) owns has become viewable, MS counted from just before the
//       exec; then, HOLD_MS after the exec, its memory as "memory PSS ANONYMOUS PSS_ANON RSS" in
//       kB from /proc/PID/smaps_rollup; then ends the program.
//   side_by_side_probe damage PID
//       Prints "watching N" (its viewable windows), then the time (microseconds since the
//       epoch, as bash's EPOCHREALTIME) of every change to their pixels, until it is ended.
//   side_by_side_probe cpu PID...
//       Prints each process's CPU time in nanoseconds, exited threads included.
//   side_by_side_probe wakeups MS PID...
//       Counts for MS milliseconds the wake-ups of each process: the voluntary context switches
//       (a thread going to sleep, hence woken again) of all its threads, looked at every 100 ms
//       in /proc/PID/task/*/status, so that a thread that ends on the way counts up to its last
//       look and one begun on the way counts from 0. Prints the totals as one line, then a line
//       "thread PID NAME N" for each thread that woke.
//
// Viewable is X's map state: the window and all its ancestors are mapped. A window only
// becomes viewable when some window maps, so the tree is searched again on each MapNotify,
// which arrives for every window because every window's children are watched.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

volatile sig_atomic_t g_bStop = 0;

void OnStopSignal(int) {
    g_bStop = 1;
}

// Windows come and go under our feet; a request about one that has gone is no error here.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

struct DisplayCloser {
    void operator()(Display* pDisplay) const { XCloseDisplay(pDisplay); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr OpenDisplay() {
    DisplayPtr pDisplay(XOpenDisplay(nullptr));
    if (!pDisplay) {
        std::fprintf(stderr, "side_by_side_probe: no X display\n");
        std::exit(1);
    }
    XSetErrorHandler(&IgnoreErrors);
    return pDisplay;
}

long long EpochMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::vector<Window> Children(Display* pDisplay, Window window) {
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    std::vector<Window> arrChildren;
    if (XQueryTree(pDisplay, window, &root, &parent, &pChildren, &nChildren)) {
        arrChildren.assign(pChildren, pChildren + nChildren);
    }
    if (pChildren != nullptr) {
        XFree(pChildren);
    }
    return arrChildren;
}

// Asks for the creation, reparenting and mapping of every window's children, so that no map
// anywhere in the tree goes unseen.
void WatchSubtree(Display* pDisplay, Window window) {
    XSelectInput(pDisplay, window, SubstructureNotifyMask);
    for (Window child : Children(pDisplay, window)) {
        WatchSubtree(pDisplay, child);
    }
}

long WindowPid(Display* pDisplay, Window window) {
    static const Atom kPid = XInternAtom(pDisplay, "_NET_WM_PID", False);
    Atom type = 0;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    long nPid = 0;
    if (XGetWindowProperty(pDisplay, window, kPid, 0, 1, False, XA_CARDINAL, &type, &nFormat,
                           &nItems, &nAfter, &pData) == Success &&
        pData != nullptr) {
        if (nFormat == 32 && nItems == 1) {
            nPid = *reinterpret_cast<long*>(pData);
        }
        XFree(pData);
    }
    return nPid;
}

std::string WindowName(Display* pDisplay, Window window) {
    std::string strName = "-";
    XTextProperty text{};
    if (XGetWMName(pDisplay, window, &text) && text.value != nullptr) {
        char** ppList = nullptr;
        int nCount = 0;
        if (Xutf8TextPropertyToTextList(pDisplay, &text, &ppList, &nCount) == Success &&
            nCount > 0) {
            strName = std::string("\"") + ppList[0] + "\"";
        }
        if (ppList != nullptr) {
            XFreeStringList(ppList);
        }
        XFree(text.value);
    }
    XClassHint hint{};
    if (XGetClassHint(pDisplay, window, &hint)) {
        strName += std::string(" class ") + (hint.res_class ? hint.res_class : "-");
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return strName;
}

// The viewable windows of process nPid. A window that is not viewable has no viewable
// descendant, so only viewable branches are searched.
void FindViewable(Display* pDisplay, Window window, long nPid, std::vector<Window>& arrFound) {
    for (Window child : Children(pDisplay, window)) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(pDisplay, child, &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        if (WindowPid(pDisplay, child) == nPid) {
            arrFound.push_back(child);
        }
        FindViewable(pDisplay, child, nPid, arrFound);
    }
}

// Waits up to nMs for an event; false on a timeout or a stop signal.
bool WaitForEvent(Display* pDisplay, int nMs) {
    if (XPending(pDisplay) > 0) {
        return true;
    }
    pollfd fd{ConnectionNumber(pDisplay), POLLIN, 0};
    return poll(&fd, 1, nMs) > 0 && !g_bStop;
}

void PrintMemory(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::map<std::string, long> mapKb;
    std::string strLine;
    while (std::getline(file, strLine)) {
        char szKey[64] = {};
        long nKb = 0;
        if (std::sscanf(strLine.c_str(), "%63s %ld kB", szKey, &nKb) == 2) {
            mapKb[szKey] = nKb;
        }
    }
    if (!mapKb.contains("Pss:")) {
        std::printf("memory - - - -\n");
        return;
    }
    std::printf("memory %ld %ld %ld %ld\n", mapKb["Pss:"], mapKb["Anonymous:"], mapKb["Pss_Anon:"],
                mapKb["Rss:"]);
}

// Ends the program politely, then for sure.
void EndProgram(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int Start(int nHoldMs, char** argv) {
    auto pDisplay = OpenDisplay();
    Display* pDpy = pDisplay.get();
    const Window root = DefaultRootWindow(pDpy);
    WatchSubtree(pDpy, root);
    XSync(pDpy, False);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
        std::perror("side_by_side_probe: spawn");
        return 1;
    }
    auto elapsedMs = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    bool bFound = false;
    while (!bFound && !g_bStop && elapsedMs() < 20000) {
        // A missed event costs at most this long: the tree is searched anyway after it.
        const bool bEvent = WaitForEvent(pDpy, 100);
        const double fMs = elapsedMs();
        bool bMapped = !bEvent;
        while (XPending(pDpy) > 0) {
            XEvent event{};
            XNextEvent(pDpy, &event);
            if (event.type == CreateNotify) {
                WatchSubtree(pDpy, event.xcreatewindow.window);
            } else if (event.type == ReparentNotify) {
                WatchSubtree(pDpy, event.xreparent.window);
            } else if (event.type == MapNotify) {
                bMapped = true;
            }
        }
        if (!bMapped) {
            continue;
        }
        std::vector<Window> arrFound;
        FindViewable(pDpy, root, pid, arrFound);
        if (!arrFound.empty()) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(pDpy, arrFound.front(), &attributes);
            std::printf("viewable %.1f 0x%lx %dx%d %s\n", fMs, arrFound.front(), attributes.width,
                        attributes.height, WindowName(pDpy, arrFound.front()).c_str());
            std::fflush(stdout);
            bFound = true;
        }
    }
    if (!bFound) {
        std::fprintf(stderr, "side_by_side_probe: no window of the program became viewable\n");
        EndProgram(pid);
        return 1;
    }
    if (nHoldMs > 0) {
        while (!g_bStop && elapsedMs() < nHoldMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        PrintMemory(pid);
    }
    EndProgram(pid);
    return 0;
}

int WatchDamage(long nPid) {
    auto pDisplay = OpenDisplay();
    Display* pDpy = pDisplay.get();
    int nEventBase = 0, nErrorBase = 0;
    if (!XDamageQueryExtension(pDpy, &nEventBase, &nErrorBase)) {
        std::fprintf(stderr, "side_by_side_probe: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::vector<Window> arrWindows;
    FindViewable(pDpy, DefaultRootWindow(pDpy), nPid, arrWindows);
    if (arrWindows.empty()) {
        std::fprintf(stderr, "side_by_side_probe: process %ld has no viewable window\n", nPid);
        return 1;
    }
    std::vector<Damage> arrDamage;
    for (Window window : arrWindows) {
        arrDamage.push_back(XDamageCreate(pDpy, window, XDamageReportNonEmpty));
    }
    XSync(pDpy, False);
    std::printf("watching %zu\n", arrWindows.size());
    std::fflush(stdout);
    while (!g_bStop) {
        if (!WaitForEvent(pDpy, 200)) {
            continue;
        }
        const long long nNow = EpochMicroseconds();
        bool bDamaged = false;
        while (XPending(pDpy) > 0) {
            XEvent event{};
            XNextEvent(pDpy, &event);
            if (event.type == nEventBase + XDamageNotify) {
                // Emptied again, so that the next drawing reports anew.
                XDamageSubtract(pDpy, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None,
                                None);
                bDamaged = true;
            }
        }
        if (bDamaged) {
            std::printf("%lld\n", nNow);
            std::fflush(stdout);
        }
    }
    return 0;
}

int Cpu(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        clockid_t clock = 0;
        timespec used{};
        const pid_t pid = static_cast<pid_t>(std::atol(argv[i]));
        if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
            std::printf("%s-", i > 0 ? " " : "");
            continue;
        }
        std::printf("%s%lld", i > 0 ? " " : "",
                    static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec);
    }
    std::printf("\n");
    return 0;
}

struct ThreadLook {
    std::string strName;
    long long nFirst = 0;
    long long nLast = 0;
};

// The voluntary context switches of each thread of process pid so far, into threads; a thread
// not seen before is taken to have begun since the first look, unless this is the first.
void LookAtThreads(pid_t pid, bool bFirst, std::map<pid_t, ThreadLook>& threads) {
    const std::string strTasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* pDir = opendir(strTasks.c_str());
    if (!pDir) {
        return;
    }
    while (const dirent* pEntry = readdir(pDir)) {
        if (pEntry->d_name[0] == '.') {
            continue;
        }
        std::ifstream status(strTasks + "/" + pEntry->d_name + "/status");
        std::string strLine, strName;
        long long nSwitches = -1;
        while (std::getline(status, strLine)) {
            if (strLine.rfind("Name:", 0) == 0) {
                strName = strLine.substr(strLine.find_first_not_of(" \t", 5));
            } else if (strLine.rfind("voluntary_ctxt_switches:", 0) == 0) {
                nSwitches = std::atoll(strLine.c_str() + 24);
            }
        }
        if (nSwitches < 0) {
            continue;  // ended while being read
        }
        const pid_t tid = static_cast<pid_t>(std::atol(pEntry->d_name));
        auto [it, bNew] = threads.try_emplace(tid);
        if (bNew) {
            // One word, for the shell that reads the lines.
            std::replace(strName.begin(), strName.end(), ' ', '_');
            it->second.strName = strName;
            it->second.nFirst = bFirst ? nSwitches : 0;
        }
        it->second.nLast = nSwitches;
    }
    closedir(pDir);
}

int Wakeups(int nMs, int argc, char** argv) {
    std::vector<pid_t> pids;
    for (int i = 0; i < argc; ++i) {
        pids.push_back(static_cast<pid_t>(std::atol(argv[i])));
    }
    std::vector<std::map<pid_t, ThreadLook>> threads(pids.size());
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(nMs);
    for (bool bFirst = true;; bFirst = false) {
        for (size_t i = 0; i < pids.size(); ++i) {
            LookAtThreads(pids[i], bFirst, threads[i]);
        }
        if (g_bStop || std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_until(
            std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(100)));
    }
    for (size_t i = 0; i < pids.size(); ++i) {
        long long nTotal = 0;
        for (const auto& [tid, look] : threads[i]) {
            nTotal += look.nLast - look.nFirst;
        }
        std::printf("%s%lld", i > 0 ? " " : "", nTotal);
    }
    std::printf("\n");
    for (size_t i = 0; i < pids.size(); ++i) {
        for (const auto& [tid, look] : threads[i]) {
            if (look.nLast > look.nFirst) {
                std::printf("thread %d %s %lld\n", static_cast<int>(pids[i]), look.strName.c_str(),
                            look.nLast - look.nFirst);
            }
        }
    }
    return 0;
}

// The icons' strip: one square per icon, left to right.
class CTray {
  public:
    explicit CTray(Display* pDisplay) : m_pDisplay(pDisplay) {}

    bool Claim() {
        const int nScreen = DefaultScreen(m_pDisplay);
        const Window root = RootWindow(m_pDisplay, nScreen);
        const std::string strSelection = "_NET_SYSTEM_TRAY_S" + std::to_string(nScreen);
        m_selection = XInternAtom(m_pDisplay, strSelection.c_str(), False);
        m_opcode = XInternAtom(m_pDisplay, "_NET_SYSTEM_TRAY_OPCODE", False);
        m_xembed = XInternAtom(m_pDisplay, "_XEMBED", False);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(m_pDisplay, nScreen);
        m_window = XCreateWindow(m_pDisplay, root, DisplayWidth(m_pDisplay, nScreen) - kWidth, 0,
                                 kWidth, kIconSize, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
        XSelectInput(m_pDisplay, m_window, SubstructureNotifyMask);
        const long nHorizontal = 0;
        XChangeProperty(m_pDisplay, m_window,
                        XInternAtom(m_pDisplay, "_NET_SYSTEM_TRAY_ORIENTATION", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&nHorizontal),
                        1);
        const long nVisual =
            static_cast<long>(XVisualIDFromVisual(DefaultVisual(m_pDisplay, nScreen)));
        XChangeProperty(m_pDisplay, m_window,
                        XInternAtom(m_pDisplay, "_NET_SYSTEM_TRAY_VISUAL", False), XA_VISUALID, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&nVisual), 1);
        XMapRaised(m_pDisplay, m_window);
        XSetSelectionOwner(m_pDisplay, m_selection, m_window, CurrentTime);
        if (XGetSelectionOwner(m_pDisplay, m_selection) != m_window) {
            return false;
        }
        // Clients that started before us learn of the tray from this.
        XClientMessageEvent manager{};
        manager.type = ClientMessage;
        manager.window = root;
        manager.message_type = XInternAtom(m_pDisplay, "MANAGER", False);
        manager.format = 32;
        manager.data.l[0] = CurrentTime;
        manager.data.l[1] = static_cast<long>(m_selection);
        manager.data.l[2] = static_cast<long>(m_window);
        XSendEvent(m_pDisplay, root, False, StructureNotifyMask,
                   reinterpret_cast<XEvent*>(&manager));
        XSync(m_pDisplay, False);
        return true;
    }

    void Serve() {
        while (!g_bStop) {
            if (!WaitForEvent(m_pDisplay, 200)) {
                continue;
            }
            while (XPending(m_pDisplay) > 0) {
                XEvent event{};
                XNextEvent(m_pDisplay, &event);
                if (event.type == ClientMessage && event.xclient.message_type == m_opcode &&
                    event.xclient.data.l[1] == kRequestDock) {
                    Dock(static_cast<Window>(event.xclient.data.l[2]));
                } else if (event.type == DestroyNotify) {
                    Undock(event.xdestroywindow.window);
                } else if (event.type == ReparentNotify && event.xreparent.parent != m_window) {
                    // Taken back by its program; our own docking reports here too.
                    Undock(event.xreparent.window);
                }
            }
        }
    }

  private:
    static constexpr int kIconSize = 22;
    static constexpr int kWidth = 10 * kIconSize;
    static constexpr long kRequestDock = 0;
    static constexpr long kEmbeddedNotify = 0;

    void Dock(Window icon) {
        for (Window docked : m_arrIcons) {
            if (docked == icon) {
                return;
            }
        }
        const int nX = static_cast<int>(m_arrIcons.size()) * kIconSize;
        m_arrIcons.push_back(icon);
        XReparentWindow(m_pDisplay, icon, m_window, nX, 0);
        XResizeWindow(m_pDisplay, icon, kIconSize, kIconSize);
        XClientMessageEvent notify{};
        notify.type = ClientMessage;
        notify.window = icon;
        notify.message_type = m_xembed;
        notify.format = 32;
        notify.data.l[0] = CurrentTime;
        notify.data.l[1] = kEmbeddedNotify;
        notify.data.l[3] = static_cast<long>(m_window);
        XSendEvent(m_pDisplay, icon, False, NoEventMask, reinterpret_cast<XEvent*>(&notify));
        XMapWindow(m_pDisplay, icon);
        XFlush(m_pDisplay);
    }

    void Undock(Window icon) { std::erase(m_arrIcons, icon); }

    Display* m_pDisplay;
    Window m_window = 0;
    Atom m_selection = 0;
    Atom m_opcode = 0;
    Atom m_xembed = 0;
    std::vector<Window> m_arrIcons;
};

int Tray() {
    auto pDisplay = OpenDisplay();
    CTray tray(pDisplay.get());
    if (!tray.Claim()) {
        std::fprintf(stderr, "side_by_side_probe: another program owns the system tray\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    tray.Serve();
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: side_by_side_probe tray\n"
                 "       side_by_side_probe start HOLD_MS -- PROGRAM [ARGS...]\n"
                 "       side_by_side_probe damage PID\n"
                 "       side_by_side_probe cpu PID...\n"
                 "       side_by_side_probe wakeups MS PID...\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    if (argc < 2) {
        return Usage();
    }
    const std::string strCommand = argv[1];
    if (strCommand == "tray" && argc == 2) {
        return Tray();
    }
    if (strCommand == "start" && argc >= 5 && std::strcmp(argv[3], "--") == 0) {
        return Start(std::atoi(argv[2]), argv + 4);
    }
    if (strCommand == "damage" && argc == 3) {
        return WatchDamage(std::atol(argv[2]));
    }
    if (strCommand == "cpu" && argc >= 3) {
        return Cpu(argc - 2, argv + 2);
    }
    if (strCommand == "wakeups" && argc >= 4) {
        return Wakeups(std::atoi(argv[2]), argc - 3, argv + 3);
    }
    return Usage();
}
