// Localized texts for Taskdock through the book client. The tray asks for two texts every
// second and the menu for one per item: when the book library cannot be loaded, that failure is
// shown once, and from then on every key answers "" quietly, which leaves the resource texts.
#pragma once

#include "task_manager/app/tray_menu_model.h"

// A lookup over BookClient::LoadText with the failure shown at most once per process.
TextLookup BookLibraryTextLookup();
