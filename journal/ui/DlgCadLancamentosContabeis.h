#pragma once

#include "journal/WorkbenchState.h"

#include <QMap>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TMenuSecurity;
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

class AgruparPage;
class BalancetePage;
class ConsultaPage;
class DiferencaPage;
class EntryPage;
class EstatisticaPage;
class RazaoPage;
class JournalWriter;
enum class FoundEntrySource;

// "Lançamentos": the journal-entry workbench. A side panel opens its pages
// (the entry page, the search, the differences, the ledger, the trial
// balance, the statistics and the grouping tool); the toolbar and the
// shortcut menu start entries and batches; the status bar shows the mode.
// Its rules live in WorkbenchState; the entry page does the typing.
class TDlgCadLancamentosContabeis : public QWidget {
  Q_OBJECT

public:
  // For the program's session, boxes through the installed presenter.
  explicit TDlgCadLancamentosContabeis(fw::TsysDataModules& modules, QWidget* parent = nullptr);
  // Tests give the presenter, the batch prompts' answers and the file
  // keeping the difference check box.
  TDlgCadLancamentosContabeis(fw::TsysDataModules& modules, MessagePresenter& presenter,
                              WorkbenchState::Prompt prompt, const QString& settingsFile,
                              QWidget* parent = nullptr);
  ~TDlgCadLancamentosContabeis() override;
  static TDlgCadLancamentosContabeis* createForSession();

  // The command hands over its menu entry; the rights come from it.
  Q_INVOKABLE void SetAccessRights(ld::fw::TMenuSecurity* item);
  void setRights(fw::TSecurityOptions rights);

  // False when the window closed while opening (no cost centre 1).
  bool isOpen() const { return m_open; }

  WorkbenchState& state() { return m_state; }
  void ApplyMode(WorkbenchMode mode);
  void ShowPage(WorkbenchPage page);
  // "Novo Lançamento", "Novo Lote", "Abrir Lote", "Excluir Lançamento",
  // "Atualizar" (F5).
  void NewItem();
  void NewBatch();
  void OpenBatch();
  void DeleteItem();
  void Refresh();

  QWidget* page(WorkbenchPage page) const { return m_pages.value(page); }
  QToolButton* pageButton(WorkbenchPage page) const { return m_buttons.value(page); }

  // The controls (tests reach them by these names).
  QLabel* lblHeader = nullptr;
  QStackedWidget* ntbLancamento = nullptr;
  EntryPage* entryPage = nullptr;
  ConsultaPage* consultaPage = nullptr;
  DiferencaPage* diferencaPage = nullptr;
  RazaoPage* razaoPage = nullptr;
  BalancetePage* balancetePage = nullptr;
  EstatisticaPage* estatisticaPage = nullptr;
  AgruparPage* agruparPage = nullptr;
  QToolButton* btnExtratoBancario = nullptr;
  QToolBar* toolbar = nullptr;
  QAction* btnNovoLote = nullptr;
  QAction* btnExcluirLote = nullptr;
  QAction* btnLocalizarLancamento = nullptr;
  QAction* btnSelecionarLote = nullptr;
  QAction* btnConsultaDiferenca = nullptr;
  QAction* btnLalurAdicao = nullptr;
  QAction* btnFcont = nullptr;
  QAction* btnFechar = nullptr;
  QMenu* popMenu = nullptr;
  QAction* menNovoItem = nullptr;
  QAction* menExcluirItem = nullptr;
  QAction* memLocalizarLanamento = nullptr;
  QAction* menNovoLote = nullptr;
  QAction* menSelecionarLote = nullptr;
  QAction* menLalur = nullptr;
  QAction* menFcont = nullptr;
  QAction* menAtualizar = nullptr;
  QStatusBar* statusBar = nullptr;
  QLabel* lblFcont = nullptr;
  QLabel* statusPanel(int index) const;

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  QWidget* buildSidePanel();
  void buildActions();
  QWidget* placeholderPage(WorkbenchPage page);
  void openWindow();
  void showActions(const WorkbenchActions& actions);
  void showBatchDisplay();
  // Runs one of the entry and batch commands and shows what it changed;
  // a failure is shown and changes nothing.
  void runCommand(CommandOutcome (WorkbenchState::*command)());
  void setStatus(int panel, const QString& text);
  void pageButtonClicked(WorkbenchPage page);
  void bankStatement();
  void findEntry();
  void editGroupEntry(int batch, int item);
  // Loads a found entry into the entry page and shows its status.
  void loadEntry(int batch, int item, FoundEntrySource source);
  void showClearedEntry();
  void entryLoaded();
  void differenceToggled(bool checked);
  // "LALUR" and "FCont" of the shortcut menu: the entry being typed on the
  // entry page, the grid's current row on the search and ledger pages.
  void fiscalMark(bool lalur);

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  WorkbenchState m_state;
  QString m_settingsFile;
  std::unique_ptr<JournalWriter> m_writer;
  QMap<WorkbenchPage, QWidget*> m_pages;
  QMap<WorkbenchPage, QToolButton*> m_buttons;
  QList<QLabel*> m_statusPanels;
  bool m_open = false;
};

} // namespace ld::journal
