#include "shared_capture/settings/fill_profile_list.h"

#include "shared_capture/settings/settings.h"

#include <QComboBox>
#include <QString>

void FillProfileList(QComboBox* comboBox) { FillProfileList(comboBox, ProfilesFile()); }

void FillProfileList(QComboBox* comboBox, const std::string& profilesFile) {
  if (comboBox == nullptr) return;
  int count = ReadInt(profilesFile, "Common", "Count", 0);
  for (int i = 0; i < count; ++i) {
    std::string name = ReadText(profilesFile, "Common", std::to_string(i));
    comboBox->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
}
