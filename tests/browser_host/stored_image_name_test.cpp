// The names image copies are stored under: the address's own file name and the case of its
// extension (content blocking tests the extension), never a folder separator, a type's
// extension when the name has none.
#include "browser_host/stored_image_name.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredImageName, KeepsTheAddressNameAndFillsInWhatIsMissing) {
  struct Case {
    const char* address;
    const char* type;
    const char* name;
  } cases[] = {
      {"http://example.org/a/anim.gif", "image/gif", "anim.gif"},
      {"http://example.org/a/ANIM.GIF", "image/gif", "ANIM.GIF"},
      {"http://example.org/anim.gif?size=2", "image/gif", "anim.gif"},
      {"http://example.org/picture", "image/gif", "picture.gif"},
      {"http://example.org/picture", "image/jpeg", "picture.jpg"},
      {"http://example.org/", "image/png", "image.png"},
      {"http://example.org/.gif", "image/gif", "image.gif"},
      {"http://example.org/really.png", "image/gif", "really.png"},  // the name, not the type
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoredImageName(QUrl(c.address), c.type).toStdString(), c.name) << c.address;
}

TEST(StoredImageName, NeverAFolderAndNeverLong) {
  for (const char* address : {"http://example.org/a%2Fb%5Cc.gif", "http://example.org/%0Aname.gif"}) {
    const QString name = StoredImageName(QUrl(address), "image/gif");
    EXPECT_FALSE(name.contains('/') || name.contains('\\') || name.contains('\n')) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".gif")) << name.toStdString();
  }
  const QString longName = StoredImageName(QUrl("http://example.org/" + QString(500, 'x') + ".gif"), "image/gif");
  EXPECT_LE(longName.size(), 120);
  EXPECT_TRUE(longName.endsWith(".gif"));
}

}  // namespace
