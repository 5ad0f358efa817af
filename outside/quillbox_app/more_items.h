// The further choices of SaveMoreItems: what to store of the page, and under which title.
#pragma once

#include <string>

namespace qbx::saver {

struct MoreItemsOffer {
  std::string title;
  std::string url;
  bool hasSelection = false;
};

struct MoreItemsChoice {
  bool accepted = false;
  bool wholePage = true;
  bool selection = false;
  std::string title;
};

// Asks the user (a dialog of the main application); tests put their own answer in its place.
using MoreItemsChooser = MoreItemsChoice (*)(const MoreItemsOffer& offer);
MoreItemsChooser SetMoreItemsChooser(MoreItemsChooser chooser);  // answers the previous one
MoreItemsChoice ChooseMoreItems(const MoreItemsOffer& offer);

}  // namespace qbx::saver
