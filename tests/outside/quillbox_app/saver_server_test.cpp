// QuillboxSaver.DLL as its callers meet it: registered in the program folder by the build,
// (un)registered by the registration tool, created through its registry entry and class object,
// and called by the positions of its function table.
#include "outside/quillbox_app/article_saver_interface.h"
#include "outside/quillbox_app/saver_registration.h"
#include "tests/outside/quillbox_app/saver_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qbx::saver {

// The class object's table as callers see it. Not in an unnamed namespace: with no implementation
// in sight the compiler would take every call of it for a call of a pure function.
class ClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~ClassFactory() = default;
};

namespace {

using test::Articles;
using test::Bstr;
using test::MakeBookWithFolder;

const std::string kLibrary = std::string(QBX_PROGRAM_DIR) + "/QuillboxSaver.DLL";
const QString kRegisterTool = QString(QBX_PROGRAM_DIR) + "/quillbox-register";

// {00000001-0000-0000-C000-000000000046}
constexpr IID kIidClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};


int RunRegisterTool(const QStringList& arguments) {
  return QProcess::execute(kRegisterTool, arguments);
}

// What creation does: the library named by the class's InprocServer32 value, its class object.
struct Server {
  void* library = nullptr;
  ClassFactory* factory = nullptr;
  HRESULT (*canUnloadNow)() = nullptr;

  HRESULT Open(const CLSID& clsid) {
    const std::string path = RegisteredArticleSaverLibrary();
    if (path.empty()) return REGDB_E_CLASSNOTREG;
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return E_FAIL;
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
    if (!get || !canUnloadNow) return E_FAIL;
    return get(clsid, kIidClassFactory, reinterpret_cast<void**>(&factory));
  }
  ~Server() {
    if (factory) factory->Release();
    if (library) dlclose(library);
  }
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
  Server server;
  ASSERT_EQ(server.Open(CLSID_ArticleSaver), S_OK);
  IArticleSaver* saver = nullptr;
  ASSERT_EQ(server.factory->CreateInstance(nullptr, IID_IArticleSaver, reinterpret_cast<void**>(&saver)), S_OK);
  EXPECT_EQ(server.canUnloadNow(), S_FALSE) << "an object is alive";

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
  EXPECT_EQ(server.canUnloadNow(), S_OK);

  const auto articles = Articles(book);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].name, "By position");
  EXPECT_EQ(articles[0].parentId, folder);
  EXPECT_EQ(articles[0].url, "http://h/p");
}

TEST_F(SaverServerTest, ClassObjectRefusesOtherClassesAggregationAndOtherInterfaces) {
  Server server;
  const CLSID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(server.Open(other), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(server.factory, nullptr);
  Server good;
  ASSERT_EQ(good.Open(CLSID_ArticleSaver), S_OK);
  void* object = reinterpret_cast<void*>(1);
  IUnknown* outer = reinterpret_cast<IUnknown*>(good.factory);
  EXPECT_EQ(good.factory->CreateInstance(outer, IID_IArticleSaver, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  const IID unknown = {0xDEADBEEF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
  EXPECT_EQ(good.factory->CreateInstance(nullptr, unknown, &object), E_NOINTERFACE);
  EXPECT_EQ(good.canUnloadNow(), S_OK) << "a refused creation leaves no object behind";
}

TEST(SaverCreation, FailsWhenTheClassIsNotRegistered) {
  UnregisterArticleSaver();
  Server server;
  EXPECT_EQ(server.Open(CLSID_ArticleSaver), REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace qbx::saver
