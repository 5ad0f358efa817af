// The CLIPBOARD selection read over a connection of our own: a request to convert the selection
// into a property of a hidden window, the owner's answer awaited with a deadline, large answers
// taken piece by piece (INCR). The connection and window are made at the first read and kept.
#include "platform/clipboard/clipboard_source.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace qbx::clipboard {

namespace {

// An answer larger than this is refused rather than held in memory.
constexpr std::size_t kMaxAnswerBytes = 64u << 20;
// Requests take turns over this many properties, so that an answer that comes too late for its
// request lands where the next requests do not look.
constexpr int kAnswerProperties = 8;

using Clock = std::chrono::steady_clock;

// XCB hands out replies and events allocated with malloc, so they must be released with free
// rather than delete.
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// One connection and one window serve every read. The current property and the timeout flag
// describe a single request, so conversions must run one after another.
class SelectionConnection final {
 public:
  SelectionConnection() {
    connection_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object still has to be
    // disconnected.
    if (xcb_connection_has_error(connection_)) {
      xcb_disconnect(connection_);
      connection_ = nullptr;
      return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // Without this mask the server would not report new property values, and TakeIncrementally
    // would wait in vain.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never mapped; it serves as the address for answers and the holder of their
    // properties.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    clipboard_ = Atom("CLIPBOARD");
    for (int i = 0; i < kAnswerProperties; ++i)
      properties_[i] = Atom("QBX_CLIPBOARD_DATA_" + std::to_string(i));
    incr_ = Atom("INCR");
  }
  ~SelectionConnection() {
    if (connection_) xcb_disconnect(connection_);
  }
  SelectionConnection(const SelectionConnection&) = delete;
  SelectionConnection& operator=(const SelectionConnection&) = delete;

  bool Usable() const { return connection_ && !xcb_connection_has_error(connection_); }
  bool TimedOut() const { return timedOut_; }

  // The server itself answers this, so an owner that hangs does not delay it.
  bool HasOwner() {
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    return owner && owner->owner != XCB_NONE;
  }

  // The 0 passed to xcb_intern_atom creates a missing atom, so XCB_NONE here means the request
  // failed. Failures are not stored and can be tried again.
  xcb_atom_t Atom(const std::string& name) {
    if (const auto found = atoms_.find(name); found != atoms_.end()) return found->second;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    if (atom != XCB_NONE) atoms_[name] = atom;
    return atom;
  }

  // All requests are sent before the first reply is read, which costs about one round trip instead
  // of one for each atom. Atoms whose name cannot be had are left out, so the result may be
  // shorter than the input.
  std::vector<std::string> AtomNames(const std::vector<xcb_atom_t>& atoms) {
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (const xcb_atom_t atom : atoms) cookies.push_back(xcb_get_atom_name(connection_, atom));
    std::vector<std::string> names;
    for (const auto cookie : cookies) {
      Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection_, cookie, nullptr));
      if (!reply) continue;
      names.emplace_back(xcb_get_atom_name_name(reply.get()),
                         static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
  }

  // The owner's answer for `target` as bytes, with the type it came in. Nothing when refused or
  // not answered in time (then TimedOut()).
  std::optional<std::string> Convert(xcb_atom_t target, int timeoutMs, xcb_atom_t* type) {
    timedOut_ = false;
    // A notice left over from an earlier request must not be taken for the answer to this one.
    DropPendingEvents();
    property_ = properties_[turn_];
    // After property 7 comes (7 + 1) % 8 = 0, so a property is reused only after eight requests;
    // deleting it below clears whatever a late answer left there.
    turn_ = (turn_ + 1) % kAnswerProperties;
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    // XCB buffers requests; without the flush the wait could run out before the owner was even
    // asked.
    xcb_flush(connection_);
    Reply<xcb_generic_event_t> notice = WaitFor(
        [&](const xcb_generic_event_t* event) {
          // The mask strips the top bit, which marks events sent by another client, as a selection
          // owner's notice is.
          if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
          const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
          return n->requestor == window_ && n->selection == clipboard_ && n->target == target &&
                 (n->property == property_ || n->property == XCB_NONE);
        },
        timeoutMs);
    if (!notice) return std::nullopt;
    // A notice without a property is a refusal. WaitFor accepts it as well, so a refusal ends the
    // wait at once and does not count as a timeout.
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notice.get())->property == XCB_NONE)
      return std::nullopt;
    std::string bytes;
    xcb_atom_t answerType = XCB_NONE;
    if (!TakeProperty(bytes, answerType)) return std::nullopt;
    // With INCR the property held only a size hint, which is discarded. TakeProperty has already
    // deleted it, and that is the owner's signal to write the first piece. The event raised by
    // writing the hint came before the notice, so WaitFor has dropped it and it is not mistaken
    // for a piece.
    if (answerType == incr_) {
      bytes.clear();
      if (!TakeIncrementally(bytes, timeoutMs, answerType)) return std::nullopt;
    }
    if (type) *type = answerType;
    return bytes;
  }

 private:
  void DropPendingEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  // Returns the first event that matches and frees those before it. The deadline is fixed at the
  // start, so unrelated events do not prolong the wait. A lost connection also gives null, but
  // only an expired deadline sets timedOut_.
  template <typename Predicate>
  Reply<xcb_generic_event_t> WaitFor(Predicate matches, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // The queue is emptied before polling because XCB may already have read events off the
      // socket, which would then not show as readable.
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if (matches(event)) return Reply<xcb_generic_event_t>(event);
        std::free(event);
      }
      if (xcb_connection_has_error(connection_)) return nullptr;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // The remainder is cut to whole milliseconds, so 0.4 ms left counts as expired.
      if (left <= 0) {
        timedOut_ = true;
        return nullptr;
      }
      pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&descriptor, 1, static_cast<int>(left));
    }
  }

  // Reads and deletes the property (deleting tells an incremental owner to send the next piece).
  bool TakeProperty(std::string& bytes, xcb_atom_t& type) {
    // The length is asked for in units of four bytes: 64 MiB is 16777216 units. Bytes remaining
    // after that mean the answer exceeds the limit, and it is refused.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         kMaxAnswerBytes / 4),
        nullptr));
    if (!reply || reply->bytes_after > 0) return false;
    type = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    // The limit covers the pieces together: 60 MiB already held plus a piece of 5 MiB is refused.
    if (bytes.size() + static_cast<std::size_t>(length) > kMaxAnswerBytes) return false;
    bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                 static_cast<std::size_t>(length));
    return true;
  }

  // Each piece gets the full timeout anew, so a large answer may take longer in total as long as
  // it keeps coming. Pieces of 4 and 3 bytes followed by an empty one give sizes 4, 7 and 7, and
  // the unchanged size ends the loop.
  bool TakeIncrementally(std::string& bytes, int timeoutMs, xcb_atom_t& type) {
    for (;;) {
      Reply<xcb_generic_event_t> piece = WaitFor(
          [&](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
            const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Our own deletion of the property raises an event as well; asking for the new-value
            // state skips it.
            return n->window == window_ && n->atom == property_ &&
                   n->state == XCB_PROPERTY_NEW_VALUE;
          },
          timeoutMs);
      if (!piece) return false;
      const std::size_t before = bytes.size();
      if (!TakeProperty(bytes, type)) return false;
      if (bytes.size() == before) return true;  // the empty piece ends the answer
    }
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t properties_[kAnswerProperties] = {};
  int turn_ = 0;
  xcb_atom_t property_ = XCB_NONE;  // the current request's
  xcb_atom_t incr_ = XCB_NONE;
  std::map<std::string, xcb_atom_t> atoms_;
  bool timedOut_ = false;
};

// Made once and never closed. If the connection breaks later it is not replaced: this gives null
// from then on, and CurrentClipboardSource turns to Qt's clipboard.
SelectionConnection* SharedConnection() {
  static auto* connection = new SelectionConnection;
  return connection->Usable() ? connection : nullptr;
}

// Borrows the shared connection. A new source is made at each opening, so an owner that was given
// up on gets another chance when the clipboard is next opened.
class XcbSource final : public ClipboardSource {
 public:
  XcbSource(SelectionConnection& connection, int timeoutMs)
      : connection_(connection), timeoutMs_(timeoutMs) {}

  std::vector<std::string> Types() override {
    if (!connection_.HasOwner()) return {};
    xcb_atom_t type = XCB_NONE;
    const std::optional<std::string> answer =
        connection_.Convert(connection_.Atom("TARGETS"), timeoutMs_, &type);
    // Taken right after the conversion, because the next Convert resets the flag. If even the list
    // of types timed out, Read asks for nothing further.
    unanswered_ = connection_.TimedOut();
    if (!answer || type != XCB_ATOM_ATOM) return {};
    // Division drops an incomplete last atom: 10 bytes give 2 atoms of 4. The bytes are copied out
    // because a string's buffer is not an array of atoms.
    std::vector<xcb_atom_t> atoms(answer->size() / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), answer->data(), atoms.size() * sizeof(xcb_atom_t));
    return connection_.AtomNames(atoms);
  }

  // An owner that let one request go unanswered is not asked again while the clipboard is
  // open: a read costs one bounded wait, not one for each type tried.
  std::optional<std::string> Read(const std::string& type) override {
    const xcb_atom_t target = connection_.Atom(type);
    if (target == XCB_NONE || unanswered_) return std::nullopt;
    std::optional<std::string> answer = connection_.Convert(target, timeoutMs_, nullptr);
    unanswered_ = connection_.TimedOut();
    return answer;
  }

 private:
  SelectionConnection& connection_;
  int timeoutMs_;
  bool unanswered_ = false;
};

}  // namespace

std::unique_ptr<ClipboardSource> XcbClipboardSource(int timeoutMs) {
  SelectionConnection* connection = SharedConnection();
  if (!connection) return nullptr;
  return std::make_unique<XcbSource>(*connection, timeoutMs);
}

}  // namespace qbx::clipboard
