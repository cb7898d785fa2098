/*
 * Puts four column edits of a cost centre on the base record form and leaves the record work to
 * the CentroCustoEditor. When that editor asks for a link to the chart of accounts, the form opens
 * the link dialog on the editor's own modules, session and presenter, so both work on the same
 * connections and messages.
 */
#include "masterdata/ui/DlgCadCentroCusto.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/DlgAssociarCustoPlano.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace ld::masterdata {

TDlgCadCentroCusto::TDlgCadCentroCusto(const fw::SecuredItem* menuItem, QWidget* parent)
    : TDlgCadCentroCusto(std::make_unique<CentroCustoEditor>(fw::sysDataModules(), fw::sysControl(),
                                                             currentMessagePresenter()),
                         menuItem, parent) {}

TDlgCadCentroCusto::TDlgCadCentroCusto(std::unique_ptr<CentroCustoEditor> editor,
                                       const fw::SecuredItem* menuItem, QWidget* parent)
    : TDlgDefault(std::move(editor), menuItem, parent) {
  setObjectName(QStringLiteral("DlgCadCentroCusto"));
  setWindowTitle(QStringLiteral("Cadastro de Centro de Custos"));
  setProperty("HelpContext", kHelpContext);
  buildMainPage();
  connect(&costCentres(), &CentroCustoEditor::linkToChartRequested, this,
          &TDlgCadCentroCusto::openLinkDialog);
}

void TDlgCadCentroCusto::openLinkDialog() {
  CentroCustoEditor& e = costCentres();
  TsysDlgAssociarCustoPlano dialog(e.modules(), e.session(), e.presenter(), this);
  // Without a head office the dialog has said so and does not open.
  if (!dialog.hasHeadOffice()) return;
  // The dialog starts with its controls disabled, so this must run before exec or the user could
  // not link anything.
  dialog.Prepare();
  dialog.setGroup(LinkAccountGroup::Todas);
  dialog.exec();
}

void TDlgCadCentroCusto::buildMainPage() {
  auto* page = new QVBoxLayout(tabMain);
  auto* box = new QGroupBox(QStringLiteral("Centro de Custo"), tabMain);
  auto* grid = new QGridLayout(box);
  // The last column takes the spare width, which the wide edits use and the narrow ones leave
  // empty.
  grid->setColumnStretch(2, 1);

  edtCodigo = addFieldEdit(QStringLiteral("ID_CUSTO"));
  edtDescricao = addFieldEdit(QStringLiteral("CU_DESCRICAO"));
  edtObservacao = addFieldEdit(QStringLiteral("CU_OBSERVACAO"));
  edtCodigoZodad = addFieldEdit(QStringLiteral("ID_CUSTO_ZODAD"));
  edtCodigo->setFixedWidth(90);
  edtCodigoZodad->setFixedWidth(90);

  const QList<std::pair<const char*, fw::TDBEdit*>> rows = {{"&Código:", edtCodigo},
                                                            {"&Descrição:", edtDescricao},
                                                            {"&Observações:", edtObservacao},
                                                            {"Código &Zodad de Pagamento:", edtCodigoZodad}};
  int row = 0;
  for (const auto& [caption, edit] : rows) {
    auto* label = new QLabel(QString::fromUtf8(caption), box);
    // The buddy makes the caption's "&" letter move the focus to this edit.
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    // The two code edits have a fixed width and stay in column 1; the others span columns 1 and 2
    // and grow with the dialog.
    const bool narrow = edit == edtCodigo || edit == edtCodigoZodad;
    grid->addWidget(edit, row, 1, 1, narrow ? 1 : 2);
    ++row;
  }
  page->addWidget(box);
  page->addStretch();
  // Tab follows the rows from top to bottom.
  setTabOrder(edtCodigo, edtDescricao);
  setTabOrder(edtDescricao, edtObservacao);
  setTabOrder(edtObservacao, edtCodigoZodad);
}

} // namespace ld::masterdata
