#pragma once

#include "framework/report/ReportFormEditor.h"
#include "platform/db/Row.h"
#include "platform/report/DataSource.h"
#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ld::fw {
class TsysDataModules;
}

// The opening and closing terms of a bound book (journal, general ledger or
// cash book): two pages, the opening term first, naming the book, its order
// number, its number of pages, its period, the company with its head
// office's registration data and the people who sign. The texts are
// prepared from the company's head office and accountant when the form
// opens; the user may edit them, and each print fills the template
// rbTermoAbEnc.rtm from the values as they are then. There is no text mode.
namespace ld::books {

// "Livro": the book the terms belong to, in the combo's order.
enum class TermBook { Diario = 0, Razao = 1, Caixa = 2 };

class BookTerms : public fw::ReportFormEditor {
public:
  // The in-memory table of two rows the template groups on, one page each.
  static constexpr const char* kRows = "tbmemTmp";

  BookTerms(fw::TsysControl& session, fw::TsysDataModules& modules);
  ~BookTerms() override;

  report::Report& report() { return m_report; }

  // Reads the company's head office, properties, municipality and
  // accountant, and sets every control's initial value.
  void FormCreate();

  // --- The controls (the form copies them in before printing) ----------------------
  TermBook cboLivro = TermBook::Diario;
  QDate datInicial;
  QDate datFinal;
  int edtZodadInicial = 1;
  QString edtLocal;
  QString edtMensagemTermoAbertura;
  QString edtMensagemTermoEncerramento;
  QString edtRegistro;
  QString edtNome;
  QString edtCPF;
  QString edtCRC;

  // --- The head office's values, read once by FormCreate -------------------------------
  QString Address, District, Municipality, State, CEP;
  QString MunicipalRegistration, StateRegistration;
  QString RegistryKind, RegistryNumber;
  QDate RegistryDate;
  QString OrderDiario, OrderRazao, OrderCaixa;
  QString Responsible, ResponsibleCpf, ResponsibleRole;
  QString StateName = QStringLiteral("<<Nome do Estado>>");

  // --- Texts ---------------------------------------------------------------------------
  // The initial texts of the two terms.
  static QString openingTemplate();
  static QString closingTemplate();
  // "REGISTRADO NA JUNTA COMERCIAL DO ESTADO ..." by the registry kind.
  static QString registrationSentence(const QString& kind, const QString& stateName, const QString& number);
  // A CPF (fewer than 12 digits) or CNPJ masked from its digits.
  static QString maskDocument(const QString& value);
  // The text of a term with its tags replaced.
  QString termText(bool opening) const;
  // "SALVADOR-BA,  05 de Março de 2024".
  QString placeText(bool opening) const;
  QString responsibleText() const;
  // "LIVRO DIÁRIO", "LIVRO RAZÃO" or "LIVRO CAIXA".
  QString bookTitle() const;
  // The book's order number padded to 4 digits.
  QString orderNumber() const;
  // Every label of a page (1: the opening term, any other: the closing
  // term) with its text.
  std::vector<std::pair<QString, QString>> pageLabels(int page) const;

private:
  void readCompany();

  fw::TsysDataModules& m_modules;
  report::Report m_report;
  report::MemoryDataSource m_terms;
  std::optional<db::Row> m_companyRow;
  std::unique_ptr<report::MemoryDataSource> m_defEmpresa;
};

} // namespace ld::books
