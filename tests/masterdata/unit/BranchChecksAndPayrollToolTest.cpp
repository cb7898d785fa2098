// The registration check of the branch dialog, the grade masks of the
// companies screen and the start of the payroll module's company tool.

#include "framework/session/SysControl.h"
#include "masterdata/CadEmpresa.h"
#include "masterdata/CadFilial.h"
#include "masterdata/PayrollCompanyTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ld;
using namespace ld::masterdata;

namespace {

// The length of the branch number picks the check: fourteen characters go through the CNPJ check,
// eleven through the CPF check, and twelve give no error. The responsible's CPF matters only when
// the branch number is empty, so the same bad CPF is refused without a CNPJ and ignored beside
// one.
TEST(BranchRegistration, CpfOrCnpjByLengthAndTheResponsibleOnlyWithoutOne) {
  struct Case {
    const char* branch;
    const char* responsible;
    QString error;
  };
  const QString badCnpj = QStringLiteral("CNPJ do Estabelecimento inválido!");
  const QString badCpf = QStringLiteral("CPF do Estabelecimento inválido!");
  const QString badResponsible = QStringLiteral("CPF do responsável inválido!");
  // Worked CPF: 529982247 weighted 10 down to 2 sums to 295, remainder 9 by 11, so the first check
  // digit is 2. With that digit and weights 11 down to 2 the sum is 347, remainder 6, so the
  // second is 5. Hence 25 passes and 26 fails.
  const Case cases[] = {
      {"11222333000181", "", QString()}, // valid CNPJ
      {"11222333000182", "", badCnpj},   // wrong check digit
      {"11111111111111", "", badCnpj},   // one repeated digit
      {"12ABC34501DE35", "", QString()}, // alphanumeric CNPJ
      {"12ABC34501DE36", "", badCnpj},   // alphanumeric, wrong check digit
      {"52998224725", "", QString()},    // valid CPF
      {"52998224726", "", badCpf},
      {"52998224725   ", "", QString()}, // CHAR(14) padding
      {"112223330001", "", QString()},   // 12 digits: not checked
      {"", "111.111.111-11", badResponsible},
      {"", "529.982.247-25", QString()},
      {"", "", QString()},
      {"11222333000181", "111.111.111-11", QString()}, // with a CNPJ the responsible is not checked
      {"11.222.333/0001-82", "", badCnpj},             // punctuated: checked on its characters
      {"529.982.247-26", "", badCpf},
      {"12.ABC.345/01DE-35", "", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.branch) + " / " + c.responsible);
    // An accepted number is expected as QString(); Qt compares a null and an empty string as
    // equal, so either one means no error.
    EXPECT_EQ(
        FilialEditor::registrationError(QString::fromLatin1(c.branch), QString::fromLatin1(c.responsible)),
        c.error);
  }
}

// Letters are raised to upper case when the number is kept. Only fourteen characters, or eleven
// that are all digits, get punctuation back; other lengths come out as they went in.
TEST(BranchRegistration, NumbersAreKeptWithoutPunctuationAndShownWithIt) {
  struct Case {
    const char* typed;
    const char* kept;
    const char* shown;
  };
  const Case cases[] = {
      {"12.345.678/0001-95", "12345678000195", "12.345.678/0001-95"},
      {"123.456.789-09", "12345678909", "123.456.789-09"},
      {"12.abc.345/01de-35", "12ABC34501DE35", "12.ABC.345/01DE-35"}, // alphanumeric CNPJ
      {" 11 222 333 0001 81 ", "11222333000181", "11.222.333/0001-81"},
      {"112223330001", "112223330001", "112223330001"}, // other lengths as they are
      {"1234567890A", "1234567890A", "1234567890A"},    // eleven, but not a CPF's digits
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString kept = registrationNumberOf(QString::fromLatin1(c.typed));
    EXPECT_EQ(kept, QString::fromLatin1(c.kept));
    // Built from the kept text, not the typed one, so the punctuation shown comes from the
    // formatter alone.
    EXPECT_EQ(registrationNumberText(kept), QString::fromLatin1(c.shown));
  }
  // As a CHAR(14) column gives it back.
  EXPECT_EQ(registrationNumberText(QStringLiteral("52998224725   ")), QStringLiteral("529.982.247-25"));
}

// A grade of n gives n segments: n - 1 single zeros, then one of five. Grade 5 is four zeros and
// 00000. Grade 9 has no mask and gives an empty string.
TEST(CompanySwitches, EachGradeHasItsMask) {
  EXPECT_EQ(EmpresaEditor::maskForGrade("5"), QStringLiteral("0.0.0.0.00000"));
  EXPECT_EQ(EmpresaEditor::maskForGrade("6"), QStringLiteral("0.0.0.0.0.00000"));
  EXPECT_EQ(EmpresaEditor::maskForGrade("7"), QStringLiteral("0.0.0.0.0.0.00000"));
  EXPECT_EQ(EmpresaEditor::maskForGrade("8"), QStringLiteral("0.0.0.0.0.0.0.00000"));
  EXPECT_TRUE(EmpresaEditor::maskForGrade("9").isEmpty());
  EXPECT_EQ(FilialEditor::entidadeChoices().size(), 32);
}

// Gives each test its own install root in a temporary directory. A test writes the setting with
// configure, then passes recorder as the starter, so the call is noted and no process runs.
class PayrollTool : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a missing
    // directory.
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("KeldaRovevozo")));
    control.setWriteBackOnDestroy(false);
    control.setInstallRoot(root.path() + QLatin1Char('/'));
  }
  // Can be called repeatedly in one test: WriteOnly truncates the file, so each call leaves a
  // single setting.
  void configure(const QString& value) {
    QFile file(root.path() + QStringLiteral("/KeldaRovevozo/Davazedu.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[Davazedu]\r\nFirmSync=" + value + "\r\n").toUtf8());
    // Closing flushes the buffered text to disk before LoadConfig is called.
    file.close();
    control.LoadConfig();
  }
  // The lambda holds the fixture's pointer, so it must not outlive the test. It answers true, as a
  // successful start would.
  fw::ProgramStarter recorder() {
    return [this](const QString& program, const QStringList& arguments) {
      started << program;
      args = arguments;
      return true;
    };
  }

  // Declared before control, so it is destroyed after it and the directory outlasts the control
  // that points there.
  QTemporaryDir root;
  fw::TsysControl control;
  QStringList started;
  // Starts non-empty so that an empty list at the end proves the starter was called with no
  // arguments.
  QStringList args{QStringLiteral("untouched")};
};

TEST_F(PayrollTool, StartsOnlyAConfiguredAbsoluteProgram) {
  configure(QString());
  EXPECT_EQ(StartPayrollCompanyTool(control, recorder()), PayrollToolResult::NotConfigured);

  configure(QStringLiteral("zodad/firmsync"));
  EXPECT_EQ(StartPayrollCompanyTool(control, recorder()), PayrollToolResult::NotFound);

  const QString program = root.path() + QStringLiteral("/firmsync");
  configure(program);
  EXPECT_EQ(StartPayrollCompanyTool(control, recorder()), PayrollToolResult::NotFound); // not there yet
  QFile file(program);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(StartPayrollCompanyTool(control, recorder()), PayrollToolResult::Started);
  // The list gathers calls over the whole test, so a single entry also shows that the three
  // refused attempts never reached the starter.
  EXPECT_EQ(started, QStringList{program});
  EXPECT_TRUE(args.isEmpty());
  EXPECT_TRUE(PayrollToolMessage(PayrollToolResult::NotFound, program).contains(program));
}

} // namespace
