#pragma once

#include "framework/base/Messages.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::statements {

// One group of the funds statement: its code (CONFIGURACAO_DOAR.CD_TIPO,
// also the tag of its tree and buttons) and its caption on the screen.
struct DoarGroup {
  QString code;
  QString caption;
};

// The four groups in screen order: "0" Operações, "1" Aplicações, "2"
// Acionistas, "3" Terceiros.
const std::array<DoarGroup, 4>& doarGroups();
// The index of a group code in doarGroups(); -1 for any other code.
int doarGroupIndex(const QString& code);

// An account the formula's "Inserir Conta" offers.
struct DoarAccount {
  int id = 0; // ID_PLANO
  QString name;
  QString code; // PL_COD_ORDEM
};

// A formula text with its selection (start and length, 0-based) and caret,
// as the formula edit holds them.
struct DoarFormulaText {
  QString text;
  int selectionStart = 0;
  int selectionLength = 0;
  int caret = 0;
};

// The formula edit's rules, without widgets.
namespace doarformula {
// An operator button: the selection is replaced by the character; without
// a selection the character goes to the end (not to the caret).
DoarFormulaText insertOperator(const DoarFormulaText& f, QChar op);
// "Inserir Conta": "C(<id>)" at the caret; a selection stays.
DoarFormulaText insertAccount(const DoarFormulaText& f, int account);
// "Apagar": the selected text goes.
DoarFormulaText eraseSelection(const DoarFormulaText& f);
// A typed character: "," becomes "."; backspace, space, "()*+,-./", digits
// and upper-case "C" and "I" pass; anything else gives a null character
// (nothing inserted) and sets beep.
QChar filterKey(QChar typed, bool& beep);
} // namespace doarformula

// The logic of the funds-statement configuration dialog: the company's
// lines in four groups, an edit panel that is disabled, inserting (after a
// group's "+") or editing (after a click on a line), saving through the
// database's procedures in one transaction with its audit row, and
// deleting. The save button's caption is the panel's mode.
class DoarConfigEditor {
public:
  static const QString kInsertCaption; // "&Gravar D.O.A.R."
  static const QString kEditCaption;   // "&Gravar Edição"
  static constexpr int kMaxText = 254;

  DoarConfigEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter);

  int company() const { return m_company; }

  // The line names of each group (in doarGroups() order), by ID_FORMULA,
  // as the last load read them.
  const std::array<QStringList, 4>& lines() const { return m_lines; }
  const QStringList& lines(const QString& group) const;

  // --- The panel -----------------------------------------------------------------
  bool panelEnabled = false;
  QString saveCaption = kInsertCaption;
  QString EdNomeDoar;
  QString MemoDescricao;
  QString MemoExpressao;
  bool CB_TIPO = false;
  // The group of the last "+" pressed.
  const QString& currentGroup() const { return m_group; }
  // The ID_FORMULA of the line the last click loaded (0: none).
  int loadedFormula() const { return m_loadedFormula; }
  // Set when the name edit should take the focus (cleared by the form).
  bool focusName = false;

  // Loading (also run by "Cancelar"): the company's lines into the groups;
  // a line of any other group code is skipped.
  void FormCreate();
  // A group's "+": insert mode for that group, the panel cleared.
  void btnAdicionarClick(const QString& group);
  // A click on a line of a group: edit mode, the panel filled from the
  // stored line. False (nothing changes) for a null name or a line that
  // is not stored any more.
  bool selectLine(const QString& group, const QString& name);
  // Saves the panel in its mode; true when it was stored (the panel is then
  // cleared and the groups reloaded). A refusal or an error keeps the panel
  // as typed.
  bool btnGravarDoarClick();
  // A group's "-" with the group's selected line (a null text: none): asks
  // "Tem certeza que deseja excluir?" and deletes on Yes. Ends in
  // "Cancelar" in every case. True when a line was deleted.
  bool btnRemoverClick(const QString& group, const QString& selectedName);
  // "Cancelar": groups reloaded, panel cleared and disabled.
  void btnCancelarClick();

  // The company's accounts whose reduced code is above 2, by name.
  std::vector<DoarAccount> accounts() const;

private:
  bool refuseLongTexts();
  bool insertLine();
  bool updateLine();
  void clearPanel();
  QString name() const;

  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  int m_company = 0;
  QString m_group;
  int m_loadedFormula = 0;
  QString m_loadedName;
  std::array<QStringList, 4> m_lines;
};

} // namespace ld::statements
