/*
 * Fills blocks 0, J and K of an ECF writer from the company's database rows and the answers given
 * in the window. The company, its head office and its property row are read once into a snapshot,
 * which supplies the analytic grade, the accountant id and the start of the fiscal year to the
 * later steps. Block J has to be filled before block K, because J records which referential code
 * belongs to each account and the balance rows of K look it up there. Findings that do not stop
 * the file are appended as messages to the caller's report list, while fatal ones are thrown.
 */
#include "sped/ledgerex/EcfCollection.h"

#include "platform/Money.h"
#include "platform/db/Row.h"
#include "platform/db/Statement.h"
#include "sped/ecf/EcfEnums.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ld::sped::ledgerex {

namespace {

using ld::sped::Record;

// The analytic grade when the company has no property row (or no grade in it).
constexpr int kDefaultGrade = 5;

// The registration data of register 0030, as read from the head office.
struct TReg0030 {
  QString COD_NAT;
  QString CNAE_FISCAL;
  QString ENDERECO;
  // Taken from the end of ENDERECO, which keeps the number as well.
  QString NUM;
  QString COMPL;
  QString BAIRRO;
  QString UF;
  QString COD_MUN;
  QString CEP;
  QString NUM_TEL;
  QString EMAIL;
};

// The company's accountant for register 0930.
struct TReg0930 {
  QString IDENT_NOME;
  QString IDENT_CPF_CNPJ;
  QString IND_CRC;
  QString EMAIL;
  QString FONE;
};

// One period of block K.
struct TRegK030 {
  QDate DT_INI;
  QDate DT_FIN;
  // "A00" for the whole window, "A01" to "A12" for months, "T01" to "T04" for quarters.
  QString PER_APUR;
};

// One account of the chart (J050).
struct TPalno_Contas {
  int ID_Plano = 0;
  QDate Dt_Alteracao;
  QString Nome;
  QString Cod_Ordem_Parent;
  // Doubles as the sort key of the chart and as the COD_CTA written in J050, K155 and K355.
  QString Cod_Ordem;
  // Compared with the company's grade: a lower one makes the account synthetic, an equal one
  // analytic.
  int Grau = 0;
  QString Sinal;
  QString Tipo;
  QString Cod_Personalizado;
  QString Cod_Natureza;
  QString Cod_Referencial;
  QString ID_Aglutinacao_Conta;
};

// One balance row of a period: K155 uses every amount, K355 the final one.
// COD_CTA_REF is the account's referential mapping (empty: none written).
struct TRegSaldo {
  QString COD_CTA;
  QString COD_CTA_REF;
  Money VL_SLD_INI;
  QString IND_VL_SLD_INI;
  Money VL_DEB;
  Money VL_CRED;
  Money VL_SLD_FIN;
  QString IND_VL_SLD_FIN;
};

// The characters "0" to "9" of a text, in order.
QString getSoNumero(const QString& text) {
  QString digits;
  // The explicit range admits ASCII digits only, whereas QChar::isDigit would also accept the
  // digits of other scripts. "(11) 3456-7890" gives "1134567890".
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return digits;
}

// A CNPJ without its punctuation: digits and the capital letters of the
// alphanumeric form, in order.
QString cnpjCharacters(const QString& text) {
  QString kept;
  // Upper-casing first keeps letters typed in lower case: "12.abc.345/01de-35" gives
  // "12ABC34501DE35".
  for (const QChar c : text.toUpper())
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
      kept += c;
  return kept;
}

// The house number at the end of an address ("R. 7 de Setembro 123" gives
// "123"); empty when the address does not end in digits.
QString trailingNumber(const QString& address) {
  // Trailing blanks would otherwise hide the number, as the scan runs backwards and stops at the
  // first character that is not a digit. "Rua A 123B" therefore gives an empty text.
  const QString trimmed = address.trimmed();
  qsizetype start = trimmed.size();
  while (start > 0 && trimmed.at(start - 1) >= QLatin1Char('0') && trimmed.at(start - 1) <= QLatin1Char('9'))
    --start;
  return trimmed.mid(start);
}

QString dmy(const QDate& date) {
  return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Trimming lets padded column values compare equal to literals such as "05" or "1", and makes a
// value of blanks only count as empty.
QString textOf(const db::Row& row, const char* column) {
  return row.value(QString::fromLatin1(column)).toString().trimmed();
}

// What the collection reads of the company once: the company row, its head
// office with the municipality, and its property row.
struct CompanyRow {
  QString nome;
  QDate exercicio;
  QString cgc;
  QString indSitIniPer;
  QString endereco;
  QString complemento;
  QString bairro;
  QString cep;
  QString tel1;
  QString uf;
  QString codMun;
  QString sitEspecial;
  int grade = kDefaultGrade;
  // Empty when the company has no property row or no accountant in it; register 0930 then carries
  // no personal data.
  std::optional<int64_t> contador;
};

// Holds references to the transaction, the answers and the report list, so all three must outlive
// the collector. The company snapshot holds only defaults until readCompany has run.
class EcfCollector {
public:
  EcfCollector(db::Transaction& tx, int companyId, const EcfWindowAnswers& answers, QStringList& reports)
      : m_tx(tx), m_companyId(companyId), m_answers(answers), m_reports(reports) {}

  void readCompany();
  void fill(ecf::TACBrSPEDECF& writer);

private:
  void fill0000(ecf::TBloco_0& bloco);
  void fill0010(ecf::TBloco_0& bloco);
  static void fill0020(ecf::TBloco_0& bloco);
  void fill0030(ecf::TBloco_0& bloco);
  void fill0930(ecf::TBloco_0& bloco);
  void fillJ(ecf::TBloco_J& bloco);
  void fillK(ecf::TBloco_K& bloco);

  TReg0030 getReg0030() const;
  TReg0930 getReg0930();
  std::vector<TRegK030> getRegK030() const;
  std::vector<TPalno_Contas> GetLista_Plano_Contas();
  std::vector<TRegSaldo> getListaSaldoPeriodico(bool closing, bool depreciation, bool normal,
                                                const TRegK030& period);
  std::vector<TRegSaldo> getListaSaldoPeriodico2(bool closing, bool depreciation, bool normal,
                                                 const TRegK030& period);
  std::vector<TRegSaldo> listSaldos(bool closing, bool depreciation, bool normal, const TRegK030& period,
                                    const QStringList& natures);
  // Whether the account's referential code goes to the file (J051 and the
  // K156/K356 of its balances).
  bool mapsReferential(const TPalno_Contas& account) const;

  db::Transaction& m_tx;
  int m_companyId;
  const EcfWindowAnswers& m_answers;
  QStringList& m_reports;
  CompanyRow m_company;
  // The referential code written for each account id (absent: none).
  QHash<int, QString> m_referential;
};

// The left joins keep the company row even when the head office, municipality or property row is
// missing, so an unknown company and a company without a head office get different messages. Only
// the first row is used; with several branches flagged as head office, the ordering makes the
// lowest ID_FILIAL win.
void EcfCollector::readCompany() {
  db::Statement query(
      m_tx.connection(), m_tx,
      QStringLiteral(
          "select E.EM_NOMERAZAO, E.EM_EXERCICIO, F.ID_FILIAL, F.FL_CGC, F.FL_IND_SIT_INI_PER, "
          "F.FL_ENDERECO, F.FL_COMPLEMENTO, F.FL_BAIRRO, F.FL_CEP, F.FL_TEL1, M.ID_UF, M.MU_CODIGO, "
          "P.PR_GRAU, P.PR_IND_SIT_ESPECIAL, P.ID_CONTADOR "
          "from EMPRESA E "
          "left join FILIAL F on F.ID_EMPRESA = E.ID_EMPRESA and F.FL_MATRIZ = 'S' "
          "left join MUNICIPIO M on M.ID_MUNICIPIO = F.ID_MUNICIPIO "
          "left join PROPRIEDADE_EMPRESA P on P.ID_EMPRESA = E.ID_EMPRESA "
          "where E.ID_EMPRESA = :E order by F.ID_FILIAL"));
  query.setParam(QStringLiteral("E"), m_companyId);
  query.open(m_tx);
  if (!query.fetch())
    throw std::runtime_error(QStringLiteral("Empresa %1 não encontrada! O arquivo SPED ECF não foi gerado.")
                                 .arg(m_companyId)
                                 .toStdString());
  // The row is taken before the query is closed, because its columns are read further down.
  const db::Row row = query.row();
  query.close();

  m_company.nome = textOf(row, "EM_NOMERAZAO");
  // ID_FILIAL comes back null when the left join found no branch with FL_MATRIZ = 'S'.
  if (row.value(QStringLiteral("ID_FILIAL")).isNull())
    throw std::runtime_error(
        QStringLiteral("A empresa \"%1\" não possui filial matriz cadastrada! Cadastre a "
                       "matriz antes de gerar o SPED ECF.")
            .arg(m_company.nome)
            .toStdString());
  m_company.exercicio = row.value(QStringLiteral("EM_EXERCICIO")).toDate();
  // The fiscal-year start is a parameter of every balance query and the lower limit for the
  // window's start, so nothing can go on without it.
  if (!m_company.exercicio.isValid())
    throw std::runtime_error(
        QStringLiteral("A empresa \"%1\" não tem a data de início do exercício informada! "
                       "O arquivo SPED ECF não foi gerado.")
            .arg(m_company.nome)
            .toStdString());
  // A start on the very first day of the fiscal year is accepted. An invalid start passes this
  // test and later yields no block K periods.
  if (m_answers.start.isValid() && m_answers.start < m_company.exercicio)
    throw std::runtime_error(
        QStringLiteral("A data inicial %1 é anterior ao início do exercício da empresa %2! "
                       "O arquivo SPED ECF não foi gerado.")
            .arg(dmy(m_answers.start), dmy(m_company.exercicio))
            .toStdString());

  m_company.cgc = textOf(row, "FL_CGC");
  m_company.indSitIniPer = textOf(row, "FL_IND_SIT_INI_PER");
  m_company.endereco = textOf(row, "FL_ENDERECO");
  m_company.complemento = textOf(row, "FL_COMPLEMENTO");
  m_company.bairro = textOf(row, "FL_BAIRRO");
  m_company.cep = textOf(row, "FL_CEP");
  m_company.tel1 = textOf(row, "FL_TEL1");
  m_company.uf = textOf(row, "ID_UF");
  m_company.codMun = textOf(row, "MU_CODIGO");
  m_company.sitEspecial = textOf(row, "PR_IND_SIT_ESPECIAL");
  m_company.contador = row.value(QStringLiteral("ID_CONTADOR")).asOptionalInt();
  bool isNumber = false;
  const int grade = textOf(row, "PR_GRAU").toInt(&isNumber);
  // Empty text, text that is not a number, zero and negative grades all fall back to 5, while "4"
  // gives 4. This one value decides which accounts are analytic in block J and which grade the
  // balance query asks for.
  m_company.grade = isNumber && grade > 0 ? grade : kDefaultGrade;
}

void EcfCollector::fill(ecf::TACBrSPEDECF& writer) {
  writer.setDT_INI(m_answers.start);
  writer.setDT_FIN(m_answers.end);
  // Registers left from an earlier collection are dropped first, so filling the same writer twice
  // does not append a second set.
  writer.LimpaRegistros();

  ecf::TBloco_0& bloco0 = writer.Bloco_0();
  bloco0.Registro0001New().setInt("IND_DAD", idComDados);
  fill0000(bloco0);
  fill0010(bloco0);
  fill0020(bloco0);
  fill0030(bloco0);
  fill0930(bloco0);

  fillJ(writer.Bloco_J());
  fillK(writer.Bloco_K());
}

void EcfCollector::fill0000(ecf::TBloco_0& bloco) {
  Record& r = bloco.Registro0000New();
  // The answer is a zero-based list position added to the first enum value: position 0 gives
  // ECFVersao300 and position 2 the value two above it. The window's choices must stay in the
  // enum's order, without gaps.
  r.setInt("COD_VER", ecf::ECFVersao300 + m_answers.layoutPosition);
  r.setDate("DT_INI", m_answers.start);
  r.setDate("DT_FIN", m_answers.end);
  r.setText("CNPJ", cnpjCharacters(m_company.cgc));
  r.setText("NOME", m_company.nome);
  // 0, 1 and 2 are written as stored; 3 is the layout's 4.
  bool isNumber = false;
  const int situacao = m_company.indSitIniPer.toInt(&isNumber);
  // Stays empty for text that is not a number or a number outside 0 to 3: "2" gives "2", "3" gives
  // "4" and "7" gives an empty field.
  QString indSitIniPer;
  if (isNumber && situacao >= 0 && situacao <= 2)
    indSitIniPer = m_company.indSitIniPer;
  else if (isNumber && situacao == 3)
    indSitIniPer = QStringLiteral("4");
  r.setText("IND_SIT_INI_PER", indSitIniPer);
  r.setText("SIT_ESPECIAL", m_company.sitEspecial);
  r.setText("RETIFICADORA", m_answers.retificadora);
  r.setText("TIP_ECF", QStringLiteral("0"));
}

void EcfCollector::fill0010(ecf::TBloco_0& bloco) {
  Record& r = bloco.Registro0010New();
  // Only an exact capital "S" counts as yes; an empty answer or any other text becomes idNao.
  const auto indicador = [](const QString& value) { return value == u"S" ? ecf::idSim : ecf::idNao; };
  r.setInt("OPT_REFIS", indicador(m_answers.refis));
  r.setInt("OPT_PAES", indicador(m_answers.paes));
  // Another zero-based position, here counted from ftlLucroReal, so the list of choices has to
  // follow the enum's order.
  r.setInt("FORMA_TRIB", ecf::ftlLucroReal + m_answers.formaTribPosition);
  // The layout knows annual ("A") and quarterly ("T") calculation; the
  // monthly choice writes annual periods A01 to A12 in block K.
  r.setText("FORMA_APUR", m_answers.tipoEcf == u"T" ? QStringLiteral("T") : QStringLiteral("A"));
  r.setText("COD_QUALIF_PJ", m_answers.qualiPj);
  // Joins the quarters' answers in list order without a separator, so four answers of "R" give
  // "RRRR" and an empty list gives an empty field.
  QString formaTribPer;
  for (const QString& trimestre : m_answers.trimestres)
    formaTribPer += trimestre;
  r.setText("FORMA_TRIB_PER", formaTribPer);
  // One answer stands for all twelve months: "B" becomes "BBBBBBBBBBBB".
  r.setText("MES_BAL_RED", m_answers.mesBal.isEmpty() ? QString() : m_answers.mesBal.repeated(12));
  r.setText("TIP_ESC_PRE", m_answers.reg09);
  // Remains irrNenhum unless the answer is exactly "1" or "2".
  ecf::TACBrIndRecReceita receita = ecf::irrNenhum;
  if (m_answers.indRecReceita == u"1")
    receita = ecf::irrRegimeCaixa;
  else if (m_answers.indRecReceita == u"2")
    receita = ecf::irrRegimeCompetencia;
  r.setInt("IND_REC_RECEITA", receita);
}

// Static because it uses neither the answers nor the company: every company gets the same fixed
// values here. An indicator that should depend on an answer has to leave the list below and be set
// on its own.
void EcfCollector::fill0020(ecf::TBloco_0& bloco) {
  Record& r = bloco.Registro0020New();
  r.setText("IND_ALIQ_CSLL", QStringLiteral("1"));
  r.setInt("IND_QTE_SCP", 0);
  for (const char* field :
       {"IND_ADM_FUN_CLU", "IND_PART_CONS",  "IND_OP_EXT",   "IND_OP_VINC",     "IND_PJ_ENQUAD",
        "IND_PART_EXT",    "IND_ATIV_RURAL", "IND_LUC_EXP",  "IND_RED_ISEN",    "IND_FIN",
        "IND_DOA_ELEIT",   "IND_PART_COLIG", "IND_VEND_EXP", "IND_REC_EXT",     "IND_ATIV_EXT",
        "IND_COM_EXP",     "IND_PGTO_EXT",   "IND_ECOM_TI",  "IND_ROY_REC",     "IND_ROY_PAG",
        "IND_REND_SERV",   "IND_PGTO_REM",   "IND_INOV_TEC", "IND_CAP_INF",     "IND_PJ_HAB",
        "IND_POLO_AM",     "IND_ZON_EXP",    "IND_AREA_COM", "IND_PAIS_A_PAIS", "IND_DEREX"})
    r.setText(field, QStringLiteral("N"));
}

// Brings each value to the form and maximum length used in the register, so fill0030 can copy the
// fields unchanged.
TReg0030 EcfCollector::getReg0030() const {
  TReg0030 reg;
  bool isNumber = false;
  const int natureza = m_answers.naturezaJuridica.trimmed().toInt(&isNumber);
  // Going through a number drops leading zeros and turns an empty or punctuated answer such as
  // "206-2" into "0".
  reg.COD_NAT = QString::number(isNumber ? natureza : 0);
  // "6201-5/01" becomes "6201501", which is exactly seven digits.
  reg.CNAE_FISCAL = getSoNumero(m_answers.cnae).left(7);
  reg.ENDERECO = m_company.endereco.left(150);
  // Read from the uncut address, so an address longer than 150 characters still yields its number
  // although ENDERECO loses its end.
  reg.NUM = trailingNumber(m_company.endereco).left(6);
  reg.COMPL = m_company.complemento.left(50);
  reg.BAIRRO = m_company.bairro.left(50);
  reg.UF = m_company.uf.left(2);
  reg.COD_MUN = m_company.codMun.left(7);
  reg.CEP = m_company.cep.left(8);
  reg.NUM_TEL = getSoNumero(m_company.tel1).left(15);
  reg.EMAIL = m_answers.email.trimmed().left(115);
  return reg;
}

void EcfCollector::fill0030(ecf::TBloco_0& bloco) {
  const TReg0030 reg = getReg0030();
  Record& r = bloco.Registro0030New();
  r.setText("COD_NAT", reg.COD_NAT);
  r.setText("CNAE_FISCAL", reg.CNAE_FISCAL);
  r.setText("ENDERECO", reg.ENDERECO);
  r.setText("NUM", reg.NUM);
  r.setText("COMPL", reg.COMPL);
  r.setText("BAIRRO", reg.BAIRRO);
  r.setText("UF", reg.UF);
  r.setText("COD_MUN", reg.COD_MUN);
  r.setText("CEP", reg.CEP);
  r.setText("NUM_TEL", reg.NUM_TEL);
  r.setText("EMAIL", reg.EMAIL);
}

// Returns a blank structure when the company has no accountant or the accountant's row is not
// found. fill0930 writes the register in either case, then with only the qualification filled in.
TReg0930 EcfCollector::getReg0930() {
  TReg0930 reg;
  if (!m_company.contador) return reg;
  db::Statement query(m_tx.connection(), m_tx,
                      QStringLiteral("select CO_NOME, CO_CPF, CO_CNPJ, CO_TIPO_PESSOA, CO_CRC, CO_EMAIL, "
                                     "CO_TELEFONE from CONTADOR where ID_CONTADOR = :C"));
  query.setParam(QStringLiteral("C"), *m_company.contador);
  query.open(m_tx);
  if (!query.fetch()) return reg;
  const db::Row row = query.row();
  query.close();
  reg.IDENT_NOME = textOf(row, "CO_NOME");
  const QString tipo = textOf(row, "CO_TIPO_PESSOA");
  if (tipo == u"1") {
    // A CNPJ may contain letters and keeps them, whereas the CPF below is reduced to digits.
    reg.IDENT_CPF_CNPJ = cnpjCharacters(textOf(row, "CO_CNPJ")).left(14);
  } else if (tipo == u"3") {
    reg.IDENT_CPF_CNPJ = getSoNumero(textOf(row, "CO_CPF")).left(14);
  } else {
    // An unknown person type does not stop the file: the identifier stays empty, the other fields
    // are still filled and the user is told through the report.
    m_reports << QStringLiteral("Registro 0930: o contador \"%1\" não é pessoa física (tipo 3) nem jurídica "
                                "(tipo 1); o campo IDENT_CPF_CNPJ foi gravado vazio.")
                     .arg(reg.IDENT_NOME);
  }
  reg.IND_CRC = textOf(row, "CO_CRC");
  reg.EMAIL = textOf(row, "CO_EMAIL").left(60);
  reg.FONE = getSoNumero(textOf(row, "CO_TELEFONE")).left(14);
  return reg;
}

void EcfCollector::fill0930(ecf::TBloco_0& bloco) {
  const TReg0930 reg = getReg0930();
  Record& r = bloco.Registro0930New();
  r.setText("IDENT_NOM", reg.IDENT_NOME);
  r.setText("IDENT_CPF_CNPJ", reg.IDENT_CPF_CNPJ);
  r.setInt("IDENT_QUALIF", ecf::qaContador);
  r.setText("IND_CRC", reg.IND_CRC);
  r.setText("EMAIL", reg.EMAIL);
  r.setText("FONE", reg.FONE);
}

// Reads the whole chart, whatever the grade, ordered by account code; the J050 registers come out
// in that same order.
std::vector<TPalno_Contas> EcfCollector::GetLista_Plano_Contas() {
  db::Statement query(m_tx.connection(), m_tx,
                      QStringLiteral("select ID_PLANO, DT_UPDATE, PL_DESCRICAO, PL_COD_ORDEM_PARENTE, "
                                     "PL_COD_ORDEM, PL_GRAU, PL_SINAL, PL_TIPO, PL_COD_PERSONALIZADO, "
                                     "PL_COD_NATUREZA, PL_COD_REFERENCIAL, ID_AGLUTINACAO_CONTA "
                                     "from PLANO_CONTA where ID_EMPRESA = :E order by PL_COD_ORDEM"));
  query.setParam(QStringLiteral("E"), m_companyId);
  query.open(m_tx);
  std::vector<TPalno_Contas> list;
  for (const db::Row& row : query.fetchAll()) {
    TPalno_Contas account;
    account.ID_Plano = static_cast<int>(row.value(QStringLiteral("ID_PLANO")).toInt());
    // An account changed after the period (or never stamped) is dated at
    // the period's end.
    const QDate changed = row.value(QStringLiteral("DT_UPDATE")).toDate();
    // With a window ending on 31 December, a change in June keeps its date and one in the
    // following February becomes 31 December.
    account.Dt_Alteracao = changed.isValid() && changed <= m_answers.end ? changed : m_answers.end;
    account.Nome = textOf(row, "PL_DESCRICAO");
    account.Cod_Ordem_Parent = textOf(row, "PL_COD_ORDEM_PARENTE");
    account.Cod_Ordem = textOf(row, "PL_COD_ORDEM");
    // Text that is not a number gives 0, which leaves the account with an empty IND_CTA, no
    // superior account and no referential mapping.
    account.Grau = textOf(row, "PL_GRAU").toInt();
    account.Sinal = textOf(row, "PL_SINAL");
    account.Tipo = textOf(row, "PL_TIPO");
    account.Cod_Personalizado = textOf(row, "PL_COD_PERSONALIZADO");
    account.Cod_Natureza = textOf(row, "PL_COD_NATUREZA");
    account.Cod_Referencial = textOf(row, "PL_COD_REFERENCIAL");
    account.ID_Aglutinacao_Conta = textOf(row, "ID_AGLUTINACAO_CONTA");
    list.push_back(std::move(account));
  }
  query.close();
  return list;
}

// The grade must match exactly: with a company grade of 5, accounts of grade 4 or 6 are not
// mapped. Block K does not call this test but follows its outcome through m_referential.
bool EcfCollector::mapsReferential(const TPalno_Contas& account) const {
  // Compensation accounts (nature "05") have no referential mapping.
  return account.Grau == m_company.grade && !account.Cod_Referencial.isEmpty() &&
         account.Cod_Natureza != u"05";
}

void EcfCollector::fillJ(ecf::TBloco_J& bloco) {
  // Codes from an earlier fill must not reach the balances of this one.
  m_referential.clear();
  for (const TPalno_Contas& account : GetLista_Plano_Contas()) {
    Record& j050 = bloco.RegistroJ050New();
    j050.setDate("DT_ALT", account.Dt_Alteracao);
    j050.setText("COD_NAT", account.Cod_Natureza);
    j050.setText("NIVEL", QString::number(account.Grau));
    j050.setText("COD_CTA", account.Cod_Ordem);
    j050.setText("CTA", account.Nome);
    // With a company grade of 5, grades 1 to 4 give "S" and 5 gives "A"; 0 or 6 leaves the field
    // empty.
    QString kind;
    if (account.Grau >= 1 && account.Grau < m_company.grade)
      kind = QStringLiteral("S");
    else if (account.Grau == m_company.grade)
      kind = QStringLiteral("A");
    j050.setText("IND_CTA", kind);
    // An account of the first grade has nothing above it, so whatever parent code is stored for it
    // is not written.
    j050.setText("COD_CTA_SUP", account.Grau > 1 ? account.Cod_Ordem_Parent : QString());

    if (mapsReferential(account)) {
      // The call names no parent account, so it has to stay in the same iteration as the J050 it
      // belongs to.
      bloco.RegistroJ051New().setText("COD_CTA_REF", account.Cod_Referencial);
      // Keyed by account id, because the balance rows carry ID_PLANO as well and listSaldos finds
      // the code through it.
      m_referential.insert(account.ID_Plano, account.Cod_Referencial);
    } else if (account.Grau == m_company.grade && account.Cod_Referencial.isEmpty() &&
               account.Cod_Natureza != u"05") {
      // Reached only by accounts that would have been mapped had they a code; synthetic accounts
      // and nature "05" lack one without a message.
      m_reports << QStringLiteral("Registro J051: a conta analítica %1 - %2 não tem código referencial; o "
                                  "mapeamento referencial não foi gravado.")
                       .arg(account.Cod_Ordem, account.Nome);
    }
  }
}

// Turns the window into the K030 periods, in ascending order. Any tipoEcf other than "M" or "T"
// gives the single period A00.
std::vector<TRegK030> EcfCollector::getRegK030() const {
  const QDate start = m_answers.start;
  const QDate end = m_answers.end;
  std::vector<TRegK030> periods;
  // Without a range the writer refuses the file itself.
  if (!start.isValid() || !end.isValid()) return periods;
  // Keeps a period that meets the window's range, cut to it.
  const auto add = [&](QDate from, QDate to, const QString& code) {
    // A quarterly window from 15 February to 30 June gives T01 from 15 February to 31 March and
    // T02 from 1 April to 30 June; T03 and T04 start after the end and are dropped.
    if (to < start || from > end) return;
    periods.push_back(TRegK030{std::max(from, start), std::min(to, end), code});
  };
  // Months and quarters are laid out in the year of the start date, so those two choices presume a
  // window within one calendar year.
  const int year = start.year();
  if (m_answers.tipoEcf == u"M") {
    // Each month's period runs from the start of the window to the month's
    // end; a month wholly outside the window would repeat a neighbour.
    for (int month = 1; month <= 12; ++month) {
      const QDate first(year, month, 1);
      const QDate last(year, month, first.daysInMonth());
      // The check in add is not enough here, since it is given the window's start instead of the
      // month's. For January to June, July would pass it as 1 January to 31 July and be cut to 30
      // June, the same range as A06.
      if (last < start || first > end) continue;
      add(start, last, QStringLiteral("A%1").arg(month, 2, 10, QLatin1Char('0')));
    }
  } else if (m_answers.tipoEcf == u"T") {
    for (int quarter = 1; quarter <= 4; ++quarter) {
      // Quarter 2 gives month 3 * 2 - 2 = 4 as its first and 3 * 2 = 6 as its last. lastMonth
      // serves only to find the last day, here 30.
      const QDate first(year, 3 * quarter - 2, 1);
      const QDate lastMonth(year, 3 * quarter, 1);
      add(first, QDate(year, 3 * quarter, lastMonth.daysInMonth()),
          QStringLiteral("T%1").arg(quarter, 2, 10, QLatin1Char('0')));
    }
  } else {
    add(start, end, QStringLiteral("A00"));
  }
  return periods;
}

// Runs the balance procedure for one period and keeps the accounts whose nature is in the list.
// The nature is filtered here and not in the query, so each call fetches the rows of the other
// natures too; twelve monthly periods with two lists each make 24 calls.
std::vector<TRegSaldo> EcfCollector::listSaldos(bool closing, bool depreciation, bool normal,
                                                const TRegK030& period, const QStringList& natures) {
  db::Statement query(
      m_tx.connection(), m_tx,
      QStringLiteral("select * from SP_LIST_SALDOS (:E, 0, 0, 0, 0, 1, :EXERCICIO, :INI, :FIM, "
                     ":T1, :T2, :T3, 'N', 'N', 'G', 'N', '*', :GRAU)"));
  query.setParam(QStringLiteral("E"), m_companyId);
  query.setParam(QStringLiteral("EXERCICIO"), m_company.exercicio);
  query.setParam(QStringLiteral("INI"), period.DT_INI);
  query.setParam(QStringLiteral("FIM"), period.DT_FIN);
  // The three flags select entry kinds by letter: "E" for closing, "D" for depreciation, "L" for
  // normal entries. A kind that is switched off is passed blank.
  query.setParam(QStringLiteral("T1"), closing ? QStringLiteral("E") : QString());
  query.setParam(QStringLiteral("T2"), depreciation ? QStringLiteral("D") : QString());
  query.setParam(QStringLiteral("T3"), normal ? QStringLiteral("L") : QString());
  // The same grade that marks accounts as analytic in J050, passed as text.
  query.setParam(QStringLiteral("GRAU"), QString::number(m_company.grade));
  query.open(m_tx);
  std::vector<TRegSaldo> list;
  for (const db::Row& row : query.fetchAll()) {
    if (!natures.contains(textOf(row, "PL_COD_NATUREZA"))) continue;
    TRegSaldo saldo;
    saldo.COD_CTA = textOf(row, "PL_COD_ORDEM");
    // QHash::value returns an empty text for an id that is not in the map, which is how fillK
    // recognises a balance without a mapping.
    saldo.COD_CTA_REF = m_referential.value(static_cast<int>(row.value(QStringLiteral("ID_PLANO")).toInt()));
    saldo.VL_SLD_INI = row.value(QStringLiteral("IT_SALDO_ANTERIOR")).toMoney();
    saldo.IND_VL_SLD_INI = textOf(row, "IT_SINAL_INI").left(1);
    saldo.VL_DEB = row.value(QStringLiteral("IT_DEBITO")).toMoney();
    saldo.VL_CRED = row.value(QStringLiteral("IT_CREDITO")).toMoney();
    saldo.VL_SLD_FIN = row.value(QStringLiteral("IT_SALDO_ATUAL")).toMoney();
    saldo.IND_VL_SLD_FIN = textOf(row, "IT_SINAL").left(1);
    list.push_back(std::move(saldo));
  }
  query.close();
  return list;
}

std::vector<TRegSaldo> EcfCollector::getListaSaldoPeriodico(bool closing, bool depreciation, bool normal,
                                                            const TRegK030& period) {
  return listSaldos(closing, depreciation, normal, period,
                    {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")});
}

// Nature "05" is included here although fillJ never maps it, so such accounts give a K355 without
// a K356.
std::vector<TRegSaldo> EcfCollector::getListaSaldoPeriodico2(bool closing, bool depreciation, bool normal,
                                                             const TRegK030& period) {
  return listSaldos(closing, depreciation, normal, period,
                    {QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("09")});
}

// Shared by K155 and K156, so an account and its referential line carry identical figures.
void setSaldoInicial(Record& r, const TRegSaldo& saldo) {
  r.setAmount("VL_SLD_INI", saldo.VL_SLD_INI);
  r.setText("IND_VL_SLD_INI", saldo.IND_VL_SLD_INI);
  r.setAmount("VL_DEB", saldo.VL_DEB);
  r.setAmount("VL_CRED", saldo.VL_CRED);
}

void setSaldoFinal(Record& r, const TRegSaldo& saldo) {
  r.setAmount("VL_SLD_FIN", saldo.VL_SLD_FIN);
  r.setText("IND_VL_SLD_FIN", saldo.IND_VL_SLD_FIN);
}

// Each period's K030 comes first, then its balance-sheet accounts, then its result accounts, with
// every referential line directly after its account. The New calls take no parent, so this nesting
// has to be kept.
void EcfCollector::fillK(ecf::TBloco_K& bloco) {
  for (const TRegK030& period : getRegK030()) {
    Record& k030 = bloco.RegistroK030New();
    k030.setDate("DT_INI", period.DT_INI);
    k030.setDate("DT_FIN", period.DT_FIN);
    k030.setText("PER_APUR", period.PER_APUR);

    // Balance-sheet accounts with every entry kind.
    for (const TRegSaldo& saldo : getListaSaldoPeriodico(true, true, true, period)) {
      Record& k155 = bloco.RegistroK155New();
      k155.setText("COD_CTA", saldo.COD_CTA);
      setSaldoInicial(k155, saldo);
      setSaldoFinal(k155, saldo);
      // Without a referential code the account keeps its K155 and only the K156 is left out.
      if (saldo.COD_CTA_REF.isEmpty()) continue;
      Record& k156 = bloco.RegistroK156New();
      k156.setText("COD_CTA_REF", saldo.COD_CTA_REF);
      setSaldoInicial(k156, saldo);
      setSaldoFinal(k156, saldo);
    }
    // Result accounts before the closing entries.
    for (const TRegSaldo& saldo : getListaSaldoPeriodico2(false, true, true, period)) {
      // Closing entries move result balances away, so including them would leave these accounts at
      // or near zero; the query above therefore passes false for that kind. Only the final balance
      // is written.
      Record& k355 = bloco.RegistroK355New();
      k355.setText("COD_CTA", saldo.COD_CTA);
      setSaldoFinal(k355, saldo);
      if (saldo.COD_CTA_REF.isEmpty()) continue;
      Record& k356 = bloco.RegistroK356New();
      k356.setText("COD_CTA_REF", saldo.COD_CTA_REF);
      setSaldoFinal(k356, saldo);
    }
  }
}

} // namespace

// Only fills the registers; writing the file is left to the caller. Messages are appended to
// reports, which is not cleared here. Block J and K queries run while the writer is being filled,
// so a database error there leaves it partly filled until the next collection clears it.
void collectEcfRegisters(db::Transaction& tx, int companyId, const EcfWindowAnswers& answers,
                         ecf::TACBrSPEDECF& writer, QStringList& reports) {
  EcfCollector collector(tx, companyId, answers, reports);
  // Everything that refuses the file is checked before the writer is touched.
  collector.readCompany();
  collector.fill(writer);
}

} // namespace ld::sped::ledgerex
