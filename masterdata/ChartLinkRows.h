#pragma once

#include "framework/data/SysTableDataSet.h"
#include "masterdata/OpeningBalances.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

// The chart editor's three detail tables ("Filiais", "Centros de Custo",
// "Patrimônio"): the row of the selected link node with its opening
// balance, the edit of that row (its balance, and an asset's own data) saved
// through the editor's save, and the registration of new assets. No
// widgets: the form shows the tables in its pages.
//
// Editing a row puts the account table into a placeholder insert marked as
// a detail-row save; that save writes the row's balance (and an edited
// asset) and never PLANO_CONTA.
namespace ld::masterdata {

class PlanoContasEditor;
class TRecord;

// An acquisition date as typed ("dd/mm/yyyy"): a blank or masked-empty text,
// 30/12/1899 (the zero date) or a text that is no date gives none (invalid).
QDate AcquisitionDate(const QString& text);

class ChartLinkRows : public QObject {
  Q_OBJECT

public:
  enum class Page { None, Branch, CostCentre, Asset };

  explicit ChartLinkRows(PlanoContasEditor& editor, QObject* parent = nullptr);
  ~ChartLinkRows() override;

  // Binds the editor's hooks (the ones already set by the structural
  // operations are kept and called for everything that is not a detail
  // row's save).
  void attach();

  fw::TDataSet branches;    // FL_SALDOANTERIOR, PL_ALTER_SALDO
  fw::TDataSet costCentres; // CU_SALDOANTERIOR, CU_ALTER_SALDO
  fw::TDataSet assets;      // PA_..., PA_SALDOANTERIOR, PA_ALTER_SALDO

  PlanoContasEditor& editor() const { return m_editor; }
  // The page of the row shown last.
  Page page() const { return m_page; }
  // Fills the table of a link node (the editor calls it on selection).
  void showNode(const TRecord* rec);

  // "Cadastrar Patrimônio ...": allowed on the selected node (the company
  // keeps assets, the node is the level that holds them, the account has no
  // depreciation source, the account table browses).
  bool registrationApplies() const;
  // The user may insert on this screen.
  bool mayInsert() const;
  bool mayEdit() const;
  // Starts a registration: empties the asset table and appends a row with
  // the rate of the analytic account; false (with the refusal shown) when
  // the user may not insert. Every post of a new row registers the asset
  // and starts the next row.
  bool beginRegistration();
  // The registration window closed: what is still open is cancelled and the
  // asset table shows its page's fields again. The number of assets
  // registered.
  int endRegistration();
  bool registering() const { return m_registering; }

signals:
  // The page of the table just filled (or edited) should come to the front.
  void pageWanted(Page page);
  // A row was saved or an asset registered: the tree node may need a refresh.
  void rowSaved();

private:
  void defineTables();
  void fillDetail(OpeningBalanceRows& rows);
  void detailSaved(const OpeningBalanceSave& result);
  void afterItemSaved();
  void cancelAll();
  void beginItemEdit();
  void balanceTyped(fw::TDataSet& table, int field);
  void assetBeforePost();
  void assetAfterInsert();
  void assetAfterPost();
  void setFieldsForRegistration(bool on);
  void fill(fw::TDataSet& table, const std::function<void()>& values);
  const TRecord* analyticAbove(const TRecord* rec) const;
  QString captionAbove(const TRecord* rec, int kind) const;
  [[noreturn]] void stop(const QString& message);

  PlanoContasEditor& m_editor;
  Page m_page = Page::None;
  bool m_loading = false;
  bool m_registering = false;
  bool m_keepPage = false;
  int m_registered = 0;
  // Where the assets being registered go: the node selected when the
  // registration began (the tree may move on while the window is open).
  int m_targetAccount = 0;
  int m_targetBranch = 0;
  int m_targetCostCentre = 0;
};

} // namespace ld::masterdata
