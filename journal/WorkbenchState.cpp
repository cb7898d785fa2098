/*
 * Controls the journal workbench apart from its widgets: which page is shown, in which mode, what
 * may be done and which batch and entry number come next. open() has to run first, since it builds
 * the context, draft and display that the other methods change; the rights follow through
 * SetAccessRights. Commands change this state and return an outcome telling the page what to
 * refresh. The mode is kept twice, as current and as saved, so the entry page gets its own mode
 * back after a visit to another page.
 */
#include "journal/WorkbenchState.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalShared.h"
#include "masterdata/AccountingLib.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFileInfo>

namespace ld::journal {

namespace {

const QString kNoHeadOffice = QStringLiteral("Você precisa informar uma matriz !!! ");
const QString kNoDefaultCostCentre = QStringLiteral("Centro de Custo padrão foi excluído!!!");
const QString kNoInsertRight =
    QStringLiteral("Usuário não tem acesso para Incluir Lancamentos Contábeis !!!");
const QString kInvalidNumber = QStringLiteral("Número inválido!");
const QString kBatchExists = QStringLiteral("Lote já existe!");
const QString kBatchNotFound = QStringLiteral("Lote não encontrado !!!");
const QString kInvalidBatch = QStringLiteral("Informe um número válido !!!");
// Section and key are part of the stored format: renaming either would orphan the value in
// existing settings files.
const QString kSettingsSection = QStringLiteral("LancamentoRovevozo");
const QString kSettingsKey = QStringLiteral("chkDiferencaGeral.Checked");

// The first row is also what pageInfo() falls back to, so the entry page has to stay first. Button
// names are matched exactly by pageOfButton(), and a new page needs the array size raised here and
// in workbenchPages().
const std::array<WorkbenchPageInfo, 7> kPages = {{
    {WorkbenchPage::Lancamento, "Lancamento", "btnLancamento", "Lançamentos Contabéis",
     "Lançamentos Contábeis"},
    {WorkbenchPage::Consulta, "Consulta", "btnConsulta", "Consulta Lote", "Consulta Lançamentos"},
    {WorkbenchPage::Diferenca, "Diferenca", "btnDiferenca", "Pesquisar Diferença",
     "Consulta Diferença nos Lançamentos"},
    {WorkbenchPage::Razao, "Razao", "btnRazao", "Livro Razão", "Livro Razão"},
    {WorkbenchPage::Balancete, "Balancete", "btnBalancete", "Balancete", "Balancete Verificação"},
    {WorkbenchPage::Estatistica, "Estatistica", "btnEstatistica", "Estatística Lançamento", "Estatísticas"},
    {WorkbenchPage::AgruparLancamentos, "Agrupar Lancamentos", "btn_agrupar_lanc", "Agrupar Lancamentos",
     "Agrupar Lancamentos"},
}};

db::TransactionOptions workbenchReadOnly() {
  db::TransactionOptions o;
  o.readOnly = true;
  return o;
}

// A whole number as the batch prompts take it; nullopt for anything else.
std::optional<int> parseInteger(const QString& text) {
  bool ok = false;
  // " 12 " gives 12 and "-5" gives -5, while "", "12a" and numbers beyond the int range fail the
  // conversion.
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

const std::array<WorkbenchPageInfo, 7>& workbenchPages() {
  return kPages;
}

// A page without a row, such as None, gets the entry page's row, so callers can use the result
// without a check.
const WorkbenchPageInfo& pageInfo(WorkbenchPage page) {
  for (const WorkbenchPageInfo& info : kPages)
    if (info.page == page) return info;
  return kPages[0];
}

// The comparison is case-sensitive, and a name that is not in the table gives None.
WorkbenchPage pageOfButton(const QString& buttonName) {
  for (const WorkbenchPageInfo& info : kPages)
    if (buttonName == QLatin1String(info.button)) return info.page;
  return WorkbenchPage::None;
}

// Reads nothing from the database; that waits for open().
WorkbenchState::WorkbenchState(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

bool WorkbenchState::open() {
  const fw::TsysControl& session = m_modules.control();
  // Rights arrive from the command afterwards (SetAccessRights).
  m_context = WorkbenchContext::read(m_modules, fw::TSecurityOptions{});
  // The period's end is derived from its start, and a session without a valid start leaves both
  // dates empty.
  m_periodStart = session.GetPeriodStart();
  m_periodEnd = m_periodStart.isValid() ? masterdata::LastDayOfMonth(m_periodStart) : QDate();
  m_draft = EntryDraft{};
  m_draft.date = m_periodStart;
  // Clearing the page first makes ShowPage treat the call as an arrival from elsewhere, so it
  // takes the saved mode of the new context instead of keeping a leftover one.
  m_page = WorkbenchPage::None;
  ShowPage(WorkbenchPage::Lancamento);
  m_context.Mode = WorkbenchMode::Insert;
  // Has to follow the new context and draft: it reads the batch switch and company from the one
  // and writes batch and number into the other.
  readBatchDisplay();

  // A missing head office is only reported and opening goes on; only the missing cost centre below
  // makes the result false.
  if (m_context.HeadOfficeBranch == 0) ShowErrorMessage(m_presenter, kNoHeadOffice);
  if (!costCentreOneExists()) {
    // Cost centre 1 stands for every entry without one: without it the
    // window cannot post anything.
    ShowErrorMessage(m_presenter, kNoDefaultCostCentre);
    return false;
  }
  return true;
}

void WorkbenchState::readBatchDisplay() {
  m_display = BatchDisplay{};
  m_display.batchCommands = m_context.UseBatches;
  m_display.batchVisible = m_context.UseBatches;
  if (!m_context.UseBatches) {
    m_display.differenceCaption = QStringLiteral("Diferença Geral:");
    showNumber(nextEntryNumber(0));
    return;
  }
  m_display.differenceCaption = QStringLiteral("Diferença Lote:");
  m_display.batchText = QStringLiteral("0");
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, workbenchReadOnly());
  db::Statement q(connection, *tx,
                  QStringLiteral("select max(ID_LANCAMENTO) from ITEM_LANCAMENTO where ID_EMPRESA = :E "
                                 "and IT_TIPO in ('N', 'I')"));
  q.setParam(QStringLiteral("E"), m_context.Company);
  q.execute(*tx);
  // Over no rows max returns one row holding null, so a row alone doesn't prove that a batch
  // exists; the test for a positive number below decides.
  const int batch = q.hasRow() ? intOf(q.value(0)) : 0;
  // Ended here because nextEntryNumber() opens a transaction of its own on the same connection.
  tx.commit();
  if (batch > 0) {
    m_draft.batch = batch;
    m_display.batchText = formatNumber(batch, 5);
    // The batch's own next number: entry numbers restart in every batch.
    showNumber(nextEntryNumber(batch));
  }
}

// Sets draft and display together so that they can't drift apart: 42 is stored as 42 and shown as
// "0000000042".
void WorkbenchState::showNumber(int number) {
  m_draft.number = number;
  m_display.numberText = formatNumber(number, 10);
}

int WorkbenchState::nextEntryNumber(int batch) const {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, workbenchReadOnly());
  db::StoredProc sp(connection, QStringLiteral("SP_LAST_COD_ITEM"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_context.Company);
  // A batch of 0 or less is sent as null, which is how callers ask for numbering without batches.
  sp.setParam(QStringLiteral("PID_LOTE"), batch > 0 ? db::Value(batch) : db::Value());
  sp.execute(*tx);
  const int last = intOf(sp.value(QStringLiteral("RID_ITEM")));
  tx.commit();
  // If the procedure reports 41, the result is 42. The read reserves nothing, so the number is a
  // proposal until an entry is saved.
  return last + 1;
}

void WorkbenchState::SetAccessRights(fw::TSecurityOptions rights) {
  m_context.setRights(rights);
  // Remembered separately from the rights themselves, so that the guarded pages stay disabled
  // until rights have been handed over.
  m_rightsGiven = true;
  // Reapplies the mode already in force; the returned actions are dropped, and actions() gives
  // them again on request.
  ApplyMode(m_context.Mode);
}

bool WorkbenchState::pageButtonEnabled(WorkbenchPage page) const {
  switch (page) {
  case WorkbenchPage::Consulta:
  case WorkbenchPage::Diferenca:
  case WorkbenchPage::Razao:
  case WorkbenchPage::Balancete:
    // The right to edit opens these pages as well, even without the right to browse.
    return m_rightsGiven && (m_context.CanBrowse || m_context.CanEdit);
  default:
    return true;
  }
}

// Changes the current mode only; page and saved mode stay as they are.
WorkbenchActions WorkbenchState::ApplyMode(WorkbenchMode mode) {
  m_context.Mode = mode;
  return actions();
}

// Everything is worked out anew from rights, mode, page and draft, with nothing cached, so a
// result goes stale once one of these changes. For example, a user with only the insert right, in
// Insert mode on the entry page with batches on, gets new batch and open batch, but neither delete
// nor new entry.
WorkbenchActions WorkbenchState::actions() const {
  const WorkbenchContext& c = m_context;
  const bool entryPage = onEntryPage();
  const WorkbenchMode mode = c.Mode;
  WorkbenchActions a;
  a.deleteEntry = c.CanDelete && mode == WorkbenchMode::Edit && entryPage;
  a.newEntry = c.CanInsert && mode == WorkbenchMode::Edit && entryPage;
  a.newBatch = c.CanInsert && c.UseBatches && mode == WorkbenchMode::Insert && entryPage;
  // One of the three rights is enough, because a batch may be opened to look, to change or to add.
  a.openBatch =
      (c.CanEdit || c.CanBrowse || c.CanInsert) && mode == WorkbenchMode::Insert && c.UseBatches && entryPage;
  a.findEntryButton = c.CanBrowse && mode != WorkbenchMode::Browse;
  // The menu item is stricter than the button: it also needs the entry page to be showing.
  a.findEntryMenu = a.findEntryButton && entryPage;
  a.entryPageButtons = entryPage;
  // The loaded entry is tested before its fiscal data is read, since a new draft has none.
  a.purgedNoteVisible =
      entryPage && m_draft.loaded && m_draft.loaded->fiscal.purged.trimmed() == QLatin1String("S");
  switch (mode) {
  case WorkbenchMode::Insert:
    a.modeText = QStringLiteral("Inclusão");
    break;
  case WorkbenchMode::Browse:
    a.modeText = QStringLiteral("Consulta");
    break;
  case WorkbenchMode::Edit:
    a.modeText = QStringLiteral("Alteração/Exclusão");
    break;
  }
  return a;
}

// Leaving the entry page in Edit for Consulta saves Edit and sets Browse; going on to Razao
// changes neither; returning to the entry page restores Edit.
PageChange WorkbenchState::ShowPage(WorkbenchPage page) {
  const WorkbenchPage previous = m_page;
  if (page == WorkbenchPage::Lancamento) {
    // Pressing the entry page's button on the entry page keeps its mode:
    // only a return from another page restores the saved one.
    if (previous != WorkbenchPage::Lancamento) m_context.Mode = m_context.SavedMode;
  } else if (previous == WorkbenchPage::Lancamento || previous == WorkbenchPage::None) {
    // Done only when coming from the entry page or from no page. Between two other pages the
    // current mode is Browse, and saving it would lose the entry page's mode.
    m_context.SavedMode = m_context.Mode;
    m_context.Mode = WorkbenchMode::Browse;
  }
  // Assigned after the comparisons above, which need the page being left.
  m_page = page;

  PageChange change;
  change.header = QString::fromUtf8(pageInfo(page).header);
  change.clearStatusPanel0 = page == WorkbenchPage::Consulta || page == WorkbenchPage::Razao;
  change.fiscalMenus =
      page == WorkbenchPage::Consulta || page == WorkbenchPage::Lancamento || page == WorkbenchPage::Razao;
  return change;
}

// Builds a fresh draft and copies over only what should survive, so a field added to the draft is
// dropped unless it is copied here. The loaded entry goes too, which ends the link to the stored
// one. Batch and number are carried over, and callers that want others set them afterwards.
void WorkbenchState::NewEntry() {
  EntryDraft next;
  next.date = m_draft.date;
  next.batch = m_draft.batch;
  next.number = m_draft.number;
  next.keepDebitAccount = m_draft.keepDebitAccount;
  next.keepCreditAccount = m_draft.keepCreditAccount;
  next.keepHistory = m_draft.keepHistory;
  if (m_draft.keepHistory) {
    next.history = m_draft.history;
    next.historyCode = m_draft.historyCode;
  }
  m_draft = next;
  m_context.Mode = WorkbenchMode::Insert;
  // Set directly and not through ShowPage, which could put the saved mode in place of Insert.
  m_page = WorkbenchPage::Lancamento;
}

void WorkbenchState::entryCleared() {
  if (onEntryPage()) {
    m_context.Mode = WorkbenchMode::Insert;
  } else {
    // On another page Insert is only saved for the return to the entry page, while the visible
    // page stays in Browse.
    m_context.SavedMode = WorkbenchMode::Insert;
    m_context.Mode = WorkbenchMode::Browse;
  }
}

// Starts the next entry in the current batch, or asks for a new batch when the loaded entry's type
// doesn't allow more typing there. A refusal for lack of rights comes before anything is changed.
CommandOutcome WorkbenchState::NewItem() {
  CommandOutcome outcome;
  if (!m_context.CanInsert) {
    ShowInfoMessage(m_presenter, kNoInsertRight);
    outcome.refused = true;
    return outcome;
  }
  const QString loadedType = m_draft.loadedType().trimmed();
  if (m_context.UseBatches && !loadedType.isEmpty() && loadedType != QLatin1String("N")) {
    // An imported, closing or depreciation entry was loaded: what is typed
    // next goes into a batch of its own.
    outcome = NewBatch();
    // Set after the call because the whole outcome was replaced by it; it holds even when the
    // prompt was cancelled.
    outcome.refreshTotals = true;
    return outcome;
  }
  // Read before clearing: a failed read leaves the typed entry as it was.
  const int next = !m_context.UseBatches ? nextEntryNumber(0)
                   : m_draft.batch > 0   ? nextEntryNumber(m_draft.batch)
                                         : 1;
  NewEntry();
  // Comes after NewEntry(), which copies the old number. The new one counts per company without
  // batches, per batch with one, and is 1 when batches are used but none is chosen.
  showNumber(next);
  outcome.clearedPage = true;
  outcome.closeGroup = true;
  outcome.refreshTotals = true;
  outcome.reapplyMode = true;
  return outcome;
}

// Asks for a number and makes that batch current, creating it if needed. A cancelled or unset
// prompt returns an outcome with no flag set, and text that is no number is refused; in both cases
// the draft stays untouched.
CommandOutcome WorkbenchState::NewBatch() {
  CommandOutcome outcome;
  const std::optional<QString> typed =
      m_prompt ? m_prompt(QStringLiteral("Número do Lote"), QStringLiteral("Informe um número"),
                          QStringLiteral("0"))
               : std::nullopt;
  if (!typed) return outcome;
  const std::optional<int> number = parseInteger(*typed);
  if (!number) {
    ShowErrorMessage(m_presenter, kInvalidNumber);
    outcome.refused = true;
    return outcome;
  }
  // The batch is looked up or created before the page is cleared: a failure
  // leaves the typed entry as it was.
  const bool exists = m_context.UseBatches && *number != 0 && batchExists(*number);
  // Another station may take the typed number meanwhile: the batch shown
  // is the one the procedure created.
  const int batch = (!m_context.UseBatches || exists) ? *number : createBatch(*number);
  NewEntry();
  outcome.clearedPage = true;
  outcome.reapplyMode = true;
  // Without batches the typed number has only been checked: the page is cleared, and the draft
  // keeps its batch and number.
  if (!m_context.UseBatches) return outcome;

  // NewEntry() carried the previous batch over, so this assignment has to follow it.
  m_draft.batch = batch;
  if (exists) {
    // The existing batch becomes the current one; nothing is created.
    ShowWarningMessage(m_presenter, kBatchExists);
    // An existing batch may already hold entries, so no first number is assumed; zero stands until
    // NewItem() asks for the next one.
    m_draft.number = 0;
    m_display.batchText = formatNumber(batch, 6);
    m_display.numberText = QStringLiteral("0000000000");
    outcome.refreshTotals = true;
    return outcome;
  }
  // A batch just created has no entries yet, so its first number is known without a query.
  m_draft.number = 1;
  // The width depends on what was typed: with 0, batch 123 is shown as "00123"; with a number of
  // the user's own it is "000123".
  m_display.batchText = formatNumber(batch, *number == 0 ? 5 : 6);
  m_display.numberText = QStringLiteral("0000000001");
  return outcome;
}

// Moves the typed entry to an existing batch. Unlike NewBatch() it doesn't clear the draft: only
// batch and number change. Blank text counts as a cancel, not as an invalid number.
CommandOutcome WorkbenchState::OpenBatch() {
  CommandOutcome outcome;
  const std::optional<QString> typed =
      m_prompt ? m_prompt(QStringLiteral("Lote"), QStringLiteral("Informe o número do lote:"), QString())
               : std::nullopt;
  if (!typed || typed->trimmed().isEmpty()) return outcome;
  const std::optional<int> number = parseInteger(*typed);
  if (!number) {
    ShowErrorMessage(m_presenter, kInvalidBatch);
    outcome.refused = true;
    return outcome;
  }
  // Checked before the draft is touched, so an unknown batch leaves the current one in place.
  if (!batchExists(*number)) {
    ShowErrorMessage(m_presenter, kBatchNotFound);
    outcome.refused = true;
    return outcome;
  }
  m_draft.batch = *number;
  m_draft.number = 0;
  m_display.batchText = formatNumber(*number, 5);
  m_display.numberText = QStringLiteral("000000");
  outcome.reapplyMode = true;
  return outcome;
}

bool WorkbenchState::costCentreOneExists() const {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, workbenchReadOnly());
  db::Statement q(connection, *tx,
                  QStringLiteral("select count(*) from CENTRO_CUSTO where ID_EMPRESA = :E and ID_CUSTO = 1"));
  q.setParam(QStringLiteral("E"), m_context.Company);
  q.execute(*tx);
  const bool found = q.hasRow() && intOf(q.value(0)) > 0;
  tx.commit();
  return found;
}

// Looks at the batch table itself, so a batch without entries is found too, although
// readBatchDisplay(), which looks at entries, would not propose it.
bool WorkbenchState::batchExists(int batch) const {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, workbenchReadOnly());
  db::Statement q(connection, *tx,
                  QStringLiteral("select count(*) as cont from LANCAMENTO where ID_EMPRESA = :E "
                                 "and ID_LANCAMENTO = :L"));
  q.setParam(QStringLiteral("E"), m_context.Company);
  q.setParam(QStringLiteral("L"), batch);
  q.execute(*tx);
  const bool found = q.hasRow() && intOf(q.value(0)) > 0;
  tx.commit();
  return found;
}

int WorkbenchState::createBatch(int requested) const {
  // A transaction of its own: the batch exists before any entry is typed.
  db::Connection& connection = m_modules.VantorServer();
  const masterdata::AccountingLib lib(m_modules, m_context.LastGrau);
  db::TransactionGuard tx(connection);
  db::StoredProc sp(connection, QStringLiteral("SP_INSERT_LANCAMENTO"));
  // The number returned can differ from the one requested, so callers have to go on with the
  // result.
  const int batch = lib.NewBatch(sp, *tx, QStringLiteral("N"), requested);
  tx.commit();
  return batch;
}

// The width is a minimum: at width 5, 42 becomes "00042", while 1234567 is shown in full.
QString WorkbenchState::formatNumber(int value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString WorkbenchState::settingsFilePath(const QString& systemName) {
  // The settings file sits in the folder of the registry file, under the system's name.
  const QString folder = QFileInfo(Registry::defaultFilePath()).absolutePath();
  return QDir(folder).filePath(systemName + QStringLiteral(".ini"));
}

// A missing file, section or key reads as unchecked. Besides the "1" that writeDifferenceChecked()
// stores, "True" in upper or lower case is accepted.
bool WorkbenchState::readDifferenceChecked(const QString& filePath) {
  IniFile ini;
  if (!ini.load(filePath)) return false;
  const QString value = ini.value(kSettingsSection, kSettingsKey).trimmed();
  return value == QLatin1String("1") || value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void WorkbenchState::writeDifferenceChecked(const QString& filePath, bool checked) {
  IniFile ini;
  // The file is loaded before the change so that its other settings survive the save.
  ini.load(filePath); // a missing file starts empty
  ini.setValue(kSettingsSection, kSettingsKey, checked ? QStringLiteral("1") : QStringLiteral("0"));
  // On a first run the folder may not exist yet, and it has to be there before the file is saved.
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  ini.save(filePath);
}

} // namespace ld::journal
