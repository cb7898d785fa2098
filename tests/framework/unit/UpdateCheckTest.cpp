/*
 * Tests the update check from its text functions up to a complete download from a local HTTP
 * server. Installed versions are compared with the [update] section of the downloaded text, and
 * the address comes from [link]; the outcome for a program is a caption, an enabled flag and a
 * target. The server tests keep programs and downloads in a temporary directory, wait on the event
 * loop until the helper reports finished or failed, then read the captions by program key. An
 * application object must exist before that, so a global test environment creates it.
 */
#include "framework/services/UpdateCheck.h"

#include "platform/IniFile.h"
#include "tests/framework/unit/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace ld::fw {
namespace {

// The network runs on an event loop; widget-free tests get a core
// application of their own.
class CoreApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // Qt allows one application object per process, so an existing one is used and m_app stays
    // empty.
    if (QCoreApplication::instance()) return;
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these must
    // outlive this function.
    static int argc = 1;
    static char name[] = "framework_unit_tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QCoreApplication>(argc, argv);
  }
  // Destroys the application while the test program is still running, not among the static objects
  // at exit.
  void TearDown() override { m_app.reset(); }

private:
  std::unique_ptr<QCoreApplication> m_app;
};
::testing::Environment* const coreApplication =
    ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

// Makes file content that ReadInstalledVersion can find a version in. Two numbers share each
// 32-bit word: 2, 0, 9, 0 becomes 0x00020000 and 0x00090000.
QByteArray versionBlock(quint16 major, quint16 minor, quint16 release, quint16 build) {
  // Writes the lowest byte first whatever the machine's own order: 0x00020000 becomes the bytes 00
  // 00 02 00.
  auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  // The leading text is 10 bytes long, so the words after it do not start on a multiple of four.
  // The parts are widened before the shift, because a quint16 would be promoted to a signed int
  // and large values would overflow.
  return QByteArray("MZ header ") + le32(0xFEEF04BD) + le32(0x00010000) +
         le32((quint32(major) << 16) | minor) + le32((quint32(release) << 16) | build) + QByteArray(16, '\0');
}

// Creates missing directories first. The file is closed when it goes out of scope, so its data can
// be read as soon as this returns. A failed open ends only this function, not the calling test.
void writeFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

LinkPolicy localPolicy() {
  LinkPolicy policy;
  policy.allowHttpsHost(QStringLiteral("127.0.0.1"));
  return policy;
}

IniFile iniOf(const char* text) {
  IniFile ini;
  ini.fromText(QString::fromUtf8(text));
  return ini;
}

TEST(UpdateCheck, VersionsCompareNumericallyPartByPart) {
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> order;
  };
  const Case cases[] = {
      {"2.0.10.0", "2.0.9.0", 1}, {"2.0.4.4", "2.0.4.5", -1},      {"2.0.4.4", "2.0.4.4", 0},
      {"2.0", "2.0.0.0", 0},      {"10.0.0.0", "9.9.9.9", 1},      {"2.0.4.4", "null", std::nullopt},
      {"", "1.0", std::nullopt},  {"1..2", "1.0.2", std::nullopt}, {"1.0 beta", "1.0", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto order = CompareVersionTexts(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
    // Stops the test on a mismatch, so both values are known to exist when they are read below.
    ASSERT_EQ(order.has_value(), c.order.has_value()) << c.a << " vs " << c.b;
    if (order) {
      // Only the sign counts; the function is free to return any negative or positive number.
      EXPECT_EQ(*order < 0 ? -1 : (*order > 0 ? 1 : 0), *c.order) << c.a << " vs " << c.b;
    }
  }
}

// An empty line in the middle is kept, but a final line feed adds none: "a\n\nb\n" gives a, an
// empty line and b. A last line without a line feed is kept as well, here the address for fiscal.
TEST(UpdateCheck, LinesKeepTheLastOneAndDropCarriageReturns) {
  EXPECT_EQ(SplitUpdateLines("[update]\r\nfiscal=2.0.10.0\r\n[link]\r\nfiscal=x"),
            (QList<QByteArray>{"[update]", "fiscal=2.0.10.0", "[link]", "fiscal=x"}));
  EXPECT_EQ(SplitUpdateLines("a\n\nb\n"), (QList<QByteArray>{"a", "", "b"}));
  EXPECT_EQ(SplitUpdateLines("only\r"), (QList<QByteArray>{"only"}));
  EXPECT_TRUE(SplitUpdateLines("").isEmpty());
}

TEST(UpdateCheck, LinkLabelsBeforeAndAfterTheComparison) {
  EXPECT_EQ(ShowInstalledVersion(QStringLiteral("0.0.0.0")),
            (LinkState{false, QStringLiteral("versão atual não detectada !"), QString()}));
  EXPECT_EQ(ShowInstalledVersion(QStringLiteral("2.0.4.4")),
            (LinkState{true, QStringLiteral("Versão atual => 2.0.4.4"), QString()}));

  const IniFile file = iniOf("[update]\nrovevozo=2.0.4.5\nfiscal=2.0.10.0\nzodad=null\nsteward=garbage\n"
                             "[link]\nrovevozo=https://127.0.0.1/r.exe\nfiscal=http://127.0.0.1/f.exe\n"
                             "zodad=https://127.0.0.1/z.exe\n");
  const LinkPolicy policy = localPolicy();
  struct Case {
    const char* installed;
    const char* key;
    LinkState expected;
  };
  const QString download = QStringLiteral("Clique aqui para baixar a versão ");
  const Case cases[] = {
      {"2.0.4.4", "rovevozo", {true, download + "2.0.4.5", QStringLiteral("https://127.0.0.1/r.exe")}},
      {"2.0.4.5", "rovevozo", {false, QStringLiteral("versão não precisa de atualização !"), QString()}},
      {"2.0.4.6", "rovevozo", {false, QStringLiteral("versão não precisa de atualização !"), QString()}},
      {"0.0.0.0", "rovevozo", {true, download + "2.0.4.5", QStringLiteral("https://127.0.0.1/r.exe")}},
      // Offered, but a plain-http address is not opened.
      {"2.0.9.0", "fiscal", {true, download + "2.0.10.0", QString()}},
      {"2.0.4.4", "zodad", {false, QStringLiteral("arquivo de comparação inválido !"), QString()}},
      {"2.0.4.4", "steward", {false, QStringLiteral("arquivo de comparação inválido !"), QString()}},
      {"2.0.4.4", "nokey", {false, QStringLiteral("arquivo de comparação inválido !"), QString()}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShowUpdateLink(QString::fromLatin1(c.installed), QString::fromLatin1(c.key), file, policy),
              c.expected)
        << c.installed << " " << c.key;

  // A link to another host is not opened either.
  const IniFile elsewhere =
      iniOf("[update]\nrovevozo=3.0.0.0\n[link]\nrovevozo=https://evil.example/r.exe\n");
  EXPECT_TRUE(ShowUpdateLink(QStringLiteral("2.0.4.4"), QStringLiteral("rovevozo"), elsewhere, policy)
                  .target.isEmpty());
}

// For rovevozo the path of the running program is returned as given. The others are looked up in
// sibling directories of bin, which need not exist for the path to be formed.
TEST(UpdateCheck, InstalledProgramsAreFoundBesideThisOne) {
  QTemporaryDir root;
  const QString bin = root.filePath(QStringLiteral("bin"));
  EXPECT_EQ(InstalledProgramPath(QStringLiteral("rovevozo"), bin, QStringLiteral("/x/Ledgerdesk")),
            QStringLiteral("/x/Ledgerdesk"));
  EXPECT_EQ(InstalledProgramPath(QStringLiteral("fiscal"), bin, QString()),
            root.filePath(QStringLiteral("Fiscal/vnFiscal.exe")));
  EXPECT_EQ(InstalledProgramPath(QStringLiteral("zodad"), bin, QString()),
            root.filePath(QStringLiteral("Zodad/vnZodad.exe")));
  EXPECT_EQ(InstalledProgramPath(QStringLiteral("steward"), bin, QString()),
            root.filePath(QStringLiteral("Steward/vnSteward.exe")));

  writeFile(root.filePath(QStringLiteral("Fiscal/vnFiscal.exe")), versionBlock(2, 0, 9, 0));
  writeFile(root.filePath(QStringLiteral("Zodad/vnZodad.exe")), "no version information");
  EXPECT_EQ(ReadInstalledVersion(root.filePath(QStringLiteral("Fiscal/vnFiscal.exe"))), "2.0.9.0");
  EXPECT_EQ(ReadInstalledVersion(root.filePath(QStringLiteral("Zodad/vnZodad.exe"))), "0.0.0.0");
  EXPECT_EQ(ReadInstalledVersion(root.filePath(QStringLiteral("Steward/vnSteward.exe"))), "0.0.0.0");
}

// A check against a local server, with this program (2.0.4.4), an installed
// fiscal program 2.0.9.0 and no other sibling.
class UpdateCheckServer : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running against a server that is not there.
    ASSERT_TRUE(server.isListening());
    writeFile(root.filePath(QStringLiteral("Fiscal/vnFiscal.exe")), versionBlock(2, 0, 9, 0));
    // Only the download directory is made in advance.
    QDir().mkpath(root.filePath(QStringLiteral("tmp")));
  }

  UpdateCheckSettings settings() const {
    UpdateCheckSettings s;
    s.siteAddress = server.site();
    s.executableDir = root.filePath(QStringLiteral("bin"));
    s.runningExecutable = QCoreApplication::applicationFilePath();
    s.tempDir = root.filePath(QStringLiteral("tmp"));
    s.linkPolicy = localPolicy();
    s.timeoutMs = 5000;
    return s;
  }

  // Runs one check; the failure message, empty when it ran through.
  QString run(TCheckForUpdate& helper) {
    // The handlers write to these locals by reference. The context object is declared after them
    // and so destroyed first, which cuts the connections before the locals disappear; the helper
    // itself outlives the call.
    QString failure;
    bool ended = false;
    QObject context; // the connections end with this run
    QObject::connect(&helper, &TCheckForUpdate::failed, &context, [&](const QString& m) {
      failure = m;
      ended = true;
    });
    QObject::connect(&helper, &TCheckForUpdate::finished, &context, [&] { ended = true; });
    // The list belongs to the fixture and grows with each run, so a test that checks it after a
    // further run has to clear it first.
    QObject::connect(&helper, &TCheckForUpdate::stepFinished, &context,
                     [&](UpdateStep step) { steps.append(static_cast<int>(step)); });
    // Started only after the signals are connected, so an early failure is not missed.
    helper.start();
    EXPECT_TRUE(test::waitUntil([&] { return ended; }));
    EXPECT_FALSE(helper.isRunning());
    return failure;
  }

  QString caption(const TCheckForUpdate& helper, const char* key) const {
    // The result is used without a null check, so the key has to be one the helper knows.
    return helper.program(QString::fromLatin1(key))->link.caption;
  }

  QTemporaryDir root;
  test::LocalHttpServer server;
  QList<int> steps;
};

TEST_F(UpdateCheckServer, OffersTheNewerVersionsAndKeepsTheLastLine) {
  // CR LF lines, and the last line without a line feed.
  server.setBody("[update]\r\nrovevozo=2.0.4.5\r\nfiscal=2.0.10.0\r\nzodad=null\r\n"
                 "[link]\r\nrovevozo=https://127.0.0.1/down/rovevozo.exe\r\n"
                 "fiscal=https://127.0.0.1/down/fiscal.exe");
  TCheckForUpdate helper(settings());
  // Fills the captions with the installed versions before any request is made; the run then
  // replaces them.
  helper.readInstalledVersions();
  EXPECT_EQ(caption(helper, "rovevozo"), "Versão atual => 2.0.4.4");
  EXPECT_EQ(caption(helper, "fiscal"), "Versão atual => 2.0.9.0");
  EXPECT_EQ(caption(helper, "zodad"), "versão atual não detectada !");
  EXPECT_FALSE(helper.program(QStringLiteral("zodad"))->link.enabled);

  EXPECT_EQ(run(helper), QString());
  // The steps are compared by their numeric values, so reordering the enumeration breaks this
  // check.
  EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3}));

  const ProgramUpdate* self = helper.program(QStringLiteral("rovevozo"));
  EXPECT_EQ(self->link, (LinkState{true, QStringLiteral("Clique aqui para baixar a versão 2.0.4.5"),
                                   QStringLiteral("https://127.0.0.1/down/rovevozo.exe")}));
  const ProgramUpdate* fiscal = helper.program(QStringLiteral("fiscal"));
  EXPECT_EQ(fiscal->link, (LinkState{true, QStringLiteral("Clique aqui para baixar a versão 2.0.10.0"),
                                     QStringLiteral("https://127.0.0.1/down/fiscal.exe")}));
  // The file says null for zodad and does not mention steward; both end in the same caption.
  EXPECT_EQ(caption(helper, "zodad"), "arquivo de comparação inválido !");
  EXPECT_EQ(caption(helper, "steward"), "arquivo de comparação inválido !");

  // One check makes one request. The number is tested before first() is used.
  ASSERT_EQ(server.requests().size(), 1);
  const QByteArray request = server.requests().first();
  EXPECT_TRUE(request.startsWith("GET /update/update.txt HTTP/1.1")) << request.constData();
  EXPECT_TRUE(request.contains("User-Agent: Verificar atualiza")) << request.constData();
  EXPECT_TRUE(request.contains("Cache-Control: no-cache")) << request.constData();

  // The local copy is a temporary file of its own, gone with the helper.
  const QString local = helper.localFileName();
  EXPECT_TRUE(QFileInfo(local).absolutePath() == root.filePath(QStringLiteral("tmp")));
  // A name of its own keeps a check from overwriting the file of another one running at the same
  // time.
  EXPECT_NE(QFileInfo(local).fileName(), QStringLiteral("update.txt"));
  QString otherFile;
  {
    // The first helper is still alive here, so the two local files exist side by side and must
    // differ. Leaving the block destroys the second helper and its file with it.
    TCheckForUpdate other(settings());
    EXPECT_EQ(run(other), QString());
    otherFile = other.localFileName();
    EXPECT_TRUE(QFile::exists(otherFile));
    EXPECT_NE(otherFile, local);
  }
  EXPECT_FALSE(QFile::exists(otherFile));
}

TEST_F(UpdateCheckServer, TheSameVersionNeedsNoUpdate) {
  // There is no [link] section, and none is needed when the versions are equal.
  server.setBody("[update]\nrovevozo=2.0.4.4\nfiscal=2.0.9.0\n");
  TCheckForUpdate helper(settings());
  helper.readInstalledVersions();
  EXPECT_EQ(run(helper), QString());
  EXPECT_EQ(caption(helper, "rovevozo"), "versão não precisa de atualização !");
  EXPECT_EQ(caption(helper, "fiscal"), "versão não precisa de atualização !");
  EXPECT_FALSE(helper.program(QStringLiteral("rovevozo"))->link.enabled);
}

TEST_F(UpdateCheckServer, NetworkFailuresNameTheSite) {
  const QString site = server.site();
  const QString urlFailed =
      QStringLiteral("Não foi possivel verificar a URL de atualização. Por favor, veja no site ") + site;

  // An error status fails the check even though a body arrives: no step is reported and no local
  // file is left to name.
  server.setStatus(404);
  server.setBody("not here");
  {
    TCheckForUpdate helper(settings());
    EXPECT_EQ(run(helper), urlFailed);
    EXPECT_EQ(steps, QList<int>{});
    EXPECT_TRUE(helper.localFileName().isEmpty());
  }

  steps.clear();
  // The settings are taken while the server still listens, because they hold its address. Closing
  // it afterwards leaves a well-formed address where nobody answers, which gives the same message
  // as the 404.
  UpdateCheckSettings noServer = settings();
  server.close();
  {
    TCheckForUpdate helper(noServer);
    EXPECT_EQ(run(helper), urlFailed);
  }

  UpdateCheckSettings noSite = settings();
  // Text that is no address gets a different message, about the site and not the URL, and repeats
  // the text as it was configured.
  noSite.siteAddress = QStringLiteral("not a site");
  TCheckForUpdate helper(noSite);
  EXPECT_EQ(
      run(helper),
      QStringLiteral("Não foi possivel verificar o site de atualização. Por favor, veja no site not a site"));
}

} // namespace
} // namespace ld::fw
