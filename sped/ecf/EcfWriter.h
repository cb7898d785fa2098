#pragma once

#include "sped/SpedRecords.h"
#include "sped/TxtClass.h"
#include "sped/TxtTemporaryFile.h"
#include "sped/ecf/EcfBlock0.h"
#include "sped/ecf/EcfBlock9.h"
#include "sped/ecf/EcfBlockC.h"
#include "sped/ecf/EcfBlockE.h"
#include "sped/ecf/EcfBlockJ.h"
#include "sped/ecf/EcfBlockK.h"
#include "sped/ecf/EcfBlockL.h"
#include "sped/ecf/EcfBlockM.h"
#include "sped/ecf/EcfBlockN.h"
#include "sped/ecf/EcfBlockP.h"
#include "sped/ecf/EcfBlockQ.h"
#include "sped/ecf/EcfBlockT.h"
#include "sped/ecf/EcfBlockU.h"
#include "sped/ecf/EcfBlockX.h"
#include "sped/ecf/EcfBlockY.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ld::sped::ecf {

// Writes a SPED ECF file: owns one writer per block, hands the common
// settings down to them, checks the period and the file name, writes the
// blocks in the layout's order and builds block 9 from what they wrote.
//
// The file is written to a temporary file beside the target and moved over
// the target once block 9 is written; a failed or cancelled generation
// leaves the target as it was (an earlier file of that name stays until the
// new one replaces it).
class TACBrSPEDECF {
public:
  using ErrorHandler = TACBrTXTClass::ErrorHandler;

  TACBrSPEDECF();
  ~TACBrSPEDECF();
  TACBrSPEDECF(const TACBrSPEDECF&) = delete;
  TACBrSPEDECF& operator=(const TACBrSPEDECF&) = delete;

  // --- settings (passed to every block) -----------------------------------
  const QString& Delimitador() const { return m_acbrTxt.Delimitador(); }
  void setDelimitador(const QString& value);
  const QString& CurMascara() const { return m_acbrTxt.CurMascara(); }
  void setCurMascara(const QString& value);
  bool TrimString() const { return m_acbrTxt.TrimString(); }
  void setTrimString(bool value);
  bool ReplaceDelimitador() const { return m_acbrTxt.ReplaceDelimitador(); }
  void setReplaceDelimitador(bool value);
  const ErrorHandler& OnError() const { return m_acbrTxt.OnError(); }
  void setOnError(const ErrorHandler& handler);
  QDate DT_INI() const { return m_dtIni; }
  void setDT_INI(QDate value);
  QDate DT_FIN() const { return m_dtFin; }
  void setDT_FIN(QDate value);
  int LinhasBuffer() const { return m_acbrTxt.LinhasBuffer(); }
  void setLinhasBuffer(int value) { m_acbrTxt.setLinhasBuffer(value); }
  // The folder of the file, always ending in the native separator.
  const QString& Path() const { return m_path; }
  void setPath(const QString& value);
  // The file name without folder; a folder typed with it goes to Path.
  const QString& Arquivo() const { return m_arquivo; }
  void setArquivo(const QString& value);
  // Set from IniciaGeracao until block 9 is written or the generation fails
  // or is cancelled.
  bool Inicializado() const { return m_inicializado; }
  // How the blocks open the file for appending (tests inject a failing one).
  void setFileOpener(TACBrTXTClass::FileOpener opener);

  TACBrTXTClass& ACBrTXT() { return m_acbrTxt; }
  QStringList& Conteudo() { return m_acbrTxt.Conteudo(); }

  // --- blocks ---------------------------------------------------------------
  TBloco_0& Bloco_0() { return m_bloco0; }
  TBloco_C& Bloco_C() { return m_blocoC; }
  TBloco_E& Bloco_E() { return m_blocoE; }
  TBloco_J& Bloco_J() { return m_blocoJ; }
  TBloco_K& Bloco_K() { return m_blocoK; }
  TBloco_L& Bloco_L() { return m_blocoL; }
  TBloco_M& Bloco_M() { return m_blocoM; }
  TBloco_N& Bloco_N() { return m_blocoN; }
  TBloco_P& Bloco_P() { return m_blocoP; }
  TBloco_Q& Bloco_Q() { return m_blocoQ; }
  TBloco_T& Bloco_T() { return m_blocoT; }
  TBloco_U& Bloco_U() { return m_blocoU; }
  TBloco_X& Bloco_X() { return m_blocoX; }
  TBloco_Y& Bloco_Y() { return m_blocoY; }
  TBloco_9& Bloco_9() { return m_bloco9; }

  // The layout version of register 0000 (TACBrECFCodVer).
  int codVer() const;

  // --- generation -------------------------------------------------------------
  void IniciaGeracao();
  // Starts a generation, writes every block and moves the file into place;
  // the registers of every block are cleared afterwards, also on failure.
  void SaveFileTXT();
  void WriteBloco_0();
  void WriteBloco_C();
  void WriteBloco_E();
  void WriteBloco_J();
  void WriteBloco_K();
  void WriteBloco_L();
  void WriteBloco_M();
  void WriteBloco_N();
  void WriteBloco_P();
  void WriteBloco_Q();
  void WriteBloco_T();
  void WriteBloco_U();
  void WriteBloco_X();
  void WriteBloco_Y();
  // Writes block 9, moves the finished file over the target and ends the
  // generation. A block that fails to write cancels the generation.
  void WriteBloco_9();
  void LimpaRegistros();
  // Clears the registers, drops the unfinished file and ends the generation.
  void CancelaGeracao();

  // The 9900 entries recorded so far (register code, lines), in order.
  const std::vector<std::pair<QString, int>>& totals() const { return m_totals; }

private:
  std::vector<SpedBlock*> blocks();
  void writeBlock(SpedBlock& block);
  // Runs one writing step; when it fails, the generation is cancelled.
  void failSafe(const std::function<void()>& step);
  void record(const QString& code, int count) { m_totals.emplace_back(code, count); }
  void reportChecks();

  TACBrTXTClass m_acbrTxt;
  QString m_arquivo;
  QString m_path;
  bool m_inicializado = false;
  QDate m_dtIni;
  QDate m_dtFin;
  QString m_target;
  std::unique_ptr<TxtTemporaryFile> m_file;
  std::vector<std::pair<QString, int>> m_totals;

  TBloco_0 m_bloco0;
  TBloco_C m_blocoC;
  TBloco_E m_blocoE;
  TBloco_J m_blocoJ;
  TBloco_K m_blocoK;
  TBloco_L m_blocoL;
  TBloco_M m_blocoM;
  TBloco_N m_blocoN;
  TBloco_P m_blocoP;
  TBloco_Q m_blocoQ;
  TBloco_T m_blocoT;
  TBloco_U m_blocoU;
  TBloco_X m_blocoX;
  TBloco_Y m_blocoY;
  TBloco_9 m_bloco9;
};

} // namespace ld::sped::ecf
