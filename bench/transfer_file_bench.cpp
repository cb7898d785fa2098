// The fiscal transfer file's purchase records over a generated fiscal
// stand-in: 200,000 purchase items (100,000 documents of two items) spread
// over the twelve months of 2024, 2,000 participants. The database is kept
// under one fixed name in /tmp and reused while it holds those rows.
//
// Measured: ExportDocuments of the per-item purchase query for the year to a
// file, against a plain scan of the same rows that reads every column the
// writer reads. Target: the export takes at most 1.5 times the scan.

#include "framework/session/SysControl.h"
#include "integration/FiscalDataModule.h"
#include "integration/FiscalExport.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "updater/DatabaseCreator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace ld;

// Has to equal what kRows inserts: 100,000 documents times 2 items. main() compares it with the
// stored count, so a mismatch would make every start generate the database again.
constexpr int kItems = 200000;
constexpr int kRuns = 3;
const QString kDatabase = QStringLiteral("/tmp/ld_transfer_file_bench.fdb");
const QString kOutput = QStringLiteral("/tmp/ld_transfer_file_bench.exp");

// generate() and both opening calls share these options, so creating, counting and measuring
// address the same database file.
db::ConnectOptions options() {
  db::ConnectOptions o;
  o.serverName = kDatabase;
  return o;
}

// 27 states, 2,000 participants (odd ones with a CNPJ, even ones with a
// CPF), 100,000 purchase documents with an ICMS and an IPI item each.
const char* const kRows = R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
DECLARE UF VARCHAR(54) = 'ACALAMAPBACEDFESGOMAMTMSMGPAPBPRPEPIRJRNRSRORRSCSPSETO';
BEGIN
  INSERT INTO IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) VALUES (1, 'ICMS', '02');
  INSERT INTO IMPOSTO (ID_IMPOSTO, IM_TITULO, IM_TIPO) VALUES (2, 'IPI', '03');
  INSERT INTO DETALHE_COD_FISCAL (ID_DETALHE_FISCAL, DE_DESCRICAO) VALUES (1, 'MERCADORIA PARA REVENDA');
  WHILE (I < 27) DO BEGIN
    INSERT INTO MUNICIPIO (ID_MUNICIPIO, MU_NOME, ID_UF) VALUES (:I + 1, 'MUNICIPIO ' || :I, SUBSTRING(:UF FROM :I * 2 + 1 FOR 2));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 2000) DO BEGIN
    INSERT INTO REPRESENTANTE (ID_EMPRESA, ID_REPRESENTANTE, RE_RAZAO_SOCIAL, RE_CGC, RE_CPF, ID_MUNICIPIO)
      VALUES (1, :I, 'PARTICIPANTE NUMERO ' || :I || ' COMERCIO E INDUSTRIA LTDA',
              IIF(MOD(:I, 2) = 1, LPAD(:I, 14, '1'), NULL), IIF(MOD(:I, 2) = 0, LPAD(:I, 11, '2'), NULL),
              MOD(:I, 27) + 1);
    I = I + 1;
  END
  I = 0;
  WHILE (I < 100000) DO BEGIN
    INSERT INTO LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_REPRESENTANTE, LA_ESPECIE, LA_SERIE,
        LA_EMISSAO, LA_ENTRADA, LA_TIPO, LA_NOTA_FISCAL)
      VALUES (1, 1, :I + 1, MOD(:I, 2000) + 1, 'NF', '1', DATEADD(MOD(:I, 366) DAY TO DATE '2024-01-01'),
              DATEADD(MOD(:I, 366) DAY TO DATE '2024-01-01'), '0', :I + 1);
    INSERT INTO ITEM_LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, ID_CODIGO_FISCAL,
        ID_DETALHE_FISCAL, IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS,
        IT_OBSERVACAO)
      VALUES (1, 1, :I + 1, 1, 1, '1.102', 1, 1000 + MOD(:I, 997), 18, (1000 + MOD(:I, 997)) * 0.18, 0, 0, NULL);
    INSERT INTO ITEM_LANCAMENTO_ENTRADA (ID_EMPRESA, ID_FILIAL, ID_LANCAMENTO, ID_ITEM, ID_IMPOSTO, ID_CODIGO_FISCAL,
        ID_DETALHE_FISCAL, IT_VALOR_BASE, IT_ALIQUOTA, IT_VALOR_IMPOSTO, IT_VALOR_ISENTAS, IT_VALOR_OUTRAS,
        IT_OBSERVACAO)
      VALUES (1, 1, :I + 1, 2, 2, '1.403', NULL, 200.5, 10, 20.05, 3.25, -1.5, 'ITEM COM IPI ' || :I);
    I = I + 1;
  END
END)";

// The count decides whether the database can be reused. A failure to open or to query gives -1,
// which can't equal kItems, so an absent or half-built database leads to generation like a wrong
// count does. The contents are not compared: after an edit to kRows that keeps 200,000 items,
// delete the file by hand.
int itemCount() {
  try {
    auto c = db::Connection::open(options());
    db::TransactionGuard t(*c);
    db::Statement st(*c, *t, QStringLiteral("SELECT COUNT(*) FROM ITEM_LANCAMENTO_ENTRADA"));
    st.execute(*t);
    return static_cast<int>(st.value(0).toInt());
  } catch (const std::exception&) {
    return -1;
  }
}

void generate() {
  // A database with another count may still lie under this name, so it is removed before the new
  // one is created.
  QFile::remove(kDatabase);
  auto c = db::Connection::create(options());
  updater::runSchemaFiles(
      *c, updater::schemaFilesIn(QStringLiteral(LD_SOURCE_DIR "/tests/support/sibling/fiscal")));
  // All rows go in under one transaction, begun once the schema exists. If the run is interrupted
  // before the commit, the next start doesn't see 200,000 items and generates again.
  db::TransactionGuard t(*c);
  c->executeImmediate(*t, QString::fromLatin1(kRows));
  t.commit();
}

double seconds(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (itemCount() != kItems) {
    std::fprintf(stderr, "generating %s ...\n", qPrintable(kDatabase));
    QElapsedTimer g;
    g.start();
    generate();
    std::fprintf(stderr, "generated in %.1f s\n", seconds(g));
  }

  // Company 1 and establishment 1 are the keys kRows writes into each document and item; other
  // values here would select none of them.
  fw::TsysControl session;
  session.Empresa = 1;
  session.Estabelecimento = 1;
  session.Ano = 2024;
  session.Mes = 12;
  // The export and the scan run over this one connection, so neither is charged for connecting.
  auto connection = db::Connection::open(options());
  integration::TsysDataModules_Fiscal fiscal(*connection, session, 1);

  // Larger than a real run could take, so the first std::min replaces it.
  double exportBest = 1e9;
  double scanBest = 1e9;
  qint64 bytes = 0;
  long long scanned = 0;
  long long nullsRead = 0;
  for (int run = 0; run < kRuns; ++run) {
    {
      // The export, as the hidden run drives it.
      integration::FiscalExport ex(session, fiscal);
      // Opened with Truncate in each run, so the size read below is that of one export and not a
      // sum over the runs.
      QFile out(kOutput);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
      ex.ExportFile = &out;
      ex.Running = true;
      // The generator dates documents with MOD(I, 366) days after 1 January. As 2024 is a leap
      // year, the largest offset, 365, falls on 31 December, so this range takes in every
      // generated document.
      ex.dt_Inicial = QDate(2024, 1, 1);
      ex.dt_Final = QDate(2024, 12, 31);
      ex.FillParameterRow();
      ex.ApplyParameterRow(ex.qryCompraSemAgrupamento);
      // Starts after the parameters are in place, so opening the output file and preparing the
      // query row stay out of the figure.
      QElapsedTimer timer;
      timer.start();
      ex.ExportDocuments(ex.qryCompraSemAgrupamento, 1, 1, 0, QStringLiteral("01"));
      // QFile buffers its writes. Flushing before the clock is read charges the last buffered
      // bytes to the export and lets size() report the full length.
      out.flush();
      exportBest = std::min(exportBest, seconds(timer));
      bytes = out.size();
    }
    {
      // The same rows and columns, only read.
      QElapsedTimer timer;
      // Starts before the transaction and the statement are created, so the scan's time includes
      // preparing the query, looking up the columns and committing.
      timer.start();
      db::TransactionGuard t(*connection);
      db::Statement st(*connection, *t,
                       QStringLiteral("SELECT * FROM SP_LIST_COMPRASEMAGRUPAMENTO(:ID_EMPRESA, :ID_FILIAL, "
                                      ":DT_INICIAL, :DT_FINAL)"));
      // The four parameters repeat the export's company, establishment and dates; if they drifted
      // apart, the ratio would compare different row sets.
      st.setParam(QStringLiteral("ID_EMPRESA"), 1);
      st.setParam(QStringLiteral("ID_FILIAL"), 1);
      st.setParam(QStringLiteral("DT_INICIAL"), QDate(2024, 1, 1));
      st.setParam(QStringLiteral("DT_FINAL"), QDate(2024, 12, 31));
      st.open(*t);
      const char* const names[] = {"RE_RAZAO_SOCIAL",
                                   "ID_UF",
                                   "LA_ESPECIE",
                                   "LA_SERIE",
                                   "LA_EMISSAO",
                                   "LA_ENTRADA",
                                   "LA_TIPO",
                                   "LA_NOTA_FISCAL",
                                   "LA_NOTA_FISCAL_INICIAL",
                                   "LA_NOTA_FISCAL_FINAL",
                                   "IM_TIPO",
                                   "IM_TITULO",
                                   "IT_VALOR_BASE",
                                   "IT_ALIQUOTA",
                                   "IT_VALOR_IMPOSTO",
                                   "IT_VALOR_ISENTAS",
                                   "IT_VALOR_OUTRAS",
                                   "IT_OBSERVACAO",
                                   "ID_DETALHE_FISCAL",
                                   "DE_DESCRICAO",
                                   "ID_REPRESENTANTE",
                                   "ID_CODIGO_FISCAL",
                                   "CPF",
                                   "CNPJ"};
      // Column positions are looked up once, before the loop, so that the per-row cost is reading
      // values and not searching names.
      std::vector<int> columns;
      columns.reserve(std::size(names));
      for (const char* name : names)
        columns.push_back(st.columnIndex(QString::fromLatin1(name)));
      long long rows = 0;
      long long nulls = 0;
      // Testing each value for null makes the loop touch every listed column, and printing the
      // total gives those reads a visible result. A negative index, for a name not found in the
      // result, is skipped.
      while (st.fetch()) {
        ++rows;
        for (int c : columns)
          if (c >= 0 && st.value(c).isNull()) ++nulls;
      }
      st.close();
      t.commit();
      scanBest = std::min(scanBest, seconds(timer));
      scanned = rows;
      nullsRead = nulls;
    }
  }

  std::printf("purchase items: %lld (null values read: %lld), file: %lld bytes\n", scanned, nullsRead,
              static_cast<long long>(bytes));
  std::printf("ExportDocuments to a file: %.3f s (best of %d)\n", exportBest, kRuns);
  std::printf("plain scan of the same rows: %.3f s (best of %d)\n", scanBest, kRuns);
  // Both sides are the best of three runs, so one slow run does not decide the ratio. For example,
  // 1.2 s against 1.0 s prints 1.20. The target is only printed; the exit code stays 0 whatever
  // the ratio.
  std::printf("ratio export / scan: %.2f (target <= 1.50)\n", exportBest / scanBest);
  return 0;
}
