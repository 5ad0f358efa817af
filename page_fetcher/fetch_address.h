// Which addresses Fetchling loads. The address is read as a user would type it ("example.org"
// loads), and only the schemes the browser engine loads as documents pass: an address that is
// not one, or that names mail, a script, the engine's own pages or another protocol, would never
// complete and is refused before anything is loaded.
#pragma once

#include <QUrl>

#include <optional>
#include <string>

// The address to load, or none with `cause` saying why it is not loaded.
std::optional<QUrl> LoadableAddress(const std::string& text, std::string* cause);
