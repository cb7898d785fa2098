#pragma once

#include "sped/SpedRecords.h"

#include <QString>

// The enumerations of the ECF layout. Their written codes belong to the
// registers that use them.
namespace ld::sped::ecf {

using ld::sped::idComDados;
using ld::sped::idSemDados;
using ld::sped::TACBrIndDad;

enum TACBrECFCodVer {
  ECFVersao100 = 0,
  ECFVersao200 = 1,
  ECFVersao300 = 2,
  ECFVersao400 = 3,
  ECFVersao500 = 4,
  ECFVersao600 = 5,
  ECFVersao700 = 6,
  ECFVersao800 = 7,
  ECFVersao900 = 8
};

enum TACBrQualificacaoAssinante {
  qaDiretor = 0,
  qaConselheirodeAdministracao = 1,
  qaAdministrador = 2,
  qaAdministradordoGrupo = 3,
  qaAdministradordeSociedadeFiliada = 4,
  qaAdministradorJudicialPF = 5,
  qaAdministradorJudicialPJ = 6,
  qaAdministradorJudicialGestor = 7,
  qaGestoJudicial = 8,
  qaProcurador = 9,
  qaInventariante = 10,
  qaLiquidante = 11,
  qaInterventor = 12,
  qaTitualarPF = 13,
  qaEmpresario = 14,
  qaContador = 15,
  qaRovevozoista = 16,
  qaOutros = 17
};

enum TACBrIndicador { idSim = 0, idNao = 1 };

enum TACBrFormaTributacaoLucro {
  ftlLucroReal = 0,
  ftlLucroRealArbitrado = 1,
  ftlLucroPresumidoReal = 2,
  ftlLucroPresumidoRealArbitrado = 3,
  ftlLucroPresumido = 4,
  ftlLucroArbitrado = 5,
  ftlLucroPresumidoArbitrado = 6,
  ftlImuneIRPJ = 7,
  ftlIsentoIRPJ = 8
};

enum TACBrIndRecReceita { irrRegimeCaixa = 0, irrRegimeCompetencia = 1, irrNenhum = 2 };

enum TACBrQualificacaoRepLegal {
  qrlProcurador = 0,
  qrlCurador = 1,
  qrlMae = 2,
  qrlPai = 3,
  qrlTutor = 4,
  qrlOutro = 5,
  qrlNenhum = 6
};

// The four-digit layout version of register 0000: "0001" for ECFVersao100
// up to "0009" for ECFVersao900. Any other value raises SpedError with
// "Valor informado inválido para ser convertido em TACBrECFCodVer".
QString CodVerToStr(int codVer);

} // namespace ld::sped::ecf
