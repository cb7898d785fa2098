#include "ofx/AcbrOfx.h"

#include "ofx/OfxAmount.h"
#include "ofx/OfxCharset.h"
#include "ofx/OfxTokenizer.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace ld::ofx {

namespace {

QString dateText(const QDate& date) {
  return date.isValid() ? date.toString(u"dd/MM/yyyy") : QString();
}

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
  std::vector<TOFXItem> items;

  QString account() const { return bankId.isEmpty() ? accountId : bankId + QLatin1Char('/') + accountId; }
};

const Element* accountOf(const Element& statement) {
  for (const char* name : {"BANKACCTFROM", "CCACCTFROM", "ACCTFROM"})
    if (const Element* from = statement.child(QLatin1String(name))) return from;
  // OFC keeps the account beside the statement, in the same ACCTSTMT.
  return statement.parent ? statement.parent->child(QStringLiteral("ACCTFROM")) : nullptr;
}

TOFXItem readTransaction(const Element& trn, const Statement& statement) {
  TOFXItem item;
  item.Line = trn.line;
  item.BankID = statement.bankId;
  item.AccountID = statement.accountId;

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
  item.MovType = value->sign() > 0   ? QStringLiteral("C")
                 : value->sign() < 0 ? QStringLiteral("D")
                                     : QStringLiteral("OTHER");

  item.TrnType = trn.childValue(QStringLiteral("TRNTYPE"));
  item.ID = trn.childValue(QStringLiteral("FITID"));
  item.Name = trn.childValue(QStringLiteral("NAME"));
  QStringList memos;
  for (const auto& c : trn.children) {
    if (c->name == QLatin1String("CHECKNUM") || c->name == QLatin1String("CHKNUM")) {
      if (item.Document.isEmpty()) item.Document = c->value();
    } else if (c->name == QLatin1String("MEMO") && !c->value().isEmpty()) {
      memos.append(c->value());
    }
  }
  if (item.Document.isEmpty()) item.Document = TACBrOFX::FirstWord(item.ID);
  item.Description = memos.isEmpty() ? item.Name : memos.join(QStringLiteral(", "));
  return item;
}

Statement readStatement(const Element& element) {
  Statement s;
  s.element = &element;
  if (const Element* from = accountOf(element)) {
    s.bankId = from->childValue(QStringLiteral("BANKID"));
    s.branchId = from->childValue(QStringLiteral("BRANCHID"));
    s.accountId = from->childValue(QStringLiteral("ACCTID"));
    s.accountType = from->childValue(QStringLiteral("ACCTTYPE"));
  }
  const Element* list = element.child(QStringLiteral("BANKTRANLIST"));
  const Element& period = list ? *list : element;
  s.start = parseOfxDate(period.childValue(QStringLiteral("DTSTART")));
  s.end = parseOfxDate(period.childValue(QStringLiteral("DTEND")));

  // OFX lists transactions in BANKTRANLIST; OFC puts them in the statement.
  for (const Element* holder : {list, &element}) {
    if (!holder) continue;
    for (const auto& c : holder->children)
      if (c->name == QLatin1String("STMTTRN")) s.items.push_back(readTransaction(*c, s));
  }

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
std::vector<Statement> readStatements(const Element& root, QString* bankName) {
  std::vector<Statement> statements;
  std::vector<const Element*> pending{&root};
  while (!pending.empty()) {
    const Element* e = pending.back();
    pending.pop_back();
    if (e->name == QLatin1String("STMTRS") || e->name == QLatin1String("CCSTMTRS")) {
      statements.push_back(readStatement(*e));
      continue;
    }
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
  Clear();
  clearHeader();
  if (FileOFX.isEmpty() || !QFileInfo(FileOFX).isFile())
    throw OfxError::plain(FileOFX, QStringLiteral("Arquivo não encontrado!"));
  QFile file(FileOFX);
  if (!file.open(QIODevice::ReadOnly))
    throw OfxError(FileOFX, 0, QStringLiteral("o arquivo não pôde ser aberto (%1)").arg(file.errorString()));
  ImportBytes(file.readAll(), FileOFX);
}

void TACBrOFX::ImportBytes(const QByteArray& bytes, const QString& fileName) {
  Clear();
  clearHeader();
  try {
    const DecodedText decoded = decodeStatement(bytes);
    const std::unique_ptr<Element> root = parseDocument(decoded.text);
    QString bankName;
    const std::vector<Statement> statements = readStatements(*root, &bankName);

    // Statements of one account merge; transactions of two accounts are
    // refused, so that no line posts to another account's bank.
    std::vector<const Statement*> counted;
    for (const Statement& s : statements) {
      if (s.items.empty()) continue;
      if (!counted.empty() && counted.front()->account() != s.account())
        throw OfxError(s.element->line,
                       QStringLiteral("o arquivo traz transações de mais de uma conta (%1 e %2); "
                                      "importe um extrato por conta")
                           .arg(counted.front()->account(), s.account()));
      counted.push_back(&s);
    }
    if (counted.empty() && !statements.empty()) counted.push_back(&statements.back());

    std::vector<std::unique_ptr<TOFXItem>> items;
    QDate start;
    QDate end;
    for (const Statement* s : counted) {
      for (const TOFXItem& item : s->items)
        items.push_back(std::make_unique<TOFXItem>(item));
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

void TACBrOFX::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TACBrOFX::Delete: index out of range");
  m_items.erase(m_items.begin() + index);
}

void TACBrOFX::Clear() {
  m_items.clear();
}

bool TACBrOFX::FindString(const QString& part, const QString& text) {
  return asciiUpper(text).contains(asciiUpper(part));
}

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
