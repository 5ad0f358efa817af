// Fills a combo box with the profile names of the profiles file (Qt Widgets).
#pragma once

#include <string>

class QComboBox;

// Adds the names under [Common] keys "0" to Count - 1 in that order, empty ones included;
// nothing when Count is absent, zero or negative.
void FillProfileList(QComboBox* comboBox);
void FillProfileList(QComboBox* comboBox, const std::string& profilesFile);
