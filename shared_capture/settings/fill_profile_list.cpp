#include "shared_capture/settings/fill_profile_list.h"

#include "shared_capture/settings/settings.h"

#include <QComboBox>
#include <QString>

#include <algorithm>

void FillProfileList(QComboBox* comboBox) { FillProfileList(comboBox, ProfilesFile()); }

void FillProfileList(QComboBox* comboBox, const std::string& profilesFile) {
  if (comboBox == nullptr) return;
  // A damaged Count of two thousand million would hang the dialog that fills the box.
  constexpr int kMostProfiles = 100000;
  int count = std::min(ReadInt(profilesFile, "Common", "Count", 0), kMostProfiles);
  for (int i = 0; i < count; ++i) {
    std::string name = ReadText(profilesFile, "Common", std::to_string(i));
    comboBox->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
}
