/*
 * Turns a branch's purchases, sales, services and monthly tax balances into fixed-width transfer
 * lines. A FiscalQuery holds the SQL text and the parameter values, which outlive each run, while
 * the open statement exists only between open and close. ExportDocuments maps the result columns
 * once and writes one record per fetched row; ExportApuracao walks the months and writes each
 * tax's balance, then the month's other revenue. Reads run in the fiscal module's transaction, and
 * output goes through writeLine, so ExportFile must be set first. The date range has to be put
 * into a document query before ExportDocuments, which sets only company and branch.
 */
#include "integration/FiscalExport.h"

#include "exchange/TransferFields.h"
#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "integration/FiscalDataModule.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QRegularExpression>

#include <stdexcept>

namespace ld::integration {

using exchange::TransferLine;

namespace {

// --- The fixed SQL ------------------------------------------------------------

// The documents of a branch with their items, each item's tax, and the
// participant and its municipality. These two are joined on the left so that
// a document is never lost for want of them (its state is then written blank).
QString documentJoins(const QString& doc, const QString& item) {
  // The item and tax joins are inner, so a document without items gives no row. The SELECT lists
  // of the callers depend on the aliases L, I, T, R and M, and the text ends in a space because
  // WHERE or another join follows it directly.
  return QStringLiteral("FROM %1 L "
                        "JOIN %2 I ON I.ID_EMPRESA = L.ID_EMPRESA AND I.ID_FILIAL = L.ID_FILIAL "
                        "AND I.ID_LANCAMENTO = L.ID_LANCAMENTO "
                        "JOIN IMPOSTO T ON T.ID_IMPOSTO = I.ID_IMPOSTO "
                        "LEFT JOIN REPRESENTANTE R ON R.ID_EMPRESA = L.ID_EMPRESA "
                        "AND R.ID_REPRESENTANTE = L.ID_REPRESENTANTE "
                        "LEFT JOIN MUNICIPIO M ON M.ID_MUNICIPIO = R.ID_MUNICIPIO ")
      .arg(doc, item);
}

// Services, one row per item.
QString serviceItemsSql(const QString& doc, const QString& item) {
  // LA_NOTA_FISCAL is not among these columns, only the first and last numbers, so documentRecord
  // takes its first number from LA_NOTA_FISCAL_INICIAL.
  return QStringLiteral(
             "SELECT L.ID_EMPRESA, L.ID_FILIAL, L.ID_LANCAMENTO, L.LA_NOTA_FISCAL_INICIAL, "
             "L.LA_NOTA_FISCAL_FINAL, "
             "L.LA_ESPECIE, L.LA_SERIE, L.ID_REPRESENTANTE, L.LA_SAIDA, L.LA_TIPO, L.LA_TOT_ISS, "
             "L.LA_TOT_IRPF, "
             "L.LA_TOT_OUTRO, L.LA_SITUACAO, R.RE_RAZAO_SOCIAL, R.RE_CGC AS CNPJ, R.RE_CPF AS CPF, M.ID_UF, "
             "T.IM_TIPO, T.IM_TITULO, I.IT_VALOR_BASE, I.IT_ALIQUOTA, I.IT_VALOR_IMPOSTO, "
             "I.IT_VALOR_ISENTAS, "
             "I.IT_VALOR_OUTRAS "
             "%1"
             "WHERE L.ID_EMPRESA = :ID_EMPRESA AND L.ID_FILIAL = :ID_FILIAL "
             "AND L.LA_SAIDA BETWEEN :DT_INICIAL AND :DT_FINAL "
             "ORDER BY L.ID_EMPRESA, L.ID_FILIAL, L.LA_SAIDA, L.LA_NOTA_FISCAL_INICIAL, L.ID_LANCAMENTO, "
             "I.ID_ITEM")
      .arg(documentJoins(doc, item));
}

// Purchases or sales, one row per day and grouping key, the four item amounts
// summed.
QString goodsPerDaySql(const QString& doc, const QString& item, const QString& date) {
  // The ordinals 1 to 14 cover the columns before the sums. A column added ahead of the sums must
  // extend both lists, or the statement no longer groups by everything it selects. The date column
  // fills %2 in the SELECT and in the range test alike, so the rows are grouped by the same date
  // that filters them.
  return QStringLiteral(
             "SELECT L.ID_EMPRESA, L.ID_FILIAL, L.%2, L.LA_TIPO, I.ID_CODIGO_FISCAL, L.ID_REPRESENTANTE, "
             "R.RE_RAZAO_SOCIAL, R.RE_CGC AS CNPJ, R.RE_CPF AS CPF, M.ID_UF, T.IM_TIPO, T.IM_TITULO, "
             "I.ID_DETALHE_FISCAL, D.DE_DESCRICAO, "
             "SUM(I.IT_VALOR_BASE) AS IT_VALOR_BASE, SUM(I.IT_VALOR_IMPOSTO) AS IT_VALOR_IMPOSTO, "
             "SUM(I.IT_VALOR_ISENTAS) AS IT_VALOR_ISENTAS, SUM(I.IT_VALOR_OUTRAS) AS IT_VALOR_OUTRAS "
             "%1"
             "LEFT JOIN DETALHE_COD_FISCAL D ON D.ID_DETALHE_FISCAL = I.ID_DETALHE_FISCAL "
             "WHERE L.ID_EMPRESA = :ID_EMPRESA AND L.ID_FILIAL = :ID_FILIAL "
             "AND L.%2 BETWEEN :DT_INICIAL AND :DT_FINAL "
             "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 "
             "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14")
      .arg(documentJoins(doc, item), date);
}

// Services per day. The inner query takes each document once per tax (its
// item amounts summed, its withheld totals as they are), so the day's
// withheld totals are the sums over its documents.
QString servicePerDaySql(const QString& doc, const QString& item) {
  // Summing the joined rows directly would count a document's withheld totals once per item: a
  // document with three items of one tax and an ISS total of 10 would give 30. The inner grouping
  // leaves one row with 10 for that tax. Inner ordinals run to 16 and outer ones to 12, so a new
  // plain column has to be counted in both levels.
  return QStringLiteral(
             "SELECT X.ID_EMPRESA, X.ID_FILIAL, X.LA_SAIDA, X.LA_TIPO, X.ID_REPRESENTANTE, "
             "X.RE_RAZAO_SOCIAL, "
             "X.CNPJ, X.CPF, X.LA_SITUACAO, X.ID_UF, X.IM_TIPO, X.IM_TITULO, "
             "SUM(X.IT_VALOR_BASE) AS IT_VALOR_BASE, SUM(X.IT_VALOR_IMPOSTO) AS IT_VALOR_IMPOSTO, "
             "SUM(X.IT_VALOR_ISENTAS) AS IT_VALOR_ISENTAS, SUM(X.IT_VALOR_OUTRAS) AS IT_VALOR_OUTRAS, "
             "SUM(X.LA_TOT_ISS) AS LA_TOT_ISS, SUM(X.LA_TOT_IRPF) AS LA_TOT_IRPF, "
             "SUM(X.LA_TOT_OUTRO) AS LA_TOT_OUTRO "
             "FROM (SELECT L.ID_EMPRESA, L.ID_FILIAL, L.ID_LANCAMENTO, L.LA_SAIDA, L.LA_TIPO, "
             "L.ID_REPRESENTANTE, "
             "R.RE_RAZAO_SOCIAL, R.RE_CGC AS CNPJ, R.RE_CPF AS CPF, L.LA_SITUACAO, M.ID_UF, T.IM_TIPO, "
             "T.IM_TITULO, L.LA_TOT_ISS, L.LA_TOT_IRPF, L.LA_TOT_OUTRO, "
             "SUM(I.IT_VALOR_BASE) AS IT_VALOR_BASE, SUM(I.IT_VALOR_IMPOSTO) AS IT_VALOR_IMPOSTO, "
             "SUM(I.IT_VALOR_ISENTAS) AS IT_VALOR_ISENTAS, SUM(I.IT_VALOR_OUTRAS) AS IT_VALOR_OUTRAS "
             "%1"
             "WHERE L.ID_EMPRESA = :ID_EMPRESA AND L.ID_FILIAL = :ID_FILIAL "
             "AND L.LA_SAIDA BETWEEN :DT_INICIAL AND :DT_FINAL "
             "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16) X "
             "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 "
             "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12")
      .arg(documentJoins(doc, item));
}

// Each document table is passed together with the item table declared after it. The FiscalExport
// constructor reads these globals, so no such object may be built during the static initialisation
// of another source file.
const QString kEntrada = QStringLiteral("LANCAMENTO_ENTRADA");
const QString kItemEntrada = QStringLiteral("ITEM_LANCAMENTO_ENTRADA");
const QString kSaida = QStringLiteral("LANCAMENTO_SAIDA");
const QString kItemSaida = QStringLiteral("ITEM_LANCAMENTO_SAIDA");
const QString kServico = QStringLiteral("LANCAMENTO_SERVICO");
const QString kItemServico = QStringLiteral("ITEM_LANCAMENTO_SERVICO");
const QString kServicoEnt = QStringLiteral("LANCAMENTO_SERVICO_ENT");
const QString kItemServicoEnt = QStringLiteral("ITEM_LANCAMENTO_SERVICO_ENT");

// --- Helpers --------------------------------------------------------------------

[[noreturn]] void missingColumn(const QString& name) {
  // Raised both by required, before the first fetch, and by documentRecord for the withheld
  // totals, so that the two failures read alike.
  throw db::DbError(QStringLiteral("Campo [%1] não encontrado.").arg(name), QString());
}

// The index of a column the record needs; the data layer's error names it
// when the query does not return it.
int required(const db::Statement& st, const QString& name) {
  const int i = st.columnIndex(name);
  if (i < 0) missingColumn(name);
  return i;
}

// An index of -1 becomes an empty value, which lets optional columns pass through the same readers
// as present ones.
db::Value at(const db::Statement& st, int index) {
  return index < 0 ? db::Value() : st.value(index);
}

// A text column; absent or null gives an empty text.
QString text(const db::Statement& st, int index) {
  return at(st, index).toString();
}

Money money(const db::Statement& st, int index) {
  return at(st, index).toMoney();
}

// The 0 is the fallback for a missing number; documentRecord tests for it to move on to the next
// number column.
int64_t number(const db::Statement& st, int index) {
  return at(st, index).toInt(0);
}

QDate date(const db::Statement& st, int index) {
  return at(st, index).toDate();
}

// The other revenue that a tax type carries in its apuration record; empty
// for the types that carry none.
QString otherRevenueField(const QString& taxType) {
  // The returned name serves twice in exportMonth: as the output to read through outraReceita and
  // as the field name of the written amount. Type "06" has a field here but is not one of the
  // income taxes there, so a zero value does not get it written.
  if (taxType == QLatin1String("08")) return QStringLiteral("OR_VAL_IRRF");
  if (taxType == QLatin1String("04")) return QStringLiteral("OR_VAL_COFINS");
  if (taxType == QLatin1String("09")) return QStringLiteral("OR_VAL_CS");
  if (taxType == QLatin1String("12")) return QStringLiteral("OR_VAL_PIS");
  if (taxType == QLatin1String("06")) return QStringLiteral("OR_VAL_ISS");
  return {};
}

// For these two types the service record carries the document's withheld totals; for the others
// the same field is filled with zeros.
bool isRetainingTax(const QString& taxType) {
  return taxType == QLatin1String("06") || taxType == QLatin1String("15");
}

// Where each column of a document row stands (-1: not returned).
struct DocumentColumns {
  int name, uf, especie, serie, emissao, entrada, saida, tipo, nota, notaInicial, notaFinal;
  int imTipo, imTitulo, base, aliquota, imposto, isentas, outras, observacao;
  int detalhe, detalheDescricao, representante, codigoFiscal;
  int situacao, totIss, totIrpf, totOutro, cpf, cnpj;

  // Looks the columns up once per opened query, so the row loop works by index. The two flags
  // decide which columns are mandatory and must agree with the grouping and service arguments
  // later given to documentRecord. A mandatory column that is absent throws here, before any
  // record is written, even when the query has no rows.
  DocumentColumns(const db::Statement& st, bool perItem, bool service) {
    name = required(st, QStringLiteral("RE_RAZAO_SOCIAL"));
    uf = st.columnIndex(QStringLiteral("ID_UF"));
    // A day's row merges several documents and has no single species, series or rate. Those
    // indexes stay -1 and documentRecord writes filler in their place.
    especie = perItem ? required(st, QStringLiteral("LA_ESPECIE")) : -1;
    serie = perItem ? required(st, QStringLiteral("LA_SERIE")) : -1;
    // Queries differ in the dates they return: purchases per day have only LA_ENTRADA, sales and
    // services per day only LA_SAIDA. None of the three can therefore be mandatory.
    emissao = st.columnIndex(QStringLiteral("LA_EMISSAO"));
    entrada = st.columnIndex(QStringLiteral("LA_ENTRADA"));
    saida = st.columnIndex(QStringLiteral("LA_SAIDA"));
    tipo = required(st, QStringLiteral("LA_TIPO"));
    nota = st.columnIndex(QStringLiteral("LA_NOTA_FISCAL"));
    notaInicial = st.columnIndex(QStringLiteral("LA_NOTA_FISCAL_INICIAL"));
    notaFinal = st.columnIndex(QStringLiteral("LA_NOTA_FISCAL_FINAL"));
    imTipo = required(st, QStringLiteral("IM_TIPO"));
    imTitulo = required(st, QStringLiteral("IM_TITULO"));
    base = required(st, QStringLiteral("IT_VALOR_BASE"));
    aliquota = perItem ? required(st, QStringLiteral("IT_ALIQUOTA")) : -1;
    imposto = required(st, QStringLiteral("IT_VALOR_IMPOSTO"));
    isentas = required(st, QStringLiteral("IT_VALOR_ISENTAS"));
    outras = required(st, QStringLiteral("IT_VALOR_OUTRAS"));
    observacao = st.columnIndex(QStringLiteral("IT_OBSERVACAO"));
    detalhe = st.columnIndex(QStringLiteral("ID_DETALHE_FISCAL"));
    detalheDescricao = st.columnIndex(QStringLiteral("DE_DESCRICAO"));
    representante = st.columnIndex(QStringLiteral("ID_REPRESENTANTE"));
    codigoFiscal = st.columnIndex(QStringLiteral("ID_CODIGO_FISCAL"));
    situacao = service ? required(st, QStringLiteral("LA_SITUACAO")) : -1;
    // Read only for the retaining tax types; checked on the first such row.
    totIss = st.columnIndex(QStringLiteral("LA_TOT_ISS"));
    totIrpf = st.columnIndex(QStringLiteral("LA_TOT_IRPF"));
    totOutro = st.columnIndex(QStringLiteral("LA_TOT_OUTRO"));
    // Whether this column exists also decides if documentRecord appends a taxpayer number at all.
    cpf = st.columnIndex(QStringLiteral("CPF"));
    cnpj = st.columnIndex(QStringLiteral("CNPJ"));
  }
};

// The document record of the current row.
QString documentRecord(const db::Statement& st, const DocumentColumns& c, const QString& recordType,
                       int company, int branch, int grouping, bool service) {
  // Grouping 1 means one row per day, and any other value one row per item. Fields are appended in
  // file order, so both variants of a field must take the same width or everything after it
  // shifts. Company and branch are written from the arguments, not from the row.
  const bool perItem = grouping != 1;
  TransferLine line(recordType);
  line.text(QString::number(grouping))
      .z(QStringLiteral("ID_EMPRESA"), company, 5)
      .z(QStringLiteral("ID_FILIAL"), branch, 5)
      .a(text(st, c.name), 60)
      .r(text(st, c.uf), 2);
  // The six blanks stand for two texts of three characters, and the eight zeros for the issue
  // date.
  if (perItem)
    line.a(text(st, c.especie), 3).a(text(st, c.serie), 3).d(date(st, c.emissao));
  else
    line.blanks(6).zeros(8);
  line.d(date(st, c.entrada)).d(date(st, c.saida)).r(text(st, c.tipo), 1);
  if (perItem) {
    // A missing or zero LA_NOTA_FISCAL falls back to the first number of the range. A service row
    // numbered 120 to 125 has no LA_NOTA_FISCAL column, so it reads 0, takes 120, and is written
    // with 120 and 125.
    int64_t first = number(st, c.nota);
    if (first == 0) first = number(st, c.notaInicial);
    line.n10(QStringLiteral("LA_NOTA_FISCAL"), first)
        .n10(QStringLiteral("LA_NOTA_FISCAL_FINAL"), number(st, c.notaFinal));
  } else {
    // Fills the place of the two ten-digit document numbers.
    line.zeros(20);
  }
  const QString taxType = text(st, c.imTipo);
  line.blanks(3)
      .r(taxType, 2)
      .a(text(st, c.imTitulo), 60)
      .v15(QStringLiteral("IT_VALOR_BASE"), money(st, c.base));
  // The per-day queries do not group by rate, so one sum may mix several rates and none can be
  // written.
  if (perItem)
    line.v15(QStringLiteral("IT_ALIQUOTA"), money(st, c.aliquota));
  else
    line.zeros(15);
  line.v15(QStringLiteral("IT_VALOR_IMPOSTO"), money(st, c.imposto))
      .v15(QStringLiteral("IT_VALOR_ISENTAS"), money(st, c.isentas))
      .v15(QStringLiteral("IT_VALOR_OUTRAS"), money(st, c.outras));
  if (perItem)
    line.a(text(st, c.observacao), 100);
  else
    line.blanks(100);
  line.z(QStringLiteral("ID_DETALHE_FISCAL"), number(st, c.detalhe), 4)
      .a(text(st, c.detalheDescricao), 60)
      .z(QStringLiteral("ID_REPRESENTANTE"), number(st, c.representante), 10);
  // "5.102" is written "5102": the first character, then characters 3-5.
  const QString code = text(st, c.codigoFiscal);
  // The character at index 1 is dropped whatever it is, so the code has to arrive with its
  // separator.
  line.a(code.left(1), 1).a(code.mid(2, 3), 3);
  // Service records go on with 17 more characters: the withheld amount, the situation and a flag
  // that is "S" only for situation "R".
  if (service) {
    const QString situation = text(st, c.situacao);
    Money retained;
    if (isRetainingTax(taxType)) {
      // Without these checks a missing column would read as an empty value and the withheld amount
      // would be wrong without notice.
      if (c.totIrpf < 0) missingColumn(QStringLiteral("LA_TOT_IRPF"));
      if (c.totOutro < 0) missingColumn(QStringLiteral("LA_TOT_OUTRO"));
      if (c.totIss < 0) missingColumn(QStringLiteral("LA_TOT_ISS"));
      // With IRPF 30, other 20 and ISS 50, situation "P" gives 50 and any other situation gives
      // 100.
      retained = money(st, c.totIrpf) + money(st, c.totOutro);
      if (situation != QLatin1String("P")) retained += money(st, c.totIss);
      line.v15(QStringLiteral("LA_TOT_ISS"), retained);
    } else {
      line.zeros(15);
    }
    line.r(situation, 1).text(situation == QLatin1String("R") ? QStringLiteral("S") : QStringLiteral("N"));
  }
  // The number goes at the end because it is optional: the record simply stops earlier without it.
  // Lengths are compared after trimming, and an 11-character CPF wins over a 14-character CNPJ.
  // Numbers stored with punctuation are longer than these lengths and add nothing.
  if (c.cpf >= 0) {
    const QString cpf = text(st, c.cpf).trimmed();
    const QString cnpj = text(st, c.cnpj).trimmed();
    if (cpf.size() == 11)
      line.text(QStringLiteral("=") + cpf);
    else if (cnpj.size() == 14)
      line.text(QStringLiteral("=") + cnpj);
  }
  return line.line();
}

} // namespace

// --- FiscalQuery ----------------------------------------------------------------

FiscalQuery::FiscalQuery(QString name, QString sql) : m_name(std::move(name)), m_sql(std::move(sql)) {
  // Collects the ":name" parameters in order of first appearance, ignoring case when it looks for
  // repeats, so each is bound once. The pattern does not skip quoted text, so a string literal in
  // the SQL must not contain a colon followed by a name. It scans m_sql because the argument has
  // already been moved from.
  static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
  auto it = param.globalMatch(m_sql);
  while (it.hasNext()) {
    const QString p = it.next().captured(1);
    if (findParam(p).isEmpty()) m_paramNames.append(p);
  }
}

FiscalQuery::~FiscalQuery() = default;

// Returns the spelling used in the SQL. An empty result means "not found", which is unambiguous
// because the pattern requires at least one character.
QString FiscalQuery::findParam(const QString& name) const {
  for (const QString& p : m_paramNames)
    if (p.compare(name, Qt::CaseInsensitive) == 0) return p;
  return {};
}

// Rejects a name the SQL does not use, so a misspelling fails here and not as an unset value at
// open. Values are stored under the upper-case name, so "Id_Empresa" and "ID_EMPRESA" share one
// entry, and they stay until they are overwritten.
void FiscalQuery::setParam(const QString& name, const db::Value& value) {
  if (findParam(name).isEmpty())
    throw db::DbError(QStringLiteral("%1: Parâmetro [%2] não encontrado.").arg(m_name, name), QString());
  m_values.insert(name.toUpper(), value);
}

// Unlike setParam, an unknown or unset name gives an empty value and no error.
db::Value FiscalQuery::param(const QString& name) const {
  return m_values.value(name.toUpper());
}

// Decides by name whether records get the service fields. Renaming one of these queries in the
// FiscalExport constructor without changing this list would silently drop those fields.
bool FiscalQuery::isServiceQuery() const {
  return m_name == QLatin1String("qryServicoSemAgrupamento") ||
         m_name == QLatin1String("qryServicoTomadoSemAgrupamento") ||
         m_name == QLatin1String("qryServicoPorDia") || m_name == QLatin1String("qryServicoTomadoPorDia");
}

bool FiscalQuery::isOpen() const {
  return m_statement && m_statement->isOpen();
}

// Only the statement goes; the parameter values remain, so the query can be opened again without
// setting them all anew.
void FiscalQuery::close() {
  m_statement.reset();
}

// --- FiscalExport ---------------------------------------------------------------

FiscalExport::FiscalExport(const fw::TsysControl& session, TsysDataModules_Fiscal& fiscal)
    : qryCompraSemAgrupamento(
          QStringLiteral("qryCompraSemAgrupamento"),
          QStringLiteral("SELECT * FROM SP_LIST_COMPRASEMAGRUPAMENTO(:ID_EMPRESA, :ID_FILIAL, "
                         ":DT_INICIAL, :DT_FINAL)")),
      qryVendaSemAgrupamento(
          QStringLiteral("qryVendaSemAgrupamento"),
          QStringLiteral("SELECT * FROM SP_LIST_VENDASEMAGRUPAMENTO(:ID_EMPRESA, :ID_FILIAL, "
                         ":DT_INICIAL, :DT_FINAL)")),
      qryServicoSemAgrupamento(QStringLiteral("qryServicoSemAgrupamento"),
                               serviceItemsSql(kServico, kItemServico)),
      qryServicoTomadoSemAgrupamento(QStringLiteral("qryServicoTomadoSemAgrupamento"),
                                     serviceItemsSql(kServicoEnt, kItemServicoEnt)),
      qryCompraPorDia(QStringLiteral("qryCompraPorDia"),
                      goodsPerDaySql(kEntrada, kItemEntrada, QStringLiteral("LA_ENTRADA"))),
      qryVendaPorDia(QStringLiteral("qryVendaPorDia"),
                     goodsPerDaySql(kSaida, kItemSaida, QStringLiteral("LA_SAIDA"))),
      qryServicoPorDia(QStringLiteral("qryServicoPorDia"), servicePerDaySql(kServico, kItemServico)),
      qryServicoTomadoPorDia(QStringLiteral("qryServicoTomadoPorDia"),
                             servicePerDaySql(kServicoEnt, kItemServicoEnt)),
      qryApuracao(QStringLiteral("qryApuracao"),
                  QStringLiteral("SELECT * FROM SP_LIST_SALDO_IMPOSTO(:ID_EMPRESA, :ID_FILIAL, :ID_REGIME, "
                                 ":DC_EXERCICIO, :DT_FINAL, :RET_ZERO)")),
      m_session(session), m_fiscal(fiscal) {
  // Set once for the object's life: exportMonth fills the other five parameters on each run and
  // relies on this one still being there.
  qryApuracao.setParam(QStringLiteral("RET_ZERO"), QStringLiteral("S"));
}

FiscalExport::~FiscalExport() = default;

// Takes a snapshot, so a later change of dt_Inicial, dt_Final or the session's branch reaches the
// queries only after another call of this and of ApplyParameterRow.
void FiscalExport::FillParameterRow() {
  tbGuia = GuiaRow{m_session.Empresa, m_session.Estabelecimento, dt_Inicial, dt_Final};
}

// The query is closed even when there is no parameter row; in that case it keeps the values it
// had.
void FiscalExport::ApplyParameterRow(FiscalQuery& query) {
  query.close();
  if (!tbGuia) return;
  const std::pair<QString, db::Value> fields[] = {
      {QStringLiteral("Id_Empresa"), tbGuia->Id_Empresa},
      {QStringLiteral("Id_Filial"), tbGuia->Id_Filial},
      {QStringLiteral("Dt_Inicial"), tbGuia->Dt_Inicial},
      {QStringLiteral("Dt_Final"), tbGuia->Dt_Final},
  };
  // Fields the query does not declare are skipped, since setParam would throw. For example,
  // qryApuracao has DT_FINAL but no DT_INICIAL.
  for (const auto& field : fields)
    if (!query.findParam(field.first).isEmpty()) query.setParam(field.first, field.second);
}

// Both lines are complete before the first is written, so an error while building the company line
// leaves no lone header behind. Company and branch come from the session here, whereas the later
// records take them from their callers' arguments.
void FiscalExport::WriteFileHeader() {
  const QString header = TransferLine::header(QStringLiteral("cabeçalho"))
                             .d(runDate)
                             .text(QStringLiteral("00"))
                             .a(m_session.SystemName, 60)
                             .d(dt_Inicial)
                             .d(dt_Final)
                             .line();
  const QString company = TransferLine(QStringLiteral("00"))
                              .z(QStringLiteral("ID_EMPRESA"), m_session.Empresa, 5)
                              .z(QStringLiteral("ID_FILIAL"), m_session.Estabelecimento, 5)
                              .a(QStringLiteral("TEMP TEMP"), 60)
                              .a(QStringLiteral("TEMP TEMP"), 60)
                              .line();
  writeLine(header);
  writeLine(company);
}

// Replaces any earlier statement and binds every parameter the SQL names; one that was never set
// is bound as an empty value. The callers run this inside inTransaction, which makes the
// transaction active, and close the query themselves if opening fails.
void FiscalExport::open(FiscalQuery& query) {
  query.close();
  query.m_statement =
      std::make_unique<db::Statement>(m_fiscal.connection(), m_fiscal.transaction(), query.m_sql);
  db::Statement& st = *query.m_statement;
  for (const QString& p : query.m_paramNames)
    st.setParam(p, query.m_values.value(p.toUpper()));
  st.open(m_fiscal.transaction());
}

// Running is tested after the messages are processed, so a cancel made during that call takes
// effect before the current row is written. The exception passes through the callers' catch
// blocks, which close the query, and through inTransaction, which rolls back a transaction it
// started. Lines already written are not taken back.
void FiscalExport::nextRow() {
  if (processMessages) processMessages();
  if (!Running) throw EAbort();
}

void FiscalExport::writeLine(const QString& line) {
  if (ExportFile == nullptr) throw std::logic_error("FiscalExport: no export file");
  exchange::writeTransferLine(*ExportFile, line);
}

// Company and branch override what the query held, but the date range is used as it stands. The
// grouping must fit the query: a per-day query run with a grouping other than 1 fails for want of
// LA_ESPECIE.
void FiscalExport::ExportDocuments(FiscalQuery& query, int company, int branch, int grouping,
                                   const QString& recordType) {
  m_fiscal.inTransaction([&](db::Transaction&) {
    try {
      query.setParam(QStringLiteral("Id_Empresa"), company);
      query.setParam(QStringLiteral("Id_Filial"), branch);
      open(query);
      // This reference points into the query's own statement and is valid only until close. The
      // column map needs the opened statement, hence its place after open.
      db::Statement& st = *query.m_statement;
      const bool service = query.isServiceQuery();
      const DocumentColumns columns(st, grouping != 1, service);
      while (st.fetch()) {
        nextRow();
        writeLine(documentRecord(st, columns, recordType, company, branch, grouping, service));
      }
      // Closed inside the callback, so that the cursor is gone before inTransaction commits; the
      // catch block does the same ahead of a rollback.
      query.close();
    } catch (...) {
      query.close();
      throw;
    }
  });
}

// A quarterly tax is due only in the closing month of its own quarter: month 6 with period "2" is
// due, while month 5, or month 6 with period "1", is not. Kinds "D", "M" and "Q" are due in every
// month, and an unknown kind in none.
bool FiscalExport::IsPeriodDue(int month, const QString& periodKind, const QString& period) {
  if (periodKind == QLatin1String("T")) {
    switch (month) {
    case 3:
      return period == QLatin1String("1");
    case 6:
      return period == QLatin1String("2");
    case 9:
      return period == QLatin1String("3");
    case 12:
      return period == QLatin1String("4");
    default:
      return false;
    }
  }
  return periodKind == QLatin1String("D") || periodKind == QLatin1String("M") ||
         periodKind == QLatin1String("Q");
}

// Gives an earlier month only when the month closes its period: "T" in month 6 gives 4, and "D" in
// month 4 gives 3. Otherwise the month itself comes back, so "T" in month 5 gives 5.
int FiscalExport::PeriodStartMonth(int month, const QString& periodKind) {
  if (periodKind == QLatin1String("T") && month % 3 == 0 && month >= 3 && month <= 12) return month - 2;
  if (periodKind == QLatin1String("D") && month % 2 == 0 && month >= 2 && month <= 12) return month - 1;
  return month;
}

// Works in whole months: a range from mid-January to early March exports January, February and
// March in full. An invalid or reversed range writes nothing. All months share one transaction,
// but if a later month fails, the lines of the earlier ones are already in the file.
void FiscalExport::ExportApuracao(int company, int branch) {
  const QDate first(dt_Inicial.year(), dt_Inicial.month(), 1);
  const QDate last(dt_Final.year(), dt_Final.month(), 1);
  if (!first.isValid() || !last.isValid() || last < first) return;
  m_fiscal.inTransaction([&](db::Transaction&) {
    // The regime is looked up once, for the session's period start, and applies to every month of
    // the run.
    const int regime = static_cast<int>(m_fiscal
                                            .GetFilialValue(company, branch, m_session.GetPeriodStart(),
                                                            QStringLiteral("ID_REGIME"), 0, false)
                                            .toInt(0));
    // The month's end is the day before the next month's first, which gives the right last day for
    // February in leap years too. Stepping from day 1 never meets a shorter month.
    for (QDate d1 = first; d1 <= last; d1 = d1.addMonths(1))
      exportMonth(company, branch, regime, d1, d1.addMonths(1).addDays(-1));
  });
}

void FiscalExport::exportMonth(int company, int branch, int regime, const QDate& d1, const QDate& d2) {
  const int month = d1.month();
  // Checked before anything else, so a month that is not apurated adds no line to the file.
  if (m_fiscal.GetSituacaoApuracao(company, branch, d1) != QLatin1String("2"))
    RaiseSysDatabaseError(
        QStringLiteral("O mês %1 deve estar apurado !").arg(month, 2, 10, QLatin1Char('0')));

  FiscalQuery& query = qryApuracao;
  try {
    query.close();
    query.setParam(QStringLiteral("id_empresa"), company);
    query.setParam(QStringLiteral("id_filial"), branch);
    query.setParam(QStringLiteral("id_regime"), regime);
    query.setParam(QStringLiteral("dc_exercicio"), d1);
    query.setParam(QStringLiteral("dt_final"), d2);
    open(query);
    db::Statement& st = *query.m_statement;
    const int cId = required(st, QStringLiteral("ID_IMPOSTO"));
    const int cTitle = required(st, QStringLiteral("IM_TITULO"));
    const int cType = required(st, QStringLiteral("IM_TIPO"));
    const int cKind = required(st, QStringLiteral("TIPO_PERIODO"));
    const int cPeriod = required(st, QStringLiteral("PERIODO"));
    while (st.fetch()) {
      nextRow();
      const int taxId = static_cast<int>(number(st, cId));
      const QString title = text(st, cTitle);
      const QString type = text(st, cType);
      // Kind and period are compared with one-character codes and written in fields one character
      // wide, so longer or padded values are cut.
      const QString kind = text(st, cKind).left(1);
      const QString period = text(st, cPeriod).left(1);
      const SaldoImposto saldo = m_fiscal.GetSaldoImposto(company, branch, taxId, d1, kind, period);
      const bool incomeTax = type == QLatin1String("08") || type == QLatin1String("04") ||
                             type == QLatin1String("09") || type == QLatin1String("12");
      // A tax is written when it has a positive value, when type "02" has a positive balance, or
      // when an income tax falls due even at zero. A quarterly "08" with value 0 and period "1" is
      // thus written in March but not in February; a "06" with value 0 is left out.
      const bool written = saldo.Value > Money() ||
                           (saldo.Balance > Money() && type == QLatin1String("02")) ||
                           (incomeTax && IsPeriodDue(month, kind, period));
      if (!written) continue;

      const SaldoFilial purchases =
          m_fiscal.Get_SaldoFilial(company, branch, taxId, d1, period, skPurchases, false);
      const SaldoFilial sales = m_fiscal.Get_SaldoFilial(company, branch, taxId, d1, period, skSales, false);
      const SaldoFilial services =
          m_fiscal.Get_SaldoFilial(company, branch, taxId, d1, period, skServices, false);
      const OutroDebCre other = m_fiscal.GetOutroDebCre(company, branch, taxId, d1, period);

      // The other revenue of the tax type: over the tax period's months for
      // two-month and quarterly taxes, else this month's.
      const QString revenueField = otherRevenueField(type);
      // Stays at zero for types without a revenue field, whose place is filled with zeros below.
      Money typeRevenue;
      if (!revenueField.isEmpty()) {
        const int startMonth = (kind == QLatin1String("D") || kind == QLatin1String("T"))
                                   ? PeriodStartMonth(month, kind)
                                   : month;
        // For a quarterly "08" in month 6 this adds April, May and June. The start is never after
        // the month, so at least one month is read, and all of them lie in the same year. Each
        // look-up replaces the outputs of the one before, so the value must be read before the
        // next call.
        for (int m = startMonth; m <= month; ++m) {
          m_fiscal.LocateOutraReceita(company, branch, QDate(d1.year(), m, 1), false);
          typeRevenue += m_fiscal.outraReceita(revenueField).toMoney();
        }
      }

      TransferLine line(QStringLiteral("04"));
      line.z(QStringLiteral("ID_EMPRESA"), company, 5)
          .z(QStringLiteral("ID_FILIAL"), branch, 5)
          .d(d2)
          .r(type, 2)
          .r(kind, 1)
          .a(title, 60)
          .r(period, 1)
          .v15(QStringLiteral("AP_SD_ANTERIOR"), saldo.PreviousBalance)
          .v15(QStringLiteral("AP_VALOR"), saldo.Value)
          .v15(QStringLiteral("AP_SALDO"), saldo.Balance)
          .v15(QStringLiteral("ESTORNO_DEBITO"), other.DebitReversal)
          .v15(QStringLiteral("OUTRO_CREDITO"), other.OtherCredit)
          .v15(QStringLiteral("OUTRO_DEBITO"), other.OtherDebit)
          .v15(QStringLiteral("ESTORNO_CREDITO"), other.CreditReversal);
      // Twelve amounts in fixed order: base, tax, exempt and other for purchases, then sales, then
      // services. BookValue is not exported.
      for (const SaldoFilial* s : {&purchases, &sales, &services})
        line.v15(QStringLiteral("AP_BASE"), s->Base)
            .v15(QStringLiteral("AP_IMPOSTO"), s->Tax)
            .v15(QStringLiteral("AP_ISENTAS"), s->Exempt)
            .v15(QStringLiteral("AP_OUTRAS"), s->Other);
      // Tax 7 is written "07", and the cut holds the field at two characters.
      line.text(QStringLiteral("%1").arg(taxId, 2, 10, QLatin1Char('0')).left(2));
      if (revenueField.isEmpty())
        line.zeros(15);
      else
        line.v15(revenueField, typeRevenue);
      writeLine(line.line());
    }
    query.close();
  } catch (...) {
    query.close();
    throw;
  }

  // Needed even after the loop above: when no written tax carries a revenue field, no look-up was
  // made for this month and the module could still hold another month's outputs. The result is not
  // tested, so the "05" line is written even when no row is found.
  m_fiscal.LocateOutraReceita(company, branch, d1, false);
  // This record is dated with the first day of the month, whereas the "04" records carry its last
  // day.
  TransferLine line(QStringLiteral("05"));
  line.z(QStringLiteral("ID_EMPRESA"), company, 5).z(QStringLiteral("ID_FILIAL"), branch, 5).d(d1);
  // The order of the names is the order of the ten amounts in the record, so changing it changes
  // the file layout.
  for (const char* name :
       {"OR_VAL_MERCADORIA", "OR_VAL_COMBUSTIVEL", "OR_VAL_SERVICO1", "OR_VAL_SERVICO2",
        "OR_VAL_OUTRAS_RECEITAS", "OR_VAL_IRRF", "OR_LUCRO_PRESUMIDO", "OR_VAL_RECEITA_FINANCEIRA",
        "OR_VAL_DEVOLUCAO_VENDA", "OR_VAL_DEVOLUCAO_COMPRA"}) {
    const QString field = QString::fromLatin1(name);
    line.v15(field, m_fiscal.outraReceita(field).toMoney());
  }
  writeLine(line.line());
}

} // namespace ld::integration
