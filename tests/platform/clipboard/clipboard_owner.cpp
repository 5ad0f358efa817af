// Another X client that owns the CLIPBOARD selection, for the clipboard tests. Each line on stdin
// is a command; each answers one line on stdout once it is done:
//   text TEXT            owns the clipboard with TEXT as plain text (UTF8_STRING, the
//                        text/plain types, STRING); \n, \r and \\ in TEXT stand for a line
//                        feed, a carriage return and a backslash; "ok"
//   html FILE ADDRESS    owns it with FILE's bytes as text/html, ADDRESS as
//                        chromium/x-source-url and "plain" as text; "ok"
//   big N                owns it with N bytes of "x" as text, sent in pieces (INCR); "ok"
//   hang                 owns it and never answers a request; "ok"
//   late MS TEXT         owns it with TEXT, answering requests for the text MS ms late (with
//                        this TEXT, even when another copy came meanwhile); "ok"
//   burst N PREFIX       owns it N times in a row with PREFIX1 ... PREFIXN, each time waiting
//                        until a reader has taken the text (at most 10 s); "served K"
//   flood N PREFIX       owns it N times in a row as fast as it can, waiting for nobody; "ok"
// Each ownership alternates between two windows of its own, so every copy is a change of owner.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

xcb_connection_t* connection;
xcb_window_t windows[2];
int current = 0;
std::map<std::string, xcb_atom_t> atoms;

xcb_atom_t Atom(const std::string& name) {
  if (auto found = atoms.find(name); found != atoms.end()) return found->second;
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr);
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atoms[name] = atom;
}

struct Offer {
  std::map<std::string, std::string> types;  // target name -> bytes
  bool hang = false;
  int lateMs = 0;
  int served = 0;  // answers with text given for this offer
};
Offer offer;

// Requests answered later, with the offer they were made to.
struct LateAnswer {
  xcb_selection_request_event_t request;
  Offer offer;
  std::chrono::steady_clock::time_point due;
};
std::vector<LateAnswer> lateAnswers;

// A large answer on its way to a requestor, piece by piece.
struct Transfer {
  xcb_window_t requestor;
  xcb_atom_t property;
  xcb_atom_t type;
  std::string bytes;
  std::size_t sent = 0;
  bool done = false;
};
std::vector<Transfer> transfers;

void Own(Offer next) {
  offer = std::move(next);
  current = 1 - current;
  xcb_set_selection_owner(connection, windows[current], Atom("CLIPBOARD"), XCB_CURRENT_TIME);
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, Atom("CLIPBOARD")), nullptr);
  std::free(owner);
}

Offer TextOffer(const std::string& text) {
  Offer o;
  for (const char* type : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"})
    o.types[type] = text;
  return o;
}

void Answer(const xcb_selection_request_event_t& request, Offer& offer) {
  xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
  bool given = false;
  if (request.target == Atom("TARGETS")) {
    std::vector<xcb_atom_t> list{Atom("TARGETS")};
    for (const auto& [name, bytes] : offer.types) list.push_back(Atom(name));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(list.size()), list.data());
    given = true;
  } else {
    for (const auto& [name, bytes] : offer.types) {
      if (Atom(name) != request.target) continue;
      const xcb_atom_t type = name == "STRING" ? xcb_atom_t{XCB_ATOM_STRING} : request.target;
      if (bytes.size() > kPieceBytes) {
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
        const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            Atom("INCR"), 32, 1, &size);
        transfers.push_back({request.requestor, property, type, bytes});
      } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type,
                            8, static_cast<std::uint32_t>(bytes.size()), bytes.data());
      }
      if (name != "text/html" && name != "chromium/x-source-url") ++offer.served;
      given = true;
    }
  }
  xcb_selection_notify_event_t notice{};
  notice.response_type = XCB_SELECTION_NOTIFY;
  notice.time = request.time;
  notice.requestor = request.requestor;
  notice.selection = request.selection;
  notice.target = request.target;
  notice.property = given ? property : XCB_NONE;
  xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notice));
}

void NextPiece(const xcb_property_notify_event_t& event) {
  for (Transfer& t : transfers) {
    if (t.done || t.requestor != event.window || t.property != event.atom ||
        event.state != XCB_PROPERTY_DELETE)
      continue;
    const std::size_t length = std::min(kPieceBytes, t.bytes.size() - t.sent);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8,
                        static_cast<std::uint32_t>(length), t.bytes.data() + t.sent);
    t.sent += length;
    if (length == 0) t.done = true;
  }
}

void AnswerDueLateRequests() {
  const auto now = std::chrono::steady_clock::now();
  for (auto it = lateAnswers.begin(); it != lateAnswers.end();) {
    if (it->due > now) {
      ++it;
      continue;
    }
    Answer(it->request, it->offer);
    it = lateAnswers.erase(it);
  }
}

void HandleEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    switch (event->response_type & 0x7f) {
      case XCB_SELECTION_REQUEST: {
        const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
        if (offer.hang) break;
        if (offer.lateMs > 0 && request.target != Atom("TARGETS")) {
          lateAnswers.push_back({request, offer,
                                 std::chrono::steady_clock::now() +
                                     std::chrono::milliseconds(offer.lateMs)});
          break;
        }
        Answer(request, offer);
        break;
      }
      case XCB_PROPERTY_NOTIFY:
        NextPiece(*reinterpret_cast<xcb_property_notify_event_t*>(event));
        break;
      default:
        break;
    }
    std::free(event);
  }
  AnswerDueLateRequests();
  xcb_flush(connection);
}

void WaitForX(int milliseconds) {
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  ::poll(&descriptor, 1, milliseconds);
  HandleEvents();
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

void Reply(const std::string& line) {
  std::cout << line << std::endl;
}

void Run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "text") {
    Own(TextOffer(Unescaped(line.size() > 5 ? line.substr(5) : "")));
    Reply("ok");
  } else if (command == "html") {
    std::string file, address;
    words >> file >> address;
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Offer o = TextOffer("plain");
    o.types["text/html"] = bytes.str();
    o.types["chromium/x-source-url"] = address;
    Own(std::move(o));
    Reply("ok");
  } else if (command == "big") {
    std::size_t size = 0;
    words >> size;
    Own(TextOffer(std::string(size, 'x')));
    Reply("ok");
  } else if (command == "late") {
    int ms = 0;
    words >> ms;
    std::string text;
    std::getline(words, text);
    Offer o = TextOffer(text.empty() ? text : text.substr(1));
    o.lateMs = ms;
    Own(std::move(o));
    Reply("ok");
  } else if (command == "hang") {
    Offer o = TextOffer("never given");
    o.hang = true;
    Own(std::move(o));
    Reply("ok");
  } else if (command == "burst" || command == "flood") {
    int count = 0;
    std::string prefix;
    words >> count >> prefix;
    int served = 0;
    for (int i = 1; i <= count; ++i) {
      Own(TextOffer(prefix + std::to_string(i)));
      xcb_flush(connection);
      if (command == "flood") {
        HandleEvents();
        continue;
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (offer.served == 0 && std::chrono::steady_clock::now() < deadline) WaitForX(20);
      if (offer.served > 0) ++served;
    }
    Reply(command == "flood" ? "ok" : "served " + std::to_string(served));
  } else {
    Reply("unknown");
  }
}

}  // namespace

int main() {
  connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 2;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  for (xcb_window_t& window : windows) {
    window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  }
  xcb_flush(connection);
  std::string pending;
  for (;;) {
    pollfd descriptors[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
    ::poll(descriptors, 2, lateAnswers.empty() ? 100 : 5);
    HandleEvents();
    if (descriptors[0].revents & (POLLIN | POLLHUP)) {
      char buffer[4096];
      const ssize_t got = ::read(0, buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      std::size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        Run(line);
      }
    }
  }
  xcb_disconnect(connection);
  return 0;
}
