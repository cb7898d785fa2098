#pragma once

// The account-range reports over the journal's test company (company 1 of
// JournalTestChart.h: two branches, three cost centres, five grades,
// exercise 2024), with ANA's session in May 2024, a recording message
// presenter and the company header installed; plus a way to read what a
// text printer printed.

#include "tests/journal/db/JournalFixture.h"

#include "framework/base/Messages.h"
#include "framework/session/CompanyHeader.h"
#include "platform/report/TextPrinter.h"

namespace ld::test {

class RangeReportFixture : public journal::JournalSessionDb {
protected:
  void SetUp() override {
    JournalSessionDb::SetUp();
    openSession(1, false);
    session.Ano = 2024;
    session.Mes = 5;
    header.CompanyLegalName = QStringLiteral("EMPRESA 1 LTDA");
    header.HeadOfficeCNPJ = QStringLiteral("12.345.678/0001-95");
    header.LastGrau = 5;
    header.DatabaseVersion = QStringLiteral("2.0.4.4");
  }

  // Switches of the company's property row as the session keeps them.
  void setProperty(const QString& name, const QString& value) { session.CompanyProperties.add(name, value); }

  // The accountant JOSÉ named by company 1.
  void addAccountant(const char* cpf, const char* cnpj) {
    exec(
        QStringLiteral("insert into CONTADOR (ID_CONTADOR, CO_NOME, CO_CRC, CO_CPF, CO_CNPJ, ID_USUARIO, "
                       "DT_UPDATE) values (5, 'JOSÉ DA SILVA', 'BA-012345/O', :CPF, :CNPJ, 1, '2024-05-02')"),
        {{"CPF", cpf ? db::Value(QString::fromLatin1(cpf)) : db::Value()},
         {"CNPJ", cnpj ? db::Value(QString::fromLatin1(cnpj)) : db::Value()}});
    exec(QStringLiteral("update PROPRIEDADE_EMPRESA set ID_CONTADOR = 5 where ID_EMPRESA = 1"));
  }

  // The text printed at a line and column of a page (1-based), the later
  // of two texts printed at the same place; empty when none.
  static QString textAt(const std::vector<report::TextPage>& pages, int page, int line, int column) {
    QString found;
    if (page < 1 || page > static_cast<int>(pages.size())) return found;
    for (const report::TextItem& item : pages[static_cast<std::size_t>(page - 1)].items)
      if (item.line == line && item.column == column) found = item.text;
    return found;
  }
  // The lines of a page that hold anything.
  static QList<int> usedLines(const report::TextPage& page) {
    QList<int> lines;
    for (const report::TextItem& item : page.items)
      if (!lines.contains(item.line)) lines << item.line;
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  ScopedMessagePresenter scopedPresenter{presenter};
  fw::CompanyHeader header;
  fw::ScopedCompanyHeader scopedHeader{header};
};

} // namespace ld::test
