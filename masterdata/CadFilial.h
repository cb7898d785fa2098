#pragma once

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "masterdata/CadEmpresa.h"

#include <QObject>
#include <QString>

// The logic of the branch dialog (TsysCadDlgFilial) without widgets: it
// works directly on the companies screen's branch rows (qryFilias), which
// are written when the company is saved. New, save, delete, cancel and the
// arrows follow the branch rows' state; saving checks the CPF or CNPJ; the
// commercial-registry fields copy into the NIRE and filing fields.
namespace ld::masterdata {

namespace filial_texts {
inline const QString BadCpf = QStringLiteral("CPF do Estabelecimento inválido!");
inline const QString BadCnpj = QStringLiteral("CNPJ do Estabelecimento inválido!");
inline const QString BadResponsibleCpf = QStringLiteral("CPF do responsável inválido!");
inline const QString NameRequired = QStringLiteral("É obrigatório o preenchimento do campo [Nome]");
inline const QString DeleteQuestion = QStringLiteral("Deseja excluir esta filial ? ");
} // namespace filial_texts

// A CPF or CNPJ as it is kept: its digits and, for the alphanumeric CNPJ,
// its letters in capitals, without the points, slash, hyphen and blanks of
// its printed form ("12.345.678/0001-95" is kept as "12345678000195").
QString registrationNumberOf(const QString& typed);
// A kept number as shown: 14 characters as a CNPJ ("99.999.999/9999-99"),
// 11 digits as a CPF ("999.999.999-99"), anything else as it is.
QString registrationNumberText(const QString& stored);

// Which actions of the dialog are enabled.
struct FilialActions {
  bool novo = false;
  bool gravar = false;
  bool excluir = false;
  bool cancelar = false;
  bool setas = false;
  bool operator==(const FilialActions&) const = default;
};

class FilialEditor : public QObject {
  Q_OBJECT

public:
  FilialEditor(EmpresaEditor& company, MessagePresenter& presenter, QObject* parent = nullptr);

  fw::SqlQuery& branches() const { return m_company.qryFilias; }
  EmpresaEditor& company() const { return m_company; }

  // The dialog's actions from the branch rows' state: arrows, delete and
  // new while browsing, save and cancel while editing or inserting.
  FilialActions actions() const;

  // --- Actions (errors shown through the presenter; true when done) ---------------
  bool actNovo();
  // Checks the registration numbers and posts the row; after a new row the
  // next one is started at once.
  bool actGravar();
  bool actExcluir();
  void actCancelar();
  // Closing cancels a pending change.
  void actFechar();
  bool actSetaAcima();
  bool actSetaAbaixo();

  // --- Fields -----------------------------------------------------------------------------
  db::Value value(const QString& field) const;
  // Writes a field of the current branch row, starting an edit (or a new
  // row when there is none) when the rows are browsed. The branch's and the
  // responsible person's CPF or CNPJ are kept without punctuation; a new
  // state drops a municipality of another state; a municipality of another
  // state than the row's is refused (false).
  bool setValue(const QString& field, const db::Value& value);

  // --- State and municipality -----------------------------------------------------------
  // The states ("BA - BAHIA", stored "BA").
  QList<ValueChoice> ufChoices() const;
  // The municipalities of a state, after an empty choice; none without a
  // state.
  QList<ValueChoice> municipioChoices(const QString& uf) const;
  // The state of a municipality of the list (empty when it is not there).
  QString municipioUf(const db::Value& id) const;

  // The registration check of a save, as a text (empty when it passes):
  // a trimmed branch number of 11 characters must be a valid CPF, of 14 a
  // valid CNPJ (other lengths are not checked); without a branch number a
  // responsible person's number must be a valid CPF.
  static QString registrationError(const QString& branchNumber, const QString& responsibleNumber);

  // --- Commercial registry ---------------------------------------------------------------
  // Leaving the registry number copies it into the NIRE.
  void registryNumberLeft();
  // Notary ("C"): no NIRE, no filing date; board of trade ("J"): NIRE and
  // filing date from the registry number and date; bar association ("O"):
  // nothing else changes.
  void registryKindChanged();
  // A new registry date is also the filing date for "J" and "O".
  void registryDateChanged();

  // Value lists (caption, stored value).
  static QList<ValueChoice> funcaoChoices();
  static QList<ValueChoice> entidadeChoices();
  static QList<ValueChoice> relacionamentoChoices();
  static QList<ValueChoice> registroChoices();
  static QList<ValueChoice> situacaoInicialChoices();
  static QList<ValueChoice> finalidadeChoices();
  static QList<ValueChoice> grandePorteChoices();
  static QList<ValueChoice> nireChoices();

signals:
  // The rows or their state changed: the dialog refreshes its controls.
  void changed();

private:
  bool run(const std::function<void()>& work);

  EmpresaEditor& m_company;
  MessagePresenter& m_presenter;
};

} // namespace ld::masterdata
