/*
 * Prints a company's accounts between two codes through either of two templates. Construction
 * gives the report a source of two bare columns and binds the handlers; OpenReportData then reads
 * the chosen range into memory, and the handlers turn each row's raw columns into printed text.
 * They read the form's controls while the report prints, so a changed code style, font or
 * visibility choice needs no new binding. A row's grade decides whether it is analytic, which
 * picks both its font and whether it shows.
 */
#include "books/ChartListingReport.h"

#include "books/ProcedureRows.h"
#include "framework/base/Messages.h"
#include "framework/base/StrUtils.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AccountingLib.h"

namespace ld::books {

namespace {

// The eight texts of a row that take the row's font.
const char* const kRowTexts[] = {"ppCodigo", "ppSinal",       "ppDescricao", "ppGrau",
                                 "ppTipo",   "ppDepreciacao", "ppCorrecao",  "ppTaxa"};

// Pads to at least four digits and never cuts: 37 gives "0037", 12345 stays "12345".
QString reducedCode(const db::Value& id) {
  return QString::number(id.toInt()).rightJustified(4, u'0');
}

QString firstChar(const QString& text) {
  return text.isEmpty() ? QString() : text.left(1);
}

} // namespace

// The base is built before m_report exists, so the report can only be handed to it here in the
// body, once the source and the handlers are in place.
ChartListingReport::ChartListingReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules),
      m_closed(QStringList{QStringLiteral("ID_PLANO"), QStringLiteral("PL_GRAU")}) {
  m_report.setTemplateFileName(QStringLiteral("rbPlanoContas.rtm"));
  m_report.setDataSource(QString::fromLatin1(kRows), &m_closed);
  bindHooks();
  SetReport(m_report);
}

ChartListingReport::~ChartListingReport() = default;

// Stored fonts are loaded only after the base's creation succeeded; on failure the fonts keep
// their initial values.
bool ChartListingReport::FormCreate() {
  if (!AccountRangeReport::FormCreate()) return false;
  fonts.load(fontKey());
  return true;
}

bool ChartListingReport::ValidateParameters() {
  const auto fail = [](const char* text) {
    ShowErrorMessage(QString::fromUtf8(text));
    return false;
  };
  // An empty initial code with a final code passes all three checks, since an empty text sorts
  // before any other.
  if (InitialCode.isEmpty() && FinalCode.isEmpty())
    return fail("Você precisa informa Conta Inicial e Conta Final !!!");
  // Has to come before the order check, which would also refuse this case (any text sorts after an
  // empty one) but with a less fitting message.
  if (!InitialCode.isEmpty() && FinalCode.isEmpty()) return fail("Informe a conta FINAL  !!!");
  // The codes are compared as text, character by character, not as numbers: "11" comes before "2",
  // so a parent's children stay next to it. Equal codes pass and list a single point of the range.
  if (InitialCode.compare(FinalCode) > 0)
    return fail("CONTA inicial maior que CONTA Final ( Código de Ordem ) !!!");
  return true;
}

// Only 1 picks the second template; any other value falls back to the first. RptName is copied
// from the report so that both name the same file.
void ChartListingReport::rdgModeloRelatorioClick(int model) {
  m_report.setTemplateFileName(reportsFolder() + (model == 1 ? QStringLiteral("rbPlanoContas2.rtm")
                                                             : QStringLiteral("rbPlanoContas.rtm")));
  RptName = m_report.templateFileName();
}

bool ChartListingReport::OpenReportData() {
  // The rows are copied out before the query is closed, because the query lives only inside this
  // lambda. The grade passed as text is the same last grade that isAnalytic compares with.
  const auto read = [this] {
    fw::SqlQuery query(modules().VantorServer(), nullptr);
    masterdata::AccountingLib(modules(), companyLastGrau())
        .OpenAccountList(query, session().Empresa, QStringLiteral("P"), QString::number(companyLastGrau()),
                         InitialCode, FinalCode, 0);
    auto rows = rowsOfDataSet(query);
    query.close();
    return rows;
  };
  return openReportRows(m_report, QString::fromLatin1(kRows), m_closed, m_rows, read,
                        QString::fromUtf8("Erro ao exibir o Plano de Contas !!! "));
}

// Until a run has filled m_rows, callers get the closed source, so the returned reference is valid
// at any time.
report::DataSource& ChartListingReport::rows() {
  if (m_rows) return *m_rows;
  return m_closed;
}

// --- Texts of the rows --------------------------------------------------------------------------

bool ChartListingReport::isAnalytic(const QString& grade) {
  // A text comparison after trimming: with a last grade of 5, " 5 " is analytic, while "4", "05"
  // and an empty grade are synthetic.
  return grade.trimmed() == QString::number(companyLastGrau());
}

// Reads only ID_PLANO, PL_COD_ORDEM and PL_COD_PERSONALIZADO. The detail band's handler builds a
// row of just these three, so a style that needs another column must have it added there too.
QString ChartListingReport::codeText(const db::Row& row) const {
  const db::Value id = row.value(QStringLiteral("ID_PLANO"));
  switch (RGImpressao) {
  case ChartCodeStyle::Reduced:
    return reducedCode(id);
  case ChartCodeStyle::Ordered:
    return reducedCode(id) + QStringLiteral(" -  ") +
           masterdata::FormatAccountCode(mascaraCodigo(),
                                         row.value(QStringLiteral("PL_COD_ORDEM")).toString());
  case ChartCodeStyle::Custom:
    return row.value(QStringLiteral("PL_COD_PERSONALIZADO")).toString();
  case ChartCodeStyle::CheckDigit:
    return reducedCode(id) + QLatin1Char('-') + QString::number(masterdata::DigitSum(id.toInt()));
  }
  // Reached only by a value outside the enumeration; leaving out a default case lets the compiler
  // point at a style that was forgotten.
  return QString();
}

// These widths go together with descriptionPlace: a wider code pushes the description to the
// right, so change both at once.
double ChartListingReport::codeWidth(ChartCodeStyle style) {
  switch (style) {
  case ChartCodeStyle::Reduced:
    return 8;
  case ChartCodeStyle::CheckDigit:
    return 10;
  case ChartCodeStyle::Ordered:
  case ChartCodeStyle::Custom:
    break;
  }
  return 28;
}

// The two short styles end at the same right edge (15 + 65 and 17 + 63 are both 80); the long
// codes start the description at 29 and end it at 87.
std::pair<double, double> ChartListingReport::descriptionPlace(ChartCodeStyle style) {
  switch (style) {
  case ChartCodeStyle::Reduced:
    return {15, 65};
  case ChartCodeStyle::CheckDigit:
    return {17, 63};
  case ChartCodeStyle::Ordered:
  case ChartCodeStyle::Custom:
    break;
  }
  return {29, 58};
}

// Indents by grade to show the tree: grade 3 gets 12 blanks in the reduced style and 9 in the
// others. A grade that is not a positive number yields an empty text, without the description.
QString ChartListingReport::descricaoText(const QString& grade, const QString& description,
                                          ChartCodeStyle style) {
  bool ok = false;
  const int level = grade.trimmed().toInt(&ok);
  if (!ok || level <= 0) return QString();
  const int indent = style == ChartCodeStyle::Reduced ? 4 : 3;
  return QString(level * indent, u' ') + description;
}

// Only the first character counts, so "1" and "1 " both give "Receitas"; an empty or unknown value
// prints nothing.
QString ChartListingReport::tipoText(const QString& tipo) {
  const QString c = firstChar(tipo);
  if (c == QLatin1String("0")) return QStringLiteral("Custo");
  if (c == QLatin1String("1")) return QStringLiteral("Receitas");
  if (c == QLatin1String("2")) return QStringLiteral("Despesas");
  if (c == QLatin1String("3")) return QStringLiteral("Outras");
  return QString();
}

QString ChartListingReport::depreciacaoText(const QString& depreciacao) {
  const QString c = firstChar(depreciacao);
  if (c == QLatin1String("0")) return QString::fromUtf8("Comércio");
  if (c == QLatin1String("1")) return QString::fromUtf8("Indústria");
  if (c == QLatin1String("2")) return QString::fromUtf8("Serviços");
  if (c == QLatin1String("3")) return QString::fromUtf8("Não faz");
  return QString();
}

// Unlike the type and depreciation texts, this compares the whole value, so "S" followed by a
// blank prints nothing.
QString ChartListingReport::correcaoText(const QString& correcao) {
  if (correcao == QLatin1String("N")) return QString::fromUtf8("Não");
  if (correcao == QLatin1String("S")) return QStringLiteral("Sim");
  return QString();
}

// --- The template's handlers ---------------------------------------------------------------------

void ChartListingReport::bindHooks() {
  report::ReportHooks& hooks = m_report.hooks();
  // The starting number is taken once per run, before printing. The header adds it to the page
  // number less 1: with a start of 5, page 1 is numbered 5 and page 3 is numbered 7.
  hooks.onReportBeforePrint([this](report::ReportContext&) { m_firstPage = def_edtZodadInicial; });
  hooks.onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    const fw::CompanyHeader& h = companyHeaderOrBlank();
    const auto set = [&c](const char* name, const QString& text) {
      c.component(QLatin1String(name)).setText(text);
    };
    set("def_Pagina", PadZeros(QString::number(c.pageNumber() + m_firstPage - 1), 5));
    set("def_NomeEmpresa",
        PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") + h.CompanyLegalName);
    set("rblabCNPJ", QStringLiteral("CNPJ : ") + h.HeadOfficeCNPJ);
    setAddressFields(c, QStringLiteral("Uf: "));
  });
  hooks.onBandBeforePrint(QStringLiteral("ppDetailBand1"), [this](report::ReportContext& c) {
    const bool analytic = isAnalytic(c.value(QStringLiteral("PL_GRAU")).toString());
    // Visibility and font are set for every row from its own grade, so neither depends on what the
    // previous row left. A hidden row is still among the rows read.
    c.band(QStringLiteral("ppDetailBand1"))
        .setVisible(analytic ? chkVisualizarAnaliticas : chkVisualizarSinteticas);
    const report::FontSpec& font = analytic ? fonts.analytic : fonts.synthetic;
    for (const char* name : kRowTexts)
      c.component(QLatin1String(name)).setFont(font);
    QStringList names;
    std::vector<db::Value> values;
    // Names and values are filled in step, because the row pairs them by position.
    for (const char* field : {"ID_PLANO", "PL_COD_ORDEM", "PL_COD_PERSONALIZADO"}) {
      names << QLatin1String(field);
      values.push_back(c.value(QLatin1String(field)));
    }
    report::ComponentRef code = c.component(QStringLiteral("ppCodigo"));
    code.setText(codeText(db::Row(std::make_shared<const QStringList>(names), std::move(values))));
    code.setWidth(codeWidth(RGImpressao));
    // Taken from the same style as the code's width, so one template serves all four styles.
    const auto [left, width] = descriptionPlace(RGImpressao);
    report::ComponentRef description = c.component(QStringLiteral("ppDescricao"));
    description.setLeft(left);
    description.setWidth(width);
  });
  // Replaces whatever text the component had, even with an empty one.
  hooks.onComponentGetText(QStringLiteral("ppDescricao"), [this](report::ReportContext& c, QString& text) {
    text = descricaoText(c.value(QStringLiteral("PL_GRAU")).toString(),
                         c.value(QStringLiteral("PL_DESCRICAO")).toString(), RGImpressao);
  });
  hooks.onComponentGetText(QStringLiteral("ppTipo"), [](report::ReportContext& c, QString& text) {
    text = tipoText(c.value(QStringLiteral("PL_TIPO")).toString());
  });
  hooks.onComponentGetText(QStringLiteral("ppDepreciacao"), [](report::ReportContext& c, QString& text) {
    text = depreciacaoText(c.value(QStringLiteral("PL_DEPRECIACAO")).toString());
  });
  hooks.onComponentGetText(QStringLiteral("ppCorrecao"), [](report::ReportContext& c, QString& text) {
    text = correcaoText(c.value(QStringLiteral("PL_CORRECAO")).toString());
  });
}

} // namespace ld::books
