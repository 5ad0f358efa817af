// QuillboxSaver.DLL as its callers meet it: registered in the program folder by the build,
// (un)registered by the registration tool, created through its registry entry and class object,
// and called by the positions of its function table.
#include "shared_capture/article_saver/article_saver.h"
#include "outside/quillbox_app/saver_registration.h"
#include "platform/com/com_runtime.h"
#include "shared_capture/settings/settings.h"
#include "tests/outside/quillbox_app/saver_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qbx::saver {

namespace {

using test::Articles;
using test::Bstr;
using test::MakeBookWithFolder;

const std::string kLibrary = std::string(QBX_PROGRAM_DIR) + "/QuillboxSaver.DLL";
const QString kRegisterTool = QString(QBX_PROGRAM_DIR) + "/quillbox-register";

int RunRegisterTool(const QStringList& arguments) {
  return QProcess::execute(kRegisterTool, arguments);
}

// Unloads the server libraries that can go, so that each test starts from the registry.
struct UnloadAfter {
  ~UnloadAfter() { CoFreeUnusedLibraries(); }
};

// Calls the operation at `position` (numbered from 1 after IUnknown and IDispatch) by its place
// in the function table, as the system's callers do.
template <typename... Args>
HRESULT CallAt(IArticleSaver* saver, int position, Args... args) {
  using Operation = HRESULT (*)(IArticleSaver*, Args...);
  void** table = *reinterpret_cast<void***>(saver);
  return reinterpret_cast<Operation>(table[7 + position - 1])(saver, args...);
}

TEST(SaverRegistration, BuildRegisteredTheClassInTheProgramFolder) {
  QFile hive(QString(QBX_PROGRAM_DIR) + "/registry/HKEY_CLASSES_ROOT.txt");
  ASSERT_TRUE(hive.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QTextStream(&hive).readAll().split('\n');
  const auto section = lines.indexOf("[CLSID\\{6C994DBA-FE83-4B0E-8028-0A9F21381557}\\InprocServer32]");
  ASSERT_GE(section, 0);
  EXPECT_TRUE(lines.mid(section + 1).contains(QString("@=sz:\"%1\"").arg(QString::fromStdString(kLibrary))));
}

TEST(SaverRegistration, ToolRegistersAndUnregistersInTheInstallationHive) {
  ASSERT_NE(std::getenv("QBX_MACHINE_REGISTRY_DIR"), nullptr) << "must not touch the build's hive";
  EXPECT_EQ(RegisteredArticleSaverLibrary(), "");
  ASSERT_EQ(RunRegisterTool({QString::fromStdString(kLibrary)}), 0);
  EXPECT_EQ(RegisteredArticleSaverLibrary(), kLibrary);
  ASSERT_EQ(RunRegisterTool({"-u", QString::fromStdString(kLibrary)}), 0);
  EXPECT_EQ(RegisteredArticleSaverLibrary(), "");
  EXPECT_EQ(RunRegisterTool({"/no/such/library.DLL"}), 1);
  EXPECT_EQ(RunRegisterTool({}), 2);
}

class SaverServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterArticleSaver(kLibrary));
    ASSERT_TRUE(folder_.isValid());
  }
  void TearDown() override { UnregisterArticleSaver(); }
  QTemporaryDir folder_;
};

TEST_F(SaverServerTest, CreatedThroughTheRegistryAndCalledByTablePositions) {
  const std::string book = folder_.filePath("s.book").toStdString();
  const std::int32_t folder = MakeBookWithFolder(book, "Clips");
  ASSERT_NE(folder, 0);
  UnloadAfter unload;
  IArticleSaver* saver = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ArticleSaver, nullptr, CLSCTX_INPROC_SERVER, IID_IArticleSaver,
                             reinterpret_cast<void**>(&saver)),
            S_OK);
  ASSERT_NE(saver, nullptr);

  EXPECT_EQ(CallAt(saver, 2, static_cast<BSTR>(Bstr(book))), S_OK);      // SetBookFile
  EXPECT_EQ(CallAt(saver, 4, LONG{0}), S_OK);                             // SetFlagA
  EXPECT_EQ(CallAt(saver, 8, LONG{folder}), S_OK);                        // SetFolderID
  EXPECT_EQ(CallAt(saver, 12, static_cast<BSTR>(Bstr("By position"))), S_OK);  // SetTitle
  EXPECT_EQ(CallAt(saver, 14, static_cast<BSTR>(Bstr("http://h/p"))), S_OK);   // SetURL
  EXPECT_EQ(CallAt(saver, 18, LONG{1}), S_OK);                            // SetFlagB
  EXPECT_EQ(CallAt(saver, 20, static_cast<BSTR>(Bstr("Default"))), S_OK); // SetProfileName
  EXPECT_EQ(CallAt(saver, 1), E_NOTIMPL);                                 // not called by anyone
  EXPECT_EQ(CallAt(saver, 22, static_cast<BSTR>(Bstr("<p>saved</p>"))), S_OK);  // SaveHtmlText
  EXPECT_EQ(CallAt(saver, 21, static_cast<IDispatch*>(nullptr)), E_INVALIDARG);  // SaveWholeDocument
  saver->Release();

  const auto articles = Articles(book);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].name, "By position");
  EXPECT_EQ(articles[0].parentId, folder);
  EXPECT_EQ(articles[0].url, "http://h/p");
}

TEST_F(SaverServerTest, ClassObjectRefusesAggregationAndOtherInterfacesAndLetsTheLibraryGo) {
  UnloadAfter unload;
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_ArticleSaver, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  void* library = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(canUnloadNow, nullptr);

  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(factory, IID_IArticleSaver, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  const IID unknown = {0xDEADBEEF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
  EXPECT_EQ(factory->CreateInstance(nullptr, unknown, &object), E_NOINTERFACE);
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "a class object is held";
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IArticleSaver, &object), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "an object is alive and the server is locked";
  static_cast<IArticleSaver*>(object)->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "the server is locked";
  ASSERT_EQ(CoGetClassObject(CLSID_ArticleSaver, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_OK) << "refused creations left nothing behind";
  dlclose(library);
}

// A user who never set anything up saves through the program folder's own registration: the
// installation's hives are read from the build's program folder (nothing is written there).
TEST(SaverCreation, FreshUserOfTheBuiltProgramFolderSavesWithoutSetUp) {
  const std::string sandboxHives = std::getenv("QBX_MACHINE_REGISTRY_DIR");
  setenv("QBX_MACHINE_REGISTRY_DIR", (std::string(QBX_PROGRAM_DIR) + "/registry").c_str(), 1);
  IArticleSaver* saver = nullptr;
  const HRESULT created = CoCreateInstance(CLSID_ArticleSaver, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IArticleSaver, reinterpret_cast<void**>(&saver));
  setenv("QBX_MACHINE_REGISTRY_DIR", sandboxHives.c_str(), 1);
  ASSERT_EQ(created, S_OK);
  EXPECT_EQ(saver->SaveHtmlText(Bstr("<title>First save</title><p>hello</p>")), S_OK);
  saver->Release();
  CoFreeUnusedLibraries();
  std::vector<std::string> names;
  for (const book::Node& node : Articles(BooksFolder() + "Quillbox.book")) names.push_back(node.name);
  EXPECT_EQ(names, std::vector<std::string>({"First save"}));
}

TEST(SaverCreation, FailsWhenTheClassIsNotRegistered) {
  UnregisterArticleSaver();
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_ArticleSaver, nullptr, CLSCTX_INPROC_SERVER, IID_IArticleSaver, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
}  // namespace qbx::saver
