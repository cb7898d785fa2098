#pragma once

#include "books/StandardListing.h"
#include "platform/db/Value.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The listing of the working company's integration rules of one system
// ("Fiscal" or "Zodad"), optionally limited to one rule and to a fiscal code
// or payroll event, printed through rbIntegracao.rtm (data source
// "BDEListagemIntegracao"). The query is built at every run from the
// choices, which always travel as parameters, and its rows read once.
namespace ld::books {

class IntegrationListing : public StandardListing {
public:
  static constexpr const char* kTemplate = "rbIntegracao.rtm";
  static constexpr const char* kDataSource = "BDEListagemIntegracao";

  // A rule of the look-up list.
  struct Rule {
    int id = 0;
    QString description;
    QString history;
  };
  // The listing's query with its parameters, by name.
  struct Query {
    QString sql;
    std::vector<std::pair<QString, db::Value>> params;
  };

  IntegrationListing(fw::TsysControl& session, fw::TsysDataModules& modules);

  // "Sistema": 0 "Fiscal" (system "0"), 1 "Zodad" (system "2"). Clears the
  // code and the chosen rule and reads the rules of the system again.
  void selectSystem(int index);
  int systemIndex() const { return m_systemIndex; }
  QString system() const { return m_systemIndex == 1 ? QStringLiteral("2") : QStringLiteral("0"); }
  // The caption of the code's label: "Código Fiscal" or "Código Evento".
  QString codeLabel() const;
  // The rules of the system, by description.
  const std::vector<Rule>& rules() const { return m_rules; }
  // Chooses a rule of the list (nullopt: none). A key that is not in the list
  // is refused and the choice stays as it was.
  bool setRule(std::optional<int> id);
  std::optional<int> rule() const { return m_rule; }
  void setCode(const QString& code) { m_code = code; }
  const QString& code() const { return m_code; }

  Query buildQuery() const;

  // The printed texts of the decoded codes; a code they do not know prints
  // as it is.
  static QString paymentText(const QString& text);
  static QString balanceTypeText(const QString& text);
  static QString valueTypeText(const QString& text);
  static QString taxKindText(const QString& text);

protected:
  // The rows of buildQuery().
  std::unique_ptr<report::MemoryDataSource> readRows(db::Transaction& transaction) override;

private:
  int m_systemIndex = 0;
  std::vector<Rule> m_rules;
  std::optional<int> m_rule;
  QString m_code;
};

} // namespace ld::books
