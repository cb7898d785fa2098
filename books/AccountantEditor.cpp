/*
 * Edits one CONTADOR record on top of RecordEditor. The constructor declares the record's fields,
 * the rules checked on them and the person type a new record starts with, then loads the
 * municipality list. When a record is saved, defTableBeforePost checks the documents first, and an
 * insert then writes the row in two steps within the base's save transaction. A delete first looks
 * for companies that still name the accountant and aborts if it finds one. The static helpers keep
 * no state: they turn typed text or a person type into what the screen needs.
 */
#include "books/AccountantEditor.h"

#include "framework/base/Documents.h"
#include "framework/base/Messages.h"
#include "framework/data/RecordValidation.h"
#include "platform/db/Statement.h"

namespace ld::books {

using namespace ld::fw;

namespace {

const QString kTable = QStringLiteral("CONTADOR");
const QString kId = QStringLiteral("ID_CONTADOR");

} // namespace

AccountantEditor::AccountantEditor(TsysDataModules& modules, TsysControl& session,
                                   MessagePresenter& presenter, QObject* parent)
    : RecordEditor(modules, session, presenter, parent) {
  defTable.TableName = QStringLiteral("Contador");
  defStoredProc_Insert = QStringLiteral("sp_insert_contador");

  auto& fields = defTable.fields();
  const auto text = [&fields](const char* name, int size, const char* label) {
    fields.add(QString::fromLatin1(name), TFieldType::String, size).setDisplayLabel(QString::fromUtf8(label));
  };
  // Fixed-width text may come back padded with blanks, which is why the code that reads these
  // fields trims them before comparing or checking.
  const auto fixed = [&fields](const char* name, int size, const char* label) {
    fields.add(QString::fromLatin1(name), TFieldType::FixedChar, size)
        .setDisplayLabel(QString::fromUtf8(label));
  };
  fields.add(kId, TFieldType::Integer).setDisplayLabel(QStringLiteral("Código"));
  text("CO_NOME", 60, "Nome");
  text("CO_CRC", 15, "C.R.C.");
  fixed("CO_TIPO_PESSOA", 1, "Tipo Pessoa");
  // Eleven characters hold the bare digits of a CPF, and the fourteen of CO_CNPJ those of a CNPJ;
  // neither has room for the punctuation of the printed form.
  fixed("CO_CPF", 11, "C.P.F");
  text("CO_CNPJ", 14, "C.N.P.J");
  text("CO_CEI", 14, "C.E.I");
  text("CO_ENDERECO", 60, "Endereço");
  text("CO_NUMERO", 10, "Número");
  text("CO_COMPLEMENTO", 60, "Complemento");
  text("CO_BAIRRO", 60, "Bairro");
  fields.add(QStringLiteral("ID_MUNICIPIO"), TFieldType::Integer)
      .setDisplayLabel(QStringLiteral("Município"));
  fixed("CO_CEP", 8, "CEP");
  text("CO_TELEFONE", 15, "Telefone");
  fields.add(QStringLiteral("CO_DT_CRC"), TFieldType::Date)
      .setDisplayLabel(QStringLiteral("Validade C.R.C."));
  text("CO_EMAIL", 60, "E-mail");
  fixed("CO_UF_CRC", 3, "Identificação da Unidade ( UF_CRC )");
  text("CO_NUM_SEQ_CRC", 20, "Número Sequencial ( CRC )");
  fields.add(QStringLiteral("ID_USUARIO"), TFieldType::Integer).setVisible(false);
  fields.add(QStringLiteral("DT_UPDATE"), TFieldType::Date).setVisible(false);

  defTable.Commands.add(kId, {voKey, voCheckDuplic, voOnlyInsert}, kTable);
  // A taken code typed for a new accountant is not refused: sp_insert_contador
  // moves it to the highest code plus 1 and the screen shows the code the row
  // got. The code of a stored accountant is still checked.
  defTable.OnValidate = [this](TValidCommand& rule, bool& accept, TValidEvent) {
    if (rule.FieldName == kId && defTable.state() == TDataSetState::Insert) accept = false;
  };
  defTable.Commands.add(QStringLiteral("CO_NOME"), {voCheckDuplic, voNotEmpty, voCanIgnore}, kTable);
  defTable.Commands.add(QStringLiteral("ID_MUNICIPIO"), {voNotEmpty}, kTable);
  defTable.Commands.add(QStringLiteral("CO_CRC"), {voCheckDuplic, voCanIgnore}, kTable);
  defTable.Commands.add(QStringLiteral("CO_CPF"), {voCheckDuplic, voCanIgnore}, kTable);
  // Every new accountant starts as a person (CPF); the duplicates dialog
  // may change or switch off that default.
  TValidCommand& type =
      defTable.Commands.add(QStringLiteral("CO_TIPO_PESSOA"), {voNotEmpty, voDuplicate}, kTable);
  type.DefaultValue = QStringLiteral("3");
  type.SetUseDefault(true);

  reloadMunicipalities();
}

// The second value of each pair is what CO_TIPO_PESSOA stores. The default set in the constructor
// and the comparisons in documentEditsFor use the same codes, so the three places must change
// together.
QList<PersonTypeChoice> AccountantEditor::personTypes() {
  return {{QStringLiteral("CNPJ"), QStringLiteral("1")},
          {QStringLiteral("CEI"), QStringLiteral("2")},
          {QStringLiteral("CPF"), QStringLiteral("3")}};
}

// At most one flag is true, in the order of the codes "1", "2", "3". An empty or unknown type
// gives three false flags.
DocumentEdits AccountantEditor::documentEditsFor(const QString& personType) {
  const QString t = personType.trimmed();
  return {t == QLatin1String("1"), t == QLatin1String("2"), t == QLatin1String("3")};
}

QString AccountantEditor::telephoneText(const QString& typed) {
  QString digits;
  for (const QChar c : typed)
    if (c.isDigit()) digits += c;
  // Only 10 or 11 digits are laid out as a telephone; any other count returns the typed text,
  // merely trimmed, so an extension or a foreign number is kept.
  if (digits.size() != 10 && digits.size() != 11) return typed.trimmed();
  const int local = static_cast<int>(digits.size()) - 2;
  // The last four digits follow the hyphen and the first two go in parentheses, so the middle part
  // takes up the difference: "1133334444" gives "(11) 3333-4444" and "11933334444" gives "(11)
  // 93333-4444".
  const int head = local - 4;
  return QStringLiteral("(") + digits.left(2) + QStringLiteral(") ") + digits.mid(2, head) +
         QLatin1Char('-') + digits.right(4);
}

QDate AccountantEditor::validityDate(const QString& typed) {
  QString digits;
  for (const QChar c : typed)
    if (c.isDigit()) digits += c;
  // An impossible day or month gives an invalid QDate, here and in the six-digit case below.
  if (digits.size() == 8) return QDate::fromString(digits, QStringLiteral("ddMMyyyy"));
  // Separators were dropped above, so days and months need their leading zero: "1/3/24" leaves
  // four digits and gives a null date.
  if (digits.size() != 6) return {};
  const int yy = digits.right(2).toInt();
  // Two-digit years below 50 fall in the 2000s and the rest in the 1900s: "31/03/49" is 2049,
  // "31/03/50" is 1950.
  return QDate(yy < 50 ? 2000 + yy : 1900 + yy, digits.mid(2, 2).toInt(), digits.left(2).toInt());
}

void AccountantEditor::reloadMunicipalities() {
  m_municipalities.clear();
  SqlQuery query(modules());
  // The rows are read by column position below, so the order of the selected columns matters.
  // Sorting by id_uf as well gives municipalities of the same name a steady order.
  query.SQL << QStringLiteral(
      "Select Id_Municipio, mU_Descricao, id_uf from municipio order by mU_Descricao, id_uf");
  query.open();
  m_municipalities.reserve(query.recordCount());
  for (int row = 0; row < query.recordCount(); ++row)
    m_municipalities.push_back({static_cast<int>(query.recordValue(row, 0).toInt()),
                                query.recordValue(row, 1).toString().trimmed(),
                                query.recordValue(row, 2).toString().trimmed()});
  query.close();
}

void AccountantEditor::setDocumentControls(QObject* cpf, QObject* cnpj) {
  m_cpfControl = cpf;
  m_cnpjControl = cnpj;
}

// The documents are checked whatever the person type: a number typed is a
// valid one or the record is not stored.
void AccountantEditor::defTableBeforePost() {
  // The base's own checks run first. Each bad document then adds its own error, so a wrong CPF
  // does not keep the CNPJ from being checked.
  RecordEditor::defTableBeforePost();
  const TField& cpf = defTable.fieldByName(QStringLiteral("CO_CPF"));
  if (!IsFieldEmpty(cpf) && !IsValidCPF(cpf.asString().trimmed()))
    defTable.AddError(QStringLiteral("C.P.F. Inválido !"), m_cpfControl, 0, false);
  const TField& cnpj = defTable.fieldByName(QStringLiteral("CO_CNPJ"));
  if (!IsFieldEmpty(cnpj) && !IsValidCNPJ(cnpj.asString().trimmed()))
    defTable.AddError(QStringLiteral("C.N.P.J Inválido !"), m_cnpjControl, 0, false);
}

// The insert procedure does not take the CRC unit, sequence and validity:
// they are written right after it, in the same transaction, so that a
// failure leaves no row. An update writes them with every other field.
void AccountantEditor::InsertRecordInDatabase() {
  RecordEditor::InsertRecordInDatabase();
  db::Statement s(connection(), saveTransaction(),
                  QStringLiteral("update CONTADOR set CO_UF_CRC = :CO_UF_CRC, "
                                 "CO_NUM_SEQ_CRC = :CO_NUM_SEQ_CRC, CO_DT_CRC = :CO_DT_CRC "
                                 "where ID_CONTADOR = :ID_CONTADOR"));
  // Parameters and fields share their names, so one loop binds both the values and the key. The
  // key is read only after the base insert, because the procedure may have given the row another
  // code than the one typed.
  for (const char* name : {"CO_UF_CRC", "CO_NUM_SEQ_CRC", "CO_DT_CRC", "ID_CONTADOR"}) {
    const QString field = QString::fromLatin1(name);
    s.setParam(field, defTable.fieldByName(field).value());
  }
  s.execute(saveTransaction());
}

void AccountantEditor::DeleteRecordInDatabase() {
  const db::Value id = defTable.fieldByName(kId).value();
  // One linked company is enough to refuse the delete, hence "first 1".
  db::Statement s(
      connection(), saveTransaction(),
      QStringLiteral("select first 1 ID_EMPRESA from PROPRIEDADE_EMPRESA where ID_CONTADOR = :ID"));
  s.setParam(QStringLiteral("ID"), id);
  s.open(saveTransaction());
  const bool named = s.fetch();
  s.close();
  if (named) {
    ShowErrorMessage(
        presenter(),
        QStringLiteral("Não é possível excluir o contador [%1] pois existem empresas vinculadas a ele !")
            .arg(defTable.fieldByName(QStringLiteral("CO_NOME")).asString().trimmed()));
    // Leaves before the base delete is reached; the user has already been shown the reason.
    throw EAbort();
  }
  RecordEditor::DeleteRecordInDatabase();
}

} // namespace ld::books
