// Bringing a tool's window to the front on X11, best effort: the window
// manager is asked to activate the first client window whose _NET_WM_PID
// is the tool's process. libX11 is loaded at run time, so the program
// neither links it nor needs it elsewhere (offscreen, Wayland).
#include "ui/tool_buttons_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace vesk {

namespace {

struct TXlib {
  void* lib = nullptr;
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**) = nullptr;
  int (*Free)(void*) = nullptr;
  Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*RaiseWindow)(Display*, Window) = nullptr;
  int (*Flush)(Display*) = nullptr;

  bool Load() {
    if (lib) return true;
    lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return false;
    auto sym = [this](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)); };
    sym(OpenDisplay, "XOpenDisplay");
    sym(CloseDisplay, "XCloseDisplay");
    sym(InternAtom, "XInternAtom");
    sym(GetWindowProperty, "XGetWindowProperty");
    sym(Free, "XFree");
    sym(SendEvent, "XSendEvent");
    sym(RaiseWindow, "XRaiseWindow");
    sym(Flush, "XFlush");
    return OpenDisplay && CloseDisplay && InternAtom && GetWindowProperty && Free && SendEvent && RaiseWindow && Flush;
  }
};

TXlib& Xlib() {
  static TXlib x;
  return x;
}

// The property as a list of 32-bit items (longs in Xlib's format 32).
std::vector<unsigned long> Property(TXlib& x, Display* d, Window w, Atom prop, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (x.GetWindowProperty(d, w, prop, 0, 4096, False, type, &actual, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data) x.Free(data);
  return out;
}

}  // namespace

bool BringProcessWindowToFront(int64_t pid) {
  if (pid <= 0) return false;
  TXlib& x = Xlib();
  if (!x.Load()) return false;
  Display* d = x.OpenDisplay(nullptr);
  if (!d) return false;
  bool done = false;
  Window root = DefaultRootWindow(d);
  Atom clients = x.InternAtom(d, "_NET_CLIENT_LIST", True);
  Atom wmPid = x.InternAtom(d, "_NET_WM_PID", True);
  if (clients != None && wmPid != None) {
    for (unsigned long w : Property(x, d, root, clients, XA_WINDOW)) {
      std::vector<unsigned long> p = Property(x, d, w, wmPid, XA_CARDINAL);
      if (p.empty() || static_cast<int64_t>(p[0]) != pid) continue;
      XEvent e;
      std::memset(&e, 0, sizeof e);
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = x.InternAtom(d, "_NET_ACTIVE_WINDOW", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = 2;  // a request from a pager-like program
      e.xclient.data.l[1] = CurrentTime;
      x.SendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
      x.RaiseWindow(d, w);
      x.Flush(d);
      done = true;
      break;
    }
  }
  x.CloseDisplay(d);
  return done;
}

}  // namespace vesk
