#pragma once

#include "platform/db/Transaction.h"
#include "sped/ecf/EcfWriter.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace ld::sped::ledgerex {

// What the generator window's controls yield when "Gerar Sped" is pressed:
// the value of each choice (not its text) and the plain texts of the edits.
struct EcfWindowAnswers {
  int layoutPosition = 6;                      // "Versão Layout": 0..6 give layouts 3.00..9.00
  QDate start;                                 // "Data Inicial"
  QDate end;                                   // "Data Final"
  QString retificadora = QStringLiteral("N");  // S, N or F
  QString tipoEcf = QStringLiteral("A");       // A, M or T
  QString refis = QStringLiteral("N");         // S or N
  QString paes = QStringLiteral("N");          // S or N
  int formaTribPosition = 0;                   // 0..8 give tax forms 1..9
  QString indRecReceita = QStringLiteral("0"); // 0, 1 or 2
  QString qualiPj = QStringLiteral("01");      // 01, 02 or 03
  std::array<QString, 4> trimestres{QStringLiteral("R"), QStringLiteral("R"), QStringLiteral("R"),
                                    QStringLiteral("R")}; // 0, R, P, A or E each
  QString mesBal;                                         // empty (nothing chosen), 0, E or B
  QString reg09;                                          // empty, C or L
  QString naturezaJuridica = QStringLiteral("2305");
  QString cnae;  // "CNAE FISCAL" as typed
  QString email; // "e-mail" as typed
};

// Clears every block of the writer and fills blocks 0, J and K for the
// company from the window's answers and the books, inside the caller's
// (read-only) transaction. Messages about data the file cannot carry
// (an analytic account without a referential code, an accountant of an
// unknown kind...) are appended to `reports`; the file is still written.
// Throws std::runtime_error with a user message when the file must not be
// written at all (no head office, a start before the exercise), and passes
// database and register errors on unchanged.
void collectEcfRegisters(db::Transaction& tx, int companyId, const EcfWindowAnswers& answers,
                         ecf::TACBrSPEDECF& writer, QStringList& reports);

} // namespace ld::sped::ledgerex
