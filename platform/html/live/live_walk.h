// The values a walk over a collection reads of its elements, fetched for all of them in one script:
// a walk over a page of a thousand images then waits for the page a few times instead of a few
// thousand times. What the walk reads is the page as it was at one moment, when the first of
// these values was asked for; a new collection reads the page anew.
#pragma once

#include "platform/html/live/live_bridge.h"

#include <QVariant>

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qbx::live {

// The values of the element kinds' own interfaces.
enum class WalkValue { Source, Width, Height, ClassId };

// The script expression of the value over the element `e`.
const char* ExpressionOf(WalkValue value);

class CollectionWalk {
 public:
  CollectionWalk(LiveTarget target, const std::vector<ElementHandle>& elements);
  // Sends the style changes queued through the walk's elements to the page.
  ~CollectionWalk();
  CollectionWalk(const CollectionWalk&) = delete;
  CollectionWalk& operator=(const CollectionWalk&) = delete;

  // What the page answered for the element's value at the walk's moment (none for no answer),
  // or, outside, none when the walk cannot tell: a value its kind of element does not read, an
  // element not in the collection, or a page that did not answer the walk's script.
  std::optional<std::optional<QVariant>> Value(const ElementHandle& element, WalkValue value);

 private:
  // Per value slot: unset when the walk did not read it, else what the page answered.
  using Answers = std::array<std::optional<std::optional<QVariant>>, 4>;
  void ReadAll();

  LiveTarget target_;
  std::vector<ElementHandle> elements_;  // those with values of their own kind
  bool tried_ = false;
  std::unordered_map<int, Answers> answers_;
};

}  // namespace qbx::live
