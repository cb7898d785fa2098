/*
 * Generates the ECF file from the records held in the blocks. Settings are passed on to the text
 * writer and to every block, so all of them format alike. IniciaGeracao checks the input and opens
 * a temporary file; each WriteBloco_ method then writes the blocks before its own first, so
 * calling the one for block 9 produces the whole file. Along the way the line counts gather in
 * m_totals, which block 9 turns into its 9900 entries before the file takes its final name.
 */
#include "sped/ecf/EcfWriter.h"

#include "sped/ecf/EcfEnums.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace ld::sped::ecf {

namespace {

bool endsWithSeparator(const QString& path) {
  return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

QString shortDate(QDate date) {
  return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TACBrSPEDECF::TACBrSPEDECF() {
  m_path =
      QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  if (!endsWithSeparator(m_path)) m_path += QDir::separator();
  m_acbrTxt.setLinhasBuffer(1000);
  // The callback reads COD_VER from block 0 when it is called, so a version set after construction
  // still counts.
  for (SpedBlock* block : blocks())
    block->setLayoutKey([this] { return codVer(); });
  setDelimitador(QStringLiteral("|"));
  setCurMascara(QStringLiteral("#0.00"));
  // Text values never carry the delimiter into the file.
  setReplaceDelimitador(true);
  setTrimString(true);
}

TACBrSPEDECF::~TACBrSPEDECF() = default;

// Settings, resets and the line total of 9999 go through this list, while the writing order comes
// from the WriteBloco_ chain. A new block has to be entered in both.
std::vector<SpedBlock*> TACBrSPEDECF::blocks() {
  return {&m_bloco0, &m_blocoC, &m_blocoE, &m_blocoJ, &m_blocoK, &m_blocoL, &m_blocoM, &m_blocoN,
          &m_blocoP, &m_blocoQ, &m_blocoT, &m_blocoU, &m_blocoX, &m_blocoY, &m_bloco9};
}

int TACBrSPEDECF::codVer() const {
  return static_cast<int>(m_bloco0.COD_VER());
}

// --- settings -----------------------------------------------------------------

void TACBrSPEDECF::setDelimitador(const QString& value) {
  if (value.isEmpty()) throw SpedError(QStringLiteral("Campo não pode ser vazio!"));
  m_acbrTxt.setDelimitador(value);
  for (SpedBlock* block : blocks())
    block->setDelimitador(value);
}

void TACBrSPEDECF::setCurMascara(const QString& value) {
  if (value.isEmpty())
    throw SpedError(QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #"));
  m_acbrTxt.setCurMascara(value);
  for (SpedBlock* block : blocks())
    block->setCurMascara(value);
}

void TACBrSPEDECF::setTrimString(bool value) {
  m_acbrTxt.setTrimString(value);
  for (SpedBlock* block : blocks())
    block->setTrimString(value);
}

void TACBrSPEDECF::setReplaceDelimitador(bool value) {
  m_acbrTxt.setReplaceDelimitador(value);
  for (SpedBlock* block : blocks())
    block->setReplaceDelimitador(value);
}

void TACBrSPEDECF::setOnError(const ErrorHandler& handler) {
  m_acbrTxt.setOnError(handler);
  for (SpedBlock* block : blocks())
    block->setOnError(handler);
}

void TACBrSPEDECF::setDT_INI(QDate value) {
  m_dtIni = value;
  for (SpedBlock* block : blocks())
    block->DT_INI = value;
  m_bloco0.leading("0000").setDate("DT_INI", value);
}

void TACBrSPEDECF::setDT_FIN(QDate value) {
  m_dtFin = value;
  for (SpedBlock* block : blocks())
    block->DT_FIN = value;
  m_bloco0.leading("0000").setDate("DT_FIN", value);
}

void TACBrSPEDECF::setPath(const QString& value) {
  if (value.trimmed().isEmpty()) throw SpedError(QStringLiteral("Campo não pode ser vazio!"));
  m_path = value.trimmed();
  if (!endsWithSeparator(m_path)) m_path += QDir::separator();
}

// Splits at the last separator of either kind: "out/ecf.txt" is cut at index 3, giving the name
// "ecf.txt" and the path "out/". A bare name has no separator, so the current path is kept.
void TACBrSPEDECF::setArquivo(const QString& value) {
  if (value == m_arquivo) return;
  const qsizetype cut = std::max(value.lastIndexOf(QLatin1Char('/')), value.lastIndexOf(QLatin1Char('\\')));
  m_arquivo = value.mid(cut + 1);
  if (cut >= 0) setPath(value.left(cut + 1));
}

void TACBrSPEDECF::setFileOpener(TACBrTXTClass::FileOpener opener) {
  m_acbrTxt.setFileOpener(std::move(opener));
}

// --- generation -------------------------------------------------------------

void TACBrSPEDECF::IniciaGeracao() {
  if (m_inicializado) return;
  if (!m_dtIni.isValid())
    throw SpedError(QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
  if (!m_dtFin.isValid())
    throw SpedError(QStringLiteral("Informe a data final das informações contidas no arquivo!"));
  if (m_arquivo.trimmed().isEmpty() || m_path.trimmed().isEmpty())
    throw SpedError(QStringLiteral("Caminho ou nome do arquivo não informado!"));

  // The new file is built beside the target under a temporary name and only
  // takes the name once it is complete; until then an old file stays.
  m_file.reset();
  m_target = m_path + m_arquivo;
  m_acbrTxt.setNomeArquivo(m_target);
  m_acbrTxt.Reset();
  m_file = std::make_unique<TxtTemporaryFile>(m_target);
  m_acbrTxt.setNomeArquivo(m_file->temporaryPath());

  // Runs after the temporary name is set, so the blocks copy the settings of the new file.
  // Clearing Gravado lets the chain write them again.
  for (SpedBlock* block : blocks()) {
    m_acbrTxt.copyFileSettingsTo(*block);
    block->Gravado = false;
    block->Conteudo().clear();
  }

  reportChecks();

  for (SpedBlock* block : blocks())
    block->setQTD_LIN(0);
  m_bloco9.setRegistro9999QTD_LIN(0);
  m_bloco9.Registro9900().clear();
  m_totals.clear();
  m_inicializado = true;
}

// Findings go to the OnError handler and do not stop the generation by themselves; without a
// handler they are dropped. The last check compares with the real month length, so 28 February is
// reported in a leap year.
void TACBrSPEDECF::reportChecks() {
  auto check = [this](bool condition, const QString& message) {
    if (!condition && m_acbrTxt.OnError())
      m_acbrTxt.OnError()(QStringLiteral("CHECAGEM INICIAL: ") + message);
  };
  check(m_dtIni.isValid(), QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
  check(m_dtFin.isValid(), QStringLiteral("Informe a data final das informações contidas no arquivo!"));
  check(m_dtIni.day() == 1,
        QStringLiteral("A data inicial deve corresponder ao primeiro dia do mês informado!"));
  check(m_dtIni <= m_dtFin, QStringLiteral("A data final deve se maior que a data inicial!"));
  const QDate today = QDate::currentDate();
  check(m_dtFin <= today, QStringLiteral("A data final \"%1\" não pode ser superior a data atual \"%2\"!")
                              .arg(shortDate(m_dtFin), shortDate(today)));
  check(m_dtFin.day() == m_dtFin.daysInMonth(),
        QStringLiteral("A data final deve corresponder ao último dia do mês informado!"));
}

// The blocks end up empty either way, so a further file needs its records filled in again. This
// also holds when IniciaGeracao rejects a missing date, because that call is inside the try.
void TACBrSPEDECF::SaveFileTXT() {
  try {
    IniciaGeracao();
    WriteBloco_9(); // writes every block before it first
  } catch (...) {
    CancelaGeracao();
    m_acbrTxt.Conteudo().clear();
    throw;
  }
  LimpaRegistros();
  m_acbrTxt.Conteudo().clear();
  m_inicializado = false;
}

void TACBrSPEDECF::failSafe(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    // A half-written block leaves its lines and counters behind: drop the
    // unfinished file and everything else, so the next generation starts clean.
    CancelaGeracao();
    throw;
  }
}

void TACBrSPEDECF::writeBlock(SpedBlock& block) {
  failSafe([&] {
    const BlockDef& def = block.model().def();
    block.WriteRegistroOpening();
    block.WriteRegistroClosing();

    record(def.openingCode, 1);
    // The indicator is read after the opening register is written, since it follows the content
    // only from then on. One N030 with three N500 records N001 1, N030 1, N500 3 and N990 1;
    // without data only the opening and closing codes are recorded.
    if (block.IND_DAD() == idComDados)
      for (const QString& code : block.model().totalsOrder()) {
        const int lines = block.count(code.toStdString());
        if (lines > 0) record(code, lines);
      }
    record(def.closingCode, 1);

    block.WriteBuffer();
    block.Conteudo().clear();
    block.Gravado = true;
  });
}

void TACBrSPEDECF::WriteBloco_0() {
  if (m_bloco0.Gravado) return;
  // Every chain ends here, so this one check covers all blocks. It lies outside failSafe and
  // leaves the filled records in place.
  if (!m_inicializado) throw SpedError(QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
  record(QStringLiteral("0000"), 1);
  writeBlock(m_bloco0);
}

// Each expansion returns if its block is written, otherwise writes the previous block first.
// Blocks 0, Q and 9 are coded by hand because they have extra steps.
#define LD_ECF_WRITE_BLOCK(letter, previous)                                                                 \
  void TACBrSPEDECF::WriteBloco_##letter() {                                                                 \
    if (m_bloco##letter.Gravado) return;                                                                     \
    WriteBloco_##previous();                                                                                 \
    writeBlock(m_bloco##letter);                                                                             \
  }

LD_ECF_WRITE_BLOCK(C, 0)
LD_ECF_WRITE_BLOCK(E, C)
LD_ECF_WRITE_BLOCK(J, E)
LD_ECF_WRITE_BLOCK(K, J)
LD_ECF_WRITE_BLOCK(L, K)
LD_ECF_WRITE_BLOCK(M, L)
LD_ECF_WRITE_BLOCK(N, M)
LD_ECF_WRITE_BLOCK(P, N)
LD_ECF_WRITE_BLOCK(T, Q)
LD_ECF_WRITE_BLOCK(U, T)
LD_ECF_WRITE_BLOCK(X, U)
LD_ECF_WRITE_BLOCK(Y, X)

#undef LD_ECF_WRITE_BLOCK

void TACBrSPEDECF::WriteBloco_Q() {
  if (m_blocoQ.Gravado) return;
  WriteBloco_P();
  // Layout 1.00 has no block Q: no lines and no control totals.
  if (codVer() == ECFVersao100) {
    m_blocoQ.Gravado = true;
    return;
  }
  writeBlock(m_blocoQ);
}

void TACBrSPEDECF::WriteBloco_9() {
  if (m_bloco9.Gravado) return;
  WriteBloco_Y();

  failSafe([&] {
    // Recorded before the size is read, so that 9001 is included. With 30 entries by then, 9900
    // gets the count 33, and the loop below adds 33 entries.
    record(QStringLiteral("9001"), 1);
    // 9900 counts its own lines: the entries so far, itself, 9990 and 9999.
    record(QStringLiteral("9900"), static_cast<int>(m_totals.size()) + 3);
    record(QStringLiteral("9990"), 1);
    record(QStringLiteral("9999"), 1);
    for (const auto& entry : m_totals)
      m_bloco9.Registro9900New(entry.first, entry.second);

    m_bloco9.WriteRegistroOpening();
    m_bloco9.WriteRegistroClosing();
    // Block 9 enters through its closing count and the loop adds the others. A block Q skipped in
    // layout 1.00 keeps the zero set by IniciaGeracao.
    int total = m_bloco9.Registro9990QTD_LIN();
    for (SpedBlock* block : blocks())
      if (block != &m_bloco9) total += block->QTD_LIN();
    m_bloco9.setRegistro9999QTD_LIN(total);
    m_bloco9.WriteRegistro9999();

    m_bloco9.WriteBuffer();
    m_bloco9.Conteudo().clear();
    m_bloco9.Gravado = true;

    // The commit comes after the last buffer is written and still inside failSafe, so a commit
    // that throws also cancels the generation.
    if (m_file) {
      m_file->commit();
      m_file.reset();
    }
  });
  m_acbrTxt.setNomeArquivo(m_target);
  // The file is complete: the next IniciaGeracao starts a new one.
  m_inicializado = false;
}

void TACBrSPEDECF::LimpaRegistros() {
  for (SpedBlock* block : blocks())
    block->LimpaRegistros();
  // The new register 0000 keeps the period the writer was given.
  m_bloco0.leading("0000").setDate("DT_INI", m_dtIni);
  m_bloco0.leading("0000").setDate("DT_FIN", m_dtFin);
}

void TACBrSPEDECF::CancelaGeracao() {
  LimpaRegistros();
  m_file.reset(); // removes the unfinished file
  // The target is empty until a first generation has got past its checks; before that there is no
  // temporary name to replace.
  if (!m_target.isEmpty()) m_acbrTxt.setNomeArquivo(m_target);
  m_inicializado = false;
}

} // namespace ld::sped::ecf
