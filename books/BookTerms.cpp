/*
 * Prints the opening and closing terms of an accounting book as a two-page report. FormCreate sets
 * the period, the page count and the two message texts, then readCompany loads the head office,
 * its registration data and the accountant into fields. The report runs over two fixed rows, and
 * for each of them the band hook asks pageLabels for the texts, built from the fields at that
 * moment. Changes made to the fields before printing therefore show, while another readCompany
 * writes over the ones it fills.
 */
#include "books/BookTerms.h"

#include "books/BranchCostRange.h"
#include "framework/base/StrUtils.h"
#include "framework/base/Words.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::books {

namespace {

// The blank header is static because a reference is returned; a plain local would be gone by then.
// With no header loaded, the labels taken from it come out empty.
const fw::CompanyHeader& headerOrBlank() {
  static const fw::CompanyHeader blank;
  return fw::hasCompanyHeader() ? fw::companyHeader() : blank;
}

// An invalid date gives an empty text, so a registry date that was not filled in prints as
// nothing.
QString dmy(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The two terms share this wording and differ in the verb. The tags must keep the spelling that
// termText looks for, otherwise they would be printed as they stand.
QString opening(const char* verb) {
  return QString::fromUtf8("       CONTÉM ESTE LIVRO <<ZodadInicial>> (<<ExtensoZodadInicial>>) FOLHA(S) "
                           "NUMERADA(S) ELETRONICAMENTE E SEQUENCIALMENTE  DO NÚMERO 0001 AO "
                           "<<ZodadInicial2>> ") +
         QString::fromUtf8(verb) +
         QString::fromUtf8(" PARA O LANÇAMENTO DAS OPERAÇÕES  PROPRIAS DO ESTABELECIMENTO DO "
                           "CONTRIBUINTE ABAIXO IDENTIFICADO:");
}

} // namespace

BookTerms::BookTerms(fw::TsysControl& session, fw::TsysDataModules& modules)
    : ReportFormEditor(session), m_modules(modules), m_terms(QStringList{QStringLiteral("campo")}) {
  // One row per term: campo holds "1" for the opening and "2" for the closing, and the hook below
  // turns it into the page given to pageLabels.
  m_terms.addRow({db::Value(QStringLiteral("1"))});
  m_terms.addRow({db::Value(QStringLiteral("2"))});
  m_report.setTemplateFileName(QStringLiteral("rbTermoAbEnc.rtm"));
  m_report.setDataSource(QString::fromLatin1(kRows), &m_terms);
  m_report.hooks().onBandBeforePrint(QStringLiteral("ppBandAberto"), [this](report::ReportContext& c) {
    // Each row prints on a page of its own: row "1" is page 1. The row
    // decides, as the band's hook may run before its page break.
    const int row = static_cast<int>(c.value(QStringLiteral("campo")).toString().toInt());
    for (const auto& [name, text] : pageLabels(row > 0 ? row : c.pageNumber()))
      c.component(name).setText(text);
  });
  SetReport(m_report);
}

BookTerms::~BookTerms() = default;

QString BookTerms::openingTemplate() {
  return opening("SERVIRÁ");
}

QString BookTerms::closingTemplate() {
  return opening("SERVIU");
}

// A kind other than J or C, an empty one included, takes the last sentence. stateName is used by
// the J sentence alone.
QString BookTerms::registrationSentence(const QString& kind, const QString& stateName,
                                        const QString& number) {
  if (kind == QLatin1String("J"))
    return QStringLiteral("REGISTRADO NA JUNTA COMERCIAL DO ESTADO ") + stateName +
           QString::fromUtf8(" SOB O Nº ") + number;
  if (kind == QLatin1String("C"))
    return QString::fromUtf8(
               "REGISTRADO NO CARTÓRIO DE (N)º OFICÍO DE REGISTRO CIVIL DAS PESSOAS JURÍDICAS Nº ") +
           number;
  return QString::fromUtf8("REGISTRADO NA OAB DE (N)º OFICÍO DE REGISTRO CIVIL DAS PESSOAS JURÍDICAS Nº ") +
         number;
}

// The count of digits picks the mask, whatever punctuation was stored: the 11 digits 12345678901
// print as 123.456.789-01, while 12 digits or more take the CNPJ mask. Text without digits gives
// an empty result, not a bare mask.
QString BookTerms::maskDocument(const QString& value) {
  const QString digits = OnlyDigits(value);
  if (digits.isEmpty()) return QString();
  return fw::formatDigits(digits, digits.size() < 12 ? QStringLiteral("999.999.999-99")
                                                     : QStringLiteral("99.999.999/9999-99"));
}

void BookTerms::FormCreate() {
  const QDate start = session().GetPeriodStart();
  datInicial = start;
  // One month less a day after the start: 01/03/2024 gives 31/03/2024, and 15/03/2024 gives
  // 14/04/2024.
  datFinal = start.isValid() ? start.addMonths(1).addDays(-1) : QDate();
  cboLivro = TermBook::Diario;
  edtZodadInicial = 1;
  edtMensagemTermoAbertura = openingTemplate();
  edtMensagemTermoEncerramento = closingTemplate();
  readCompany();
}

// Both queries share one read-only transaction, and each statement sits in a block of its own so
// that it is gone before the commit.
void BookTerms::readCompany() {
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_modules.VantorServer(), options);
  tx.start();
  // Kept in a variable because it decides twice: which relation the query joins, and from which
  // columns the municipality and the state are then taken.
  const bool table = readsBranchTable();
  {
    // The plain joins need a head office row (FL_MATRIZ = 'S') and a PROPRIEDADE_EMPRESA row;
    // without either, nothing comes back. Municipality and accountant are outer joins, so a
    // company without them still gives a row, with nulls in those columns.
    db::Statement q(
        m_modules.VantorServer(), tx,
        QStringLiteral(
            "select E.*, F.*, P.*, M.MU_DESCRICAO, M.ID_UF, C.CO_NOME, C.CO_CPF, C.CO_CNPJ, C.CO_CRC "
            "from EMPRESA E join ") +
            (table ? QStringLiteral("FILIAL") : QStringLiteral("FILIAL_DADOS")) +
            QStringLiteral(" F on F.ID_EMPRESA = E.ID_EMPRESA and F.FL_MATRIZ = 'S' "
                           "join PROPRIEDADE_EMPRESA P on P.ID_EMPRESA = E.ID_EMPRESA "
                           "left outer join MUNICIPIO M on M.ID_MUNICIPIO = F.ID_MUNICIPIO "
                           "left outer join CONTADOR C on C.ID_CONTADOR = P.ID_CONTADOR "
                           "where E.ID_EMPRESA = :EMPRESA"));
    q.setParam(QStringLiteral("EMPRESA"), session().Empresa);
    q.open(tx);
    if (q.fetch()) m_companyRow = q.row();
    q.close();
  }
  // Gives an empty text when there is no row or the row lacks the column, so the fields can be
  // filled below without testing first.
  const auto text = [this](const char* name) {
    return m_companyRow && m_companyRow->contains(QLatin1String(name))
               ? m_companyRow->value(QLatin1String(name)).toString().trimmed()
               : QString();
  };
  Address = text("FL_ENDERECO");
  District = text("FL_BAIRRO");
  Municipality = table ? text("FL_MUNICIPIO") : text("MU_DESCRICAO");
  State = table ? text("FL_UF") : text("ID_UF");
  CEP = text("FL_CEP");
  MunicipalRegistration = text("FL_INSCRICAOMUNICIPAL");
  StateRegistration = text("FL_INSCRICAOESTADUAL");
  RegistryKind = text("FL_CART_JUCEB");
  RegistryNumber = text("FL_NUMERO_JUCEB");
  RegistryDate = m_companyRow ? m_companyRow->value(QStringLiteral("FL_DT_JUCEB")).toDate() : QDate();
  OrderDiario = text("FL_LIVRO_DIARIO");
  OrderRazao = text("FL_LIVRO_RAZAO");
  OrderCaixa = text("FL_LIVRO_CAIXA");
  Responsible = text("FL_RESPONSAVEL");
  ResponsibleCpf = text("FL_RESPONSAVEL_CPF");
  ResponsibleRole = text("FL_RESPONSAVEL_FUNCAO_DESC");
  {
    // The state of the head office's municipality; a head office without
    // one names the state the term prints beside the municipality.
    const QString uf = headerOrBlank().HeadOfficeUF.trimmed();
    db::Statement q(m_modules.VantorServer(), tx,
                    QStringLiteral("select UF_DESCRICAO from UF where ID_UF = :UF"));
    // State serves as the fallback here, so it has to be filled before this query runs.
    q.setParam(QStringLiteral("UF"), uf.isEmpty() ? State : uf);
    q.open(tx);
    // A code that UF does not hold leaves a visible placeholder, which registrationSentence
    // carries into the J text.
    StateName = q.fetch() ? q.value(0).toString().trimmed() : QStringLiteral("<<Nome do Estado>>");
    q.close();
  }
  tx.commit();

  edtLocal = text("MU_DESCRICAO");
  // Has to follow the UF query, whose StateName it takes in.
  edtRegistro = registrationSentence(RegistryKind, StateName, RegistryNumber);
  edtNome = text("CO_NOME");
  const QString cpf = text("CO_CPF");
  // The CPF wins when the accountant has both documents; the CNPJ is looked at when the CPF is
  // null or blank. Either one ends in edtCPF, which the ppCPF label prints.
  const bool hasCpf = m_companyRow && m_companyRow->contains(QStringLiteral("CO_CPF")) &&
                      !m_companyRow->value(QStringLiteral("CO_CPF")).isNull();
  if (hasCpf && !cpf.isEmpty())
    edtCPF = fw::formatDigits(cpf, QStringLiteral("999.999.999-99"));
  else if (!text("CO_CNPJ").isEmpty())
    edtCPF = fw::formatDigits(text("CO_CNPJ"), QStringLiteral("99.999.999/9999-99"));
  edtCRC = text("CO_CRC");

  // The row is copied column by column so that the template can read company fields itself through
  // DefEmpresa. Without a row that source has neither columns nor rows.
  QStringList names;
  std::vector<db::Value> values;
  if (m_companyRow) {
    values.reserve(static_cast<std::size_t>(m_companyRow->size()));
    for (int i = 0; i < m_companyRow->size(); ++i) {
      names << m_companyRow->name(i);
      values.push_back(m_companyRow->value(i));
    }
  }
  // The assignment frees the source of an earlier read, so the report must be given the new
  // pointer before it runs again.
  m_defEmpresa = std::make_unique<report::MemoryDataSource>(names);
  if (m_companyRow) m_defEmpresa->addRow(std::move(values));
  m_report.setDataSource(QStringLiteral("DefEmpresa"), m_defEmpresa.get());
}

// --- Texts ------------------------------------------------------------------------------------

QString BookTerms::termText(bool opening) const {
  // The tags are replaced in a copy of the message, so they stay in the field and a changed page
  // count shows in the next print. With 50 pages they become 0050, 50 and the number 50 in words.
  const QString pages = QString::number(edtZodadInicial);
  QString text = opening ? edtMensagemTermoAbertura : edtMensagemTermoEncerramento;
  // The longer tag first: "<<ZodadInicial" would match it too.
  text = ReplaceTag(text, QStringLiteral("ZodadInicial2"), PadZeros(pages, 4));
  text = ReplaceTag(text, QStringLiteral("ZodadInicial"), pages);
  text = ReplaceTag(text, QStringLiteral("ExtensoZodadInicial"),
                    AmountInWords(QString(), QString(), false, Money::fromInt(edtZodadInicial)));
  return text;
}

// The opening term is dated with the first day of the period and the closing term with the last.
// With an invalid date the line ends after the comma.
QString BookTerms::placeText(bool opening) const {
  const QDate date = opening ? datInicial : datFinal;
  const QString written = date.isValid() ? QStringLiteral(" ") + date.toString(QStringLiteral("dd")) +
                                               QStringLiteral(" de ") + MonthName(date) +
                                               QStringLiteral(" de ") + date.toString(QStringLiteral("yyyy"))
                                         : QString();
  return edtLocal + QLatin1Char('-') + State + QStringLiteral(", ") + written;
}

// Without a name a general wording stands in, and the role is dropped even if it is filled. With a
// name but no role, a default role goes in front.
QString BookTerms::responsibleText() const {
  if (Responsible.trimmed().isEmpty()) return QString::fromUtf8("Responsável pela Firma");
  const QString role = ResponsibleRole.trimmed().isEmpty() ? QString::fromUtf8("Adminstrador/Sócio: ")
                                                           : ResponsibleRole + ": ";
  return role + Responsible;
}

QString BookTerms::bookTitle() const {
  switch (cboLivro) {
  case TermBook::Diario:
    return QString::fromUtf8("LIVRO DIÁRIO");
  case TermBook::Razao:
    return QString::fromUtf8("LIVRO RAZÃO");
  case TermBook::Caixa:
    return QStringLiteral("LIVRO CAIXA");
  }
  // Reached for a value that has no case above. A new TermBook value needs a case here and in
  // orderNumber, or both print blank.
  return QString();
}

// Each book has its own number, kept as text and padded for print: "7" becomes "0007".
QString BookTerms::orderNumber() const {
  switch (cboLivro) {
  case TermBook::Diario:
    return PadZeros(OrderDiario, 4);
  case TermBook::Razao:
    return PadZeros(OrderRazao, 4);
  case TermBook::Caixa:
    return PadZeros(OrderCaixa, 4);
  }
  return QString();
}

// The names are those of the template's components, so renaming one there means changing it here.
// Page 1 is the opening term; another number gives the closing term.
std::vector<std::pair<QString, QString>> BookTerms::pageLabels(int page) const {
  const bool opening = page == 1;
  const fw::CompanyHeader& h = headerOrBlank();
  std::vector<std::pair<QString, QString>> labels;
  labels.reserve(26);
  const auto add = [&labels](const char* name, const QString& text) {
    labels.emplace_back(QString::fromLatin1(name), text);
  };
  add("ppTitulo", opening ? QStringLiteral("TERMO DE ABERTURA") : QStringLiteral("TERMO DE ENCERRAMENTO"));
  // The opening term is folio 0001, while the closing term takes the page count as its folio: Fol.
  // 0050 for a book of 50 pages.
  add("ppPaginaInicial", QStringLiteral("Fol. ") + (opening ? QStringLiteral("0001")
                                                            : PadZeros(QString::number(edtZodadInicial), 4)));
  add("ppTexto", termText(opening));
  add("ppLocal", placeText(opening));
  add("ppEmpresa", h.CompanyLegalName);
  add("ppNome", h.CompanyLegalName);
  add("ppLivro", bookTitle());
  add("ppDataAbertura", QStringLiteral("DE: ") + dmy(datInicial));
  add("ppDataEncerramento", QString::fromUtf8("ATÉ: ") + dmy(datFinal));
  add("ppNumOrdem", orderNumber());
  add("ppEndereco", Address);
  add("ppBairro", District);
  add("ppMunicipio", Municipality);
  add("ppEstado", State);
  // An empty CEP is kept away from the mask, which could otherwise print its bare punctuation.
  add("ppCEP", CEP.isEmpty() ? QString() : fw::formatDigits(CEP, QStringLiteral("99.999-999")));
  add("ppInscMunicipal", MunicipalRegistration);
  add("ppInscEstadual", StateRegistration);
  // The legal name and the CNPJ come from the session's company header, while the address and
  // registrations come from the row readCompany loaded.
  add("ppCNPJ", h.HeadOfficeCNPJ);
  add("ppDescCartorioJUCEB", edtRegistro);
  add("ppDataInscricaoCartJuceb", dmy(RegistryDate));
  add("ppCRC", edtCRC);
  add("ppCPF", edtCPF);
  add("ppContador", QStringLiteral("Contador: ") + edtNome);
  add("ppResponsavel", responsibleText());
  // Masked at print time, so ResponsibleCpf keeps the text as it was read; when it is blank the
  // caption prints alone.
  add("ppResponsavelCpf", QStringLiteral("C.P.F.: ") + maskDocument(ResponsibleCpf));
  return labels;
}

} // namespace ld::books
