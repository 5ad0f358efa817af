/*
 * Reads the values that callers usually ask of each element in a collection with one script
 * instead of one per value. The constructor keeps the elements whose tag has such values, the
 * first call of Value reads them all, and later calls answer from the stored results. If that
 * script gets no answer, nothing is stored and each element asks the page itself. Values stay as
 * they were at that first read for as long as the walk lives.
 */
#include "platform/html/live/live_walk.h"

#include <QStringList>
#include <QVariantList>

namespace qbx::live {
namespace {

// The values each kind of element reads through its own interface.
struct KindValues {
  const char* tag;
  // The order matters: ReadAll writes the script's list in this order and matches the results to
  // it by position.
  std::vector<WalkValue> values;
};
const std::vector<KindValues>& Kinds() {
  static const std::vector<KindValues> kinds = {
      {"IMG", {WalkValue::Source, WalkValue::Width, WalkValue::Height}},
      {"EMBED", {WalkValue::Source}},
      {"OBJECT", {WalkValue::ClassId}},
  };
  return kinds;
}

// Compares case as it stands, which works because handles carry the tag name in upper case.
const KindValues* KindOf(const QString& tag) {
  for (const KindValues& kind : Kinds())
    if (tag == QLatin1String(kind.tag)) return &kind;
  return nullptr;
}

std::size_t Slot(WalkValue value) { return static_cast<std::size_t>(value); }

}  // namespace

// Used by the joint read and by single reads, so both give the same result. The || '' turns a
// missing source or class id into empty text, since null would count as a failed read.
const char* ExpressionOf(WalkValue value) {
  switch (value) {
    case WalkValue::Source: return "e.src || ''";
    case WalkValue::Width: return "e.width";
    case WalkValue::Height: return "e.height";
    case WalkValue::ClassId: return "e.getAttribute('classid') || ''";
  }
  return "null";
}

CollectionWalk::CollectionWalk(LiveTarget target, const std::vector<ElementHandle>& elements)
    : target_(std::move(target)) {
  for (const ElementHandle& element : elements)
    if (KindOf(element.tagName)) elements_.push_back(element);
}

// Style changes queued while the walk lived wait for a next script that may never come, so they
// are sent at the latest here.
CollectionWalk::~CollectionWalk() { SendQueuedScripts(); }

// An empty outer result means the walk knows nothing of this element and the caller should ask the
// page. An empty inner one means the page was asked and gave no value.
std::optional<std::optional<QVariant>> CollectionWalk::Value(const ElementHandle& element,
                                                             WalkValue value) {
  if (!tried_) ReadAll();
  const auto found = answers_.find(element.number);
  if (found == answers_.end()) return std::nullopt;
  return found->second[Slot(value)];
}

// One script answers, per element, [number, null] when the element is gone, else [number, list]
// with an entry per value of its kind: null where the page gave no value (as a single read would
// fail), else [value].
void CollectionWalk::ReadAll() {
  // Set before the script runs, so neither a failed read nor a call that arrives while this one
  // waits starts a second joint read.
  tried_ = true;
  if (elements_.empty()) return;
  QString body =
      "function one(f) { try { var v = f(); return v === undefined || v === null ? null : [v]; }"
      "  catch (x) { return null; } }"
      "var out = [];"
      "function put(list, read) { list.forEach(function (n) { var e = el(n);"
      "  out.push([n, e ? read(e) : null]); }); }";
  for (const KindValues& kind : Kinds()) {
    QStringList numbers;
    for (const ElementHandle& element : elements_)
      if (element.tagName == QLatin1String(kind.tag)) numbers << QString::number(element.number);
    if (numbers.isEmpty()) continue;
    QStringList reads;
    for (WalkValue value : kind.values)
      reads << QString("one(function () { return %1; })").arg(ExpressionOf(value));
    // For images 4 and 9 this adds put([4,9], ...) with a function that returns the boxed source,
    // width and height of one element.
    body += QString("put([%1], function (e) { return [%2]; });").arg(numbers.join(','), reads.join(','));
  }
  body += "return out;";
  const auto answer = RunInFrame(target_, body);
  if (!answer) return;  // each value is then read on its own
  std::unordered_map<int, const KindValues*> kindOf;
  for (const ElementHandle& element : elements_) kindOf[element.number] = KindOf(element.tagName);
  for (const QVariant& entry : answer->toList()) {
    const QVariantList pair = entry.toList();
    if (pair.size() != 2) continue;
    const int number = pair[0].toInt();
    const auto known = kindOf.find(number);
    if (known == kindOf.end()) continue;
    const KindValues* kind = known->second;
    const QVariantList values = pair[1].toList();  // empty when the element is gone
    Answers& answers = answers_[number];
    for (std::size_t i = 0; i < kind->values.size(); ++i) {
      const std::size_t slot = Slot(kind->values[i]);
      // Recorded as failed first, so a value that is missing, or an element that is gone, is
      // remembered and not asked again.
      answers[slot] = std::optional<QVariant>();
      if (i < static_cast<std::size_t>(values.size())) {
        // The box keeps values such as 0 or empty text apart from no value: for an image,
        // [['a.png'],null,[40]] stores the source and a height of 40, and leaves the width as
        // failed.
        const QVariantList boxed = values[static_cast<qsizetype>(i)].toList();
        if (boxed.size() == 1) answers[slot] = Answered(boxed[0]);
      }
    }
  }
}

}  // namespace qbx::live
