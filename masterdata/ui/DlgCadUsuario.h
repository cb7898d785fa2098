#pragma once

#include "framework/ui/record/DlgDefault.h"
#include "masterdata/CadUsuario.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class DlgCadUsuario;
} // namespace Ui

namespace ld::fw {
class TDBEdit;
} // namespace ld::fw

namespace ld::masterdata {

class FieldBinder;

// "Cadastro de Usuário/Grupo": users and groups with their rights on the
// menu entries, their companies and branches, and the tree of the groups.
// Only supervisors work with it: anybody else sees no page.
class TDlgCadUsuario : public fw::TDlgDefault {
  Q_OBJECT

public:
  static constexpr int kHelpContext = 2;

  // On the process-wide data module, session and message presenter.
  explicit TDlgCadUsuario(const fw::SecuredItem* menuItem, QWidget* parent = nullptr);
  // On given ones (tests).
  TDlgCadUsuario(std::unique_ptr<UsuarioEditor> editor, const fw::SecuredItem* menuItem,
                 QWidget* parent = nullptr);
  ~TDlgCadUsuario() override;

  UsuarioEditor& users() const { return static_cast<UsuarioEditor&>(editor()); }

  // Run by the command after creating the screen: supervisors only, and the
  // main window's menu for the rights tree (raises otherwise).
  Q_INVOKABLE void Prepare();
  // The same with a menu of the caller's (tests).
  void prepareWith(const fw::MenuItem* mainMenu);

  // --- "&Principal" ----------------------------------------------------------------------
  fw::TDBEdit* edtCodigo = nullptr;
  fw::TDBEdit* edtNome = nullptr;
  fw::TDBEdit* edtLogin = nullptr;
  QLineEdit* edtSenha = nullptr;
  QLineEdit* edtConfirmaSenha = nullptr;
  QComboBox* cboGrupo = nullptr;
  QCheckBox* chkSupervisor = nullptr;
  QCheckBox* chkDuplicar = nullptr;
  QCheckBox* chkBloquear = nullptr;
  fw::TDBEdit* edtTentativas = nullptr;
  QCheckBox* chkForcarSenha = nullptr;
  QCheckBox* chkExpira = nullptr;
  fw::TDBEdit* edtDias = nullptr;
  QCheckBox* chkBloqueado = nullptr;
  QCheckBox* chkMudarSenha = nullptr;
  QLabel* lblUltimaSenha = nullptr;
  QLabel* lblUltimaConexao = nullptr;

  // --- The other pages ------------------------------------------------------------------------
  QWidget* tabAcesso = nullptr;
  QWidget* tabEmpresa = nullptr;
  QWidget* tabGrupo = nullptr;
  QTreeWidget* AcessList = nullptr;
  QTreeWidget* EmpList = nullptr;
  QTreeWidget* GrupoList = nullptr;

private:
  void buildMainPage();
  void buildTreePages();
  void refreshMainPage();
  void refreshGroups();
  void pageShown(int index);
  void fillRightsTree();
  void showRightsChecks();
  void fillCompanyTree();
  void showCompanyChecks();
  void fillGroupTree();
  void handOverPassword();

  std::unique_ptr<Ui::DlgCadUsuario> m_ui; // the main page, from DlgCadUsuario.ui
  FieldBinder* m_binder = nullptr;
  bool m_passwordEdited = false;
  bool m_filling = false;
};

} // namespace ld::masterdata
