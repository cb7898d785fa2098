/*
 * Puts the link rows of the selected tree node into three inspector pages and runs the
 * registration of new assets. ChartLinkRows owns the rows and signals which page to show and when
 * a row was saved; this class answers by switching the tab or refreshing the tree. It also wraps
 * the form's menu hook, so it has to be attached after whoever sets that hook first.
 */
#include "masterdata/ui/PlanoContasLinkPages.h"

#include "framework/ui/record/DlgDataFields.h"
#include "framework/ui/record/FieldGrid.h"
#include "masterdata/ChartLinkRows.h"
#include "masterdata/PlanoContasEditor.h"
#include "masterdata/ui/DlgCadPlanoContas.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ld::masterdata {

namespace {

using Row = fw::FieldGrid::Row;

// Gives the page its layout, so call it once for a page: a widget that already has a layout keeps
// the old one. Rows are added in list order, and the setRowShown calls in buildPages count on that
// order.
fw::FieldGrid* grid(PlanoContasEditor& editor, fw::TDataSet& table, QWidget* page, const QString& name,
                    const QList<Row>& rows) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* g = new fw::FieldGrid(editor, table, page);
  g->setObjectName(name);
  for (const Row& r : rows)
    g->addRow(r);
  layout->addWidget(g);
  return g;
}

} // namespace

PlanoContasLinkPages* PlanoContasLinkPages::attach(TDlgCadPlanoContas& form) {
  return new PlanoContasLinkPages(form);
}

PlanoContasLinkPages::PlanoContasLinkPages(TDlgCadPlanoContas& form) : QObject(&form), m_form(form) {
  // The rows come first, because buildPages takes both the rights and the three tables from them.
  m_rows = new ChartLinkRows(form.chart(), this);
  m_rows->attach();
  buildPages();
  connect(m_rows, &ChartLinkRows::pageWanted, this,
          [this](ChartLinkRows::Page p) { showPage(static_cast<int>(p)); });
  // While assets are being registered, a saved row does not refresh the tree from here. Without a
  // tree model there is nothing to refresh either.
  connect(m_rows, &ChartLinkRows::rowSaved, this, [this] {
    if (!m_rows->registering() && m_form.treeModel()) m_form.refreshNode(false);
  });
  // The earlier hook is copied and run first, since it disables "Cadastrar Patrimônio ..." before
  // updateMenu decides its final state. Run the other way round, the item would stay disabled.
  const auto before = form.onMenuAboutToShow;
  form.onMenuAboutToShow = [this, before] {
    if (before) before();
    updateMenu();
  };
  if (form.mnuCadastrarPatrimonio)
    connect(form.mnuCadastrarPatrimonio, &QAction::triggered, this, &PlanoContasLinkPages::registerAsset);
}

PlanoContasLinkPages::~PlanoContasLinkPages() = default;

void PlanoContasLinkPages::buildPages() {
  PlanoContasEditor& e = m_form.chart();
  // A row is saved through the form's save of a new record, which needs the
  // insert right as well as the edit right; without both the rows are only
  // shown: the inspector never starts an edit the save would refuse.
  const bool locked = !m_rows->mayEdit() || !m_rows->mayInsert();
  // The three helpers differ in two flags: the fourth value is true for money rows alone, and the
  // fifth locks the row. So "ro" rows are locked whatever the rights, the others follow "locked":
  // with the edit right but no insert right it is !true || !false, that is true.
  const auto ro = [](const QString& caption, const QString& field) {
    return Row{caption, field, {}, false, true, false};
  };
  const auto typed = [locked](const QString& caption, const QString& field) {
    return Row{caption, field, {}, false, locked, false};
  };
  const auto money = [locked](const QString& caption, const QString& field) {
    return Row{caption, field, {}, true, locked, false};
  };
  gridFiliais = grid(e, m_rows->branches, m_form.tabFiliais, QStringLiteral("InspectorFiliais"),
                     {ro(QStringLiteral("Código"), QStringLiteral("ID_FILIAL")),
                      ro(QStringLiteral("Plano Contas"), QStringLiteral("PL_DESCRICAO")),
                      ro(QStringLiteral("Descrição Filial"), QStringLiteral("FL_NOME")),
                      money(QStringLiteral("Saldo Anterior"), QStringLiteral("FL_SALDOANTERIOR"))});
  gridCentrosCusto =
      grid(e, m_rows->costCentres, m_form.tabCentrosCusto, QStringLiteral("InspectorCentrosCusto"),
           {ro(QStringLiteral("Código"), QStringLiteral("ID_CUSTO")),
            ro(QStringLiteral("Plano Contas"), QStringLiteral("PL_DESCRICAO")),
            ro(QStringLiteral("Filial"), QStringLiteral("FL_NOME")),
            ro(QStringLiteral("Centro de Custo"), QStringLiteral("CU_DESCRICAO")),
            money(QStringLiteral("Saldo Anterior"), QStringLiteral("CU_SALDOANTERIOR"))});
  // Rows count from 0, so 2 is "Filial". A row inserted above it in the list would shift this
  // number.
  gridCentrosCusto->setRowShown(2, e.branchControl());
  gridPatrimonio =
      grid(e, m_rows->assets, m_form.tabPatrimonio, QStringLiteral("InspectorPatrimonio"),
           {ro(QStringLiteral("Código"), QStringLiteral("ID_PATRIMONIO")),
            ro(QStringLiteral("Plano de Contas"), QStringLiteral("PL_DESCRICAO")),
            ro(QStringLiteral("Filial"), QStringLiteral("FL_NOME")),
            ro(QStringLiteral("Centro de Custo"), QStringLiteral("CU_DESCRICAO")),
            typed(QStringLiteral("Descrição"), QStringLiteral("PA_DESCRICAO")),
            typed(QStringLiteral("Referência"), QStringLiteral("PA_REFERENCIA")),
            typed(QStringLiteral("Data Aquisição"), QStringLiteral("PA_AQUISICAO")),
            typed(QStringLiteral("Observação"), QStringLiteral("PA_OBSERVACAO")),
            money(QStringLiteral("Taxa"), QStringLiteral("PA_TAXA")),
            money(QStringLiteral("Saldo Anterior"), QStringLiteral("PA_SALDOANTERIOR")),
            ro(QStringLiteral("Código Patrimônio Origem"), QStringLiteral("ID_PATRIMONIO_ORIGEM"))});
  // Here 2 is "Filial" and 3 "Centro de Custo"; each is shown only under its own kind of control.
  gridPatrimonio->setRowShown(2, e.branchControl());
  gridPatrimonio->setRowShown(3, e.costCentreControl());
}

void PlanoContasLinkPages::showPage(int page) {
  QWidget* tab = nullptr;
  switch (static_cast<ChartLinkRows::Page>(page)) {
  case ChartLinkRows::Page::Branch:
    tab = m_form.tabFiliais;
    break;
  case ChartLinkRows::Page::CostCentre:
    tab = m_form.tabCentrosCusto;
    break;
  case ChartLinkRows::Page::Asset:
    tab = m_form.tabPatrimonio;
    break;
  // A node without a link page leaves the current tab as it is.
  case ChartLinkRows::Page::None:
    return;
  }
  if (tab && m_form.PageControl) m_form.PageControl->setCurrentWidget(tab);
}

void PlanoContasLinkPages::updateMenu() {
  if (!m_form.mnuCadastrarPatrimonio) return;
  m_form.mnuCadastrarPatrimonio->setEnabled(m_rows->registrationApplies() && m_rows->mayInsert());
}

void PlanoContasLinkPages::registerAsset() {
  // A refused start opens no window and leaves nothing to end.
  if (!m_rows->beginRegistration()) return;
  m_form.ShowDataInspector(m_rows->assets, true);
  PlanoContasEditor& e = m_form.chart();
  fw::TDlgDataInspector* inspector = fw::OpenDataInspector(m_rows->assets, e.rights(), {}, e, &m_form);
  inspector->setWindowTitle(QStringLiteral("Cadastrar Patrimônio"));
  // Once the window is gone (not while it is being destroyed: it still
  // listens to the table then).
  connect(
      inspector, &QObject::destroyed, this,
      [this] {
        // The registration may have ended by another way before this queued call arrives, hence
        // the test. With this object as context, Qt drops the call if the object has gone by then.
        if (m_rows->registering()) m_rows->endRegistration();
      },
      Qt::QueuedConnection);
}

} // namespace ld::masterdata
