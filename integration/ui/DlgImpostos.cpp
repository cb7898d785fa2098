/*
 * Keeps one table of tax codes and serves it in two ways: as caption and code pairs for the
 * drop-downs of several screens, and as a dialog that picks a code from a list. The dialog stores
 * no code with its entries, so the constructor turns a code into a row and chosenCode turns the
 * row back; both depend on the same row constants. PickTaxType wraps the dialog in a single modal
 * call.
 */
#include "integration/ui/DlgImpostos.h"

#include "ui_DlgImpostos.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace ld::integration {

namespace {

struct TaxType {
  const char* code;
  const char* name;
};

// Every tax type code of the fiscal rules, in code order.
constexpr TaxType kTaxTypes[] = {
    {"00", "ICMS SUBST."},
    {"01", "DIF. ALÍQUOTA"},
    {"02", "ICMS Normal"},
    {"03", "IPI"},
    {"04", "COFINS"},
    {"05", "SIMPLES"},
    {"06", "ISS"},
    {"07", "IRRF"},
    {"08", "IRPJ"},
    {"09", "CONT. SOCIAL"},
    {"10", "SIMBAHIA"},
    {"11", "IRPF"},
    {"12", "PIS FATURAMENTO"},
    {"13", "ANTECIPAÇÃO PARCIAL"},
    {"14", "INSS - PREVIDÊNCIA SOCIAL"},
    {"15", "ISS SERVIÇO TOMADO"},
    {"16", "CSLL/PIS/COFINS"},
    {"17", "SIMPLES NACIONAL"},
};

constexpr int kLastListedCode = 12; // the list's entries 0 to 12 are codes
constexpr int kOtherRow = 13;       // "Outro"
constexpr int kNoneRow = 14;        // "Nenhum "

} // namespace

QList<masterdata::ValueChoice> TaxTypeChoices(TaxTypeList list) {
  QList<masterdata::ValueChoice> out;
  const bool documents = list == TaxTypeList::Documents || list == TaxTypeList::Grid;
  for (const TaxType& t : kTaxTypes) {
    const QString code = QString::fromLatin1(t.code);
    // The codes are all two digits, so comparing them as text follows their numeric order. Leaving
    // the loop here relies on the table being sorted: "15" ends it after fifteen entries.
    if (documents && code > QLatin1String("14")) break;
    QString name = QString::fromUtf8(t.name);
    if (list == TaxTypeList::Grid && code == QLatin1String("14")) name = QStringLiteral("INSS - PREVIDÊNCIA");
    out.append({name, code});
  }
  if (documents) {
    out.append({QStringLiteral("Outro"), QStringLiteral("99")});
    return out;
  }
  out.append({QStringLiteral("OUTROS"), QStringLiteral("99")});
  out.append({QStringLiteral("NENHUM"), QStringLiteral("NN")});
  // "OUTROS" and "NENHUM" are already in the list, so they are sorted in among the taxes instead
  // of staying last.
  if (list == TaxTypeList::Services)
    std::sort(out.begin(), out.end(), [](const masterdata::ValueChoice& a, const masterdata::ValueChoice& b) {
      return QString::localeAwareCompare(a.caption, b.caption) < 0;
    });
  return out;
}

TsysDlgImpostos::TsysDlgImpostos(const QString& code, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::DlgImpostos>()) {
  m_ui->setupUi(this);
  lstImposto = m_ui->lstImposto;
  btnOk = m_ui->btnOk;
  btnCancelar = m_ui->btnCancelar;
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstImposto, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // The entry's position is the code.
  for (int row = 0; row <= kLastListedCode; ++row)
    lstImposto->addItem(QString::fromUtf8(kTaxTypes[row].name));
  lstImposto->addItem(QStringLiteral("Outro"));
  lstImposto->addItem(QStringLiteral("Nenhum "));
  bool ok = false;
  const int n = code.trimmed().toInt(&ok);
  int row = 0;
  // The range stops at 12 because row 13 is "Outro", not code "13". "05" gives row 5, while "13"
  // or text that is no number leaves row 0.
  if (ok && n >= 0 && n <= kLastListedCode) row = n;
  if (ok && n == 99) row = kOtherRow;
  lstImposto->setCurrentRow(row);
}

// Defined here because the unique_ptr needs the complete Ui::DlgImpostos type to delete it.
TsysDlgImpostos::~TsysDlgImpostos() = default;

QString TsysDlgImpostos::chosenCode() const {
  const int row = lstImposto->currentRow();
  if (row == kOtherRow) return QStringLiteral("99");
  if (row == kNoneRow) return QStringLiteral("NN");
  // With no current row currentRow() is -1, which is raised to 0 and gives "00"; row 5 gives "05".
  return QString::number(std::max(row, 0)).rightJustified(2, QLatin1Char('0'));
}

QString PickTaxType(QWidget* parent, const QString& code) {
  TsysDlgImpostos dialog(code, parent);
  return dialog.exec() == QDialog::Accepted ? dialog.chosenCode() : code;
}

} // namespace ld::integration
