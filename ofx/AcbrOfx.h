#pragma once

#include "ofx/OfxError.h"
#include "platform/Money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ld::ofx {

// One transaction of a statement.
struct TOFXItem {
  // The direction the line posts with, from the amount's sign: "C" for a
  // positive amount, "D" for a negative one, "OTHER" for zero (never posted).
  QString MovType;
  QDate MovDate;
  Money Value;
  QString ID;          // FITID
  QString Document;    // CHECKNUM or CHKNUM, else FITID up to its first backslash
  QString Description; // the MEMO values, trimmed and joined by ", "; NAME when there is none
  QString Name;        // NAME
  QString TrnType;     // TRNTYPE as read ("DEBIT", "XFER", "0", ...)
  QString BankID;      // of the transaction's statement
  QString AccountID;   // of the transaction's statement
  int Line = 0;        // line of <STMTTRN> in the file
};

// Reads a bank or credit-card statement in OFX (1.x SGML or 2.x XML) or OFC
// into its transactions and a few header values. A file is read whole or
// not at all: Import either fills every item or throws OfxError naming the
// file and the line, leaving no items and empty header values. The file is
// read in pieces and each transaction kept only as its item, so that reading
// takes little more memory than the items themselves.
class TACBrOFX {
public:
  QString FileOFX;

  // Header values of the statement the transactions come from.
  QString BankID;
  QString BranchID;
  QString AccountID;
  QString AccountType;
  QString BankName;     // ORG
  QString DateStart;    // dd/mm/yyyy, empty when the file's date is not valid
  QString DateEnd;      // dd/mm/yyyy, empty when the file's date is not valid
  QString FinalBalance; // the last LEDGERBAL or AVAILBAL amount (OFC: LEDGER) as written; may be empty

  TACBrOFX();
  ~TACBrOFX();
  TACBrOFX(const TACBrOFX&) = delete;
  TACBrOFX& operator=(const TACBrOFX&) = delete;

  // Reads FileOFX. A missing file gives "Arquivo não encontrado!".
  void Import();
  // Reads statement bytes directly; `fileName` only names the file in
  // messages.
  void ImportBytes(const QByteArray& bytes, const QString& fileName);

  int Count() const;
  TOFXItem& Get(int index);
  const TOFXItem& Get(int index) const;
  // Appends an empty item (empty texts, no date, zero amount) and returns it.
  TOFXItem& Add();
  void Delete(int index);
  void Clear();

  // True when `text` contains `part`, both upper-cased (ASCII letters only).
  static bool FindString(const QString& part, const QString& text);
  // The value of a one-element line: the text after the first ">" of the
  // trimmed line, up to a "</" when there is one; empty without ">".
  static QString InfLine(const QString& line);
  // The text before its first backslash (all of it when there is none).
  static QString FirstWord(const QString& text);

private:
  // The bytes of a statement: the function given is called with each piece in
  // file order, as often as the reader asks for the pieces.
  using Pieces = std::function<void(const std::function<void(QByteArrayView)>&)>;
  void read(const Pieces& pieces, const QString& fileName);
  void clearHeader();

  std::vector<std::unique_ptr<TOFXItem>> m_items;
};

} // namespace ld::ofx
