/*
 * Runs the ECF generator window from the filled controls to the saved file. The constructor binds
 * the widgets, fills the choices and prepares the folder tree and the writer; the caller then sets
 * the company, the period and the output folder. A press of the button turns the controls into one
 * answers struct, lets the collection fill the writer inside a transaction, then saves the file
 * and reads it back for display. m_folder holds the output path for both the path edit and the
 * tree, and m_checks gathers the messages of one run.
 */
#include "sped/ui/FrmMenuSPED.h"

#include "framework/base/Messages.h"
#include "framework/session/SysDataModules.h"
#include "platform/Win1252.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "sped/ui/NaturezaJuridica.h"
#include "sped/ui/VnCombobox.h"

#include "ui_FrmMenuSPED.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTreeView>

#include <exception>

namespace ld::sped {

namespace {

// The quarter choices of "Forma de Tributação no Período".
void fillQuarter(TVnCombobox& box) {
  // Texts and codes pair by position, so both lists must change together. The codes, not the
  // padded texts, reach the collection.
  box.setItemsAndValues({QStringLiteral("0 – ZERO "), QStringLiteral("R – REAL "),
                         QStringLiteral("P – PRESUMIDO  "), QStringLiteral("A – ARBITRADO  "),
                         QStringLiteral("E – REAL ESTIMATIVA")},
                        {QStringLiteral("0"), QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("A"),
                         QStringLiteral("E")});
  // Index 1 is "R", the default EcfWindowAnswers also gives each quarter.
  box.setCurrentIndex(1);
}

void fillYesNo(TVnCombobox& box) {
  box.setItemsAndValues({QStringLiteral("SIM"), QStringLiteral("NÃO")},
                        {QStringLiteral("S"), QStringLiteral("N")});
  // Index 1 is "N", so an untouched box answers no.
  box.setCurrentIndex(1);
}

} // namespace

QString spedChecksWarningText(const QStringList& checks) {
  // A box taller than the screen would hide its button: a long list is cut
  // and says how many more there are.
  constexpr qsizetype kListed = 10;
  // mid() accepts a shorter list: three checks simply give three lines.
  QString text = QStringLiteral("O arquivo SPED ECF foi gerado, mas a verificação encontrou as seguintes "
                                "ocorrências:\n\n") +
                 checks.mid(0, kListed).join(QLatin1Char('\n'));
  // Twelve checks give ten lines and a tail that counts 2 more; exactly ten give no tail.
  if (checks.size() > kListed)
    text += QStringLiteral("\n... e mais %1 ocorrência(s).").arg(checks.size() - kListed);
  return text;
}

TFrmMenuSPED::TFrmMenuSPED(fw::TsysDataModules& modules, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::FrmMenuSPED>()),
      m_modules(modules) {
  m_ui->setupUi(this);
  // The public pointers alias widgets that the form owns. They are null until these assignments
  // run, so fillChoices() and the connections below have to come after them.
  PageControl = m_ui->PageControl;
  cb_versao = m_ui->cb_versao;
  edt_data_ini = m_ui->edt_data_ini;
  edt_data_fim = m_ui->edt_data_fim;
  edt_nome_arq = m_ui->edt_nome_arq;
  edt_nome_empresa = m_ui->edt_nome_empresa;
  edt_cod_ordem = m_ui->edt_cod_ordem;
  cb_retificadora = m_ui->cb_retificadora;
  cb_tipo_ecf = m_ui->cb_tipo_ecf;
  edt_dir_arq = m_ui->edt_dir_arq;
  edt_caminho_arq = m_ui->edt_caminho_arq;
  btn_Enviar = m_ui->btn_Enviar;
  memo_arq_sped = m_ui->memo_arq_sped;
  cb_refis = m_ui->cb_refis;
  cb_opt_paes = m_ui->cb_opt_paes;
  cb_forma_trib = m_ui->cb_forma_trib;
  cb_IND_REC_RECEITA = m_ui->cb_IND_REC_RECEITA;
  cb_quali_pj = m_ui->cb_quali_pj;
  cb_01_trimestre = m_ui->cb_01_trimestre;
  cb_02_trimestre = m_ui->cb_02_trimestre;
  cb_03_trimestre = m_ui->cb_03_trimestre;
  cb_04_trimestre = m_ui->cb_04_trimestre;
  cbMesBal = m_ui->cbMesBal;
  cb_Reg09 = m_ui->cb_Reg09;
  cb_natureza_juridica = m_ui->cb_natureza_juridica;
  edt_cnae = m_ui->edt_cnae;
  edt_email_0030 = m_ui->edt_email_0030;
  Image1 = m_ui->Image1;

  setFixedSize(685, 508);
  PageControl->setCurrentIndex(0);
  // The window is frameless and has no title bar, so this button takes the place of the close box.
  Image1->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  fillChoices();
  edt_nome_arq->setText(QStringLiteral("SPED_ECF.txt"));
  // This "0" stays when openCompany() finds no head office.
  edt_cod_ordem->setText(QStringLiteral("0"));

  // The folder list shows folders only, by name.
  m_folders = new QFileSystemModel(this);
  m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_folders->setRootPath(QDir::rootPath());
  edt_dir_arq->setModel(m_folders);
  // Column 0 holds the folder name; the size, type and date columns after it are hidden.
  for (int column = 1; column < m_folders->columnCount(); ++column)
    edt_dir_arq->hideColumn(column);
  // setModel() gives the view a new selection model, so this connection must follow it; one made
  // earlier would listen to the wrong object.
  connect(edt_dir_arq->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { folderListChanged(); });
  // The folders load in the background: the output folder is brought into
  // view once the folders above it are read.
  connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    // m_folder uses native separators while the model reports forward slashes, so the two are
    // compared in the model's form.
    const QString folder = QDir::fromNativeSeparators(m_folder);
    // The closing slash keeps the match to whole folder names: "C:/App" becomes "C:/App/", which
    // "C:/Apple" does not start with. A drive root such as "C:/" already has it.
    const QString above = loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/');
    if (folder == loaded || folder.startsWith(above)) revealOutputFolder();
  });

  // "Razão Social" shows upper case, "e-mail" is typed in lower case.
  connect(edt_email_0030, &QLineEdit::textEdited, this, [this](const QString& text) {
    // setText() moves the cursor to the end, so its place is saved and put back to let the user
    // type in the middle. It does not emit textEdited, so this handler does not call itself.
    const QString lower = text.toLower();
    if (lower == text) return;
    const int cursor = edt_email_0030->cursorPosition();
    edt_email_0030->setText(lower);
    edt_email_0030->setCursorPosition(cursor);
  });
  connect(btn_Enviar, &QPushButton::clicked, this, [this] { btn_EnviarClick(); });
  connect(Image1, &QToolButton::clicked, this, [this] { Image1Click(); });

  // Delimiter "|", trimmed texts, amounts "#0.00"; a "|" inside a text is
  // dropped so that it cannot split its line.
  m_spedEcf.setDelimitador(QStringLiteral("|"));
  m_spedEcf.setReplaceDelimitador(true);
  m_spedEcf.setTrimString(true);
  m_spedEcf.setCurMascara(QStringLiteral("#0.00"));
  // The callback adds to the same list as the collection's reports, so both end up in one warning
  // box.
  m_spedEcf.setOnError([this](const QString& message) { m_checks << message; });
}

TFrmMenuSPED::~TFrmMenuSPED() = default;

// answers() passes the layout version and the tax form on by position, so the order of those two
// lists is part of their meaning. The other boxes pass their codes, and their rows could be
// reordered if the default index moved along.
void TFrmMenuSPED::fillChoices() {
  cb_versao->setItemsAndValues(
      {QStringLiteral("3,0"), QStringLiteral("4.0"), QStringLiteral("5.0"), QStringLiteral("6.0"),
       QStringLiteral("7.0"), QStringLiteral("8.0"), QStringLiteral("9.0")},
      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
  // Index 6 is "9.0", which the collection takes as layout 9.00.
  cb_versao->setCurrentIndex(6);

  cb_retificadora->setItemsAndValues({QStringLiteral("ECF RETIFICADORA"), QStringLiteral("ECF ORIGINAL"),
                                      QStringLiteral("ECF ORIGINAL COM MUDANÇA DE FORMA DE TRIBUTAÇÃO")},
                                     {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("F")});
  cb_retificadora->setCurrentIndex(1);

  cb_tipo_ecf->setItemsAndValues(
      {QStringLiteral("ECF - ANUAL"), QStringLiteral("ECF - MENSAL"), QStringLiteral("ECF - TRIMESTRAL")},
      {QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("T")});
  cb_tipo_ecf->setCurrentIndex(0);

  fillYesNo(*cb_refis);
  fillYesNo(*cb_opt_paes);

  // Read by position: "5 - LUCRO PRESUMIDO" sits at index 4 and gives tax form 5. A row inserted
  // in the middle would shift the forms after it.
  cb_forma_trib->setItemsAndValues(
      {QStringLiteral("1 - LUCRO REAL. "), QStringLiteral("2 - LUCRO REAL/ARBITRADO. "),
       QStringLiteral("3 - LUCRO PRESUMIDO/REAL. "), QStringLiteral("4 - LUCRO PRESUMIDO/REAL/ARBITRADO. "),
       QStringLiteral("5 - LUCRO PRESUMIDO. "), QStringLiteral("6 - LUCRO ARBITRADO. "),
       QStringLiteral("7 - LUCRO PRESUMIDO/ARBITRADO. "), QStringLiteral("8 - IMUNE DO IRPJ. "),
       QStringLiteral("9 - ISENTA DO IRPJ")},
      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
       QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
       QStringLiteral("9")});
  cb_forma_trib->setCurrentIndex(0);

  cb_IND_REC_RECEITA->setItemsAndValues({QStringLiteral("0 - NENHUM"), QStringLiteral("1 - REGIME DE CAIXA "),
                                         QStringLiteral("2 - REGIME DE COMPETÊNCIA")},
                                        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
  cb_IND_REC_RECEITA->setCurrentIndex(0);

  cb_quali_pj->setItemsAndValues(
      {QStringLiteral("01 – PJ EM GERAL "), QStringLiteral("02 – PJ COMPONENTE DO SISTEMA FINANCEIRO "),
       QStringLiteral("03 – SOCIEDADES SEGURADORAS, DE CAPITALIZAÇÃO OU ENTIDADE ABERTA DE PREVIDÊNCIA "
                      "COMPLEMENTAR")},
      {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")});
  cb_quali_pj->setCurrentIndex(0);

  for (TVnCombobox* quarter : {cb_01_trimestre, cb_02_trimestre, cb_03_trimestre, cb_04_trimestre})
    fillQuarter(*quarter);

  // Nothing chosen until the user picks one.
  cbMesBal->setItemsAndValues({QStringLiteral("0 – Fora do Período"), QStringLiteral("E – Receita Bruta"),
                               QStringLiteral("B – Balanço ou Balancete")},
                              {QStringLiteral("0"), QStringLiteral("E"), QStringLiteral("B")});

  // The first code is empty but still a valid value, so Value() returns an empty string for
  // "NENHUM" and not its text.
  cb_Reg09->setItemsAndValues({QStringLiteral("NENHUM"),
                               QStringLiteral("C – Obrigada a entregar a ECD ou entrega facultativa"),
                               QStringLiteral("L  – Não obrigada a entregar a ECD/Livro Caixa")},
                              {QString(), QStringLiteral("C"), QStringLiteral("L")});
  cb_Reg09->setCurrentIndex(0);

  cb_natureza_juridica->setItemsAndValues(naturezaJuridicaItems(), naturezaJuridicaCodes());
  // The default is looked up by code, so it survives a change in the table's order; "2305" is now
  // at index 43. A code absent from the table would give -1 and leave the box without a choice.
  cb_natureza_juridica->setCurrentIndex(
      static_cast<int>(naturezaJuridicaCodes().indexOf(QStringLiteral("2305"))));
}

// The path is recorded before the tree is touched, so it holds even when the model has not read
// that folder yet; the directoryLoaded handler tries the reveal again later.
void TFrmMenuSPED::setOutputFolder(const QString& folder) {
  edt_dir_arqChange(folder);
  revealOutputFolder();
}

void TFrmMenuSPED::revealOutputFolder() {
  const QModelIndex index = m_folders->index(QDir::fromNativeSeparators(m_folder));
  // A folder the model cannot find leaves the tree as it is, and m_folder keeps the path.
  if (!index.isValid()) return;
  // Selecting the row fires folderListChanged(), which writes the same folder back through
  // edt_dir_arqChange(). The test avoids selecting it again on later loads.
  if (edt_dir_arq->currentIndex() != index) edt_dir_arq->setCurrentIndex(index);
  // Scrolls even when the row was already current, because folders loaded above it may have pushed
  // it out of view.
  edt_dir_arq->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Both setOutputFolder() and the tree come through here, which keeps m_folder and the shown path
// equal. It leaves the tree alone, so the two cannot trigger each other in a loop.
void TFrmMenuSPED::edt_dir_arqChange(const QString& folder) {
  m_folder = folder;
  edt_caminho_arq->setText(folder);
}

void TFrmMenuSPED::folderListChanged() {
  const QModelIndex index = edt_dir_arq->currentIndex();
  // When the tree loses its current row the index is invalid, and the last chosen folder stays in
  // force.
  if (index.isValid()) edt_dir_arqChange(QDir::toNativeSeparators(m_folders->filePath(index)));
}

void TFrmMenuSPED::openCompany() {
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionGuard tx(connection, {db::TransactionOptions::Isolation::ReadCommitted, true, 0, true});
  // The inner join on FL_MATRIZ = 'S' yields no row for a company without a head office, while the
  // left join drops none.
  db::Statement query(connection, *tx,
                      QStringLiteral("SELECT E.EM_NOMERAZAO, F.FL_NUMERO_ORDEM FROM EMPRESA E "
                                     "JOIN FILIAL F ON F.ID_EMPRESA = E.ID_EMPRESA AND F.FL_MATRIZ = 'S' "
                                     "LEFT JOIN PROPRIEDADE_EMPRESA P ON P.ID_EMPRESA = E.ID_EMPRESA "
                                     "WHERE E.ID_EMPRESA = :ID_EMPRESA"));
  // cID_Empresa must be set before this call; its initial 0 would be searched for as it stands.
  query.setParam(QStringLiteral("ID_EMPRESA"), db::Value(cID_Empresa));
  query.open(*tx);
  // One row is read; if the query gives several, the first one fills both edits.
  if (!query.fetch()) return;
  edt_nome_empresa->setText(query.value(0).toString().toUpper());
  edt_cod_ordem->setText(query.value(1).toString());
}

ledgerex::EcfWindowAnswers TFrmMenuSPED::answers() const {
  ledgerex::EcfWindowAnswers a;
  // The position goes over, not the code: index 6 stands for layout 9.00.
  a.layoutPosition = cb_versao->currentIndex();
  a.start = edt_data_ini->date();
  a.end = edt_data_fim->date();
  a.retificadora = cb_retificadora->Value();
  a.tipoEcf = cb_tipo_ecf->Value();
  a.refis = cb_refis->Value();
  a.paes = cb_opt_paes->Value();
  a.formaTribPosition = cb_forma_trib->currentIndex();
  a.indRecReceita = cb_IND_REC_RECEITA->Value();
  a.qualiPj = cb_quali_pj->Value();
  a.trimestres = {cb_01_trimestre->Value(), cb_02_trimestre->Value(), cb_03_trimestre->Value(),
                  cb_04_trimestre->Value()};
  // Empty until the user picks a row, because fillChoices() leaves this box at index -1.
  a.mesBal = cbMesBal->Value();
  a.reg09 = cb_Reg09->Value();
  a.naturezaJuridica = cb_natureza_juridica->Value();
  a.cnae = edt_cnae->text();
  a.email = edt_email_0030->text();
  return a;
}

void TFrmMenuSPED::btn_EnviarClick() {
  // Messages of an earlier press must not show up again in this run's warning.
  m_checks.clear();
  try {
    QStringList reports;
    {
      // The inner block ends the read transaction before the file is written, so no transaction
      // stays open during the disk work or while a message box waits.
      fw::ScopedTransaction read(m_modules);
      ledgerex::collectEcfRegisters(read.transaction(), cID_Empresa, answers(), m_spedEcf, reports);
    }
    // Reports join the list before saving, so messages the writer raises in SaveFileTXT() follow
    // them.
    m_checks << reports;
    GerarECF();
  } catch (const std::exception& e) {
    // A failure may leave the writer half filled; clearing it keeps those registers out of later
    // output. The early return also skips the warning box, whose text says that the file was
    // generated.
    m_spedEcf.LimpaRegistros();
    ShowErrorMessage(db::errorMessage(e));
    return;
  }
  if (!m_checks.isEmpty()) ShowWarningMessage(spedChecksWarningText(m_checks));
}

// Expects the registers to be collected already. It reads the period from the date edits again, so
// they must not change between collection and saving.
void TFrmMenuSPED::GerarECF() {
  m_spedEcf.setDT_INI(edt_data_ini->date());
  m_spedEcf.setDT_FIN(edt_data_fim->date());
  m_spedEcf.setPath(m_folder);
  m_spedEcf.setArquivo(edt_nome_arq->text());
  m_spedEcf.SaveFileTXT();

  // Path and name are taken back from the writer, so the page shows the file under the name the
  // writer holds.
  QFile written(m_spedEcf.Path() + m_spedEcf.Arquivo());
  memo_arq_sped->clear();
  // If the file cannot be opened the page stays empty, as the old text was cleared first. The
  // bytes are decoded from Windows-1252 so that accented letters show correctly.
  if (written.open(QIODevice::ReadOnly))
    memo_arq_sped->setPlainText(
        win1252::decode(written.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  PageControl->setCurrentWidget(m_ui->tabArquivo);
}

} // namespace ld::sped
