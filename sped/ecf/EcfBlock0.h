#pragma once

#include "sped/SpedRecords.h"
#include "sped/ecf/EcfEnums.h"

#include <QString>

namespace ld::sped::ecf {

// Block 0 of the ECF file: the header 0000 (written before the opening
// register), the opening register 0001, the taxation parameters 0010, the
// general indicators 0020, the special regimes 0021 (only when IND_PJ_HAB of
// 0020 is "S"), the registration data 0030, the partnerships 0035, the
// signers 0930 and the closing register 0990.
//
// The registers are generic records; their fields carry the layout's names:
//   bloco.Registro0000New().setText("NOME", ...);
//   bloco.Registro0930New().setInt("IDENT_QUALIF", qaContador);
// Enumerations (COD_VER, OPT_REFIS, OPT_PAES, FORMA_TRIB, IND_REC_RECEITA,
// IDENT_QUALIF) are kept as their ordinals, IND_QTE_SCP as an integer, the
// dates as QDate and PAT_REMAN_CIS as an amount; every other field is text.
// The field lists of 0010 and 0020 follow the layout version in COD_VER.
class TBloco_0 : public SpedBlock {
public:
  TBloco_0();
  static const BlockModel& model();

  Record& Registro0000New() { return leading("0000"); }
  Record& Registro0001New() { return opening(); }
  Record& Registro0010New() { return New("0010"); }
  Record& Registro0020New() { return New("0020"); }
  Record& Registro0021New() { return New("0021"); }
  Record& Registro0030New() { return New("0030"); }
  Record& Registro0035New() { return New("0035"); }
  Record& Registro0930New() { return New("0930"); }

  Record& Registro0000() { return leading("0000"); }
  Record& Registro0001() { return opening(); }

  int Registro0010Count() const { return count("0010"); }
  int Registro0020Count() const { return count("0020"); }
  int Registro0021Count() const { return count("0021"); }
  int Registro0030Count() const { return count("0030"); }
  int Registro0035Count() const { return count("0035"); }
  int Registro0930Count() const { return count("0930"); }
  int Registro0990QTD_LIN() const { return QTD_LIN(); }

  // The layout version of register 0000.
  TACBrECFCodVer COD_VER() const;
};

// The qualification code of a signer in register 0930 ("900" for an
// accountant); empty for a qualification the layout gives no code.
QString qualificacaoAssinanteCode(int qualificacao);

} // namespace ld::sped::ecf
