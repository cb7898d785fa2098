#pragma once

#include "framework/session/SysTableSecurity.h"
#include "journal/EntryDraft.h"
#include "journal/WorkbenchContext.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TsysDataModules;
}

// The journal workbench's window state without its widgets: what the
// window reads when it opens, which of its commands are enabled in each
// mode, what changes when the side panel opens another page, and the
// decisions of a new entry, a new batch and opening a batch. The window
// shows what this class says; tests drive it headless.
namespace ld::journal {

enum class WorkbenchPage {
  None = -1,
  Lancamento = 0,
  Consulta,
  Diferenca,
  Razao,
  Balancete,
  Estatistica,
  AgruparLancamentos,
};

// One page of the notebook and the side-panel button that opens it.
struct WorkbenchPageInfo {
  WorkbenchPage page;
  const char* caption; // the page's caption
  const char* button;  // the button's name
  const char* hint;    // the button's hint
  const char* header;  // the window's header while the page is shown
};
const std::array<WorkbenchPageInfo, 7>& workbenchPages();
const WorkbenchPageInfo& pageInfo(WorkbenchPage page);
// The page a side-panel button opens; None for another name.
WorkbenchPage pageOfButton(const QString& buttonName);

// The enabled state of the window's commands and the mode's status text.
struct WorkbenchActions {
  bool deleteEntry = false;       // "Excluir Lançamento", "E&xcluir Item"
  bool newEntry = false;          // "Novo Lançamento", "Novo &Item"
  bool newBatch = false;          // "Novo Lote"
  bool openBatch = false;         // "Abrir Lote", "Selecionar Lo&te"
  bool findEntryButton = false;   // "Localizar Lançamento"
  bool findEntryMenu = false;     // "Localizar lancamento"
  bool entryPageButtons = false;  // "Consultar Diferença" and the LALUR buttons
  bool purgedNoteVisible = false; // "Lançamento Expurgado (FCont)"
  QString modeText;               // status-bar panel 1

  bool operator==(const WorkbenchActions&) const = default;
};

// What the window shows of the batch and the entry number.
struct BatchDisplay {
  bool batchVisible = false; // the batch label
  QString batchText;         // the batch label's number
  // The number field; nullopt leaves it as it is.
  std::optional<QString> numberText;
  QString differenceCaption;  // "Diferença Lote:" or "Diferença Geral:"
  bool batchCommands = false; // "Abrir Lote", "Selecionar Lo&te", "Novo Lote" available
};

// What the window does after a page change.
struct PageChange {
  QString header;
  bool clearStatusPanel0 = false;
  bool fiscalMenus = false; // "LALUR - Informar adições e exclusões", "FCont - Lançamento Fiscal"
};

// What the window does after one of the entry and batch commands.
struct CommandOutcome {
  bool refused = false;       // a message was shown, nothing changed
  bool clearedPage = false;   // NewEntry ran: the page clears its controls
  bool closeGroup = false;    // close the open group when it balances
  bool refreshTotals = false; // recompute the running totals
  bool reapplyMode = false;   // the enabling rules run again
};

class WorkbenchState {
public:
  // Asks for a text: caption, prompt, default value; nullopt when
  // cancelled.
  using Prompt = std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;

  WorkbenchState(fw::TsysDataModules& modules, MessagePresenter& presenter);

  WorkbenchContext& context() { return m_context; }
  const WorkbenchContext& context() const { return m_context; }
  EntryDraft& draft() { return m_draft; }
  const EntryDraft& draft() const { return m_draft; }
  void setPrompt(Prompt prompt) { m_prompt = std::move(prompt); }

  // The data the window reads when it opens: the company switches, the
  // working month as search period and entry date, supervisor, insert
  // mode, the batch display, exercise start and last closing, the head
  // office and the default cost centre. The missing head office and cost
  // centre 1 are shown as errors; false when the window is to close
  // (no cost centre 1).
  bool open();
  QDate periodStart() const { return m_periodStart; }
  QDate periodEnd() const { return m_periodEnd; }

  // The command's rights; the search, difference, ledger and
  // trial-balance buttons are enabled with browse or edit.
  void SetAccessRights(fw::TSecurityOptions rights);
  bool pageButtonEnabled(WorkbenchPage page) const;

  // Stores the mode and gives the enabling of the commands.
  WorkbenchActions ApplyMode(WorkbenchMode mode);
  WorkbenchActions actions() const;

  // The side panel's click: the mode saved or restored, the header.
  PageChange ShowPage(WorkbenchPage page);
  WorkbenchPage currentPage() const { return m_page; }
  bool onEntryPage() const { return m_page == WorkbenchPage::Lancamento; }

  // Clears the sides, the loaded entry, the account codes and names, the
  // amount and (unless kept) the history; insert mode; the entry page.
  void NewEntry();
  // The loaded entry was deleted (the writer cleared the draft): insert
  // mode now on the entry page, else when the user comes back to it.
  void entryCleared();
  // "Novo Lançamento" / "Novo &Item".
  CommandOutcome NewItem();
  // "Novo Lote".
  CommandOutcome NewBatch();
  // "Abrir Lote" / "Selecionar Lo&te".
  CommandOutcome OpenBatch();

  const BatchDisplay& display() const { return m_display; }

  // The next entry number after the highest in use (SP_LAST_COD_ITEM):
  // of the batch when one is given, else of the company.
  int nextEntryNumber(int batch) const;

  // The check box's state kept between sessions, in "<SystemName>.ini"
  // of the user's configuration folder, section "LancamentoRovevozo".
  static QString settingsFilePath(const QString& systemName);
  static bool readDifferenceChecked(const QString& filePath);
  static void writeDifferenceChecked(const QString& filePath, bool checked);

  static QString formatNumber(int value, int width);

private:
  void readBatchDisplay();
  void showNumber(int number);
  bool batchExists(int batch) const;
  bool costCentreOneExists() const;
  int createBatch(int requested) const;

  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
  WorkbenchContext m_context;
  EntryDraft m_draft;
  Prompt m_prompt;
  BatchDisplay m_display;
  WorkbenchPage m_page = WorkbenchPage::None;
  QDate m_periodStart;
  QDate m_periodEnd;
  bool m_rightsGiven = false;
};

} // namespace ld::journal
