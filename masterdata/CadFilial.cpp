/*
 * Drives the editing of one company's branches on the branch dataset, including its value lists
 * and the checks made before a row is posted. The action methods first ask actions() whether the
 * dataset's state allows them and then do their work through run(), which turns exceptions into
 * messages and emits changed(). Field edits pass through setValue(), which normalises registration
 * numbers and keeps state and municipality consistent. The state and municipality lists come from
 * the company editor's lookup queries. Posting changes only the dataset; the rows reach the
 * database with the company's save.
 */
#include "masterdata/CadFilial.h"

#include "framework/base/Documents.h"

namespace ld::masterdata {

using namespace ld::fw;

namespace {

const QString kUf = QStringLiteral("FL_UF");
const QString kMunicipio = QStringLiteral("ID_MUNICIPIO");

// Used to test whether a text consists of digits alone, and to strip punctuation before a CPF
// check.
QString digitsOf(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit()) out += c;
  return out;
}

// The fields whose text setValue() reduces to its bare characters before storing it.
bool isRegistrationField(const QString& field) {
  return field.compare(QLatin1String("FL_CGC"), Qt::CaseInsensitive) == 0 ||
         field.compare(QLatin1String("FL_RESPONSAVEL_CPF"), Qt::CaseInsensitive) == 0;
}

// Lays characters over a mask whose "9"s take them in turn.
QString masked(const QString& data, const QString& mask) {
  // The data must have at least as many characters as the mask has nines, because data.at() does
  // not check for its end in release builds. Both callers compare the size first: 14 nines for one
  // mask, 11 for the other.
  QString out;
  qsizetype next = 0;
  for (const QChar m : mask)
    out += m == QLatin1Char('9') ? data.at(next++) : m;
  return out;
}

} // namespace

// Keeps ASCII digits and letters, the letters in upper case, and drops everything else:
// "ab.345/01-x" becomes "AB34501X". Explicit ranges are used because the QChar classification
// would also accept accented letters and foreign digits. Applying it twice changes nothing, which
// registrationNumberText() relies on to recognise a bare number.
QString registrationNumberOf(const QString& typed) {
  QString out;
  for (const QChar c : typed) {
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z'))
      out += c;
    else if (u >= u'a' && u <= u'z')
      out += c.toUpper();
  }
  return out;
}

// Only a bare number of a known length gets a mask: "AB345678000199" is shown as
// "AB.345.678/0001-99" and "12345678901" as "123.456.789-01". Letters are accepted in the
// 14-character form but not in the 11-character one. Other text, including a number stored with
// its punctuation, comes back merely trimmed.
QString registrationNumberText(const QString& stored) {
  const QString number = stored.trimmed();
  if (number.size() == 14 && registrationNumberOf(number) == number)
    return masked(number, QStringLiteral("99.999.999/9999-99"));
  if (number.size() == 11 && digitsOf(number) == number)
    return masked(number, QStringLiteral("999.999.999-99"));
  return number;
}

FilialEditor::FilialEditor(EmpresaEditor& company, MessagePresenter& presenter, QObject* parent)
    : QObject(parent), m_company(company), m_presenter(presenter) {
  // Moving the cursor, changing the rows and changing the state all affect what actions() and
  // value() return, so each is passed on as changed().
  connect(&branches(), &TDataSet::stateChanged, this, &FilialEditor::changed);
  connect(&branches(), &TDataSet::recordsChanged, this, &FilialEditor::changed);
  connect(&branches(), &TDataSet::currentChanged, this, &FilialEditor::changed);
}

// Browsing and editing exclude each other: a new branch, a deletion or a move needs the current
// row to be posted or cancelled first. In a state that is neither, nothing is allowed.
FilialActions FilialEditor::actions() const {
  FilialActions a;
  const bool browse = branches().state() == TDataSetState::Browse;
  const bool editing = branches().isEditing();
  a.novo = browse;
  a.excluir = browse && branches().recordCount() > 0;
  a.setas = browse && branches().recordCount() > 0;
  a.gravar = editing;
  a.cancelar = editing;
  return a;
}

// Returns true only when the work ran to its end. EAbort means a quiet stop, because the user
// declined or the message was already shown; other errors are displayed here. changed() is emitted
// on failure too, since the work may have altered the dataset before it threw, and it comes after
// the message.
bool FilialEditor::run(const std::function<void()>& work) {
  QString text;
  try {
    work();
    emit changed();
    return true;
  } catch (const EAbort&) {
    emit changed();
    return false;
  } catch (const db::DbError& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  }
  ShowErrorMessage(m_presenter, text);
  emit changed();
  return false;
}

bool FilialEditor::actNovo() {
  if (!actions().novo) return false;
  return run([this] { branches().append(); });
}

// The branch's own number decides when there is one, and the responsible person's CPF is then not
// looked at. The length selects the check: 11 characters are tested as a CPF, 14 as a CNPJ. The
// CNPJ is passed with its letters, while the CPF is reduced to digits. An empty result means no
// objection.
QString FilialEditor::registrationError(const QString& branchNumber, const QString& responsibleNumber) {
  const QString number = registrationNumberOf(branchNumber);
  if (!number.isEmpty()) {
    if (number.size() == 11 && !IsValidCPF(digitsOf(number))) return filial_texts::BadCpf;
    if (number.size() == 14 && !IsValidCNPJ(number)) return filial_texts::BadCnpj;
    return QString();
  }
  const QString responsible = responsibleNumber.trimmed();
  if (!responsible.isEmpty() && !IsValidCPF(digitsOf(responsible))) return filial_texts::BadResponsibleCpf;
  return QString();
}

// Checks and posts the current row. The checks show their own message and then throw EAbort, so
// run() returns false without a second message and the row stays in edit with what was typed.
bool FilialEditor::actGravar() {
  if (!actions().gravar) return false;
  return run([this] {
    SqlQuery& q = branches();
    if (q.fieldByName(QStringLiteral("FL_NOME")).asString().trimmed().isEmpty()) {
      ShowErrorMessage(m_presenter, filial_texts::NameRequired);
      throw EAbort();
    }
    const QString error = registrationError(q.fieldByName(QStringLiteral("FL_CGC")).asString(),
                                            q.fieldByName(QStringLiteral("FL_RESPONSAVEL_CPF")).asString());
    if (!error.isEmpty()) {
      ShowErrorMessage(m_presenter, error);
      throw EAbort();
    }
    // Read before post(), which ends the Insert state.
    const bool inserted = q.state() == TDataSetState::Insert;
    q.post();
    // After a new branch the next blank one is opened at once, so several can be typed in a row.
    // The dataset is then in Insert again, and actCancelar() or actFechar() discards that blank
    // row.
    if (inserted) q.append();
  });
}

bool FilialEditor::actExcluir() {
  if (!actions().excluir) return false;
  return run([this] {
    if (!ConfirmYesNo(m_presenter, filial_texts::DeleteQuestion)) throw EAbort();
    // Counted again after the question, because the first count was taken before the user
    // answered.
    if (branches().recordCount() > 0) branches().deleteRecord();
  });
}

void FilialEditor::actCancelar() {
  if (branches().isEditing()) run([this] { branches().cancel(); });
}

// Closing drops only the row still being edited; rows already posted stay in the dataset and wait
// for the company's save.
void FilialEditor::actFechar() {
  actCancelar();
}

bool FilialEditor::actSetaAcima() {
  if (!actions().setas) return false;
  return run([this] { branches().prior(); });
}

bool FilialEditor::actSetaAbaixo() {
  if (!actions().setas) return false;
  return run([this] { branches().next(); });
}

// A field the query does not have reads as NULL instead of raising an error.
db::Value FilialEditor::value(const QString& field) const {
  const TField* f = branches().findField(field);
  return f ? f->value() : db::Value();
}

// Writes one field and opens the row for editing when needed. It returns false only for a
// municipality outside the state in FL_UF, so a caller setting both must set the state first.
bool FilialEditor::setValue(const QString& field, const db::Value& value) {
  db::Value kept = value;
  if (isRegistrationField(field) && !value.isNull()) {
    const QString number = registrationNumberOf(value.toString());
    // Text without any digit or letter, such as the bare punctuation of an input mask, is stored
    // as NULL rather than as an empty string.
    kept = number.isEmpty() ? db::Value() : db::Value(number);
  }
  const bool municipio = field.compare(kMunicipio, Qt::CaseInsensitive) == 0;
  // Decided before the dataset is touched, so a refused municipality does not put the row into
  // edit mode. A code missing from the lookup has an empty state and is refused whenever FL_UF is
  // filled.
  if (municipio && !kept.isNull() && municipioUf(kept) != this->value(kUf).toString().trimmed()) return false;

  SqlQuery& q = branches();
  if (!q.isEditing()) {
    // With no branch yet there is no row to edit, so the first value typed starts one.
    if (q.recordCount() == 0)
      q.append();
    else
      q.edit();
  }
  q.fieldByName(field).setValue(kept);
  // Keeps the pair consistent from the other side: when FL_UF goes from BA to SP, a municipality
  // of BA is cleared, while setting the same state again keeps it.
  if (field.compare(kUf, Qt::CaseInsensitive) == 0) {
    const db::Value current = this->value(kMunicipio);
    if (!current.isNull() && municipioUf(current) != kept.toString().trimmed())
      q.fieldByName(kMunicipio).clear();
  }
  return true;
}

// --- State and municipality ----------------------------------------------------------------------

QList<ValueChoice> FilialEditor::ufChoices() const {
  // The leading blank entry lets the user empty the field, and it is the only one while the lookup
  // is not active. Columns are read by position, code first and name second, so the order in
  // qryUF's select list matters.
  QList<ValueChoice> out{{QString(), QString()}};
  const SqlQuery& uf = m_company.qryUF;
  for (int r = 0; uf.isActive() && r < uf.recordCount(); ++r) {
    const QString code = uf.recordValue(r, 0).toString().trimmed();
    out << ValueChoice{code + QStringLiteral(" - ") + uf.recordValue(r, 1).toString().trimmed(), code};
  }
  return out;
}

// Without a state only the blank entry is offered. Column 0 of qryMunicipio is the code, 1 the
// name and 2 the state; the state is compared case-sensitively after trimming, as setValue() does,
// so that a listed municipality is also accepted there.
QList<ValueChoice> FilialEditor::municipioChoices(const QString& uf) const {
  QList<ValueChoice> out{{QString(), QString()}};
  const QString state = uf.trimmed();
  if (state.isEmpty()) return out;
  const SqlQuery& mu = m_company.qryMunicipio;
  for (int r = 0; mu.isActive() && r < mu.recordCount(); ++r)
    if (mu.recordValue(r, 2).toString().trimmed() == state)
      out << ValueChoice{mu.recordValue(r, 1).toString() + QStringLiteral(" - ") + state,
                         mu.recordValue(r, 0).toString()};
  return out;
}

// An empty result stands for NULL, an unknown code or a lookup that is not active; callers cannot
// tell these apart. The search is linear over the lookup.
QString FilialEditor::municipioUf(const db::Value& id) const {
  if (id.isNull()) return QString();
  const qint64 wanted = id.toInt();
  const SqlQuery& mu = m_company.qryMunicipio;
  for (int r = 0; mu.isActive() && r < mu.recordCount(); ++r)
    if (mu.recordValue(r, 0).toInt() == wanted) return mu.recordValue(r, 2).toString().trimmed();
  return QString();
}

// --- Commercial registry -----------------------------------------------------------------------

void FilialEditor::registryNumberLeft() {
  if (!branches().isEditing()) return;
  const QString number = value(QStringLiteral("FL_NUMERO_JUCEB")).toString().trimmed();
  // The first 11 characters of the registry number become FL_NIRE: "12345678901-2" gives
  // "12345678901". An emptied number clears it to NULL.
  setValue(QStringLiteral("FL_NIRE"), number.isEmpty() ? db::Value() : db::Value(number.left(11)));
}

// Derives the dependent fields from the kind of registry. "C" marks the branch as having no NIRE
// and clears the filing date; "J" marks it as having one and takes number and date from the
// registry fields. Other kinds, "O" among them, leave the dependent fields as they are.
void FilialEditor::registryKindChanged() {
  // setValue() would itself start an edit, so without this guard a control that merely reports its
  // value while browsing would open the row.
  if (!branches().isEditing()) return;
  const QString kind = value(QStringLiteral("FL_CART_JUCEB")).toString().trimmed();
  if (kind == QLatin1String("C")) {
    setValue(QStringLiteral("FL_IND_NIRE"), QStringLiteral("0"));
    setValue(QStringLiteral("FL_DT_ARQUIVAMENTO"), db::Value());
  } else if (kind == QLatin1String("J")) {
    setValue(QStringLiteral("FL_IND_NIRE"), QStringLiteral("1"));
    registryNumberLeft();
    setValue(QStringLiteral("FL_DT_ARQUIVAMENTO"), value(QStringLiteral("FL_DT_JUCEB")));
  }
}

// The filing date follows the registry date for "J" and "O". For "C" it does not, so the NULL set
// by registryKindChanged() is kept.
void FilialEditor::registryDateChanged() {
  if (!branches().isEditing()) return;
  const QString kind = value(QStringLiteral("FL_CART_JUCEB")).toString().trimmed();
  if (kind == QLatin1String("J") || kind == QLatin1String("O"))
    setValue(QStringLiteral("FL_DT_ARQUIVAMENTO"), value(QStringLiteral("FL_DT_JUCEB")));
}

// --- Value lists ----------------------------------------------------------------------------------

QList<ValueChoice> FilialEditor::funcaoChoices() {
  return {
      {QStringLiteral("Diretor"), QStringLiteral("203")},
      {QStringLiteral("Conselheiro de Administração"), QStringLiteral("204")},
      {QStringLiteral("Administrador"), QStringLiteral("205")},
      {QStringLiteral("Administrador de Grupo"), QStringLiteral("206")},
      {QStringLiteral("Administrador de Sociedade Filiada"), QStringLiteral("207")},
      {QStringLiteral("Administrador Judicial - Pessoa Física"), QStringLiteral("220")},
      {QStringLiteral("Administrador Judicial - Pessoa Jurídica - Profissional Responsável"),
       QStringLiteral("222")},
      {QStringLiteral("Administrador Judicial/Gestor"), QStringLiteral("223")},
      {QStringLiteral("Gestor Judicial"), QStringLiteral("226")},
      {QStringLiteral("Procurador"), QStringLiteral("309")},
      {QStringLiteral("Inventariante"), QStringLiteral("312")},
      {QStringLiteral("Liquidante"), QStringLiteral("313")},
      {QStringLiteral("Interventor"), QStringLiteral("315")},
      {QStringLiteral("Empresário"), QStringLiteral("801")},
      {QStringLiteral("Contador/Rovevozoista"), QStringLiteral("900")},
      {QStringLiteral("Contador Responsável Pelo Termo de Verificação Para Fins de Substituição da ECD"),
       QStringLiteral("910")},
      {QStringLiteral(
           "Auditor Independente Responsável Pelo Termo de Verificação para Fins de Subistituição da ECD"),
       QStringLiteral("920")},
      {QStringLiteral("Signatário da ECD com e-CNPJ ou e-PJ"), QStringLiteral("001")},
      {QStringLiteral("Outros"), QStringLiteral("999")}};
}

QList<ValueChoice> FilialEditor::entidadeChoices() {
  QList<ValueChoice> out{
      {QStringLiteral("Banco Central"), QStringLiteral("01")},
      {QStringLiteral("Superintendência de Seguros Privados - Susep"), QStringLiteral("02")},
      {QStringLiteral("Comissão de Valores Mobiliários - CVM"), QStringLiteral("03")},
      {QStringLiteral("Agência Nacional de Transportes Terrestres - ANTT"), QStringLiteral("04")}};
  // The names contain accented letters and are decoded as UTF-8, so this source has to be compiled
  // with UTF-8 string literals; the codes are plain ASCII.
  const std::pair<const char*, const char*> states[] = {{"Acre", "AC"},
                                                        {"Alagoas", "AL"},
                                                        {"Amapá", "AP"},
                                                        {"Amazonas", "AM"},
                                                        {"Bahia", "BA"},
                                                        {"Ceará", "CE"},
                                                        {"Distrito Federal", "DF"},
                                                        {"Espírito Santo", "ES"},
                                                        {"Goiás", "GO"},
                                                        {"Maranhão", "MA"},
                                                        {"Mato Grosso", "MT"},
                                                        {"Mato Grosso do Sul", "MS"},
                                                        {"Minas Gerais", "MG"},
                                                        {"Pará", "PA"},
                                                        {"Paraíba", "PB"},
                                                        {"Paraná", "PR"},
                                                        {"Pernambuco", "PE"},
                                                        {"Piauí", "PI"},
                                                        {"Rio de Janeiro", "RJ"},
                                                        {"Rio Grande do Norte", "RN"},
                                                        {"Rio Grande do Sul", "RS"},
                                                        {"Rondônia", "RO"},
                                                        {"Roraima", "RR"},
                                                        {"Santa Catarina", "SC"},
                                                        {"São Paulo", "SP"},
                                                        {"Sergipe", "SE"},
                                                        {"Tocantins", "TO"}};
  for (const auto& [name, code] : states)
    out << ValueChoice{QString::fromUtf8(name), QString::fromLatin1(code)};
  out << ValueChoice{QStringLiteral("OO"), QStringLiteral("00")};
  return out;
}

// The number in front of each caption is only shown; the second string is what gets stored, so the
// two must be kept in step by hand.
QList<ValueChoice> FilialEditor::relacionamentoChoices() {
  return {
      {QStringLiteral("01 - Matriz no exterior;"), QStringLiteral("01")},
      {QStringLiteral("02 - Filial, inclusive agência ou dependência, no exterior;"), QStringLiteral("02")},
      {QStringLiteral("03 - Coligada, inclusive equiparada;"), QStringLiteral("03")},
      {QStringLiteral("04 - Controladora;"), QStringLiteral("04")},
      {QStringLiteral("05 - Controlada (exceto subsidiária integral);"), QStringLiteral("05")},
      {QStringLiteral("06 - Subsidiária integral;"), QStringLiteral("06")},
      {QStringLiteral("07 - Controlada em conjunto;"), QStringLiteral("07")},
      {QStringLiteral("08 - Entidade de Propósito Específico (conforme definição da CVM);"),
       QStringLiteral("08")},
      {QStringLiteral(
           "09 - Participante do conglomerado, conforme norma específica do órgão regulamentador."),
       QStringLiteral("09")},
      {QStringLiteral("10 - Vinculadas (Art. 23 da Lei 9.430/96), exceto as que se "), QStringLiteral("10")}};
}

// These letters are the ones registryKindChanged() and registryDateChanged() compare with, so
// changing one here means changing it there.
QList<ValueChoice> FilialEditor::registroChoices() {
  return {{QStringLiteral("Cartório"), QStringLiteral("C")},
          {QStringLiteral("Junta Com."), QStringLiteral("J")},
          {QStringLiteral("OAB"), QStringLiteral("O")}};
}

QList<ValueChoice> FilialEditor::situacaoInicialChoices() {
  return {{QStringLiteral("Normal ( Inicio no Primiero dia do Ano )"), QStringLiteral("0")},
          {QStringLiteral("Abertura"), QStringLiteral("1")},
          {QStringLiteral("Resultante de Cisão / Fusao"), QStringLiteral("2")},
          {QStringLiteral("Inicio da Obrigatoriedade da Entrega da ECD"), QStringLiteral("3")}};
}

QList<ValueChoice> FilialEditor::finalidadeChoices() {
  return {{QStringLiteral("Original "), QStringLiteral("0")},
          {QStringLiteral("Subistituta"), QStringLiteral("1")}};
}

QList<ValueChoice> FilialEditor::grandePorteChoices() {
  return {{QStringLiteral("Empresa de Grande Porte"), QStringLiteral("1")},
          {QStringLiteral("Empresa Não é de Grande Porte"), QStringLiteral("0")}};
}

// registryKindChanged() writes the same "0" and "1" into FL_IND_NIRE.
QList<ValueChoice> FilialEditor::nireChoices() {
  return {{QStringLiteral("Não Possui NIRE"), QStringLiteral("0")},
          {QStringLiteral("Possui NIRE"), QStringLiteral("1")}};
}

} // namespace ld::masterdata
