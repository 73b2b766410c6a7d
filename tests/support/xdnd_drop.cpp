// xdnd_drop WINDOW PATH: drops the file PATH onto X11 window WINDOW (its id)
// as a file manager does, through the XDND protocol (version 5): Enter with
// text/uri-list, Position, Drop, then the file:// URI handed over as the
// XdndSelection, until the target sends XdndFinished. Exit code 0 when the
// target took the drop, 1 when it refused it or did not answer in 5 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Atom numbers are handed out by the X server at run time, so they are looked up per connection.
// The aggregate initializer in main fills these members by position, so both lists must keep the
// same order.
struct Atoms {
  Atom aware, enter, position, status, drop, finished, selection, action_copy, uri_list;
};

// Format 32 data travels in C longs even where long is 64 bits wide. The flush matters because
// XSendEvent only queues the request in Xlib's output buffer.
void Send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

// The next event, or false after the deadline.
bool NextEvent(Display* display, std::chrono::steady_clock::time_point deadline, XEvent* event) {
  // The Xlib queue is checked before poll, because events already read off the socket would not
  // wake it. Whatever ends the poll, the loop checks the queue and the clock again.
  while (XPending(display) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This also keeps a negative timeout from poll, which would then wait forever.
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  XNextEvent(display, event);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xdnd_drop WINDOW PATH\n");
    // Code 2 keeps usage and display errors apart from a refused or unanswered drop.
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xdnd_drop: no display\n");
    return 2;
  }
  // Base 0 accepts decimal and hex ids alike: 0x1400003 and 20971523 name the same window.
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const std::string uri = std::string("file://") + argv[2] + "\r\n";
  const Atoms atoms{
      XInternAtom(display, "XdndAware", False),     XInternAtom(display, "XdndEnter", False),
      XInternAtom(display, "XdndPosition", False),  XInternAtom(display, "XdndStatus", False),
      XInternAtom(display, "XdndDrop", False),      XInternAtom(display, "XdndFinished", False),
      XInternAtom(display, "XdndSelection", False), XInternAtom(display, "XdndActionCopy", False),
      XInternAtom(display, "text/uri-list", False)};
  // Never mapped; it only owns the selection and gives the target an address for its replies.
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  // Ownership comes before Enter, so the target can request the data at any point of the drag.
  XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

  // Over the middle of the target, in root coordinates.
  XWindowAttributes attributes;
  XGetWindowAttributes(display, target, &attributes);
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &root_x, &root_y, &child);

  const long from = static_cast<long>(source);
  // The top byte carries the protocol version; the clear low bit says the types fit in the last
  // three slots.
  Send(display, target, atoms.enter, from, 5L << 24, static_cast<long>(atoms.uri_list), 0, 0);
  // Root x goes in the high 16 bits and y in the low ones: (500, 350) is sent as 32768350.
  Send(display, target, atoms.position, from, 0, (long{root_x} << 16) | root_y, CurrentTime,
       static_cast<long>(atoms.action_copy));
  // One deadline covers the whole exchange; events do not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool dropped = false;
  XEvent event;
  while (NextEvent(display, deadline, &event)) {
    // The dropped flag keeps a repeated status from sending a second Drop.
    if (event.type == ClientMessage && event.xclient.message_type == atoms.status && !dropped) {
      if ((event.xclient.data.l[1] & 1) == 0) {
        std::fprintf(stderr, "xdnd_drop: the window does not accept the drop\n");
        return 1;
      }
      Send(display, target, atoms.drop, from, 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = display;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      // None tells the requestor the conversion was refused, which is the answer for any type but
      // text/uri-list.
      reply.xselection.property = None;
      if (request.target == atoms.uri_list) {
        // The data must be in place before the notify goes out, since the requestor reads the
        // property on receiving it.
        XChangeProperty(display, request.requestor, request.property, atoms.uri_list, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(uri.data()),
                        static_cast<int>(uri.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
      XCloseDisplay(display);
      return 0;
    }
  }
  // Reached when time runs out, either before a status or after a Drop that was never finished.
  std::fprintf(stderr, "xdnd_drop: no answer from window 0x%lx\n", target);
  return 1;
}
