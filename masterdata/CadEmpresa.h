#pragma once

#include "framework/record/RecordEditor.h"

#include <QPointer>
#include <QString>
#include <QStringList>

// The companies register (EMPRESA) with its branches (FILIAL) and its
// switch row (PROPRIEDADE_EMPRESA) as details written in the company's save
// transaction. A new company is seeded in that transaction: cost centre 1
// "ADM", the accounts ATIVO, PASSIVO and RESULTADO of grade 1, and the
// creating user's access to every branch saved with it.
namespace ld::masterdata {

class FiliaisDetail;
class PropriedadesDetail;

namespace empresa_texts {
inline const QString NoBranch = QStringLiteral("Você precisa informar pelo menos a Filial Matriz!!!");
inline const QString NoSwitches = QStringLiteral("Você precisa informar os parâmetros da empresa!!!");
inline const QString BadExercise = QStringLiteral("Mês/Ano Exercício inválido!!!");
inline const QString GradeWithEntries = QStringLiteral(
    "Não é possível alterar o número de graus!!! Pois, existe lançamento(s) para esta empresa.");
inline const QString GradeWithDeeperAccounts =
    QStringLiteral("Não é possível alterar o número de graus!!! Pois, existem contas em grau maior que o "
                   "novo número de graus.");
inline const QString NoHeadOffice = QStringLiteral("Você precisa definir uma Matriz!!!");
inline const QString TwoHeadOffices = QStringLiteral("Só pode existir uma Matriz!!!");
inline const QString DeleteHeadOffice = QStringLiteral("Você não pode excluir a filial MATRIZ !!!");
inline const QString DeleteBranchQuestion = QStringLiteral("Deseja excluir a filial selecionada???");
inline const QString DeleteCurrentCompany = QStringLiteral("Você não pode excluir a empresa atual !!!");
} // namespace empresa_texts

// Value lists of the switch controls: caption and stored value.
struct ValueChoice {
  QString caption;
  QString value;
};

// What every new company starts with, written in the caller's transaction:
// cost centre 1 "ADM" and the root accounts ATIVO, PASSIVO and RESULTADO.
void seedNewCompany(db::Connection& connection, db::Transaction& transaction, qint64 company, int user,
                    const QDateTime& now);

class EmpresaEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  static constexpr int kDefaultCountry = 1058;

  EmpresaEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                QObject* parent = nullptr);
  ~EmpresaEditor() override;

  // --- Datasets ----------------------------------------------------------------------------
  fw::SqlQuery qryFilias;       // the company's branches, by code
  fw::SqlQuery qryPropriedades; // its switch row
  fw::SqlQuery qryMunicipio;    // lookups, re-read after every save
  fw::SqlQuery qryPaises;
  fw::SqlQuery qryUF;       // the states, by code
  fw::SqlQuery qryContador; // accountants (empty while that table does not exist)

  // --- "Mês/Ano Exercício" -------------------------------------------------------------------
  // The text typed for a new company ("MM/YYYY").
  void setExercicioText(const QString& text) { m_exercicio = text; }
  // What the edit shows: the typed text while inserting, else the stored
  // month as "MM/YYYY".
  QString exercicioText() const;
  bool exercicioEditable() const { return defTable.state() == fw::TDataSetState::Insert; }

  // --- Switches --------------------------------------------------------------------------------
  // A switch's value (NULL while the company has no switch row).
  db::Value switchValue(const QString& field) const;
  // Changes a switch: the row comes into being (with the defaults of a new
  // company) when the company has none; the grade also sets its mask.
  void setSwitch(const QString& field, const db::Value& value);
  static QString maskForGrade(const QString& grade);
  static QList<ValueChoice> pesquisaChoices();
  static QList<ValueChoice> entidadeReferencialChoices();
  static QList<ValueChoice> situacaoEspecialChoices();
  static QStringList grades();

  // --- Branches ------------------------------------------------------------------------------
  // The branch dialog opens only while the company is edited or inserted.
  bool canEditBranches() const { return defTable.isEditing(); }
  // The Delete key on the grid (company in edit mode): asks, then deletes
  // the selected branch; the head office is refused.
  bool deleteSelectedBranch();
  int headOfficeRow() const;

  // Controls the checks point at.
  void setBranchGridControl(QObject* control) { m_branchGrid = control; }
  void setExercicioControl(QObject* control) { m_exercicioControl = control; }
  void setGradeControl(QObject* control) { m_gradeControl = control; }

  // Saves; after a save the details are read again and, when the working
  // company was saved, the session's company switches too.
  void SaveRecord() override;

signals:
  // A company was saved (its code).
  void companySaved(int company);

protected:
  void defTableBeforePost() override;
  void defTableAfterInsert() override;
  void AfterInsertRecord() override;
  void ApplyDetails() override;
  void DeleteRecordInDatabase() override;

private:
  void branchAfterInsert();
  void branchBeforeDelete();
  void switchesAfterInsert();
  void nameChanged();
  void checkGradeChange(const QString& grade);
  qint64 countRows(const QString& sql, const QList<QPair<QString, db::Value>>& params);
  qint64 companyCode() const;

  FiliaisDetail* m_branches = nullptr;
  PropriedadesDetail* m_switches = nullptr;
  QString m_exercicio;
  QString m_lastName;
  QPointer<QObject> m_branchGrid;
  QPointer<QObject> m_exercicioControl;
  QPointer<QObject> m_gradeControl;
};

} // namespace ld::masterdata
