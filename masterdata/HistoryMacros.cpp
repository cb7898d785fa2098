/*
 * Expands the macros of a history text by cutting it into pieces and swapping each macro found for
 * its value. ExpandHistoryMacros starts with the whole template as one piece and passes the list
 * through replaceAll once per macro that has a value, then joins what is left. A macro without a
 * value is not searched for, so it stays in the text as typed.
 */
#include "masterdata/HistoryMacros.h"

#include <vector>

namespace ld::masterdata {

namespace {

// The text being expanded, as pieces of the template (still searched) and
// pieces a macro inserted (never searched again).
struct Piece {
  QString text;
  bool inserted = false;
};

// Rebuilds the list in order, splitting template pieces around each match: for {NF} with value
// 123, "Pg {NF} ok" becomes "Pg ", the inserted "123" and " ok". The macro must not be empty, or
// the search would not advance.
void replaceAll(std::vector<Piece>& pieces, const QString& macro, const QString& value) {
  std::vector<Piece> out;
  out.reserve(pieces.size());
  for (Piece& piece : pieces) {
    if (piece.inserted) {
      out.push_back(std::move(piece));
      continue;
    }
    qsizetype from = 0;
    for (qsizetype at = piece.text.indexOf(macro); at >= 0; at = piece.text.indexOf(macro, from)) {
      // A match at the start, or right after the previous one, leaves no text between, so no empty
      // piece is added.
      if (at > from) out.push_back({piece.text.mid(from, at - from), false});
      out.push_back({value, true});
      from = at + macro.size();
    }
    if (from < piece.text.size()) out.push_back({piece.text.mid(from), false});
  }
  pieces = std::move(out);
}

QString monthText(const QDate& date) {
  return date.toString(QStringLiteral("MM/yyyy"));
}

} // namespace

QString HistoryMacroLegend() {
  return QStringLiteral("{MAnt} : Mês/Ano anterior do lançamento\n"
                        "{MAtu} : Mês/Ano atual do lançamento\n"
                        "{UD} : Conta para débito\n"
                        "{UC} : Conta para crédito\n"
                        "@ : Parar o cursor na posição indicada");
}

QString ExpandHistoryMacros(const QString& historyTemplate, const QString& debitText,
                            const QString& creditText, const QString& invoiceNumber, const QDate& entryDate,
                            const QDate& exerciseStart) {
  std::vector<Piece> pieces{{historyTemplate, false}};
  if (!invoiceNumber.isEmpty()) replaceAll(pieces, QStringLiteral("{NF}"), invoiceNumber);
  if (!debitText.isEmpty()) replaceAll(pieces, QStringLiteral("{UD}"), debitText);
  if (!creditText.isEmpty()) replaceAll(pieces, QStringLiteral("{UC}"), creditText);
  // An entry dated before a valid exercise start keeps both month macros unexpanded.
  if (entryDate.isValid() && (!exerciseStart.isValid() || entryDate >= exerciseStart)) {
    replaceAll(pieces, QStringLiteral("{MAtu}"), monthText(entryDate));
    // addMonths crosses the year and shortens the day when needed, so 15/01/2024 gives 12/2023 and
    // 31/03/2024 gives 02/2024.
    replaceAll(pieces, QStringLiteral("{MAnt}"), monthText(entryDate.addMonths(-1)));
  }
  QString out;
  for (const Piece& piece : pieces)
    out += piece.text;
  return out;
}

} // namespace ld::masterdata
