/*
 * Stores each process's windows as a text file in the station folder and answers tree and point
 * questions over the decoded files. WriteLayout replaces one process's file, and ReadLayouts
 * collects those that decode, deleting the ones whose recorded process start no longer matches.
 * EncodeLayout and DecodeLayout must keep the same field order, since the values carry no names.
 * The searches return pointers or handles from the list passed in, so that list must outlive the
 * pointers.
 */
#include "platform/input/window_layout.h"

#include "platform/windows/locked_file.h"
#include "platform/windows/station_folder.h"
#include "platform/windows/window_entries.h"

#include <QDir>

#include <cstdio>
#include <sstream>

#include <unistd.h>

namespace qbx::input {

namespace {

// The file name is appended directly, so `folder` has to end in a separator.
std::string LayoutPath(const std::string& folder, pid_t pid) {
  return folder + std::to_string(pid) + ".layout";
}

// True when the parent links of `handle` lead to `ancestor` within 64 steps; a parent missing from
// the layouts ends the climb with false.
bool IsBelow(const std::vector<ProcessLayout>& layouts, std::uintptr_t handle,
             std::uintptr_t ancestor) {
  for (int depth = 0; depth < 64 && handle != 0; ++depth) {
    const WindowPlace* place = FindPlace(layouts, handle);
    if (!place) return false;
    if (place->parent == ancestor) return true;
    handle = place->parent;
  }
  return false;
}

}  // namespace

std::string EncodeLayout(const ProcessLayout& layout) {
  std::ostringstream out;
  // Process 100 with start 5, active, stamp 7 and focus 12 becomes "process 100 5 1 7 12".
  out << "process " << layout.pid << ' ' << layout.processStart << ' ' << (layout.active ? 1 : 0)
      << ' ' << layout.activated << ' ' << layout.focus << '\n';
  for (const WindowPlace& w : layout.windows) {
    out << "window " << w.handle << ' ' << w.parent << ' ' << w.rect.left << ' ' << w.rect.top
        << ' ' << w.rect.right << ' ' << w.rect.bottom << ' ' << (w.visible ? 1 : 0) << ' '
        << w.xWindow << ' ' << w.raised << '\n';
  }
  return out.str();
}

std::optional<ProcessLayout> DecodeLayout(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  ProcessLayout layout;
  int active = 0;
  if (!(in >> word) || word != "process" ||
      !(in >> layout.pid >> layout.processStart >> active >> layout.activated >> layout.focus)) {
    return std::nullopt;
  }
  layout.active = active != 0;
  while (in >> word) {
    // An unknown word, or a window entry with missing fields, discards the whole layout and not
    // just that entry.
    if (word != "window") return std::nullopt;
    WindowPlace w;
    int visible = 0;
    if (!(in >> w.handle >> w.parent >> w.rect.left >> w.rect.top >> w.rect.right >>
          w.rect.bottom >> visible >> w.xWindow >> w.raised)) {
      return std::nullopt;
    }
    w.visible = visible != 0;
    layout.windows.push_back(w);
  }
  return layout;
}

std::vector<ProcessLayout> ReadLayouts() {
  std::vector<ProcessLayout> layouts;
  const std::string folder = station::StationFolder();
  if (folder.empty()) return layouts;
  const QStringList names =
      QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*.layout")}, QDir::Files);
  for (const QString& name : names) {
    const std::string path = folder + name.toStdString();
    std::optional<ProcessLayout> layout = DecodeLayout(station::LockedFile(path).ReadAll());
    // A file that does not decode is skipped but stays on disk.
    if (!layout) continue;
    // Process ids are reused, so the start time must match too: a file for pid 100 with start 5 is
    // stale once pid 100 has start 9.
    if (layout->pid != ::getpid() && station::ProcessStartTime(layout->pid) != layout->processStart) {
      std::remove(path.c_str());
      std::remove((path + ".lock").c_str());
      continue;
    }
    layouts.push_back(std::move(*layout));
  }
  return layouts;
}

bool WriteLayout(const ProcessLayout& layout) {
  const std::string folder = station::StationFolder();
  if (folder.empty()) return false;
  return station::LockedFile(LayoutPath(folder, layout.pid)).Replace(EncodeLayout(layout));
}

void RemoveLayout(pid_t pid) {
  const std::string folder = station::StationFolder();
  if (folder.empty()) return;
  const std::string path = LayoutPath(folder, pid);
  std::remove(path.c_str());
  std::remove((path + ".lock").c_str());
}

// Null when no layout lists the handle; the pointer refers into `layouts`.
const WindowPlace* FindPlace(const std::vector<ProcessLayout>& layouts, std::uintptr_t handle) {
  for (const ProcessLayout& layout : layouts) {
    for (const WindowPlace& place : layout.windows) {
      if (place.handle == handle) return &place;
    }
  }
  return nullptr;
}

const ProcessLayout* ProcessOf(const std::vector<ProcessLayout>& layouts, std::uintptr_t handle) {
  for (const ProcessLayout& layout : layouts) {
    for (const WindowPlace& place : layout.windows) {
      if (place.handle == handle) return &layout;
    }
  }
  return nullptr;
}

// Goes down one generation per pass, taking the visible child with the highest handle that
// contains the point. From 10 with children 20 and 21 both under the point it moves to 21, then to
// a matching child of 21, until none is left. Since every level must contain the point, a part of
// a child outside its parent is not hit.
std::uintptr_t DeepestWindowAt(const std::vector<ProcessLayout>& layouts, std::uintptr_t topLevel,
                               POINT point) {
  const WindowPlace* top = FindPlace(layouts, topLevel);
  if (!top || !top->visible || !PtInRect(top->rect, point)) return 0;
  std::uintptr_t current = topLevel;
  for (bool descended = true; descended;) {
    descended = false;
    std::uintptr_t best = 0;
    // Goes through all layouts, so a child published by another process is found as well.
    for (const ProcessLayout& layout : layouts) {
      for (const WindowPlace& place : layout.windows) {
        if (place.parent == current && place.visible && PtInRect(place.rect, point) &&
            place.handle > best) {
          best = place.handle;
        }
      }
    }
    // A child more than 64 parent links below `topLevel` is not entered.
    if (best != 0 && IsBelow(layouts, best, topLevel)) {
      current = best;
      descended = true;
    }
  }
  return current;
}

std::uintptr_t TopLevelRaisedLastAt(const std::vector<ProcessLayout>& layouts, POINT point) {
  const WindowPlace* best = nullptr;
  for (const ProcessLayout& layout : layouts) {
    for (const WindowPlace& place : layout.windows) {
      if (place.parent != 0 || !place.visible || !PtInRect(place.rect, point)) continue;
      // The handle settles equal `raised` values, so the result does not depend on file order:
      // handles 20 and 21, both raised 5, give 21 either way.
      if (!best || place.raised > best->raised ||
          (place.raised == best->raised && place.handle > best->handle)) {
        best = &place;
      }
    }
  }
  return best ? best->handle : 0;
}

}  // namespace qbx::input
