#pragma once

#include "framework/session/SysTableSecurity.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

// The daily monetary-correction indices (CORRECAO_MONETARIA, shared by every
// company), one year at a time: the year's rows, the generation of a full
// year of 1.000 indices and the deletion of a year, each in one transaction
// on the main connection, and the grid's edits of single rows. The rights
// come from the command's secured menu item and are checked again when an
// action runs. The form (statements/ui/DlgCorrecaoMonetaria.h) shows the
// rows and the buttons' states.
namespace ld::statements {

struct CorrectionIndex {
  QDate day;   // CM_DIA
  Money value; // CM_VALOR
};

class CorrectionIndices {
public:
  CorrectionIndices(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter);

  // The years "Ano" offers: 1995 to the latest of 2020, the current year + 1
  // and the working year + 1.
  static QStringList yearChoices(int workingYear, const QDate& today);

  // Keeps the item: its insert, edit, browse and delete rights.
  void SetAccessRights(const fw::SecuredItem* item);
  fw::TSecurityOptions rights() const;
  // "Gerar Índices": insert granted and the year without rows.
  bool generateEnabled() const;
  // "Excluir Índices": delete granted and the year with rows.
  bool deleteEnabled() const;
  // The grid: cells change only with the edit right, rows are appended only
  // with the insert right.
  bool gridEditable() const { return rights().contains(fw::taEdit); }
  bool gridAppendable() const { return rights().contains(fw::taInsert); }

  // Reads the rows of a year (0: none chosen, no rows), by day.
  void LoadYear(int year);
  int year() const { return m_year; }
  const std::vector<CorrectionIndex>& rows() const { return m_rows; }

  // One row per day of the year with the index 1.000, in one transaction;
  // `progress` is told each day written (1, 2, ...). On an error the
  // transaction is rolled back and "Erro ao gerar os índices " + line
  // break + message is shown. The year is read again either way.
  bool GenerateYear(const std::function<void(int)>& progress = {});
  // Asks "Deseja excluir os indices do ano <year> ??? "; on yes deletes the
  // year's rows in one transaction ("Erro ao excluir os índices " + line
  // break + message on an error).
  bool DeleteYear();

  // The grid's edits, posted at once and identified by the row's day: a
  // changed row, or a new one. A day another row holds is refused with a
  // message naming the day; a row without a day is refused.
  bool updateRow(int row, const QDate& day, const Money& value);
  bool appendRow(const QDate& day, const Money& value);
  // A row deleted in the grid: "Você não pode excluir os índices desta
  // forma !!! "; nothing is deleted.
  void refuseRowDelete();
  // The presenter the messages go to (the grid's own texts too).
  MessagePresenter& presenter() const { return m_presenter; }

private:
  bool allowed(fw::TSecurityOption option);
  bool dayTaken(const QDate& day, const QDate& except);
  bool writeRow(const QDate& oldDay, const QDate& day, const Money& value);

  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  const fw::SecuredItem* m_item = nullptr;
  int m_year = 0;
  std::vector<CorrectionIndex> m_rows;
};

} // namespace ld::statements
