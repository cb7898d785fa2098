#pragma once

#include "framework/session/CompanyHeader.h"
#include "framework/shell/CommandTableRovevozo.h"
#include "framework/ui/shell/MainWindow.h"

#include <QString>

#include <memory>
#include <vector>

class QAction;
class QToolButton;

namespace ld::fw {

class SecurityLibrary;

// The main window of the accounting system: the base window with the full
// menu, the built-in command table, the company header refreshed on every
// company change, the shortcut toolbar in step with the rights, the entries
// that open dialogs directly, and the SPED ECF generator and program.
class TFmRovevozo : public Tdef_sysMain, public RovevozoCommandHost {
  Q_OBJECT

public:
  explicit TFmRovevozo(MainWindowServices services, QWidget* parent = nullptr);
  ~TFmRovevozo() override;

  // The company header of the working company (also installed as the
  // program's companyHeader() while the window exists).
  const CompanyHeader& header() const { return m_header; }
  TuilPluginFileRovevozo* commandTable() const { return m_commandTable; }

  void CompanyChanged() override;
  void ApplyUserRights(bool reloadCompany) override;

  // Creates a command's screen through the form factory and runs its
  // after-creation operation (a slot or Q_INVOKABLE of the screen; the
  // menu entry is passed when the command says so).
  void openCommandScreen(const RovevozoCommand& command, TMenuSecurity* item) override;

  // Shows a dialog modally and frees it: "Correção e Depreciação",
  // "Encerramento", "Desfazer Lançamentos Importados", "Agrupar
  // Lançamentos", "Sincronizar Saldos", import/export. A dialog that is not
  // part of the program yet is announced as not available.
  void runDirectDialog(const QString& className, const QString& caption,
                       const QString& afterCreation = QString());

  // "Gerar Sped ECF " and the toolbar button "Sped ECF": the generator of
  // the Ledgerex library, with TDadosFB. A missing library or entry is
  // reported; nothing else comes back.
  void GerarSpedEcf();
  // The side panel's SPED picture: the outside SPED program with "00" as
  // its month.
  void btnSpedClick();

  // The shortcut toolbar's buttons, in toolbar order.
  const std::vector<QAction*>& shortcutButtons() const { return m_shortcutButtons; }
  QToolButton* spedButton() const { return m_spedButton; }

  // Tests point these elsewhere.
  void setSpedLibraryPath(const QString& path) { m_spedLibraryPath = path; }
  void setProgramStarter(ProgramStarter starter);

protected:
  void ExportImport() override;

private:
  void buildMenu();
  void buildShortcutToolbar();
  void syncShortcutToolbar();
  void applyAuditLogRight();
  void bindDirectDialogs();

  CompanyHeader m_header;
  ScopedCompanyHeader m_installHeader{m_header};
  TuilPluginFileRovevozo* m_commandTable = nullptr;
  std::vector<QAction*> m_shortcutButtons;
  std::vector<QString> m_shortcutCommands; // empty for the SPED ECF button
  QToolButton* m_spedButton = nullptr;
  QString m_spedLibraryPath;
  ProgramStarter m_starter;
};

// Creates the accounting main window over the running session (sysControl()
// and sysDataModules() installed, the database connected), makes it the
// program's main window and shows it maximised. Its first activation removes
// the splash, logs the user in through `securityLibrary` and asks for company
// and period. The caller keeps the window and destroys it before the data
// module and the session object.
std::unique_ptr<TFmRovevozo> createMainWindow(SecurityLibrary& securityLibrary);
// The same with services of the caller's choice (tests, benchmarks).
std::unique_ptr<TFmRovevozo> createMainWindow(MainWindowServices services);

} // namespace ld::fw
