/*
 * Turns a statement into a flat list of transactions plus header texts. Import and ImportBytes
 * differ in how they supply the bytes; read asks for them twice, first to settle the charset, then
 * to decode, tokenize and build the element tree. Each STMTTRN becomes an item as it closes and is
 * known to the tree only by a number, with which readStatements later claims it for its statement.
 * Parsing problems travel as OfxError with a line, and read adds the file name after emptying the
 * object.
 */
#include "ofx/AcbrOfx.h"

#include "ofx/OfxAmount.h"
#include "ofx/OfxCharset.h"
#include "ofx/OfxTokenizer.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <unordered_map>

namespace ld::ofx {

namespace {

// The bytes read at a time: the file is never held whole.
constexpr qsizetype kPiece = 64 * 1024;

QString dateText(const QDate& date) {
  return date.isValid() ? date.toString(u"dd/MM/yyyy") : QString();
}

// Touches only a to z, so the result does not depend on the locale and accented letters stay as
// they are.
QString asciiUpper(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return out;
}

// One bank or card statement of the file.
struct Statement {
  const Element* element = nullptr;
  QString bankId;
  QString branchId;
  QString accountId;
  QString accountType;
  QDate start;
  QDate end;
  QString balance; // the last non-empty one
  std::vector<std::unique_ptr<TOFXItem>> items;

  QString account() const { return bankId.isEmpty() ? accountId : bankId + QLatin1Char('/') + accountId; }
};

// The statement's own account element wins over its parent's. Null means no account was found, and
// the statement's account texts then stay empty.
const Element* accountOf(const Element& statement) {
  for (const char* name : {"BANKACCTFROM", "CCACCTFROM", "ACCTFROM"})
    if (const Element* from = statement.child(QLatin1String(name))) return from;
  // OFC keeps the account beside the statement, in the same ACCTSTMT.
  return statement.parent ? statement.parent->child(QStringLiteral("ACCTFROM")) : nullptr;
}

// The transactions of the file, read as each one closed and taken out of the
// element tree, by number. A transaction that cannot be read keeps its
// problem, reported only when it belongs to a statement that counts.
struct Transactions {
  std::vector<std::unique_ptr<TOFXItem>> items;              // null where reading failed
  std::unordered_map<int, std::pair<int, QString>> problems; // number: line, problem
  QSet<QString> types;                                       // the TRNTYPE values met, shared by the items

  void add(const Element& trn);
  std::unique_ptr<TOFXItem> take(int number);
};

// Throws at the first missing or unreadable date or amount, with the line of the faulty element,
// or of the transaction when the element is absent. BankID and AccountID stay empty here;
// readStatement fills them in.
TOFXItem readTransaction(const Element& trn) {
  TOFXItem item;
  item.Line = trn.line;

  const Element* posted = trn.child(QStringLiteral("DTPOSTED"));
  if (!posted || posted->value().isEmpty())
    throw OfxError(posted ? posted->line : trn.line, QStringLiteral("a transação não tem data (DTPOSTED)"));
  item.MovDate = parseOfxDate(posted->value());
  if (!item.MovDate.isValid())
    throw OfxError(posted->line,
                   QStringLiteral("a data \"%1\" da transação não é válida (DTPOSTED)").arg(posted->value()));

  const Element* amount = trn.child(QStringLiteral("TRNAMT"));
  if (!amount || amount->value().isEmpty())
    throw OfxError(amount ? amount->line : trn.line, QStringLiteral("a transação não tem valor (TRNAMT)"));
  const std::optional<Money> value = parseAmount(amount->value());
  if (!value)
    throw OfxError(
        amount->line,
        QStringLiteral("o valor \"%1\" da transação não é um número válido (TRNAMT)").arg(amount->value()));
  item.Value = *value;
  // The sign alone decides, not TRNTYPE: -15.00 gives "D" even when the type says "CREDIT".
  item.MovType = value->sign() > 0   ? QStringLiteral("C")
                 : value->sign() < 0 ? QStringLiteral("D")
                                     : QStringLiteral("OTHER");

  item.TrnType = trn.childValue(QStringLiteral("TRNTYPE"));
  item.ID = trn.childValue(QStringLiteral("FITID"));
  item.Name = trn.childValue(QStringLiteral("NAME"));
  QStringList memos;
  // The first non-empty check number wins, while the memos are all gathered in file order: "PIX"
  // and "Loja" become "PIX, Loja".
  for (const auto& c : trn.children) {
    if (c->name == QLatin1String("CHECKNUM") || c->name == QLatin1String("CHKNUM")) {
      if (item.Document.isEmpty()) item.Document = c->value();
    } else if (c->name == QLatin1String("MEMO") && !c->value().isEmpty()) {
      memos.append(c->value());
    }
  }
  // Without a check number, a FITID such as "123\4" gives the document "123".
  if (item.Document.isEmpty()) item.Document = TACBrOFX::FirstWord(item.ID);
  item.Description = memos.isEmpty()     ? item.Name
                     : memos.size() == 1 ? memos.front()
                                         : memos.join(QStringLiteral(", "));
  return item;
}

// The number is the item's index, so a failed transaction still pushes a null: without it the
// later items would no longer match the numbers kept in the tree.
void Transactions::add(const Element& trn) {
  const int number = static_cast<int>(items.size());
  try {
    auto item = std::make_unique<TOFXItem>(readTransaction(trn));
    // Few types recur in a statement: the items share their texts.
    const auto known = types.constFind(item->TrnType);
    if (known != types.cend())
      item->TrnType = *known;
    else
      types.insert(item->TrnType);
    items.push_back(std::move(item));
  } catch (const OfxError& e) {
    items.push_back(nullptr);
    problems.emplace(number, std::make_pair(e.line(), e.problem()));
  }
}

// Hands each item over once, leaving null in its slot. A stored problem is thrown only here, so a
// bad transaction that no statement claims does not stop the import.
std::unique_ptr<TOFXItem> Transactions::take(int number) {
  if (number < 0 || number >= static_cast<int>(items.size())) return nullptr;
  if (const auto problem = problems.find(number); problem != problems.end())
    throw OfxError(problem->second.first, problem->second.second);
  return std::move(items[static_cast<size_t>(number)]);
}

// The result points into the element tree, which must outlive it: read still needs the element's
// line for its message about a second account.
Statement readStatement(const Element& element, Transactions& transactions) {
  Statement s;
  s.element = &element;
  if (const Element* from = accountOf(element)) {
    s.bankId = from->childValue(QStringLiteral("BANKID"));
    s.branchId = from->childValue(QStringLiteral("BRANCHID"));
    s.accountId = from->childValue(QStringLiteral("ACCTID"));
    s.accountType = from->childValue(QStringLiteral("ACCTTYPE"));
  }
  const Element* list = element.child(QStringLiteral("BANKTRANLIST"));
  // Without a BANKTRANLIST the period is looked for in the statement itself.
  const Element& period = list ? *list : element;
  s.start = parseOfxDate(period.childValue(QStringLiteral("DTSTART")));
  s.end = parseOfxDate(period.childValue(QStringLiteral("DTEND")));

  // OFX lists transactions in BANKTRANLIST; OFC puts them in the statement.
  // Their numbers follow the file's order.
  for (const Element* holder : {list, &element}) {
    if (!holder) continue;
    std::vector<int> numbers = holder->taken;
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
      std::unique_ptr<TOFXItem> item = transactions.take(number);
      if (!item) continue;
      item->BankID = s.bankId;
      item->AccountID = s.accountId;
      s.items.push_back(std::move(item));
    }
  }

  // A later non-empty balance replaces an earlier one: LEDGERBAL 100.00 followed by AVAILBAL 80.00
  // leaves 80.00, and an empty one changes nothing.
  for (const auto& c : element.children) {
    QString balance;
    if (c->name == QLatin1String("LEDGERBAL") || c->name == QLatin1String("AVAILBAL"))
      balance = c->childValue(QStringLiteral("BALAMT"));
    else if (c->name == QLatin1String("LEDGER"))
      balance = c->value();
    if (!balance.isEmpty()) s.balance = balance;
  }
  return s;
}

// Every bank and card statement, in file order. Investment statements and
// anything else are not looked into.
std::vector<Statement> readStatements(const Element& root, Transactions& transactions, QString* bankName) {
  std::vector<Statement> statements;
  std::vector<const Element*> pending{&root};
  // Depth-first walk with its own stack instead of recursion, so deep nesting does not use up the
  // call stack. The children of a statement are not pushed, as readStatement has already dealt
  // with it.
  while (!pending.empty()) {
    const Element* e = pending.back();
    pending.pop_back();
    if (e->name == QLatin1String("STMTRS") || e->name == QLatin1String("CCSTMTRS")) {
      statements.push_back(readStatement(*e, transactions));
      continue;
    }
    // An ORG counts only directly under FI; when several are met, the last one stays.
    if (e->name == QLatin1String("ORG") && e->parent && e->parent->name == QLatin1String("FI"))
      *bankName = e->value();
    for (size_t i = e->children.size(); i > 0; --i) // reversed, so the first child comes out first
      pending.push_back(e->children[i - 1].get());
  }
  return statements;
}

} // namespace

TACBrOFX::TACBrOFX() = default;
TACBrOFX::~TACBrOFX() = default;

// Leaves the items and FileOFX alone; Clear does the opposite half, which is why the two are
// called together.
void TACBrOFX::clearHeader() {
  BankID.clear();
  BranchID.clear();
  AccountID.clear();
  AccountType.clear();
  BankName.clear();
  DateStart.clear();
  DateEnd.clear();
  FinalBalance.clear();
}

void TACBrOFX::Import() {
  // Emptied before the file checks, so a missing or unopenable file does not leave the previous
  // import's values behind.
  Clear();
  clearHeader();
  if (FileOFX.isEmpty() || !QFileInfo(FileOFX).isFile())
    throw OfxError::plain(FileOFX, QStringLiteral("Arquivo não encontrado!"));
  QFile file(FileOFX);
  if (!file.open(QIODevice::ReadOnly))
    throw OfxError(FileOFX, 0, QStringLiteral("o arquivo não pôde ser aberto (%1)").arg(file.errorString()));
  read(
      [&file](const std::function<void(QByteArrayView)>& visit) {
        QByteArray buffer(kPiece, Qt::Uninitialized);
        const auto failed = [&file] {
          return OfxError(0, QStringLiteral("o arquivo não pôde ser lido (%1)").arg(file.errorString()));
        };
        // The pieces are asked for twice; without going back to the start the second pass would
        // find the file at its end and decode nothing.
        if (!file.seek(0)) throw failed();
        for (;;) {
          const qint64 count = file.read(buffer.data(), kPiece);
          if (count < 0) throw failed();
          if (count == 0) break;
          visit(QByteArrayView(buffer.constData(), count));
        }
      },
      FileOFX);
}

// Leaves FileOFX unchanged. The pieces are views into the caller's bytes: 130000 bytes come as
// 65536 and then 64464, and an empty array gives no piece.
void TACBrOFX::ImportBytes(const QByteArray& bytes, const QString& fileName) {
  read(
      [&bytes](const std::function<void(QByteArrayView)>& visit) {
        for (qsizetype at = 0; at < bytes.size(); at += kPiece)
          visit(QByteArrayView(bytes).sliced(at, std::min(kPiece, bytes.size() - at)));
      },
      fileName);
}

void TACBrOFX::read(const Pieces& pieces, const QString& fileName) {
  Clear();
  clearHeader();
  try {
    // The charset is chosen over all the bytes first; the second pass reads
    // the text piece by piece, and each transaction becomes an item as soon
    // as it closes, so the statement is never held whole.
    CharsetDetector detector;
    pieces([&detector](QByteArrayView piece) { detector.add(piece); });
    const StatementEncoding encoding = detector.encoding();

    Transactions transactions;
    DocumentBuilder builder;
    // True takes the element out of the tree, false leaves it there. Errors in a transaction are
    // stored by add and do not interrupt the pass.
    builder.take = [&transactions](const Element& e) {
      if (e.name != QLatin1String("STMTTRN")) return false;
      transactions.add(e);
      return true;
    };
    Tokenizer tokenizer;
    Token token;
    // Drains the tokenizer after each append, so complete tokens reach the builder at once and in
    // file order.
    const auto feed = [&](const QString& text) {
      tokenizer.append(text);
      while (tokenizer.next(token))
        builder.add(token);
    };
    StatementDecoder decoder(encoding.charset);
    qsizetype mark = encoding.mark;
    pieces([&](QByteArrayView piece) {
      // The mark may be longer than the first piece: with 3 bytes of mark and a piece of 2, the
      // third is skipped in the next one.
      const qsizetype skipped = std::min(mark, piece.size());
      mark -= skipped;
      feed(decoder.decode(piece.sliced(skipped)));
    });
    // The order matters: the decoder gives up the bytes it held back, the tokenizer is told that
    // no text follows, and the empty feed collects the tokens this may release.
    feed(decoder.finish());
    tokenizer.finish();
    feed(QString());
    const std::unique_ptr<Element> root = builder.finish();

    QString bankName;
    std::vector<Statement> statements = readStatements(*root, transactions, &bankName);

    // Statements of one account merge; transactions of two accounts are
    // refused, so that no line posts to another account's bank.
    std::vector<Statement*> counted;
    // Statements without transactions are passed over, so an empty one of another account raises
    // no error. The comparison uses bank and account number, not the branch.
    for (Statement& s : statements) {
      if (s.items.empty()) continue;
      if (!counted.empty() && counted.front()->account() != s.account())
        throw OfxError(s.element->line,
                       QStringLiteral("o arquivo traz transações de mais de uma conta (%1 e %2); "
                                      "importe um extrato por conta")
                           .arg(counted.front()->account(), s.account()));
      // These pointers stay valid because the statements vector is not changed in size any more.
      counted.push_back(&s);
    }
    // With no transactions at all, the last statement still provides the account, period and
    // balance.
    if (counted.empty() && !statements.empty()) counted.push_back(&statements.back());

    std::vector<std::unique_ptr<TOFXItem>> items;
    QDate start;
    QDate end;
    // Later statements replace the account texts, and the balance when they have one, while the
    // period widens: 01/03 to 15/03 and 10/03 to 31/03 give 01/03 to 31/03.
    for (Statement* s : counted) {
      for (std::unique_ptr<TOFXItem>& item : s->items)
        items.push_back(std::move(item));
      BankID = s->bankId;
      BranchID = s->branchId;
      AccountID = s->accountId;
      AccountType = s->accountType;
      if (!s->balance.isEmpty()) FinalBalance = s->balance;
      if (s->start.isValid() && (!start.isValid() || s->start < start)) start = s->start;
      if (s->end.isValid() && (!end.isValid() || s->end > end)) end = s->end;
    }
    BankName = bankName;
    DateStart = dateText(start);
    DateEnd = dateText(end);
    m_items = std::move(items);
  } catch (const OfxError& e) {
    Clear();
    clearHeader();
    throw OfxError(fileName, e.line(), e.problem());
  }
}

int TACBrOFX::Count() const {
  return static_cast<int>(m_items.size());
}

// The reference survives a later Add, since the vector holds pointers and the item itself does not
// move; Delete of that item or Clear ends it.
TOFXItem& TACBrOFX::Get(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TACBrOFX::Get: index out of range");
  return *m_items[static_cast<size_t>(index)];
}

const TOFXItem& TACBrOFX::Get(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("TACBrOFX::Get: index out of range");
  return *m_items[static_cast<size_t>(index)];
}

TOFXItem& TACBrOFX::Add() {
  m_items.push_back(std::make_unique<TOFXItem>());
  return *m_items.back();
}

// The items after the deleted one move down by one index.
void TACBrOFX::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TACBrOFX::Delete: index out of range");
  m_items.erase(m_items.begin() + index);
}

// Removes the items only; the header values stay.
void TACBrOFX::Clear() {
  m_items.clear();
}

// An empty part is found in any text.
bool TACBrOFX::FindString(const QString& part, const QString& text) {
  return asciiUpper(text).contains(asciiUpper(part));
}

// Both "<NAME>ABC" and "<NAME>ABC</NAME>" give "ABC". Blanks right after the ">" are kept.
QString TACBrOFX::InfLine(const QString& line) {
  const QString trimmed = line.trimmed();
  const qsizetype gt = trimmed.indexOf(QLatin1Char('>'));
  if (gt < 0) return {};
  QString value = trimmed.mid(gt + 1);
  const qsizetype close = value.indexOf(QLatin1String("</"));
  if (close >= 0) value.truncate(close);
  return value;
}

QString TACBrOFX::FirstWord(const QString& text) {
  const qsizetype slash = text.indexOf(QLatin1Char('\\'));
  return slash < 0 ? text : text.left(slash);
}

} // namespace ld::ofx
