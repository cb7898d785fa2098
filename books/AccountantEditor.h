#pragma once

#include "framework/record/RecordEditor.h"

#include <QDate>
#include <QList>
#include <QString>

// The accountant register (CONTADOR): the accountants, persons or firms,
// that a company names in its properties and whose name, CRC and document
// the books print. One list serves every company of the database. New rows
// are numbered by sp_insert_contador (a taken code typed moves to the
// highest plus 1, a free one is kept); the e-mail and the CRC unit, sequence
// and validity are written with the row, in the save's own transaction, so
// a record is either stored whole or not at all. An accountant that a
// company names cannot be deleted.
namespace ld::books {

// The registration kinds of CO_TIPO_PESSOA, as the register offers them.
struct PersonTypeChoice {
  QString caption; // "CNPJ", "CEI", "CPF"
  QString value;   // "1", "2", "3"
};

// Which document edits a person type enables.
struct DocumentEdits {
  bool cnpj = false;
  bool cei = false;
  bool cpf = false;
  bool operator==(const DocumentEdits&) const = default;
};

class AccountantEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  AccountantEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                   QObject* parent = nullptr);

  static QList<PersonTypeChoice> personTypes();
  // CNPJ for "1", CEI for "2", CPF for "3", none for anything else.
  static DocumentEdits documentEditsFor(const QString& personType);

  // A telephone as it is kept: 10 or 11 digits (area code and a number of 8
  // or 9 digits) as "(99) 9999-9999" or "(99) 99999-9999"; anything else as
  // typed, without surrounding blanks.
  static QString telephoneText(const QString& typed);

  // The CRC validity typed as "dd/mm/yyyy" or with a two-digit year
  // ("dd/mm/yy": 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049);
  // an invalid date for anything else.
  static QDate validityDate(const QString& typed);

  // The municipalities offered (QueryMunicipio), by name.
  struct Municipality {
    int id = 0;
    QString name; // MU_DESCRICAO
    QString uf;   // ID_UF
  };
  const QList<Municipality>& municipalities() const { return m_municipalities; }
  // Reads the list again.
  void reloadMunicipalities();

  // The document controls the checks point the message list at.
  void setDocumentControls(QObject* cpf, QObject* cnpj);

protected:
  void defTableBeforePost() override;
  void InsertRecordInDatabase() override;
  void DeleteRecordInDatabase() override;

private:
  QList<Municipality> m_municipalities;
  QObject* m_cpfControl = nullptr;
  QObject* m_cnpjControl = nullptr;
};

} // namespace ld::books
