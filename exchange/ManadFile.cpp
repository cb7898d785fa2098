/*
 * Builds a text file of pipe-separated registers from one company's data, block by block, counting
 * the lines of each register as they go out. The closing block is made from those counts, so it
 * has to come last and needs no second pass over the data. The blocks share one transaction, and
 * lines pass through put(), which keeps output and counts in step. Called through generate(), the
 * text goes to a temporary file first and replaces the target only after a successful close.
 */
#include "exchange/ManadFile.h"

#include "exchange/ManadRegisters.h"
#include "exchange/TransferFields.h"
#include "platform/StagedFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QFile>

#include <algorithm>

namespace ld::exchange {

namespace {

// Block I's entry items: every item of the company dated in the range, by
// date, batch and item (the journal's search by date).
const char* const kManadEntrySql =
    "select IT_DATA, ID_ITEM, IT_VALOR, IT_HISTORICO, IT_TIPO, ID_PLANO_DEBITO, ID_CUSTO_DEBITO, "
    "PL_COD_ORDEM_DEBITO, ID_PLANO_CREDITO, ID_CUSTO_CREDITO, PL_COD_ORDEM_CREDITO "
    "from SP_LIST_LANCAMENTO(:PID_EMPRESA, :PTEXTO, :PVALOR1, :PVALOR2, :PLOTE_INI, :PLOTE_FIM, :PITEM1, "
    ":PITEM2, :PDATA1, :PDATA2, :PTIPO, :PID_USUARIO, :PTIPOPESQ, :PID_PLANO)";

// The balances of the analytic accounts over a period (I150, I250).
const char* const kManadBalanceSql =
    "select PL_COD_ORDEM, IT_SALDO_ANTERIOR, IT_SINAL_INI, IT_DEBITO, IT_CREDITO, IT_SALDO_ATUAL, IT_SINAL "
    "from SP_LIST_SALDOS(:PID_EMPRESA, :PID_FILIAL_INI, :PID_FILIAL_FIM, :PID_CUSTO_INI, :PID_CUSTO_FIM, "
    ":PVALOR_MOEDA, :PEXERCICIO, :PDATA_INI, :PDATA_FIM, :PTIPO1, :PTIPO2, :PTIPO3, :PEX_SALDOS_ZERO, "
    ":PEX_CONTA_SEM_MOV, :PTIPOSELECAO, :PTIPOBALANCO, :PSINAL_MOEDA, :PGRAU)";

// Sets the values shared by the monthly and the result balances. The two dates are left to
// bindBalances(), and the statement cannot be opened before they are set.
void bindManadBalances(db::Statement& s, const ManadOptions& o, const QString& withoutMovement) {
  s.setParam(QStringLiteral("PID_EMPRESA"), o.company);
  for (const char* bound : {"PID_FILIAL_INI", "PID_FILIAL_FIM", "PID_CUSTO_INI", "PID_CUSTO_FIM"})
    s.setParam(QLatin1String(bound), 0);
  s.setParam(QStringLiteral("PVALOR_MOEDA"), Money::fromInt(1));
  s.setParam(QStringLiteral("PEXERCICIO"), o.exerciseStart);
  s.setParam(QStringLiteral("PTIPO1"), QStringLiteral("N"));
  s.setParam(QStringLiteral("PTIPO2"), QStringLiteral("D"));
  s.setParam(QStringLiteral("PTIPO3"), QStringLiteral("E"));
  s.setParam(QStringLiteral("PEX_SALDOS_ZERO"), QStringLiteral("S"));
  s.setParam(QStringLiteral("PEX_CONTA_SEM_MOV"), withoutMovement);
  s.setParam(QStringLiteral("PTIPOSELECAO"), QStringLiteral("G"));
  s.setParam(QStringLiteral("PTIPOBALANCO"), QStringLiteral("N"));
  s.setParam(QStringLiteral("PSINAL_MOEDA"), QStringLiteral("*"));
  // The grade goes in as text, unlike the numeric parameters above.
  s.setParam(QStringLiteral("PGRAU"), QString::number(o.gradeCount));
}

// Turns a database null into an empty field, so callers need no null checks of their own.
QString textOf(const db::Value& v) {
  return v.isNull() ? QString() : v.toString();
}

} // namespace

// Block 9 writes one 9900 line per entry and sums its totals over this list. A register written
// elsewhere but absent here would be left out of both, so a new register must be added here too.
const QStringList& ManadFile::registerOrder() {
  static const QStringList order{QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0050"),
                                 QStringLiteral("0100"), QStringLiteral("0990"), QStringLiteral("I001"),
                                 QStringLiteral("I005"), QStringLiteral("I050"), QStringLiteral("I100"),
                                 QStringLiteral("I150"), QStringLiteral("I200"), QStringLiteral("I250"),
                                 QStringLiteral("I990"), QStringLiteral("9001"), QStringLiteral("9900"),
                                 QStringLiteral("9990"), QStringLiteral("9999")};
  return order;
}

QString ManadFile::balanceSql() {
  return QString::fromLatin1(kManadBalanceSql);
}

// Completes the parameters of balanceSql(). A statement made from resultBalanceSql() also needs
// NATUREZA, which the caller binds.
void ManadFile::bindBalances(db::Statement& s, const ManadOptions& o, const QString& withoutMovement,
                             const QDate& first, const QDate& last) {
  bindManadBalances(s, o, withoutMovement);
  s.setParam(QStringLiteral("PDATA_INI"), first);
  s.setParam(QStringLiteral("PDATA_FIM"), last);
}

QString ManadFile::resultBalanceSql() {
  // The condition can simply be appended because the base query ends at the procedure call, with
  // no where or order by of its own.
  return balanceSql() + QStringLiteral(" where PL_COD_NATUREZA = :NATUREZA order by PL_COD_ORDEM");
}

QString ManadFile::entrySql() {
  return QString::fromLatin1(kManadEntrySql);
}

// Only the company and the two dates narrow the search; the other filters get zero or empty
// values, but each still has to be bound.
void ManadFile::bindEntries(db::Statement& s, int company, const QDate& start, const QDate& end) {
  s.setParam(QStringLiteral("PID_EMPRESA"), company);
  s.setParam(QStringLiteral("PTEXTO"), QString());
  for (const char* zero : {"PVALOR1", "PVALOR2"})
    s.setParam(QLatin1String(zero), Money());
  for (const char* zero : {"PLOTE_INI", "PLOTE_FIM", "PITEM1", "PITEM2", "PID_USUARIO", "PID_PLANO"})
    s.setParam(QLatin1String(zero), 0);
  s.setParam(QStringLiteral("PDATA1"), start);
  s.setParam(QStringLiteral("PDATA2"), end);
  s.setParam(QStringLiteral("PTIPO"), QStringLiteral("D"));
  s.setParam(QStringLiteral("PTIPOPESQ"), QString());
}

ManadFile::ManadFile(db::Connection& connection) : m_connection(connection) {}

// A register that was not written gives 0, and asking for it adds no entry to the map.
int ManadFile::count(const QString& registerCode) const {
  const auto it = m_counts.find(registerCode);
  return it == m_counts.end() ? 0 : it->second;
}

std::vector<ManadMonth> ManadFile::months(const QDate& start, const QDate& end) {
  std::vector<ManadMonth> result;
  // An invalid date gives no months as well, which also keeps the loop below from running on a
  // date that cannot advance.
  if (!start.isValid() || !end.isValid() || start > end) return result;
  // Stepping from day 1 keeps the months aligned; stepping from the 31st would be shortened by the
  // first short month and stay there.
  QDate first(start.year(), start.month(), 1);
  while (first <= end) {
    const QDate last(first.year(), first.month(), first.daysInMonth());
    // From 15 January to 10 March 2024 this gives 15 to 31 January, 1 to 29 February and 1 to 10
    // March.
    result.push_back({std::max(first, start), std::min(last, end)});
    first = first.addMonths(1);
  }
  return result;
}

// Codes 01, 02, 03, 05 and 09 decide the result alone. Other values, 04 among them, depend on the
// first character of the type: "04" with type "1" gives "5", with type "0" or "2" it gives "4".
QString ManadFile::natureCode(const QString& nature, const QString& type) {
  const QString n = nature.trimmed();
  if (n == QLatin1String("01")) return QStringLiteral("1");
  if (n == QLatin1String("02")) return QStringLiteral("2");
  if (n == QLatin1String("03")) return QStringLiteral("3");
  if (n == QLatin1String("05") || n == QLatin1String("09")) return QStringLiteral("9");
  // An empty type yields a null character, which matches neither test and ends in "9".
  const QChar kind = type.isEmpty() ? QChar() : type.front();
  if (kind == QLatin1Char('0') || kind == QLatin1Char('2')) return QStringLiteral("4");
  if (kind == QLatin1Char('1')) return QStringLiteral("5");
  return QStringLiteral("9");
}

QString ManadFile::amount(const Money& value, QChar decimalSeparator) {
  return value.toString(2, decimalSeparator);
}

// Counts under the code passed in, after the line has been handed to the device. Writing to the
// device by another route would make block 9 disagree with the file.
void ManadFile::put(QIODevice& out, const QString& code, const QString& line) {
  writeTransferLine(out, line);
  ++m_counts[code];
}

void ManadFile::generate(const ManadOptions& options, const QString& path) {
  // Nothing reaches the target path until commit(); an exception on the way skips that call.
  StagedFile staged(path);
  {
    QFile out(staged.temporaryPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw StagedFileError(path, out.errorString());
    write(options, out);
    out.close();
    // Closing flushes buffered data, so a full disk may show up only here. The check must stay
    // after close() and before the commit, or a cut-off file could replace a good one.
    if (out.error() != QFileDevice::NoError) throw StagedFileError(path, out.errorString());
  }
  // The inner scope has ended, so the file handle is gone before the temporary file takes the
  // target's place.
  staged.commit();
}

void ManadFile::write(const ManadOptions& options, QIODevice& out) {
  // Lets one object write several files; the counts stay readable through count() until the next
  // call.
  m_counts.clear();
  // Snapshot isolation gives all the queries the same state of the database, so chart, balances
  // and entries agree even if others post meanwhile.
  db::TransactionGuard tx(m_connection, {db::TransactionOptions::Isolation::Snapshot, true, 0, true});
  writeBlock0(*tx, options, out);
  writeBlockI(*tx, options, out);
  writeBlock9(out);
}

// Collects the values of the four data registers first and writes the lines at the end, so a
// failing query leaves no part of this block in the output.
void ManadFile::writeBlock0(db::Transaction& tx, const ManadOptions& o, QIODevice& out) {
  // The head office's row (with the company and its properties).
  db::Statement company(
      m_connection, tx,
      QStringLiteral("select em.EM_NOMERAZAO, fi.FL_CGC, fi.FL_INSCRICAOESTADUAL, fi.FL_INSCRICAOMUNICIPAL, "
                     "fi.FL_MATRIZ, fi.ID_MUNICIPIO, p.ID_CONTADOR from EMPRESA em "
                     "join FILIAL fi on (em.ID_EMPRESA = fi.ID_EMPRESA) "
                     "join PROPRIEDADE_EMPRESA p on (em.ID_EMPRESA = p.ID_EMPRESA) "
                     "where em.ID_EMPRESA = :ID_EMPRESA and fi.FL_MATRIZ = :MATRIZ "
                     "order by fi.ID_FILIAL"));
  company.setParam(QStringLiteral("ID_EMPRESA"), o.company);
  company.setParam(QStringLiteral("MATRIZ"), o.headOffice);
  company.open(tx);
  // Only the first row is used, the one with the lowest ID_FILIAL. Without a row the block is
  // still written, with the company fields empty.
  const bool found = company.fetch();
  // Reads the current row, so it must not be used after company.close().
  const auto col = [&](const char* name) { return found ? company.value(QLatin1String(name)) : db::Value(); };

  db::Statement municipality(
      m_connection, tx, QStringLiteral("select ID_UF, MU_CODIGO from MUNICIPIO where ID_MUNICIPIO = :ID"));
  // One prepared statement serves both the company's and the accountant's municipality. It is
  // closed after each lookup so that it can be bound and opened again.
  const auto municipalityOf = [&](const db::Value& id) -> std::pair<QString, QString> {
    // A null id, or one without a row, gives two empty strings instead of an error.
    if (id.isNull()) return {};
    municipality.setParam(QStringLiteral("ID"), id);
    municipality.open(tx);
    std::pair<QString, QString> r;
    if (municipality.fetch()) r = {textOf(municipality.value(0)).trimmed(), textOf(municipality.value(1))};
    municipality.close();
    return r;
  };

  TRegistro0000 r0000;
  r0000.setNome(textOf(col("EM_NOMERAZAO")));
  r0000.setCnpj(textOf(col("FL_CGC")).trimmed());
  const auto [uf, cityCode] = municipalityOf(col("ID_MUNICIPIO"));
  r0000.setUf(uf);
  r0000.setIe(textOf(col("FL_INSCRICAOESTADUAL")));
  r0000.setCodMun(cityCode);
  r0000.setIm(textOf(col("FL_INSCRICAOMUNICIPAL")));
  // "S" gives "0"; other values, and a missing row, give "1".
  r0000.setIndCentr(textOf(col("FL_MATRIZ")) == QLatin1String("S") ? QStringLiteral("0")
                                                                   : QStringLiteral("1"));
  r0000.setDtIni(o.start);
  r0000.setDtFin(o.end);
  r0000.setCodVer(QStringLiteral("003"));
  r0000.setCodFin(o.purpose);
  r0000.setIndEd(QStringLiteral("2"));
  // Taken before the close, because the accountant's query below needs it when the row is no
  // longer available.
  const db::Value accountantId = col("ID_CONTADOR");
  company.close();

  TRegistro0001 r0001;
  r0001.setIndMov(QStringLiteral("0"));

  TRegistro0050 r0050;
  // Without an accountant, register 0050 still goes out, carrying just the contract start date, so
  // the fixed line count of this block holds.
  if (!accountantId.isNull()) {
    db::Statement accountant(m_connection, tx,
                             QStringLiteral("select * from CONTADOR where ID_CONTADOR = :ID_CONTADOR"));
    accountant.setParam(QStringLiteral("ID_CONTADOR"), accountantId);
    accountant.open(tx);
    if (accountant.fetch()) {
      const auto a = [&](const char* name) { return textOf(accountant.value(QLatin1String(name))); };
      r0050.setNome(a("CO_NOME"));
      r0050.setCnpj(a("CO_CNPJ"));
      r0050.setCpf(a("CO_CPF"));
      r0050.setCrc(a("CO_CRC"));
      r0050.setEndereco(a("CO_ENDERECO"));
      r0050.setNumero(a("CO_NUMERO"));
      r0050.setComplemento(a("CO_COMPLEMENTO"));
      r0050.setBairro(a("CO_BAIRRO"));
      r0050.setCep(a("CO_CEP"));
      r0050.setCepCaixaPostal(a("CO_CEP"));
      r0050.setFone(a("CO_TELEFONE"));
      // The city must be read while the row is open; the state is then looked up with the shared
      // municipality statement.
      const db::Value city = accountant.value(QStringLiteral("ID_MUNICIPIO"));
      accountant.close();
      r0050.setUf(municipalityOf(city).first);
    }
  }
  r0050.setDtIni(o.contractStart);

  TRegistro0100 r0100;
  r0100.setNome(o.supplierName);
  r0100.setDtIni(o.contractStart);
  r0100.setCnpj(o.supplierCnpj);

  TRegistro0990 r0990;
  // The four registers 0000, 0001, 0050 and 0100 plus this line itself make 5. A register added to
  // the block must raise the number.
  r0990.setQtdLin(QString::number(4 + 1));

  put(out, r0000.code(), r0000.BuildLine());
  put(out, r0001.code(), r0001.BuildLine());
  put(out, r0050.code(), r0050.BuildLine());
  put(out, r0100.code(), r0100.BuildLine());
  put(out, r0990.code(), r0990.BuildLine());
}

// Writes the registers in layout order, each query in a scope of its own so that its statement is
// released before the next one starts. Register objects are reused from row to row, so each loop
// sets its fields again for every line.
void ManadFile::writeBlockI(db::Transaction& tx, const ManadOptions& o, QIODevice& out) {
  // Counts this block alone, for I990; the counts per register are kept separately by put().
  int lines = 0;
  const auto putI = [&](TManad& r) {
    put(out, r.code(), r.BuildLine());
    ++lines;
  };
  TRegistroI001 rI001;
  rI001.setIndMov(QStringLiteral("0"));
  putI(rI001);
  TRegistroI005 rI005;
  rI005.setIndEsc(QStringLiteral("G"));
  putI(rI005);

  // The chart, every grade.
  {
    TRegistroI050 r;
    db::Statement s(
        m_connection, tx,
        QStringLiteral("select PL_COD_NATUREZA, PL_TIPO, PL_GRAU, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, "
                       "PL_DESCRICAO from PLANO_CONTA where ID_EMPRESA = :ID_EMPRESA "
                       "order by ID_EMPRESA, PL_COD_ORDEM"));
    s.setParam(QStringLiteral("ID_EMPRESA"), o.company);
    s.open(tx);
    // Grades are compared as text, hence the trim below: with 5 grades, "5" is marked "A" and "3"
    // is marked "S".
    const QString analytic = QString::number(o.gradeCount);
    while (s.fetch()) {
      const QString grade = textOf(s.value(2)).trimmed();
      r.setDtInc(o.start);
      r.setCodNat(natureCode(textOf(s.value(0)), textOf(s.value(1))));
      r.setIndCta(grade == analytic ? QStringLiteral("A") : QStringLiteral("S"));
      r.setNivel(grade);
      r.setCodCta(textOf(s.value(3)));
      r.setCodCtaSup(textOf(s.value(4)));
      r.setCta(textOf(s.value(5)));
      putI(r);
    }
  }

  // The cost centres, dated no later than the start.
  {
    TRegistroI100 r;
    db::Statement s(m_connection, tx,
                    QStringLiteral("select DT_UPDATE, ID_CUSTO, CU_DESCRICAO from CENTRO_CUSTO "
                                   "where ID_EMPRESA = :ID_EMPRESA order by ID_EMPRESA, CU_DESCRICAO"));
    s.setParam(QStringLiteral("ID_EMPRESA"), o.company);
    s.open(tx);
    while (s.fetch()) {
      const QDate changed = s.value(0).toDate();
      // With a start of 1 January 2024, a change on 10 June 2023 keeps its date, while one on 2
      // May 2024, or a missing date, becomes the start.
      r.setDtInc(changed.isValid() && changed <= o.start ? changed : o.start);
      r.setCodCcus(textOf(s.value(1)));
      r.setCcus(textOf(s.value(2)));
      putI(r);
    }
  }

  // Monthly balances of the analytic accounts.
  const auto balanceLine = [&](db::Statement& s, TRegistroI150& r, const QString& month) {
    // Columns are read by position, so the order in kManadBalanceSql must not change without this
    // code. The month comes from outside, as the query does not return it.
    r.setCodCta(textOf(s.value(0)));
    r.setMesAno(month);
    r.setVlSldIni(amount(s.value(1).toMoney(), o.decimalSeparator));
    r.setIndDcIni(textOf(s.value(2)));
    r.setVlDeb(amount(s.value(3).toMoney(), o.decimalSeparator));
    r.setVlCred(amount(s.value(4).toMoney(), o.decimalSeparator));
    r.setVlSldFin(amount(s.value(5).toMoney(), o.decimalSeparator));
    r.setIndDcFin(textOf(s.value(6)));
  };
  {
    TRegistroI150 r;
    db::Statement s(m_connection, tx, QString::fromLatin1(kManadBalanceSql));
    for (const ManadMonth& m : months(o.start, o.end)) {
      // The dates change with each month, so the parameters are bound afresh before each opening.
      bindBalances(s, o, QStringLiteral("S"), m.first, m.last);
      s.open(tx);
      // Taken from the cut period, which stays within its month: 15 to 31 January 2024 gives
      // "012024".
      const QString month = m.first.toString(QStringLiteral("MMyyyy"));
      while (s.fetch()) {
        balanceLine(s, r, month);
        putI(r);
      }
      // The statement has to be closed before the next month can bind and open it again.
      s.close();
    }
  }

  // Every entry item: one line per side that has an account.
  {
    TRegistroI200 r;
    db::Statement s(m_connection, tx, entrySql());
    bindEntries(s, o.company, o.start, o.end);
    s.open(tx);
    while (s.fetch()) {
      const QDate date = s.value(0).toDate();
      const QString item = textOf(s.value(1));
      const QString value = amount(s.value(2).toMoney(), o.decimalSeparator);
      const QString history = textOf(s.value(3));
      const QString kind =
          textOf(s.value(4)) == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("N");
      // A side exists only when its account id is above zero; the code of an absent side stays
      // empty.
      const bool debit = s.value(5).toInt() > 0;
      const bool credit = s.value(8).toInt() > 0;
      const QString debitCode = debit ? textOf(s.value(7)) : QString();
      const QString creditCode = credit ? textOf(s.value(10)) : QString();
      // Builds one line for one side, with the other side's account as counterpart. Date, amount,
      // history and item are the same on both.
      const auto side = [&](const QString& code, const db::Value& costCentre, const QString& counterpart,
                            const char* sign) {
        r.setDtLcto(date);
        r.setCodCta(code);
        r.setCodCcus(textOf(costCentre));
        r.setCodCtaCp(counterpart);
        r.setVlDcLcto(value);
        r.setIndDcLcto(QLatin1String(sign));
        r.setIdItem(item);
        r.setIndLcto(kind);
        r.setHistLcto(history);
        putI(r);
      };
      // An item of 100,00 with both accounts gives a "D" line and a "C" line of 100,00, each
      // naming the other account. With a debit account only, there is one line and its counterpart
      // is empty.
      if (debit) side(debitCode, s.value(6), creditCode, "D");
      if (credit) side(creditCode, s.value(9), debitCode, "C");
    }
  }

  // The result accounts' balances at the end date.
  {
    TRegistroI250 r;
    db::Statement s(m_connection, tx, resultBalanceSql());
    // Covers the whole range in one go, unlike the monthly lines above, and passes "N" for
    // PEX_CONTA_SEM_MOV where those pass "S".
    bindBalances(s, o, QStringLiteral("N"), o.start, o.end);
    s.setParam(QStringLiteral("NATUREZA"), QStringLiteral("04"));
    s.open(tx);
    while (s.fetch()) {
      r.setDtBcte(o.end);
      r.setCodCta(textOf(s.value(0)));
      // Only the final balance and its sign are used from the row.
      r.setVlSld(amount(s.value(5).toMoney(), o.decimalSeparator));
      r.setIndDc(textOf(s.value(6)));
      putI(r);
    }
  }

  TRegistroI990 rI990;
  // The line counts itself, and putI() has not added it yet: after 40 lines it says 41.
  rI990.setQtdLin(QString::number(lines + 1));
  putI(rI990);
}

// Must run after the other blocks, since it reports what put() has counted so far.
void ManadFile::writeBlock9(QIODevice& out) {
  TRegistro9001 r9001;
  r9001.setIndMov(QStringLiteral("0"));
  put(out, r9001.code(), r9001.BuildLine());

  const QStringList& order = registerOrder();
  TRegistro9900 r9900;
  int total = 0;
  for (const QString& code : order) {
    int lines = count(code);
    // These lines are partly unwritten at this point, so their numbers are set by rule instead of
    // read from the counts: one each, and for 9900 one per register in the list.
    if (code == QLatin1String("9001") || code == QLatin1String("9990") || code == QLatin1String("9999"))
      lines = 1;
    else if (code == QLatin1String("9900"))
      lines = static_cast<int>(order.size());
    else
      total += lines;
    r9900.setRegBlc(code);
    r9900.setQtdRegBlc(QString::number(lines));
    put(out, r9900.code(), r9900.BuildLine());
  }
  // 9001, the 9900 lines and 9990 itself, plus 9999.
  const int block9 = 1 + static_cast<int>(order.size()) + 2;
  TRegistro9990 r9990;
  // The list has 17 registers, so this is 1 + 17 + 2 = 20 lines.
  r9990.setQtdLin(QString::number(block9));
  put(out, r9990.code(), r9990.BuildLine());
  TRegistro9999 r9999;
  // Lines outside block 9, plus 9001, the 9900 lines, 9990 and this line: 100 lines before the
  // block give 100 + 1 + 17 + 1 + 1 = 120.
  r9999.setQtdLin(QString::number(total + 1 + static_cast<int>(order.size()) + 1 + 1));
  put(out, r9999.code(), r9999.BuildLine());
}

} // namespace ld::exchange
