#pragma once

#include "journal/EntryDraft.h"
#include "journal/EntrySearch.h"
#include "journal/WorkbenchContext.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

class SearchResultModel;

// The workbench's search page ("Consulta"): the field list and its
// sub-pages, "Período", "Tipo Lançamento", the result grid with its colour
// legend and its pop-up menu ("Criar Grupo", "Selecionar Tudo", "Remover
// Grupo", "Alterar Conta", "Atualizar"). Double-click or Enter on one
// selected row loads the entry into the workbench's draft and signals
// entryLoaded(); the window then shows the entry page.
class ConsultaPage : public QWidget {
  Q_OBJECT

public:
  ConsultaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft,
               QWidget* parent = nullptr);
  // The same with the presenter for its boxes (tests script it).
  ConsultaPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft,
               MessagePresenter& presenter, QWidget* parent = nullptr);
  ~ConsultaPage() override;

  // The page is shown: fills the field list the first time or when it was
  // asked to be rebuilt, and shows the grid's columns by the switches.
  void pageShown();
  // The field list is rebuilt at the next pageShown().
  void requestFieldListRebuild() { m_rebuildFields = true; }

  // The controls as a request, and the run button.
  SearchRequest request() const;
  void RunSearch();
  // Runs a call prepared elsewhere (difference page, locate) into the grid.
  // Returns false when it failed (the error was shown).
  bool showCall(const SearchCall& call, const QString& failureText);
  // The difference page's day row: field "Data", both dates the day, run.
  void searchDay(const QDate& day);
  // Puts the "Data" sub-page's dates and chooses the field without running.
  void setDataDates(const QDate& from, const QDate& to);
  void setField(SearchField field);
  void setPeriodChecked(bool checked);
  void setPeriod(const QDate& from, const QDate& to);

  // Double-click or Enter in the grid: loads the current row when exactly
  // one row is selected.
  void loadSelectedEntry();
  // "Localizar Lançamento" (Ctrl+F): asks for batch and number, loads it.
  void FindEntry();
  // The same for numbers already asked: the entry is searched, shown in the
  // grid and loaded; "Lançamento não encontrado !!!" when missing.
  void findEntry(int batch, int item);
  // Re-reads the grid's rows keeping the current row.
  void RefreshSearch();

  // The rows shown and the selected ones (grid order).
  const std::vector<db::Row>& rows() const;
  std::vector<int> selectedRows() const;

  // Controls reached by the window and tests.
  QComboBox* cboCampo = nullptr;       // "Selecione o campo que deseja pesquisar"
  QStackedWidget* pagCampos = nullptr; // one sub-page per field
  QLineEdit* edtHistorico = nullptr;
  QRadioButton* rbContendo = nullptr;
  QRadioButton* rbIniciado = nullptr;
  QRadioButton* rbSomente = nullptr;
  QLineEdit* edtValorInicial = nullptr;
  QLineEdit* edtValorFinal = nullptr;
  QDateEdit* edtDataInicial = nullptr;
  QDateEdit* edtDataFinal = nullptr;
  QLineEdit* edtNumInicial = nullptr; // "Lançamento" (no batches)
  QLineEdit* edtNumFinal = nullptr;
  QLineEdit* edtLancInicial = nullptr; // "Lote/Lançamento"
  QLineEdit* edtLancFinal = nullptr;
  QLineEdit* edtLoteInicial = nullptr;
  QLineEdit* edtLoteFinal = nullptr;
  QLabel* lblLoteInicial = nullptr;
  QLabel* lblLoteFinal = nullptr;
  QLabel* lblLancInicial = nullptr;
  QLabel* lblLancFinal = nullptr;
  QLineEdit* edtCodigoConta = nullptr;
  QComboBox* cboConta = nullptr;
  QCheckBox* chkPeriodo = nullptr;
  QDateEdit* edtPeriodoInicial = nullptr;
  QDateEdit* edtPeriodoFinal = nullptr;
  QLabel* lblPeriodoA = nullptr;
  QComboBox* cboTipoLancamento = nullptr;
  QPushButton* btnPesquisar = nullptr;
  QTableView* grdConsulta = nullptr;
  QMenu* popLancamento = nullptr;
  QAction* actCriarGrupo = nullptr;
  QAction* actSelecionarTudo = nullptr;
  QAction* actRemoverGrupo = nullptr;
  QAction* actAlterarConta = nullptr;
  QAction* actAtualizar = nullptr;

signals:
  // An entry was loaded into the draft (and the context's group and mode).
  void entryLoaded();
  void statusText(int panel, const QString& text);
  void statusHint(const QString& text);
  // F5 ("Atualizar"): the window reopens the entry page's lists.
  void refreshRequested();
  // "Localizar Lançamento" was confirmed: the window starts a new entry
  // before the found one is loaded.
  void newEntryRequested();
  // Rows were deleted with the Delete key: the draft and context were
  // cleared; the window shows the entry page's new state.
  void entriesDeleted();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void fillFieldList();
  void cboCampoChange(int position);
  void showSubPage(SearchField field);
  void applyGridColumns();
  // The "Conta" sub-page's list: the company's accounts of the last grade.
  void loadAccounts();
  void showRows(std::vector<db::Row> rows, const SearchCall& call);
  void currentRowChanged();
  void updateLegend(const QList<LegendWord>& words);
  void updatePopupItems();
  void accountCodeEntered();
  void accountChosen(int index);
  void deleteSelected();
  void criarGrupo();
  void selecionarTudo();
  void removerGrupo();
  void alterarConta();
  bool loadRow(int row);

  fw::TsysDataModules& m_modules;
  WorkbenchContext& m_ctx;
  EntryDraft& m_draft;
  MessagePresenter& m_presenter;
  SearchResultModel* m_model = nullptr;
  std::vector<QLabel*> m_legend;
  std::vector<LegendWord> m_legendWords;
  std::optional<SearchCall> m_lastCall;
  bool m_rebuildFields = true;
  bool m_fieldsBuilt = false;
};

} // namespace ld::journal
