// The cash book without its form: finding the cash account, the boxed text
// mode, and the CSV and Carnê-Leão files (their exact bytes).

#include "tests/books/db/RangeReportFixture.h"

#include "books/CashBookReport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace ld;
using books::CashBookReport;
using test::journal::account;
using test::journal::Entry;
using test::journal::money;

namespace {

// An amount printed with the system's separators, as its digits.
QString digits(const QString& text) {
  // Both "1.234,56" and "1,234.56" give 123456. A minus sign and words are dropped too, so a check
  // through this function says nothing about the sign.
  QString out;
  for (const QChar ch : text)
    if (ch.isDigit()) out += ch;
  return out;
}

// A test posts entries or renames accounts, calls book() for a report on February 2024, then
// drives it through the click handlers and compares messages, files or text pages. Small account
// numbers are turned into real ones by account(); number 5 is the one that normally serves as
// cash. The answer to the save question comes from chosenName.
class CashBookReportTest : public test::RangeReportFixture {
protected:
  void TearDown() override {
    // Checked after every test while the fixture is still up, so it has to stay before the base
    // class's TearDown.
    EXPECT_EQ(invariant(), QString());
    RangeReportFixture::TearDown();
  }

  // Posts amount from the debit account to the credit one (0: no side).
  int postEntry(int debit, int credit, const char* amount, const QDate& date, const QString& history,
                int company = 1) {
    Entry e;
    e.company = company;
    // A zero must not go through account(), because it means that this side of the entry is
    // absent.
    e.debit.account = debit ? account(company, debit) : 0;
    e.credit.account = credit ? account(company, credit) : 0;
    e.amount = money(amount);
    e.date = date;
    e.history = history;
    // The item number is returned because the CSV prints it as the second field of the entry's
    // line.
    return post(e).item;
  }

  void rename(int local, const char* name) {
    // Only company 1 is renamed. Call this before book(), which looks for the cash account by its
    // description.
    exec(QStringLiteral("update PLANO_CONTA set PL_DESCRICAO = :D where ID_PLANO = :P"),
         {{"D", QString::fromUtf8(name)}, {"P", account(1, local)}});
  }

  // The book for February 2024, the range found by InitAccountRange.
  CashBookReport& book() {
    // Replaces the report of an earlier call, whose reference is then no longer valid.
    report = std::make_unique<CashBookReport>(session, modules);
    EXPECT_TRUE(report->FormCreate()) << presenter.texts().join('|').toStdString();
    report->InitAccountRange();
    // A fixed time keeps anything taken from the clock the same in every run.
    report->setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5)); });
    // 2024 is a leap year, so the period ends on the 29th, and an entry of that day is still
    // inside it.
    report->def_datInicial = QDate(2024, 2, 1);
    report->def_datFinal = QDate(2024, 2, 29);
    // The lambda reads chosenName when the question is asked, so a test may set or change the name
    // after book() returns.
    report->askExportFileName = [this](const QString&) -> std::optional<QString> { return chosenName; };
    return *report;
  }

  QByteArray fileBytes(const QString& path) {
    // Opened without QIODevice::Text, so the line ends are compared as the bytes that were
    // written.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  }

  std::unique_ptr<CashBookReport> report;
  QTemporaryDir dir;
  // Without a value it stands for a save that the user cancelled.
  std::optional<QString> chosenName;
};

TEST_F(CashBookReportTest, TheCashAccountIsFoundByNameCapitalsFirst) {
  const struct {
    const char* account5;
    const char* account6;
    QString code; // both ends of the range; empty when none is found
  } cases[] = {
      {"CAIXA", "VEÍCULOS", QStringLiteral("1.1.01.001.0001")},
      {"Caixa Geral", "VEÍCULOS", QStringLiteral("1.1.01.001.0001")},
      {"caixa pequeno", "VEÍCULOS", QStringLiteral("1.1.01.001.0001")},
      // Upper case wins over an earlier account in mixed case.
      {"Caixa Geral", "CAIXA FILIAL", QStringLiteral("1.1.01.001.0002")},
      // The synthetic "CAIXA E BANCOS" never counts.
      {"Banco do Brasil", "VEÍCULOS", QString()},
  };
  for (const auto& c : cases) {
    // Both names are set in every case, because those of the previous case are still in the
    // database.
    rename(5, c.account5);
    rename(6, c.account6);
    CashBookReport& r = book();
    SCOPED_TRACE(c.account5);
    EXPECT_EQ(r.InitialCode, c.code);
    // The range covers a single account, so both ends carry the same code, and both are empty when
    // no name matches.
    EXPECT_EQ(r.FinalCode, c.code);
    EXPECT_EQ(r.InitialAccountId, r.FinalAccountId);
  }
}

TEST_F(CashBookReportTest, WithoutACashAccountTheCsvIsRefusedAndNothingIsWritten) {
  // Account 5 loses the name that the search looks for, while the entry and the file name below
  // are valid. The missing account is then the only reason for the refusal.
  rename(5, "Banco");
  postEntry(5, 11, "10", QDate(2024, 2, 5), QStringLiteral("X"));
  CashBookReport& r = book();
  chosenName = dir.filePath(QStringLiteral("caixa"));
  r.CSV1Click();
  EXPECT_EQ(presenter.texts(),
            QStringList{QString::fromUtf8("Você precisa informa Conta Inicial e Conta Final !!!")});
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("caixa.csv"))));
  EXPECT_EQ(r.writtenFile(), QString());
}

TEST_F(CashBookReportTest, CsvHoldsTheOpeningLineAndOneLinePerEntryWhateverTheLocale) {
  // This entry lies before the period, so it appears only as the opening balance of 100,00.
  postEntry(5, 13, "100", QDate(2024, 1, 10), QStringLiteral("CAPITAL"));
  const int sale = postEntry(5, 11, "1234.56", QDate(2024, 2, 5), QStringLiteral("VENDA; A VISTA\r\nNF 12"));
  const int paid = postEntry(11, 5, "12.50", QDate(2024, 2, 5), QString::fromUtf8("PAGTO AÇÃO"));
  const int capital = postEntry(5, 13, "1500", QDate(2024, 2, 20), QStringLiteral("APORTE"));
  // The balance runs 100 + 1234.56 = 1334.56, less 12.50 = 1322.06, plus 1500 = 2822.06. The
  // opening line has two fixed decimals while the entries drop trailing zeros, as in 12,5 and
  // 1500. A semicolon in a history would split the field, so it becomes a comma, and the line
  // break becomes a space. The accented letters are one byte each in Latin-1.
  const QByteArray expected = QStringLiteral("01022024;0;SALDO ANTERIOR;100,00;0;100,00\r\n"
                                             "05022024;%1;VENDA, A VISTA NF 12;1234,56;0;1334,56\r\n"
                                             "05022024;%2;PAGTO A\u00C7\u00C3O;0;12,5;1322,06\r\n"
                                             "20022024;%3;APORTE;1500;0;2822,06\r\n")
                                  .arg(sale)
                                  .arg(paid)
                                  .arg(capital)
                                  .toLatin1();
  // The default locale belongs to the whole process, so it is kept here and put back after the
  // loop.
  const QLocale saved;
  for (const QLocale& locale : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale::c(),
                                QLocale(QLocale::English, QLocale::UnitedStates)}) {
    QLocale::setDefault(locale);
    CashBookReport& r = book();
    // Each locale writes to a file of its own, so no question about replacing an existing file
    // comes up.
    const QString name = dir.filePath(locale.name());
    chosenName = name;
    r.CSV1Click();
    SCOPED_TRACE(locale.name().toStdString());
    EXPECT_EQ(r.writtenFile(), name + QStringLiteral(".csv"));
    EXPECT_EQ(fileBytes(name + QStringLiteral(".csv")), expected);
  }
  QLocale::setDefault(saved);
  EXPECT_EQ(presenter.texts(), QStringList()); // the CSV says nothing
}

TEST_F(CashBookReportTest, ANegativeOpeningBalanceKeepsItsMinusOnTheFirstLine) {
  // Crediting cash in January leaves it at -1234.50 when the period opens, and no February entry
  // follows, so the file has one line.
  postEntry(13, 5, "1234.5", QDate(2024, 1, 10), QStringLiteral("RETIRADA"));
  CashBookReport& r = book();
  chosenName = dir.filePath(QStringLiteral("neg.csv"));
  r.CSV1Click();
  EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("neg.csv"))),
            QByteArray("01022024;0;SALDO ANTERIOR;-1234,50;0;-1234,50\r\n"));
}

TEST_F(CashBookReportTest, AmountsAndNamesOfTheFiles) {
  // The fixed form pads or cuts to two decimals, so 1234567.891 gives 1234567,89. The short form
  // keeps the third decimal and drops trailing zeros. Neither puts separators between thousands.
  const struct {
    const char* units;
    const char* fixed;
    const char* shortest;
  } amounts[] = {{"1500", "1500,00", "1500"},       {"12.5", "12,50", "12,5"},
                 {"1234.56", "1234,56", "1234,56"}, {"0", "0,00", "0"},
                 {"-0.5", "-0,50", "-0,5"},         {"1234567.891", "1234567,89", "1234567,891"}};
  for (const auto& a : amounts) {
    EXPECT_EQ(CashBookReport::fixedAmount(money(a.units)), QString::fromLatin1(a.fixed)) << a.units;
    EXPECT_EQ(CashBookReport::shortAmount(money(a.units)), QString::fromLatin1(a.shortest)) << a.units;
  }
  CashBookReport& r = book();
  // The extension is compared without regard to case, so x.CSV stays as typed. Any other ending
  // counts as part of the name, so x.cvs becomes x.cvs.csv.
  const struct {
    const char* typed;
    const char* file;
  } names[] = {{"x.csv", "x.csv"}, {"x", "x.csv"}, {"x.CSV", "x.CSV"}, {"x.cvs", "x.cvs.csv"}};
  for (const auto& n : names)
    EXPECT_EQ(r.exportFileName(QString::fromLatin1(n.typed)), QString::fromLatin1(n.file)) << n.typed;
  // A CR and LF pair gives one space, not two, and a lone LF gives one as well.
  EXPECT_EQ(CashBookReport::fieldText(QStringLiteral("A;B\r\nC\nD")), QStringLiteral("A,B C D"));
}

// The name typed gets ".csv" only when written: the question about a file
// that exists is asked on that final name, and "No" leaves the file alone.
TEST_F(CashBookReportTest, AnExistingFileIsReplacedOnlyWhenTheQuestionOnItsFinalNameIsAnsweredYes) {
  postEntry(5, 11, "10", QDate(2024, 2, 5), QStringLiteral("X"));
  CashBookReport& r = book();
  const QString file = dir.filePath(QStringLiteral("caixa.csv"));
  {
    // The block closes the file, so its old content is on disk before the report looks at it.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ANTIGO");
  }
  // Typed without the extension, so the file that exists is found only if the final name is
  // checked.
  chosenName = dir.filePath(QStringLiteral("caixa"));
  const QString question =
      QString::fromUtf8("O arquivo [ %1 ] já existe e será substituído!\nContinuar operação?")
          .arg(QDir::toNativeSeparators(file));
  // The answer has to be prepared before the click that asks the question.
  presenter.answerNo();
  r.CSV1Click();
  // Stops the test here if nothing was asked, because front() on an empty list is undefined.
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.calls().front().kind, MessageKind::ConfirmYesNo);
  EXPECT_EQ(presenter.texts(), QStringList{question});
  EXPECT_EQ(fileBytes(file), QByteArray("ANTIGO"));
  EXPECT_EQ(r.writtenFile(), QString());

  presenter.clear();
  presenter.answerYes();
  // The same report can be used again after a "No", which leaves writtenFile() empty.
  r.CSV1Click();
  EXPECT_EQ(presenter.texts(), QStringList{question});
  EXPECT_TRUE(fileBytes(file).startsWith("01022024;0;SALDO ANTERIOR;"));
  EXPECT_EQ(r.writtenFile(), file);

  // A new file is written without a question.
  presenter.clear();
  chosenName = dir.filePath(QStringLiteral("novo.csv"));
  r.CSV1Click();
  EXPECT_EQ(presenter.texts(), QStringList());
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("novo.csv"))));
}

TEST_F(CashBookReportTest, CarneLeaoListsTheCreditedEntriesOfThePeriodOnTheDirectConnection) {
  // This export reads through the direct connection, which is therefore set before the report is
  // built.
  modules.setDirectConnection(database.connect());
  // Three of these entries must stay out of the file: this one is a day before the period, one has
  // no credit account and one belongs to company 2. The entry of 29 February shows that the last
  // day counts.
  postEntry(5, 11, "99", QDate(2024, 1, 31), QStringLiteral("ANTES"));
  postEntry(5, 11, "1234.56", QDate(2024, 2, 5), QStringLiteral("A;B"));
  postEntry(5, 0, "10", QDate(2024, 2, 6), QStringLiteral("SEM CREDITO"));
  postEntry(13, 5, "0.5", QDate(2024, 2, 29), QString::fromUtf8("SAÍDA"));
  postEntry(5, 11, "7", QDate(2024, 2, 7), QStringLiteral("OUTRA EMPRESA"), 2);
  CashBookReport& r = book();
  chosenName = dir.filePath(QStringLiteral("leao"));
  r.Carneleo1Click();
  // Each line holds the date, the credited account, the amount with two decimals, two empty fields
  // and the history. The literal is split after \xCD because the D and A that follow are
  // hexadecimal digits and would be read as part of the escape.
  EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("leao.csv"))),
            QByteArray("05/02/2024;1011;1234,56;;;A,B\r\n"
                       "29/02/2024;1005;0,50;;;SA\xCD"
                       "DA\r\n"));
  // Unlike the CSV, this export confirms a successful save with a message.
  EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8("Carnê Leão Salvo com Sucesso !!!")});

  // A cancelled save writes nothing and says nothing.
  presenter.clear();
  chosenName.reset();
  // The file of the first save is removed, so its absence after the next click proves that nothing
  // was written.
  QFile::remove(dir.filePath(QStringLiteral("leao.csv")));
  r.Carneleo1Click();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("leao.csv"))));
  EXPECT_EQ(presenter.texts(), QStringList());
}

TEST_F(CashBookReportTest, TextModeBoxesTheEntriesAndWrapsHistoriesAt48) {
  postEntry(5, 13, "100", QDate(2024, 1, 10), QStringLiteral("CAPITAL"));
  // The first history has no space and fills the width exactly. The second is one character longer
  // and can break at its space, into 40 and 8 characters.
  const QString fits = QString(47, u'A') + QLatin1Char('B');                     // 48 characters
  const QString wraps = QString(40, u'C') + QLatin1Char(' ') + QString(8, u'D'); // 49 characters
  const int one = postEntry(5, 11, "1234.56", QDate(2024, 2, 5), fits);
  postEntry(11, 5, "34.56", QDate(2024, 2, 6), wraps);
  CashBookReport& r = book();
  // The checks on the pages mean nothing if the run was refused, so a failure ends the test here
  // with the messages shown.
  ASSERT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
  r.PrintTextMode();
  const auto pages = r.def_TextPrint.takePages();
  ASSERT_EQ(pages.size(), 1u);
  // The arguments after the pages are the page, the line and the column where the text starts.
  // Several texts can share one line and are told apart by their column.
  EXPECT_EQ(textAt(pages, 1, 2, 4), QStringLiteral("LIVRO CAIXA"));
  EXPECT_EQ(textAt(pages, 1, 6, 30), QStringLiteral("Periodo de : 01/02/2024 a 29/02/2024"));
  // The account header from line 8.
  EXPECT_EQ(textAt(pages, 1, 8, 8), QStringLiteral("CAIXA E BANCOS"));
  EXPECT_EQ(textAt(pages, 1, 9, 4), QStringLiteral("CONTA: CAIXA"));
  EXPECT_EQ(textAt(pages, 1, 9, 60).size(), 26);
  EXPECT_EQ(digits(textAt(pages, 1, 9, 60)), QStringLiteral("10000"));
  EXPECT_TRUE(textAt(pages, 1, 10, 3).startsWith(QStringLiteral("|    LANC.   |   DATA   |")));
  // 48 characters: one line with its amounts and day balance.
  EXPECT_EQ(textAt(pages, 1, 11, 4), QString::number(one).rightJustified(4, u'0'));
  EXPECT_EQ(textAt(pages, 1, 11, 11), QStringLiteral("05/02/2024"));
  EXPECT_EQ(textAt(pages, 1, 11, 17), fits);
  EXPECT_EQ(digits(textAt(pages, 1, 11, 47)), QStringLiteral("123456"));
  // The opening 100.00 plus 1234.56 gives 1334.56.
  EXPECT_EQ(digits(textAt(pages, 1, 11, 68)), QStringLiteral("133456"));
  // 49 characters: the amounts move to the continuation line.
  EXPECT_EQ(textAt(pages, 1, 12, 17), QString(40, u'C'));
  EXPECT_EQ(textAt(pages, 1, 12, 57), QString());
  EXPECT_EQ(textAt(pages, 1, 13, 17), QString(8, u'D'));
  EXPECT_EQ(digits(textAt(pages, 1, 13, 57)), QStringLiteral("3456"));
  // The balance also moves to the continuation line: 1334.56 less 34.56 gives 1300.00.
  EXPECT_EQ(digits(textAt(pages, 1, 13, 68)), QStringLiteral("130000"));
  // The sides of the box stand 125 blanks apart, which makes 127 characters, the width of the
  // bottom line.
  EXPECT_EQ(textAt(pages, 1, 13, 3), QLatin1Char('|') + QString(125, u' ') + QLatin1Char('|'));
  // Totals, then the box's bottom line.
  EXPECT_EQ(textAt(pages, 1, 13, 45), QString(30, u'_'));
  EXPECT_EQ(textAt(pages, 1, 14, 17), QStringLiteral("TOTAIS ==== >"));
  EXPECT_EQ(digits(textAt(pages, 1, 14, 47)), QStringLiteral("123456"));
  EXPECT_EQ(digits(textAt(pages, 1, 14, 57)), QStringLiteral("3456"));
  EXPECT_EQ(textAt(pages, 1, 15, 3), QString(127, u'_'));
}

TEST_F(CashBookReportTest, AFullPageClosesTheBoxAndTheNextCarriesTheBalanceForward) {
  postEntry(5, 13, "100", QDate(2024, 1, 10), QStringLiteral("CAPITAL"));
  // The remainder keeps the day between 1 and 28, so all 55 entries fall in February.
  for (int i = 0; i < 55; ++i)
    postEntry(5, 11, "1", QDate(2024, 2, 1 + i % 28), QStringLiteral("VENDA"));
  CashBookReport& r = book();
  ASSERT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
  r.PrintTextMode();
  const auto pages = r.def_TextPrint.takePages();
  ASSERT_EQ(pages.size(), 2u);
  // Rows on lines 11 to 60; the 51st opens page 2 below a new account header.
  EXPECT_EQ(textAt(pages, 1, 60, 3), QString(127, u'_'));
  EXPECT_EQ(textAt(pages, 1, 61, 17), QString());
  EXPECT_EQ(textAt(pages, 2, 9, 4), QStringLiteral("CONTA: CAIXA"));
  EXPECT_TRUE(textAt(pages, 2, 9, 60).trimmed().startsWith(QStringLiteral("SALDO ANTERIOR: ")));
  // Page 1 holds 50 entries of 1.00, so the balance carried over is 100 + 50 = 150.00, not the
  // balance at the start of the period.
  EXPECT_EQ(digits(textAt(pages, 2, 9, 60)), QStringLiteral("15000"));
  EXPECT_EQ(textAt(pages, 2, 11, 17), QStringLiteral("VENDA"));
  EXPECT_EQ(textAt(pages, 2, 16, 17), QStringLiteral("TOTAIS ==== >"));
}

} // namespace

namespace {

TEST_F(CashBookReportTest, EveryRunTakesAllFourRangeEndsFromTheForm) {
  Entry e;
  e.debit.account = account(1, 5);
  e.credit.account = account(1, 11);
  e.amount = money("10");
  e.date = QDate(2024, 2, 5);
  e.history = QStringLiteral("CENTRO 1");
  post(e);
  // The second entry differs from the first only in its cost centre and history, so the range
  // typed below has to tell them apart by the centre.
  e.debit.costCentre = e.credit.costCentre = 2;
  e.history = QStringLiteral("CENTRO 2");
  post(e);
  CashBookReport& r = book();
  // Both kinds of range are switched on before their ends are typed.
  r.UseBranches = r.UseCostCentres = true;
  // Only the final branch typed, and a cost-centre range.
  r.setRangeText(books::RangeEdit::FinalBranch, QStringLiteral("1"));
  r.setRangeText(books::RangeEdit::InitialCostCentre, QStringLiteral("1"));
  r.setRangeText(books::RangeEdit::FinalCostCentre, QStringLiteral("1"));
  ASSERT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
  QStringList ends;
  // Keeps only the branch, cost-centre and selection parameters, in the order in which the report
  // passes them.
  for (const auto& p : r.ledgerParams())
    if (p.first.startsWith(QStringLiteral("Filial")) || p.first.startsWith(QStringLiteral("Custo")) ||
        p.first == QStringLiteral("TipoSelecao"))
      ends << p.first + QLatin1Char('=') + p.second.toString();
  // The initial branch was left blank and goes out as 0 instead of being omitted. TipoSelecao is C
  // in this run, which has a cost-centre range.
  EXPECT_EQ(ends, (QStringList{"FilialInicial=0", "FilialFinal=1", "CustoInicial=1", "CustoFinal=1",
                               "TipoSelecao=C"}));
  const QStringList lines = r.csvLines();
  // The opening line and the one entry of centre 1. The size is asserted because lines[1] is read
  // next.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].contains(QStringLiteral(";CENTRO 1;"))) << lines[1].toStdString();
}

} // namespace

namespace {

TEST_F(CashBookReportTest, AFailedOpenShowsTheErrorAndWritesNothing) {
  postEntry(5, 11, "10", QDate(2024, 2, 5), QStringLiteral("X"));
  CashBookReport& r = book();
  r.CurrencySign = QStringLiteral("TOO LONG FOR ITS COLUMN"); // the procedure refuses it
  chosenName = dir.filePath(QStringLiteral("falha"));
  r.CSV1Click();
  // Exactly one message is expected, and front() below needs it to exist.
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.calls().front().kind, MessageKind::Error);
  EXPECT_FALSE(presenter.texts().front().isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("falha.csv"))));
  // After the failure the data source has no row to move to, so nothing can be printed from it.
  EXPECT_EQ(r.report().dataSource(QString::fromLatin1(CashBookReport::kRows))->first(), false);
}

} // namespace

namespace {

TEST_F(CashBookReportTest, InMultiClientModeTheFileStaysInTheClientsFolder) {
  postEntry(5, 11, "10", QDate(2024, 2, 5), QStringLiteral("X"));
  // In this mode the client's folder is DiretorioMagneticos followed by ClientCode. The test
  // creates it itself, so that the second save has a place to write to.
  session.MultiAliasWeb = true;
  session.ClientCode = QStringLiteral("0042");
  session.DiretorioMagneticos = dir.path();
  const QString folder = dir.filePath(QStringLiteral("0042"));
  ASSERT_TRUE(QDir().mkpath(folder));
  CashBookReport& r = book();
  QString opened;
  // Replaces the function set by book() in order to record the path the question opens at. It
  // holds references to locals of this test, so it must not be called after the test ends.
  r.askExportFileName = [&](const QString& at) -> std::optional<QString> {
    opened = at;
    return chosenName;
  };
  // A name outside the folder is refused and nothing is written.
  chosenName = dir.filePath(QStringLiteral("fora"));
  r.CSV1Click();
  // The path is offered with a trailing separator. Separators are normalised first, because they
  // depend on the platform.
  EXPECT_EQ(QDir::fromNativeSeparators(opened), folder + QLatin1Char('/'));
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_TRUE(
      presenter.texts().front().startsWith(QString::fromUtf8("Informe somente o nome do arquivo: [")));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fora.csv"))));
  EXPECT_EQ(r.writtenFile(), QString());
  // A name inside it is written there.
  presenter.clear();
  // A full path is accepted as long as it lies in the client's folder, and the extension is still
  // added.
  chosenName = folder + QStringLiteral("/caixa");
  r.CSV1Click();
  EXPECT_EQ(presenter.texts(), QStringList());
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/caixa.csv")));
}

TEST_F(CashBookReportTest, AFileThatCannotBeWrittenShowsTheErrorAndIsNotReportedAsSaved) {
  modules.setDirectConnection(database.connect());
  postEntry(5, 11, "10", QDate(2024, 2, 5), QStringLiteral("X"));
  CashBookReport& r = book();
  // The folders in this path do not exist, so the file cannot be opened for writing.
  chosenName = dir.filePath(QStringLiteral("nao/existe/leao"));
  r.Carneleo1Click();
  ASSERT_EQ(presenter.calls().size(), 1u);
  // Since there is exactly one message and it is an error, the message of a successful save did
  // not appear.
  EXPECT_EQ(presenter.calls().front().kind, MessageKind::Error);
  EXPECT_EQ(r.writtenFile(), QString());
}

TEST_F(CashBookReportTest, ATotalsRowOpeningAPageCarriesTheAccountsFinalBalance) {
  postEntry(5, 13, "100", QDate(2024, 1, 10), QStringLiteral("CAPITAL"));
  // Rows on lines 11 to 60: the totals row is the first of page 2.
  for (int i = 0; i < 50; ++i)
    postEntry(5, 11, "1", QDate(2024, 2, 1 + i % 28), QStringLiteral("VENDA"));
  CashBookReport& r = book();
  ASSERT_TRUE(r.def_btnPreviewClick()) << presenter.texts().join('|').toStdString();
  r.PrintTextMode();
  const auto pages = r.def_TextPrint.takePages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(textAt(pages, 1, 60, 3), QString(127, u'_'));
  // With no entry left to print on page 2, the header still needs a balance: 100 + 50 = 150.00.
  EXPECT_EQ(digits(textAt(pages, 2, 9, 60)), QStringLiteral("15000"));
  EXPECT_EQ(textAt(pages, 2, 11, 17), QStringLiteral("TOTAIS ==== >"));
  // The totals count only the entries of the period, 50 times 1.00, without the opening 100.00.
  EXPECT_EQ(digits(textAt(pages, 2, 11, 47)), QStringLiteral("5000"));
}

} // namespace
