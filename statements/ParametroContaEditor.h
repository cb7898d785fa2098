#pragma once

#include "framework/record/RecordEditor.h"

#include <QList>
#include <QString>

#include <vector>

// The company's one row of special accounts and texts (PARAMETRO_CONTA):
// the counterparts of the depreciation run, the monetary-correction
// accounts, the closing's result, profit and loss accounts with the history
// texts of its transfers, the provisions and the final-line captions of the
// income statements, and the working-capital accounts of the funds
// statement. The key is the company itself, so a second row for it is
// refused by the key's duplicate check; the screen shows only the working
// company's row.
namespace ld::statements {

// One account of a lookup list: the account ("Conta Analítica") and its
// parent ("Conta Sintética").
struct ParametroAccount {
  int id = 0;
  QString name;
  QString parentName;
};

// The company's accounts by name for a lookup list: every account, or those
// of `grade` alone when it is not empty.
QList<ParametroAccount> readLookupAccounts(db::Connection& c, int company, const QString& grade);

// One account row of the form: the column, its caption and whether its
// lookup lists every account (else the last-grade ones only).
struct ParametroAccountField {
  QString field;
  QString caption;
  bool allAccounts = false;
};

class ParametroContaEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  static const QString kHistoricoLucro;
  static const QString kHistoricoPrejuizo;

  ParametroContaEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                       QObject* parent = nullptr);

  // The fifteen account rows and the four text columns, in form order.
  static const std::vector<ParametroAccountField>& accountFields();
  static const QStringList& textFields();

  int lastGrau() const { return m_lastGrau; }

  // Shows the working company's row when it has one; without it the
  // record stays empty, ready for a new one. Errors are shown; false then.
  bool LoadCompanyRow();

  // The lookup lists, by name: last-grade accounts and every account.
  const QList<ParametroAccount>& lastGradeAccounts() const { return m_lastGrade; }
  const QList<ParametroAccount>& allAccounts() const { return m_all; }
  // Reads both lists (the form opening).
  bool RefreshAccountLists();
  // F5: reads the last-grade list again (the list of every account stays).
  bool RefreshLastGradeAccounts();

signals:
  // A lookup list was read again.
  void accountListsChanged();

protected:
  // The first new record since the screen opened starts with the history
  // texts of the closing; later ones start empty.
  void defTableAfterInsert() override;

private:
  QList<ParametroAccount> readAccounts(bool lastGradeOnly);

  int m_lastGrau = 5;
  bool m_firstInsertDone = false;
  QList<ParametroAccount> m_lastGrade;
  QList<ParametroAccount> m_all;
};

} // namespace ld::statements
