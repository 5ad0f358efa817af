// This process's side of the window layout: the windows that have a widget (SetWindowWidget) are
// followed as they move, resize, show, hide and take the focus, and the process's layout file is
// written again once per turn of the event loop after any change.
#pragma once

#include "platform/input/window_layout.h"

class QWidget;

namespace qbx::input {

// Follows (or with nullptr forgets) the widget of a published window.
void TrackWindowPlace(std::uintptr_t handle, QWidget* widget);
// This process's layout as it is now.
ProcessLayout CurrentProcessLayout();
// The published window that stands for `widget`: the widget's own, else its nearest ancestor's.
std::uintptr_t PublishedWindowOf(const QWidget* widget);
QWidget* TrackedWidget(std::uintptr_t handle);

}  // namespace qbx::input
